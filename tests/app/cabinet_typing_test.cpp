// Typing into the measurement and whole-number fields of the cabinet window: every text is
// either read as the measurement it stands for or refused as a whole, and the standard editing
// keys work.
#include <QClipboard>
#include <QGuiApplication>

#include "cabinet_edit_test_support.h"
#include "typed_texts.h"

namespace bw::test {
namespace {

using TypingTest = CabinetEditTest;

TEST_F(TypingTest, TypedMeasurement_ReadAsMeantOrRefusedAsAWhole) {
  state.DEFDATA.BASEH = 30;  // the fallback of a refused height, unlike any accepted text
  for (const TypedText& c : TypedMeasurements()) {
    SCOPED_TRACE(c.typed.toStdString());
    OpenWith(Cabinet("One"));
    Type(Find<QLineEdit>("edOdHigh"), "");
    KeyClicks(Find<QLineEdit>("edOdHigh"), c.typed);
    Leave();
    if (c.accepted.isNull()) {
      EXPECT_EQ(dialogs.messageTexts(), QStringList{InvalidMeasurement(c.typed)});
      EXPECT_EQ(Text("edOdHigh"), "30");
      EXPECT_EQ(Focused(), Find<QLineEdit>("edOdHigh"));
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
      EXPECT_EQ(Text("edOdHigh"), c.accepted);
    }
    EXPECT_EQ(shell.count("beep"), 0);
    dialogs.shown.clear();
    window.reset();
  }
}

TEST_F(TypingTest, TypedCount_ReadOrRefusedWith9106) {
  for (const TypedText& c : TypedCounts()) {
    SCOPED_TRACE(c.typed.toStdString());
    OpenWith(Cabinet("One"));
    Type(Find<QLineEdit>("edDrawers"), "");
    KeyClicks(Find<QLineEdit>("edDrawers"), c.typed);
    Leave();
    if (c.accepted.isNull()) {
      EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9106"});
      EXPECT_EQ(Text("edDrawers"), "0");
      EXPECT_TRUE(window->EditRefused());
    } else {
      EXPECT_EQ(dialogs.warningTitles(), QStringList{});
      EXPECT_EQ(Text("edDrawers"), c.accepted);
    }
    dialogs.shown.clear();
    window.reset();
  }
}

// Every field a user can reach refuses a slip with its own message, never the error trap, and
// never keeps it as a number.
TEST_F(TypingTest, EveryField_RefusesASlipWithItsMessage) {
  PRJ738 cabinet = Cabinet("One");
  cabinet.CABTOPFRAME = 1;  // the top frame width is open
  cabinet.DOBUY = 1;        // the door construction fields show
  cabinet.DWQTY = 1;
  cabinet.DWALLHIGH = 6;
  OpenWith(cabinet);
  QStringList names;
  for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
    const int page = PageOf(field);
    if (page >= 0 && !field->isReadOnly() && field->isEnabled()) names << field->objectName();
  }
  window.reset();
  // All but the front stretcher, closed for a framed base.
  EXPECT_EQ(names.size(), 31) << names.join(' ').toStdString();
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    OpenWith(cabinet);
    auto* field = Find<QLineEdit>(name.toUtf8().constData());
    const bool count = field == Find<QLineEdit>("edShelves") ||
                       field == Find<QLineEdit>("edDrawers") || field == Find<QLineEdit>("edDoors");
    Enter(field, count ? "3o" : "2x4");
    if (count) {
      EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9106"});
    } else {
      ASSERT_FALSE(dialogs.messageTexts().isEmpty());
      EXPECT_EQ(dialogs.messageTexts().front(), InvalidMeasurement("2x4"));
    }
    // Either the field's fallback is in, or the slip stays and blocks Apply until corrected.
    EXPECT_TRUE(field->text() != (count ? "3o" : "2x4") || window->EditRefused());
    window.reset();
    dialogs.shown.clear();
  }
}

TEST_F(TypingTest, EditingKeys_SelectAllCopyCutPasteUndoRedo) {
  OpenWith(Cabinet("One", 32));
  QClipboard* clipboard = QGuiApplication::clipboard();
  QLineEdit* field = Find<QLineEdit>("edOdWide");
  ClickTab(1);
  QTest::mouseClick(field, Qt::LeftButton);
  QTest::keyClick(field, Qt::Key_End);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, "30");  // typed over the selection, not after it
  EXPECT_EQ(field->text(), "30");
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "30");
  QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "");
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "30");
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(field->text(), "");
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "30");
  EXPECT_EQ(shell.count("beep"), 0);

  // Pasted text is checked like typed text.
  clipboard->setText("2x4");
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  Leave();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{InvalidMeasurement("2x4")});
  EXPECT_EQ(field->text(), "24");  // the project's base width

  // A count too.
  clipboard->setText("3o");
  QTest::mouseClick(Find<QLineEdit>("edDrawers"), Qt::LeftButton);
  ClickTab(0);
  QTest::mouseClick(Find<QLineEdit>("edDrawers"), Qt::LeftButton);
  QTest::keyClick(Find<QLineEdit>("edDrawers"), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Find<QLineEdit>("edDrawers"), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Find<QLineEdit>("edDrawers")->text(), "3o");
  Leave();
  EXPECT_EQ(dialogs.warningTitles(), QStringList{"Error 9106"});
}

}  // namespace
}  // namespace bw::test

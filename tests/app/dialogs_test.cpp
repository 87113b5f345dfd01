/*
 * Tests the app's dialog layer from two sides: `CusErr` against `ScriptedDialogs`, which records
 * each box it is asked to show, and `QtDialogs` against real Qt boxes. The Qt tests schedule a
 * zero-delay timer before each call. The timer fires inside the box's `exec()` loop, finds the
 * active modal widget and clicks or types into it, so the call under test returns with that
 * answer. The folder chooser test reruns the test binary, filtered to itself, with an environment
 * flag set. The parent then checks only the child's exit code and its gtest summary.
 */
#include "dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "qt_dialogs.h"
#include "scripted_dialogs.h"

namespace {

// Each case pairs a code with the title "Error <code>" and its text; the 1234 case shows that a
// code outside the table still gets a warning, with "Unknown error" as its text.
TEST(CusErrTest, CusErr_ShowsTheNumberedMessageInATitledWarning) {
  struct Case {
    int code;
    QString title;
    QString text;
  } cases[] = {
      {9105, "Error 9105", "No projects on file"},
      {9102, "Error 9102", "Invalid Project name"},
      {1234, "Error 1234", "Unknown error"},
      {9101, "Error 9101", "Invalid Tape Measurement\n\r..Value replaced with a default!"},
  };
  for (const auto& c : cases) {
    // A fresh recorder for each case, so `shown` holds only this call's boxes and the size check
    // proves exactly one box per code.
    bw::test::ScriptedDialogs dialogs;
    bw::CusErr(dialogs, nullptr, c.code);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, bw::test::ShownBox::Kind::Warning);
    EXPECT_EQ(dialogs.shown[0].title, c.title);
    EXPECT_EQ(dialogs.shown[0].text, c.text);
  }
}

// Runs `act` on the message box once it is up, while the dialog under test waits in exec().
void WhenBoxShows(std::function<void(QMessageBox*)> act) {
  // The lambda runs only once the event loop turns, which happens inside the dialog's `exec()`. So
  // `WhenBoxShows` must be called before the dialog call, never after it.
  QTimer::singleShot(0, [act] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    act(box);
  });
}

// Only visible buttons count; returns `nullptr` when no visible button has that caption.
QPushButton* ButtonNamed(QMessageBox* box, const QString& caption) {
  for (auto* button : box->findChildren<QPushButton*>())
    if (button->text() == caption && button->isVisible()) return button;
  return nullptr;
}

// Three custom captions stand for Yes, No and Cancel. The default answer Yes belongs to "Request
// Support", so that button must become the box's default.
TEST(QtDialogsTest, Question_OffersTheCaptionsWithoutIconAndReportsTheAnswer) {
  bw::QtDialogs dialogs;
  const QList<bw::Choice> choices{{"Request Support", bw::Answer::Yes},
                                   {"Erase all logged errors!", bw::Answer::No},
                                   {"Ignore for now", bw::Answer::Cancel}};
  const QStringList captions{"Request Support", "Erase all logged errors!", "Ignore for now"};

  QStringList seen;
  bool defaultIsFirst = false;
  QMessageBox::Icon icon = QMessageBox::Warning;
  WhenBoxShows([&](QMessageBox* box) {
    icon = box->icon();
    for (auto* button : box->findChildren<QPushButton*>())
      if (button->isVisible()) seen << button->text();
    defaultIsFirst = box->defaultButton() == ButtonNamed(box, "Request Support");
    QTest::mouseClick(ButtonNamed(box, "Erase all logged errors!"), Qt::LeftButton);
  });
  EXPECT_EQ(dialogs.Question(nullptr, "Error Log has unreported errors!", "What should I do?",
                             choices, bw::Answer::Yes),
            bw::Answer::No);
  EXPECT_EQ(icon, QMessageBox::NoIcon);
  // Both lists are sorted because the box lays its buttons out in its own order; only the set of
  // captions is checked.
  seen.sort();
  QStringList expected = captions;
  expected.sort();
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(defaultIsFirst);

  // With Cancel as the default answer, Return returns Cancel, the answer of "Ignore for now".
  WhenBoxShows([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
  EXPECT_EQ(dialogs.Question(nullptr, "t", "q", choices, bw::Answer::Cancel), bw::Answer::Cancel)
      << "Return picks the default";

  // Escape yields `Closed`, not `Cancel`, even though one choice carries the Cancel answer.
  WhenBoxShows([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_EQ(dialogs.Question(nullptr, "t", "q", choices, bw::Answer::Yes), bw::Answer::Closed)
      << "Escape is no answer";

  WhenBoxShows([](QMessageBox* box) { box->close(); });
  EXPECT_EQ(dialogs.Question(nullptr, "t", "q", {{"Yes", bw::Answer::Yes}, {"No", bw::Answer::No}},
                             bw::Answer::No),
            bw::Answer::Closed)
      << "closed is no answer";
}

// Each box is ended by clicking its standard Ok button, which returns from `exec()`.
TEST(QtDialogsTest, WarningAndMessage_ShowTitleTextAndOneOk) {
  bw::QtDialogs dialogs;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  WhenBoxShows([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
  dialogs.Warning(nullptr, "Error 9105", "No projects on file");
  EXPECT_EQ(title, "Error 9105");
  EXPECT_EQ(text, "No projects on file");
  EXPECT_EQ(icon, QMessageBox::Warning);

  WhenBoxShows([&](QMessageBox* box) {
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  dialogs.Message(nullptr, "Cannot start another instance of this App");
  EXPECT_EQ(text, "Cannot start another instance of this App");
}

// On a first start the user often types the name of a folder still to be made. Qt's folder
// chooser reads its own settings, which fixes the settings folder for the rest of the process;
// so the test runs in a process of its own, leaving the others their environment.
TEST(QtDialogsTest, ChooseFolder_OffersToCreateATypedFolderThatDoesNotExist) {
  // Parent side: start this same binary with the flag set and only this test selected.
  if (!qEnvironmentVariableIsSet("BOXWRIGHT_TEST_IN_CHILD")) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BOXWRIGHT_TEST_IN_CHILD", "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=QtDialogsTest.ChooseFolder_OffersToCreateATypedFolderThatDoesNotExist"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    // An exit code of 0 alone would also come from a filter that matched nothing; the summary line
    // proves the test really ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    return;
  }
  QTemporaryDir root;
  const QString wanted = root.filePath("Cabinets/Kitchen");
  bw::QtDialogs dialogs;
  // Runs once declining the offer and once accepting it, under the same temporary root.
  for (const bool create : {false, true}) {
    SCOPED_TRACE(create);
    QString question;
    QTimer::singleShot(0, [&] {
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(chooser, nullptr);
      // The line edit is looked up by object name, so the test needs Qt's widget-based chooser.
      auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(wanted);
      // The question box opens inside `keyClick(Return)` below, so its handler must be queued
      // before that key press.
      WhenBoxShows([&](QMessageBox* box) {
        question = box->text();
        QTest::mouseClick(ButtonNamed(box, create ? "Create Folder" : "Cancel"), Qt::LeftButton);
      });
      QTest::keyClick(name, Qt::Key_Return);        // as the user confirms the typed name
      if (chooser->isVisible()) chooser->reject();  // Cancel leaves the chooser open
    });
    const QString chosen = dialogs.ChooseFolder(nullptr, "Data Folder Location", root.path());
    EXPECT_TRUE(question.contains("does not exist yet. Create it?")) << question.toStdString();
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(wanted))) << question.toStdString();
    // The folder exists only after Create Folder. The result is then the native path; declining
    // gives an empty string.
    EXPECT_EQ(QFileInfo(wanted).isDir(), create);
    EXPECT_EQ(chosen, create ? QDir::toNativeSeparators(wanted) : QString());
  }
}

}  // namespace

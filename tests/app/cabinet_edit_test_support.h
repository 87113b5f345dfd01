// Editing a cabinet the way a user does: click into a field, type over it, leave it with Tab or
// by clicking elsewhere, click options and buttons. Boxes are answered from the script.
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "cabinet_input_test_support.h"

namespace bw::test {

class CabinetEditTest : public CabinetInputTest {
 protected:
  // The page (0 to 4) that holds a control.
  int PageOf(QWidget* control) const {
    for (int page = 0; page < Find<QTabWidget>("CabDesign")->count(); ++page)
      if (Find<QTabWidget>("CabDesign")->widget(page)->isAncestorOf(control)) return page;
    return -1;
  }

  // Clicks into the field (showing its page first) and types the text over what it holds.
  void Type(QLineEdit* field, const QString& text) {
    const int page = PageOf(field);
    if (page >= 0 && Find<QTabWidget>("CabDesign")->currentIndex() != page) ClickTab(page);
    ASSERT_EQ(Find<QTabWidget>("CabDesign")->currentIndex(), page)
        << field->objectName().toStdString();
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), field) << field->objectName().toStdString();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  // Leaves the field being edited with the Tab key.
  void Leave() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
  void Enter(QLineEdit* field, const QString& text) {
    Type(field, text);
    Leave();
  }

  QAbstractButton* Option(QButtonGroup* group, int index) const { return group->button(index); }
  void ClickOption(QButtonGroup* group, int index) {
    QAbstractButton* option = Option(group, index);
    const int page = PageOf(option);
    if (page >= 0 && Find<QTabWidget>("CabDesign")->currentIndex() != page) ClickTab(page);
    QTest::mouseClick(option, Qt::LeftButton);
  }

  QWidget* Focused() const { return QApplication::focusWidget(); }

  int Questions() const {
    int n = 0;
    for (const ShownBox& box : dialogs.shown) n += box.kind == ShownBox::Kind::Question;
    return n;
  }
  const ShownBox* LastQuestion() const {
    for (auto box = dialogs.shown.rbegin(); box != dialogs.shown.rend(); ++box)
      if (box->kind == ShownBox::Kind::Question) return &*box;
    return nullptr;
  }

  // The one cabinet of the project as stored now.
  PRJ738 Stored() const {
    const std::vector<PRJ738> records = ReadProject();
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? PRJ738{} : records[0];
  }

  // A frameless base cabinet: no face frame, sides 3/4 and a gap of 1/8.
  PRJ738 Frameless(const std::string& name) const {
    DEF738 defaults = state.DEFDATA;
    defaults.STYLE = 0;
    return BuildBaseCabinet(defaults, name);
  }

  void OpenWith(const PRJ738& cabinet) {
    WriteProject({cabinet});
    Open();
  }

  // The project's cabinets' settings file.
  QString SettingsPath() const { return dir.filePath("Kitchen.cabinets.json"); }
  QByteArray SettingsBytes() const {
    QFile file(SettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void WriteSettings(const QByteArray& bytes) const {
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
};

}  // namespace bw::test

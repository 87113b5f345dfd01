// A project in a temporary data folder and the cabinet input window opened on it, with
// scripted dialogs and a recording shell.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_context.h"
#include "project/app_state.h"
#include "cabinet/cabinet_factory.h"
#include "cabinet_input_window.h"
#include "cabinet_name_dialog.h"
#include "named_control.h"
#include "project/project_files.h"
#include "project/record_file.h"
#include "project/records.h"
#include "scripted_dialogs.h"
#include "scripted_window_opener.h"
#include "window_common.h"

namespace bw::test {

// Puts a project named Kitchen in a temporary data folder, fills the shared AppState with
// defaults, and joins scripted dialogs, a recording shell and a scripted window opener into one
// AppContext that the window and the name dialog both receive. Tests write records with
// WriteProject, show Tfm_Input with Open, drive it with the click and choose helpers, and read
// results back through ProjectBytes and ReadProject. The name dialog is the real Tfm_Cabinet, run
// modally by windows.nameDialog, so actions on it must be queued with WhenNameDialog before the
// click that opens it. ctx is declared after the four members it refers to, so they are
// constructed before it.
class CabinetInputTest : public ::testing::Test {
 protected:
  // Runs once per suite. The folder is static, so the paths placed in the environment stay valid
  // for every test that follows.
  static void SetUpTestSuite() {
    // Nothing may touch the real user's settings.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    state.COM_DATAPATH = dir.path().toStdString();
    state.COM_PRJNAME = "Kitchen";
    FillDefault(state);
    SetHintsShown(true);
    // The real name dialog, driven by WhenNameDialog.
    windows.nameDialog = [this](QWidget* parent) {
      Tfm_Cabinet dialog(ctx, parent);
      return dialog.exec() == QDialog::Accepted;
    };
  }

  void TearDown() override {
    if (window) {
      window->hide();
      window.reset();
    }
  }

  // The project file is the project name with the .738 extension, inside the data folder.
  std::string ProjectPath() const { return state.COM_DATAPATH + "/Kitchen.738"; }

  // A cabinet seeded like a new one, with its own name and width.
  PRJ738 Cabinet(const std::string& name, float width = 24) const {
    PRJ738 c = BuildBaseCabinet(state.DEFDATA, name);
    c.OVWIDE = width;
    return c;
  }

  void WriteProject(const std::vector<PRJ738>& cabinets) {
    RecordFile file(kPrjRecordSize);
    file.Open(ProjectPath());
    // Records are written in list order, so list index i is record i in the file.
    for (const PRJ738& c : cabinets) file.Write(EncodePrj(c));
    file.Close();
  }

  QByteArray ProjectBytes() const {
    QFile file(QString::fromStdString(ProjectPath()));
    // A missing file reads as no bytes, which ReadProject turns into no records.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  std::vector<PRJ738> ReadProject() const {
    const QByteArray bytes = ProjectBytes();
    std::vector<PRJ738> records;
    // Only whole records are decoded; a trailing partial record is skipped.
    for (qsizetype at = 0; at + static_cast<qsizetype>(kPrjRecordSize) <= bytes.size();
         at += static_cast<qsizetype>(kPrjRecordSize)) {
      RecordBytes record(bytes.begin() + at, bytes.begin() + at + kPrjRecordSize);
      records.push_back(DecodePrj(record));
    }
    return records;
  }

  void Open() {
    window = std::make_unique<Tfm_Input>(ctx);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  template <typename T = QLineEdit>
  T* Find(const char* name) const {
    T* child = window->findChild<T*>(name);
    // A missing child is reported as a failure, but null is still returned to the caller.
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QString Text(const char* name) const { return Find<QLineEdit>(name)->text(); }

  QStringList SelectorNames() const {
    QStringList names;
    for (int i = 0; i < Find<QComboBox>("ddCabinets")->count(); ++i)
      names << Find<QComboBox>("ddCabinets")->itemText(i);
    return names;
  }

  // Picks a selector entry the way a user does: open the list, click the entry.
  void ChooseCabinet(int index) {
    QComboBox* selector = Find<QComboBox>("ddCabinets");
    selector->showPopup();
    QAbstractItemView* view = selector->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect rect = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_VERIFY(!view->isVisible());
  }
  void ChooseCabinet(const QString& name) {
    const int index = Find<QComboBox>("ddCabinets")->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    ChooseCabinet(index);
  }

  void ClickTab(int index) {
    QTabBar* bar = Find<QTabWidget>("CabDesign")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }

  void ClickButton(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

  void ClickRow(QTableWidget* grid, int row) {
    // Clicks the cell in column 2 of the row, so that row must have an item in that column.
    const QRect rect = grid->visualItemRect(grid->item(row, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
  }

  static QString Cell(QTableWidget* grid, int row, int column) {
    return grid->item(row, column)->text();
  }
  static QColor RowColour(QTableWidget* grid, int row) {
    return grid->item(row, 0)->background().color();
  }

  // Runs `act` on the name dialog as soon as it is shown modally.
  void WhenNameDialog(std::function<void(Tfm_Cabinet*)> act) {
    // Polls every 10 ms because the click that opens the dialog does not return until the dialog
    // closes. The timer stops and deletes itself at the first visible Tfm_Cabinet, so the action
    // runs once.
    auto* timer = new QTimer(window.get());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
      auto* dialog = qobject_cast<Tfm_Cabinet*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      act(dialog);
    });
    timer->start();
  }
  // Types `name` over the dialog's text and clicks OK.
  void AnswerName(const QString& name) {
    WhenNameDialog([name](Tfm_Cabinet* dialog) {
      // Selecting all and pressing Backspace clears the prefilled name through keys, so the typed
      // text then passes through the field's length limit.
      Named<QLineEdit>(*dialog, "edCabinetName")->selectAll();
      QTest::keyClick(Named<QLineEdit>(*dialog, "edCabinetName"), Qt::Key_Backspace);
      QTest::keyClicks(Named<QLineEdit>(*dialog, "edCabinetName"), name);
      QTest::mouseClick(Named<QLabel>(*dialog, "lbOK"), Qt::LeftButton);
    });
  }

  QTemporaryDir dir;
  AppState state;
  ScriptedDialogs dialogs;
  RecordingShell shell;
  ScriptedWindowOpener windows;  // the windows this one opens, recorded
  AppContext ctx{state, dialogs, shell, windows};
  std::unique_ptr<Tfm_Input> window;
};

}  // namespace bw::test

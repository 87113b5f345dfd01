// The windows as the program plugs them together: a new project passes through the defaults
// window, opening it shows the cabinet window, and the defaults edited there seed new cabinets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app_context.h"
#include "project/app_state.h"
#include "cabinet_input_window.h"
#include "cabinet_name_dialog.h"
#include "named_control.h"
#include "defaults_window.h"
#include "services/error_log.h"
#include "project_manager_window.h"
#include "qt_window_opener.h"
#include "project/records.h"
#include "scripted_dialogs.h"
#include "settings_store.h"
#include "temp_home.h"
#include "window_common.h"

namespace bw {
namespace {

using test::Named;
using test::RecordingShell;
using test::ScriptedDialogs;

// Runs `act` on the modal window of type T as soon as it is up (polling, since exec() only
// returns when the window closes). Fails the test if none shows within a few seconds.
template <typename T>
void WhenModal(std::function<void(T*)> act, int triesLeft = 500) {
  // The timer re-arms itself every 10 ms, so with the default 500 tries the window has about five
  // seconds to come up. `act` is moved into each new timer so it outlives the call that queued it.
  // This must be queued before the click that opens the window, because that click blocks in
  // exec() until the window closes.
  QTimer::singleShot(10, [act = std::move(act), triesLeft] {
    // qobject_cast gives null when the top modal widget is of another type, such as a message box
    // still in front, so polling goes on until the wanted window is the active modal one.
    if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
      act(window);
    } else if (triesLeft > 0) {
      WhenModal<T>(act, triesLeft - 1);
    } else {
      // Reached only after `triesLeft` has counted down to zero without the window ever becoming
      // the active modal widget.
      ADD_FAILURE() << "modal window never showed: " << T::staticMetaObject.className();
    }
  });
}

// Clears and types through key events rather than setText, so the edit's own key and edit handling
// runs as it would for a user. Selecting all before Backspace empties the field whatever it held.
void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// Each test gets a temporary home with a config file whose Data/Path names an empty data folder,
// and the real windows behind QtWindowOpener, so the tests check the files the windows leave in
// that folder.
class ProgramFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    test::PointHomeInto(root_);
    data_ = root_.filePath(QStringLiteral("data"));
    QDir().mkpath(data_);
    const QString ini = root_.filePath(QStringLiteral("config/Boxwright.conf"));
    // The data path goes into the ini before the SettingsStore is made over that file, so that the
    // project manager starts on this data folder rather than asking for one.
    QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("Data/Path"), data_);
    settings_ = std::make_unique<SettingsStore>(ini);
    log_ = std::make_unique<ErrorLog>(root_.filePath(QStringLiteral("log.txt")).toStdString());
    opener_ = std::make_unique<QtWindowOpener>(state_, dialogs_, shell_, log_.get(), settings_.get());
    dialogs_.strict = false;  // questions nobody scripted are closed without an answer
    window_ = std::make_unique<TfmMain>(opener_->Context());
    window_->show();
    // The window must be exposed and its queued events processed before a test clicks anything, so
    // that its first activation has already run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QApplication::processEvents();
  }

  void TearDown() override {
    window_->close();
    window_.reset();
    // Puts the shared hints switch back to on so a test that changed it does not leak into the
    // next.
    SetHintsShown(true);
  }

  template <typename T>
  T* Find(QWidget* in, const char* name) {
    T* child = in->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  // Splits the file into whole records of `size` bytes; a shorter tail is dropped. For example,
  // two records plus three stray bytes give two entries. A file that cannot be opened fails the
  // expectation and yields no records.
  std::vector<RecordBytes> Records(const QString& fileName, std::size_t size) {
    QFile file(QDir(data_).filePath(fileName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    const QByteArray bytes = file.readAll();
    std::vector<RecordBytes> records;
    for (qsizetype at = 0; at + qsizetype(size) <= bytes.size(); at += qsizetype(size))
      records.emplace_back(bytes.begin() + at, bytes.begin() + at + size);
    return records;
  }

  QTemporaryDir root_;
  QString data_;
  AppState state_;
  ScriptedDialogs dialogs_;
  RecordingShell shell_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<ErrorLog> log_;
  std::unique_ptr<QtWindowOpener> opener_;  // the real windows
  std::unique_ptr<TfmMain> window_;
};

TEST_F(ProgramFlowTest, NewProjectPassesThroughDefaultsWhichSeedItsFirstCabinet) {
  bool defaultsShown = false;
  // Queued before the click on btnNewProject, since that click only returns once the defaults
  // window is closed. Closing it with the edited width is what writes the width into the new
  // project's defaults record.
  WhenModal<Tfm_Default>([&](Tfm_Default* defaults) {
    defaultsShown = true;
    Retype(Find<QLineEdit>(defaults, "edBaseWid"), QStringLiteral("30.5"));
    defaults->close();
  });
  QTest::keyClicks(Find<QLineEdit>(window_.get(), "edNewProj"), QStringLiteral("Kitchen"));
  QTest::mouseClick(Find<QPushButton>(window_.get(), "btnNewProject"), Qt::LeftButton);
  ASSERT_TRUE(defaultsShown);

  const auto defaults = Records(QStringLiteral("Proj738.def"), kDefRecordSize);
  ASSERT_EQ(defaults.size(), 1u);
  EXPECT_EQ(DecodeDef(defaults[0]).PROJNAME, "Kitchen");
  EXPECT_EQ(DecodeDef(defaults[0]).BASEW, 30.5f);

  QString cabinetName, width;
  // The cabinet window opens on the project's default cabinet, whose width is taken from the
  // defaults just written.
  WhenModal<Tfm_Input>([&](Tfm_Input* cabinets) {
    cabinetName = cabinets->findChild<QComboBox*>("ddCabinets")->currentText();
    width = cabinets->findChild<QLineEdit*>("edOdWide")->text();
    cabinets->close();
  });
  QTest::mouseClick(Find<QPushButton>(window_.get(), "btnOpen"), Qt::LeftButton);
  EXPECT_EQ(cabinetName, QStringLiteral("* Default Cabinet *"));
  // The 30.5 typed into the defaults window comes back on the cabinet window as the fraction "30
  // 1/2".
  EXPECT_EQ(width, QStringLiteral("30 1/2"));
  const auto cabinets = Records(QStringLiteral("Kitchen.738"), kPrjRecordSize);
  ASSERT_EQ(cabinets.size(), 1u);
  EXPECT_EQ(DecodePrj(cabinets[0]).OVWIDE, 30.5f);
}

TEST_F(ProgramFlowTest, CabinetWindowEditsDefaultsThatSeedTheNextNewCabinet) {
  WhenModal<Tfm_Default>([](Tfm_Default* defaults) { defaults->close(); });
  QTest::keyClicks(Find<QLineEdit>(window_.get(), "edNewProj"), QStringLiteral("Shop"));
  QTest::mouseClick(Find<QPushButton>(window_.get(), "btnNewProject"), Qt::LeftButton);

  bool defaultsFromCabinetWindow = false;
  QString newCabinetHeight;
  // The inner WhenModal calls are queued from inside the cabinet window's callback, each just
  // before the click that opens its window. Each click blocks until its own modal window closes,
  // so the steps run strictly in turn.
  WhenModal<Tfm_Input>([&](Tfm_Input* cabinets) {
    WhenModal<Tfm_Default>([&](Tfm_Default* defaults) {
      defaultsFromCabinetWindow = true;
      Retype(Find<QLineEdit>(defaults, "edBaseHigh"), QStringLiteral("36"));
      defaults->close();
    });
    QTest::mouseClick(cabinets->findChild<QPushButton*>("btnCabDefaults"), Qt::LeftButton);
    // The name dialog opens when btnCabNew is pressed. Clicking pnOK with "Tall" typed accepts the
    // name and makes the new cabinet.
    WhenModal<Tfm_Cabinet>([](Tfm_Cabinet* name) {
      QTest::keyClicks(Named<QLineEdit>(*name, "edCabinetName"), QStringLiteral("Tall"));
      QTest::mouseClick(Named<QFrame>(*name, "pnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(cabinets->findChild<QPushButton*>("btnCabNew"), Qt::LeftButton);
    // Read only after btnCabNew returns, that is, once the name dialog has closed and the new
    // cabinet is on the window.
    newCabinetHeight = cabinets->findChild<QLineEdit*>("edOdHigh")->text();
    cabinets->close();
  });
  QTest::mouseClick(Find<QPushButton>(window_.get(), "btnOpen"), Qt::LeftButton);
  ASSERT_TRUE(defaultsFromCabinetWindow);

  const auto defaults = Records(QStringLiteral("Proj738.def"), kDefRecordSize);
  ASSERT_EQ(defaults.size(), 1u);
  EXPECT_EQ(DecodeDef(defaults[0]).BASEH, 36.0f);
  // The default cabinet was made before the change; the one made after takes the new height.
  EXPECT_EQ(newCabinetHeight, QStringLiteral("36"));
  const auto cabinets = Records(QStringLiteral("Shop.738"), kPrjRecordSize);
  ASSERT_EQ(cabinets.size(), 2u);
  // The first cabinet keeps the 34.5 height it had when it was made. Only the cabinet made after
  // the defaults change takes 36.
  EXPECT_EQ(DecodePrj(cabinets[0]).OVHIGH, 34.5f);
  EXPECT_EQ(DecodePrj(cabinets[1]).CABINET, "Tall");
  EXPECT_EQ(DecodePrj(cabinets[1]).OVHIGH, 36.0f);
}

}  // namespace
}  // namespace bw

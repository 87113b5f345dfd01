// A project in a temporary data folder and the Sheet Plan window opened on it, with scripted
// dialogs and a recording shell.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app_context.h"
#include "project/app_state.h"
#include "cabinet/cabinet_factory.h"
#include "project/project_files.h"
#include "scripted_dialogs.h"
#include "scripted_window_opener.h"
#include "sheet_plan_window.h"
#include "named_control.h"
#include "sheet_texts.h"

namespace bw::test {

class SheetPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    state.COM_DATAPATH = dir.path().toStdString();
    state.COM_PRJNAME = "Kitchen";
    FillDefault(state);
  }
  void TearDown() override {
    if (window) {
      window->hide();
      window.reset();
    }
  }

  // The sample kitchen: a 36 inch sink base and a 30 inch wall cabinet.
  std::vector<PRJ738> Kitchen() const {
    PRJ738 sink = BuildBaseCabinet(state.DEFDATA, "Sink Base");
    sink.OVWIDE = 36;
    PRJ738 wall = BuildBaseCabinet(state.DEFDATA, "Upper Left");
    wall.UNITTYPE = 0;
    wall.OVWIDE = 30;
    wall.OVDEEP = state.DEFDATA.WALLD;
    wall.OVHIGH = state.DEFDATA.WALLH;
    wall.TOHIGH = 0;
    wall.TODEEP = 0;
    return {sink, wall};
  }

  void WriteFile(const QString& name, const QByteArray& bytes) const {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Opens the window on the cabinets; waits for the first plan unless told not to.
  void Open(const std::vector<PRJ738>& cabinets, int effort = -1, bool wait = true) {
    sheets::SheetPlanProject project{state.COM_DATAPATH, "Kitchen", cabinets, state.DEFDATA, {}};
    window = std::make_unique<sheets::SheetPlanWindow>(ctx, project);
    if (effort >= 0) window->SetEffort(effort);
    planned = std::make_unique<QSignalSpy>(window.get(), &sheets::SheetPlanWindow::planned);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (wait) WaitForPlan();
  }
  void WaitForPlan() {
    QTRY_VERIFY_WITH_TIMEOUT(!planned->isEmpty() && !window->Planning(), 60000);
    planned->clear();
  }

  const sheets::PlannedSheet& ShownSheet() const {
    const auto refs = sheets::AllSheets(window->Plan());
    const auto& ref = refs.at(static_cast<std::size_t>(window->CurrentSheet()));
    return window->Plan().materials.at(ref.material).sheets.at(ref.sheet);
  }

  QTemporaryDir dir;
  AppState state;
  ScriptedDialogs dialogs;
  RecordingShell shell;
  ScriptedWindowOpener windows;
  AppContext ctx{state, dialogs, shell, windows};
  std::unique_ptr<sheets::SheetPlanWindow> window;
  std::unique_ptr<QSignalSpy> planned;
};

}  // namespace bw::test

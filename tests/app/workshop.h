// A user with a data folder holding the project "Kitchen" of two cabinets, and the program's
// services scripted: what a test needs to open any window as the program would.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "app_context.h"
#include "project/app_state.h"
#include "cabinet/cabinet_factory.h"
#include "services/error_log.h"
#include "files/paths.h"
#include "project/project_files.h"
#include "project/record_file.h"
#include "project/records.h"
#include "scripted_dialogs.h"
#include "scripted_window_opener.h"
#include "settings_store.h"

namespace bw::test {

// Members declared above ctx are built before it and destroyed after it, which matters because ctx
// is handed pointers to log and settings that must outlive it. Copying is deleted, so each test
// builds its own Workshop.
struct Workshop {
  QTemporaryDir root;
  AppState state;
  ScriptedDialogs dialogs;
  RecordingShell shell;
  ScriptedWindowOpener windows;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<ErrorLog> log;
  std::unique_ptr<AppContext> ctx;

  Workshop() {
    dialogs.strict = false;
    const QString data = root.filePath("data");
    QDir().mkpath(data);
    settings = std::make_unique<SettingsStore>(root.filePath("Boxwright.conf"));
    log = std::make_unique<ErrorLog>(root.filePath("log.txt").toStdString());
    ctx = std::make_unique<AppContext>(
        AppContext{state, dialogs, shell, windows, log.get(), settings.get()});
    state.COM_DATAPATH = data.toStdString();
    // Derived from the data path, so it must follow the line above.
    state.COM_DEFLOCN = DefaultsFilePath(state.COM_DATAPATH);
    state.COM_PRJNAME = "Kitchen";
    state.COM_APPVERSION = "1.0.0000.0001";
    // FillDefault comes before the records, which are built from state.DEFDATA.
    FillDefault(state);
    // The project file gets two records of kPrjRecordSize bytes, "Sink base" then "Corner wall
    // unit".
    RecordFile project(kPrjRecordSize);
    project.Open(ProjectFilePath(state.COM_DATAPATH, "Kitchen"));
    project.Write(EncodePrj(BuildBaseCabinet(state.DEFDATA, "Sink base")));
    project.Write(EncodePrj(BuildBaseCabinet(state.DEFDATA, "Corner wall unit")));
    project.Close();
  }
  ~Workshop() { DefClose(state); }
  Workshop(const Workshop&) = delete;
  Workshop& operator=(const Workshop&) = delete;

  // Stores the data folder in the settings under section Data, key Path.
  void UseDataFolder() {
    settings->SetRegS("Data", "Path", QString::fromStdString(state.COM_DATAPATH));
  }
};

}  // namespace bw::test

// What every window is handed by its caller: the shared state and the program's services.
#pragma once

namespace bw {

struct AppState;
class Dialogs;
class Shell;
class ErrorLog;       // src/core/error_log.h
class SettingsStore;  // src/app/settings_store.h
class WindowOpener;   // src/app/window_opener.h

struct AppContext {
  AppState& state;
  Dialogs& dialogs;
  Shell& shell;
  WindowOpener& windowOpener;         // opens every other window
  ErrorLog* log = nullptr;            // the run's error log, when one is open
  SettingsStore* settings = nullptr;  // the per-user settings
};

}  // namespace bw

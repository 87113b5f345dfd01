// Start-up: one copy per user, the project manager window, the event loop until it closes.
#include <QApplication>

#include "project/app_state.h"
#include "application.h"
#include "services/error_log.h"
#include "font_preload.h"
#include "project_manager_window.h"
#include "qt_dialogs.h"
#include "qt_shell.h"
#include "qt_window_opener.h"
#include "settings_store.h"
#include "single_instance.h"
#include "startup_probe.h"

int main(int argc, char* argv[]) {
  bw::FontConfigurationPreload fonts;
  bw::Application app(argc, argv);
  // The settings, the error log's file name and the licence page are named after the title.
  QApplication::setApplicationName(QStringLiteral("Boxwright"));
  // Lets the desktop match the windows to the menu entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("boxwright"));

  // A second start hands its command line to the running copy and ends without a window.
  bw::SingleInstance guard;
  if (!guard.Start(QApplication::arguments())) return 0;

  bw::AppState state;
  bw::QtDialogs dialogs;
  bw::QtShell shell;
  bw::ErrorLog log(bw::ErrorLogPath().toStdString());
  bw::SettingsStore settings;
  bw::QtWindowOpener opener(state, dialogs, shell, &log, &settings);

  fonts.Finish();
  bw::TfmMain window(opener.Context());
  QObject::connect(&guard, &bw::SingleInstance::otherInstance, &window,
                   [&window] { window.UniqueInstance1OtherInstance(); });
  bw::StartupProbe::WatchIfAsked(&window);
  window.show();
  return app.exec();
}

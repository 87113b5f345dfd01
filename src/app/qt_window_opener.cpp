/*
 * Opens each of the program's modal windows, blocking until it closes, and reports acceptance
 * where the interface asks for it. Every window receives ctx_, which carries the state, dialogs,
 * shell, this opener, the log and the settings. The cabinet input and defaults windows reopen at
 * their remembered place when settings exist. The sheet plan reads its project data before its
 * window is built, and a failed read is routed to the application's error handler.
 */
#include "qt_window_opener.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "about_window.h"
#include "app_context.h"
#include "application.h"
#include "cabinet/cabinet_extras.h"
#include "cabinet_input_window.h"
#include "cabinet_name_dialog.h"
#include "defaults_window.h"
#include "disclaimer_window.h"
#include "materials_window.h"
#include "project/app_state.h"
#include "project/project_loader.h"
#include "sheet_plan_window.h"
#include "support_window.h"
#include "update_window.h"
#include "window_common.h"

namespace bw {

// Because ctx_ holds this opener, windows opened from these windows come back here. log and
// settings may be null.
QtWindowOpener::QtWindowOpener(AppState& state, Dialogs& dialogs, Shell& shell, ErrorLog* log,
                               SettingsStore* settings)
    : ctx_{state, dialogs, shell, *this, log, settings} {}

// The place is restored before exec and saved after it, so the one stored is where the user left
// the window. Without settings the window opens at its default place and nothing is stored.
void QtWindowOpener::RunRemembered(QDialog& window, const QString& key) {
  if (ctx_.settings != nullptr) RestoreWindowPlace(&window, *ctx_.settings, key);
  window.exec();
  if (ctx_.settings != nullptr) SaveWindowPlace(&window, *ctx_.settings, key);
}

void QtWindowOpener::OpenCabinetInput(QWidget* parent) {
  Tfm_Input window(ctx_, parent);
  RunRemembered(window, QStringLiteral("CabinetInput"));
}

bool QtWindowOpener::OpenCabinetName(QWidget* parent) {
  Tfm_Cabinet dialog(ctx_, parent);
  return dialog.exec() == QDialog::Accepted;
}

void QtWindowOpener::OpenDefaults(QWidget* parent) {
  Tfm_Default window(ctx_, parent);
  RunRemembered(window, QStringLiteral("Defaults"));
}

void QtWindowOpener::OpenAbout(QWidget* parent) {
  Tfm_About about(ctx_, parent);
  about.exec();
}

void QtWindowOpener::OpenDisclaimer(QWidget* parent) {
  Tfm_Disclaimer disclaimer(ctx_, parent);
  disclaimer.exec();
}

bool QtWindowOpener::OpenSupport(QWidget* parent) {
  TFmSupport support(ctx_, parent);
  return support.exec() == QDialog::Accepted;
}

bool QtWindowOpener::OpenUpdate(UpdateChecker& checker, QWidget* parent) {
  TfmUpdate window(ctx_, checker, parent);
  return window.exec() == QDialog::Accepted;
}

void QtWindowOpener::OpenSheetPlan(QWidget* parent) {
  const AppState& state = ctx_.state;
  sheets::SheetPlanProject project;
  project.dataFolder = state.COM_DATAPATH;
  project.project = state.COM_PRJNAME;
  project.defaults = state.DEFDATA;
  // Unusable extras are thrown as a runtime_error, so they take the same path as a failed record
  // read.
  try {
    project.cabinets = ReadProjectRecords(state.PRJFILE.Path()).cabinets;
    LoadedExtras extras = LoadProjectExtras(state.COM_DATAPATH, state.COM_PRJNAME);
    if (!extras.Usable()) throw std::runtime_error(extras.problem);
    project.extras = std::move(extras.extras);
  } catch (const std::exception& error) {
    // With an Application running, the error is reported there and no window opens. Otherwise it
    // is rethrown to the caller.
    if (Application* app = Application::instance()) {
      app->CatchError(QString::fromUtf8(error.what()));
      return;
    }
    throw;
  }
  sheets::SheetPlanWindow window(ctx_, std::move(project), parent);
  window.exec();
}

bool QtWindowOpener::OpenMaterials(QWidget* parent, std::vector<std::string> partNames) {
  const AppState& state = ctx_.state;
  sheets::MaterialsWindow window(ctx_, state.COM_DATAPATH, state.COM_PRJNAME, std::move(partNames),
                                 parent);
  // SavedAny is read only after the window closes, so it covers the whole session.
  window.exec();
  return window.SavedAny();
}

}  // namespace bw

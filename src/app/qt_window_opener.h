// The program's real windows behind the window opener.
#pragma once

#include "app_context.h"
#include "window_opener.h"

class QDialog;
class QString;

namespace bw {

class QtWindowOpener final : public WindowOpener {
 public:
  // Every window opened is handed Context(): the services given here, and this as the way to
  // open further windows, so windows opened from opened windows come back here.
  QtWindowOpener(AppState& state, Dialogs& dialogs, Shell& shell, ErrorLog* log = nullptr,
            SettingsStore* settings = nullptr);
  QtWindowOpener(const QtWindowOpener&) = delete;
  QtWindowOpener& operator=(const QtWindowOpener&) = delete;

  AppContext& Context() { return ctx_; }

  void OpenCabinetInput(QWidget* parent) override;
  bool OpenCabinetName(QWidget* parent) override;
  void OpenDefaults(QWidget* parent) override;
  void OpenAbout(QWidget* parent) override;
  void OpenDisclaimer(QWidget* parent) override;
  bool OpenSupport(QWidget* parent) override;
  bool OpenUpdate(UpdateChecker& checker, QWidget* parent) override;
  void OpenSheetPlan(QWidget* parent) override;
  bool OpenMaterials(QWidget* parent, std::vector<std::string> partNames) override;

 private:
  // Shows a main window modally where the user left it last time, and remembers its place.
  void RunRemembered(QDialog& window, const QString& key);

  AppContext ctx_;
};

}  // namespace bw

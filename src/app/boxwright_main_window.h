// The project manager with the program's real windows plugged in: the cabinet input window,
// the defaults window, the about box, the disclaimer, the support request and the update check.
// Kept apart from TfmMain so each window can be tested on its own.
#pragma once

#include <memory>

#include "project_manager_window.h"

namespace bw {

class Tfm_Input;
class UpdateChecker;

class BoxwrightMain : public TfmMain {
  Q_OBJECT
 public:
  explicit BoxwrightMain(AppContext& context, QWidget* parent = nullptr);
  ~BoxwrightMain() override;

  void openCabinetWindow() override;
  void openDefaultsWindow() override;
  void showAbout() override;
  void showDisclaimer() override;
  bool showSupport() override;
  void autoCheckForUpdates(QAction* miUpdate) override;
  void askForUpdates(QAction* miUpdate) override;
  bool updateMenuClicked(QAction* miUpdate) override;

  // The cabinet input window as the program opens it, with its own modal windows plugged in.
  static std::unique_ptr<Tfm_Input> MakeCabinetWindow(AppContext& context, QWidget* parent);
  // The defaults window of COM_PRJNAME, shown modally.
  static void RunDefaultsWindow(AppContext& context, QWidget* parent);

 private:
  std::unique_ptr<UpdateChecker> updates_;
};

}  // namespace bw

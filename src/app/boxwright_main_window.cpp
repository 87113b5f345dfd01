/*
 * BoxwrightMain fills the overridable hooks of TfmMain by opening the program's real modal
 * windows, each with the shared AppContext and this window as owner. The update checker is made
 * once in the constructor and owned for the window's life, and the three update hooks only forward
 * to it. The cabinet input window is always built through MakeCabinetWindow, which plugs in the
 * callbacks for its own modal windows.
 */
#include "boxwright_main_window.h"

#include "about_window.h"
#include "cabinet_input_window.h"
#include "defaults_window.h"
#include "dialogs.h"
#include "disclaimer_window.h"
#include "support_window.h"
#include "update_window.h"

namespace bw {

BoxwrightMain::BoxwrightMain(AppContext& context, QWidget* parent)
    : TfmMain(context, parent),
      updates_(std::make_unique<UpdateChecker>(context, ConfiguredUpdateLocation(), this)) {}

// Defaulted here rather than in the header, because UpdateChecker is only forward-declared there
// and the unique_ptr needs the complete type to destroy it.
BoxwrightMain::~BoxwrightMain() = default;

std::unique_ptr<Tfm_Input> BoxwrightMain::MakeCabinetWindow(AppContext& context, QWidget* parent) {
  auto window = std::make_unique<Tfm_Input>(context, parent);
  // The callbacks hold the context by reference, so the context must outlive the returned window.
  window->openDefaultsWindow = [&context](QWidget* owner) { RunDefaultsWindow(context, owner); };
  window->openAboutBox = [&context](QWidget* owner) { ShowAbout(context, owner); };
  window->openDisclaimer = [&context](QWidget* owner) { ShowDisclaimer(context, owner); };
  window->showEula = [&context] { return ShowEula(context.shell); };
  return window;
}

void BoxwrightMain::RunDefaultsWindow(AppContext& context, QWidget* parent) {
  Tfm_Default window(context, parent);
  window.exec();
}

void BoxwrightMain::openCabinetWindow() {
  auto window = MakeCabinetWindow(context(), this);
  window->exec();
}

void BoxwrightMain::openDefaultsWindow() {
  RunDefaultsWindow(context(), this);
}

void BoxwrightMain::showAbout() {
  ShowAbout(context(), this);
}

void BoxwrightMain::showDisclaimer() {
  ShowDisclaimer(context(), this);
}

bool BoxwrightMain::showSupport() {
  return RunSupportRequest(context(), this);
}

void BoxwrightMain::autoCheckForUpdates(QAction* miUpdate) {
  updates_->AutoCheck(miUpdate);
}

void BoxwrightMain::askForUpdates(QAction* miUpdate) {
  updates_->miAskUpdateClick(miUpdate);
}

bool BoxwrightMain::updateMenuClicked(QAction* miUpdate) {
  bool started = false;
  // Any result of the click comes out through the captured flag; if the lambda never runs, the
  // answer stays false.
  RunModal([&] { started = updates_->miUpdateClick(miUpdate); });
  return started;
}

}  // namespace bw

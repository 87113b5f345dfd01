/*
 * Implements the Windows interface by building each dialog on the stack, running it modally, and
 * wiring its callbacks back to whichever Windows the shared context holds. The constructor
 * registers this object in the context only when the slot is empty, and the destructor clears the
 * slot only if it still points here. The cabinet input and defaults windows go through
 * RunRemembered, so they reopen where they were left. The support and update windows report
 * whether the user accepted them.
 */
#include "qt_windows.h"

#include "about_window.h"
#include "app_context.h"
#include "cabinet_input_window.h"
#include "defaults_window.h"
#include "disclaimer_window.h"
#include "support_window.h"
#include "update_window.h"
#include "window_common.h"

namespace bw {

// An existing registration is left in place, so a second QtWindows on the same context does not
// take it over.
QtWindows::QtWindows(AppContext& context) : ctx_(context) {
  if (ctx_.windows == nullptr) ctx_.windows = this;
}

QtWindows::~QtWindows() {
  // A window made later with the same context must not reach a destroyed one.
  if (ctx_.windows == this) ctx_.windows = nullptr;
}

// Restoring must come before exec so the dialog opens at its saved place, and saving after exec
// records where the user left it. Without settings the dialog opens at its default place and
// nothing is stored.
void QtWindows::RunRemembered(QDialog& window, const QString& key) {
  if (ctx_.settings != nullptr) RestoreWindowPlace(&window, *ctx_.settings, key);
  window.exec();
  if (ctx_.settings != nullptr) SaveWindowPlace(&window, *ctx_.settings, key);
}

void QtWindows::OpenCabinetInput(QWidget* parent) {
  Tfm_Input window(ctx_, parent);
  // The callbacks call through ctx_.windows rather than this, so windows opened from this one go
  // through whatever Windows the context holds. The reference is taken once and is used only while
  // this call's window is open.
  Windows& windows = *ctx_.windows;
  window.openDefaultsWindow = [&windows](QWidget* owner) { windows.OpenDefaults(owner); };
  window.openAboutBox = [&windows](QWidget* owner) { windows.OpenAbout(owner); };
  window.openDisclaimer = [&windows](QWidget* owner) { windows.OpenDisclaimer(owner); };
  window.showEula = [this] { return ShowEula(ctx_.shell); };
  RunRemembered(window, QStringLiteral("CabinetInput"));
}

void QtWindows::OpenDefaults(QWidget* parent) {
  Tfm_Default window(ctx_, parent);
  Windows& windows = *ctx_.windows;
  window.showAbout = [&windows](QWidget* owner) { windows.OpenAbout(owner); };
  window.showDisclaimer = [&windows](QWidget* owner) { windows.OpenDisclaimer(owner); };
  RunRemembered(window, QStringLiteral("Defaults"));
}

void QtWindows::OpenAbout(QWidget* parent) {
  Tfm_About about(ctx_, parent);
  about.exec();
}

void QtWindows::OpenDisclaimer(QWidget* parent) {
  Tfm_Disclaimer disclaimer(ctx_, parent);
  disclaimer.exec();
}

bool QtWindows::OpenSupport(QWidget* parent) {
  TFmSupport support(ctx_, parent);
  // The result is true only when the dialog ends with Accepted; rejecting or closing it gives
  // false.
  return support.exec() == QDialog::Accepted;
}

bool QtWindows::OpenUpdate(UpdateChecker& checker, QWidget* parent) {
  TfmUpdate window(ctx_, checker, parent);
  return window.exec() == QDialog::Accepted;
}

}  // namespace bw

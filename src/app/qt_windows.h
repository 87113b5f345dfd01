// The program's real windows behind the Windows interface.
#pragma once

#include "windows.h"

class QDialog;
class QString;

namespace bw {

struct AppContext;

class QtWindows : public Windows {
 public:
  // The windows opened are handed `context`; a context without a Windows gets this one, so
  // windows opened from opened windows come back here.
  explicit QtWindows(AppContext& context);
  ~QtWindows() override;
  QtWindows(const QtWindows&) = delete;
  QtWindows& operator=(const QtWindows&) = delete;

  void OpenCabinetInput(QWidget* parent) override;
  void OpenDefaults(QWidget* parent) override;
  void OpenAbout(QWidget* parent) override;
  void OpenDisclaimer(QWidget* parent) override;
  bool OpenSupport(QWidget* parent) override;
  bool OpenUpdate(UpdateChecker& checker, QWidget* parent) override;
  void OpenSheetPlan(QWidget* parent) override;
  void OpenMaterials(QWidget* parent) override;

 private:
  // Shows a main window modally where the user left it last time, and remembers its place.
  void RunRemembered(QDialog& window, const QString& key);

  AppContext& ctx_;
};

}  // namespace bw

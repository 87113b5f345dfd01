// A window opener double for window tests: records which window was opened over which parent,
// runs a scripted action while it is "open" and answers from fixed results.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "window_opener.h"

namespace bw::test {

class ScriptedWindowOpener : public WindowOpener {
 public:
  struct Opening {
    std::string window;  // "cabinet input", "cabinet name", "defaults", "about", "disclaimer",
                         // "support", "update", "sheet plan", "materials"
    QWidget* parent;
  };
  std::vector<Opening> opened;
  // Runs inside the next window opened (once), e.g. to change files behind the caller's back.
  std::function<void()> whileOpen;
  bool supportSends = false;
  bool updateStarts = false;
  bool materialsSaved = false;
  std::vector<std::string> materialPartNames;  // the part names the materials were opened with
  // Shows the name dialog; without it the dialog is cancelled at once.
  std::function<bool(QWidget* parent)> nameDialog;

  int count(const std::string& window) const {
    int n = 0;
    for (const Opening& o : opened) n += o.window == window;
    return n;
  }

  void OpenCabinetInput(QWidget* parent) override { Open("cabinet input", parent); }
  bool OpenCabinetName(QWidget* parent) override {
    Open("cabinet name", parent);
    return nameDialog ? nameDialog(parent) : false;
  }
  void OpenDefaults(QWidget* parent) override { Open("defaults", parent); }
  void OpenAbout(QWidget* parent) override { Open("about", parent); }
  void OpenDisclaimer(QWidget* parent) override { Open("disclaimer", parent); }
  bool OpenSupport(QWidget* parent) override {
    Open("support", parent);
    return supportSends;
  }
  bool OpenUpdate(UpdateChecker&, QWidget* parent) override {
    Open("update", parent);
    return updateStarts;
  }
  void OpenSheetPlan(QWidget* parent) override { Open("sheet plan", parent); }
  bool OpenMaterials(QWidget* parent, std::vector<std::string> partNames) override {
    materialPartNames = std::move(partNames);
    Open("materials", parent);
    return materialsSaved;
  }

 protected:
  virtual void Open(const std::string& window, QWidget* parent) {
    opened.push_back({window, parent});
    if (whileOpen) std::exchange(whileOpen, nullptr)();
  }
};

}  // namespace bw::test

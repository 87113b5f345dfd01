// One way for a window to open another: every window a window opens goes through this
// interface, handed over in the AppContext beside Dialogs and Shell, so tests can script what
// an opened window does. Each call shows its window modally over `parent` and returns once it
// has closed.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace bw {

class UpdateChecker;

class WindowOpener {
 public:
  virtual ~WindowOpener() = default;

  // The cabinet input window for COM_PRJNAME (the defaults file open, DEFDATA loaded).
  virtual void OpenCabinetInput(QWidget* parent) = 0;
  // The cabinet name dialog, headed by COM_CABMAINT and offering COM_NEWCABNAME; true when it
  // ended with OK (COM_NEWCABNAME then holds the name).
  virtual bool OpenCabinetName(QWidget* parent) = 0;
  // The defaults window for COM_PRJNAME (its record exists already).
  virtual void OpenDefaults(QWidget* parent) = 0;
  // The about box with the product description and copyright line.
  virtual void OpenAbout(QWidget* parent) = 0;
  // The disclaimer (a click on a copyright cell).
  virtual void OpenDisclaimer(QWidget* parent) = 0;
  // The support request; true when a ticket was sent. May throw on failure.
  virtual bool OpenSupport(QWidget* parent) = 0;
  // The update confirmation for the release `checker` found; true when the installer was
  // started and the program must end.
  virtual bool OpenUpdate(UpdateChecker& checker, QWidget* parent) = 0;
  // The sheet plan of the stored cabinets of COM_PRJNAME (its project file open).
  virtual void OpenSheetPlan(QWidget* parent) = 0;
  // The materials of the data folder and of COM_PRJNAME; `partNames` are the project's part
  // names its rules can name. True when a change was saved.
  virtual bool OpenMaterials(QWidget* parent, std::vector<std::string> partNames) = 0;
};

}  // namespace bw

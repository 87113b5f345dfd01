// The update check: reads the version file at the configured update location, announces a
// newer release in the project manager's update menu item, and on the user's word downloads
// the installer, checks its SHA-256 against the version file and starts it. Both downloads
// go over https only and are held to the size limits of update_check.h.
//
// The project manager keeps one UpdateChecker for the whole run and calls:
//   AutoCheck(miUpdate)         on activation, once a data folder is set and the log is open;
//                               only the first call of a run checks
//   miAskUpdateClick(miUpdate)  for Help -> "Check for Updates"
//   miUpdateClick(miUpdate)     for a click on the update menu item; true means an update was
//                               attempted and the application must now end (close the project
//                               manager for the normal shutdown)
#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;

namespace bw {

struct AppContext;
class ValueLabel;

// The update location this program was built with; empty when it does not check for updates.
QString ConfiguredUpdateLocation();

class UpdateChecker {
 public:
  static constexpr int kVersionFileTimeoutMs = 20000;
  static constexpr int kInstallerTimeoutMs = 300000;

  // `updateLocation` is the base address of the version files; empty: no update check.
  // `parent` is the window the boxes are shown over.
  explicit UpdateChecker(AppContext& ctx, QString updateLocation = ConfiguredUpdateLocation(),
                         QWidget* parent = nullptr);

  // The running version text (default GetAppVersion()) and the folder the temporary folder is
  // made in (default the system's temporary folder).
  void SetAppVersion(QString versionText) { appVersion_ = std::move(versionText); }
  void SetTempBase(QString folder) { tempBase_ = std::move(folder); }

  bool Enabled() const { return !location_.isEmpty(); }

  // Entry points of the project manager (see the top of this file).
  void AutoCheck(QAction* miUpdate);
  void miAskUpdateClick(QAction* miUpdate);
  bool miUpdateClick(QAction* miUpdate);

  // The steps.
  bool InitAll(QAction* menuItem);
  bool FindUpdate(QAction* menuItem);
  bool ExecUpdate();
  // True when the downloaded installer's SHA-256 is the one the version file names.
  bool InstallerVerified() const;
  void CustomErr(const QString& unit, const QString& routine, const QString& message);

  // State of the last check.
  QString THISAPP;  // the executable's name without folder and extension
  QString THISVER;  // the running version, comparable form
  QString TEMPFLD;  // the private temporary folder, ending in "/"
  QString URL;      // the version file's address, after ExecUpdate the installer's
  QString TEMPVER;  // local copy of the version file
  QString REPOVER;  // the release version of the version file, comparable form
  QString REPOINS;  // the installer's file name
  QString REPOSHA;  // the installer's SHA-256 (hexadecimal), empty when the file gives none
  QString TEMPINS;  // local path of the downloaded installer

 private:
  bool MakeTempFolder() const;

  AppContext& ctx_;
  QString location_;
  QWidget* parent_;
  QString appVersion_;
  QString tempBase_;
  bool autoChecked_ = false;
};

// Asks whether to update now; "Update Now" downloads and starts the installer and closes the
// window with the result OK, "No, Do not Update" (or closing the window) with Cancel.
class TfmUpdate : public QDialog {
  Q_OBJECT
 public:
  TfmUpdate(AppContext& ctx, UpdateChecker& checker, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormActivate();
  void btnUpdateClick();
  void btnCancelClick();
  void UpdateNow();

  AppContext& ctx_;
  UpdateChecker& checker_;
  QPlainTextEdit* meNotice_;
  QPushButton* btnUpdate_;
  QPushButton* btnCancel_;
  ValueLabel* pnMessage_;
  QStackedLayout* bottom_;
};

}  // namespace bw

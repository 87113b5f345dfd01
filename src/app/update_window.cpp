/*
 * Checks for a newer release over https and, once the user confirms, downloads, verifies and
 * starts its installer. UpdateChecker keeps all of its state in public fields. InitAll fills the
 * program name, version and temporary folder path. FindUpdate fetches and parses the version file
 * into the REPO fields and sets the menu item's caption, which is what a later click on that item
 * reads. TfmUpdate borrows the checker and, from its Update Now button, runs ExecUpdate and
 * InstallerVerified, which rely on the fields a successful FindUpdate left.
 */
#include "update_window.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <optional>

#include "about_window.h"
#include "app_context.h"
#include "application.h"
#include "dialogs.h"
#include "https_address.h"
#include "shell.h"
#include "trapped.h"
#include "services/update_check.h"
#include "services/version.h"
#include "widget_helpers.h"
#include "window_common.h"
#include "window_opener.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#ifndef BOXWRIGHT_UPDATE_URL
// With no update location given to the build the location is empty, so Enabled() is false and no
// check ever runs.
#define BOXWRIGHT_UPDATE_URL ""
#endif

namespace bw {
namespace {

// Read, write and enter for the owner and the current user only; IsPrivateFolder treats any bit
// outside this set as too open.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

const char* const kNotice =
    "WARNING:\n"
    "    Updating requires that this application be stopped until the update\n"
    "    has completed. When the update is done, it will attempt to restart.\n"
    "\n"
    "IF YOUR WORK IS NOT COMPLETED:\n"
    "    Please stop and finish that work first.\n"
    "    Click the NO, DO NOT UPDATE button below.\n"
    "\n"
    "WHEN READY TO UPDATE:\n"
    "    When you have completed your work and saved your data, you \n"
    "    should then start this update again.";

// A folder only the current user can enter: made with owner-only rights when missing, and
// refused when it is a link or belongs to someone else (a shared temporary folder).
bool IsPrivateFolder(const QString& path) {
  QFileInfo info(path);
  // mkdir makes only the last level, so the parent must already exist; the owner-only rights are
  // set as the folder is created.
  if (!info.exists() && !QDir().mkdir(path, kOwnerOnly)) return false;
  // The info was read before the folder may have been made, so it is read again before the checks.
  info.refresh();
  if (info.isSymLink() || !info.isDir()) return false;
#ifdef Q_OS_UNIX
  // On Unix the folder must belong to the running user; one of the same name made by another user
  // is refused.
  if (info.ownerId() != ::getuid()) return false;
#endif
  // Any extra right, such as group read, is removed; a folder whose rights cannot be changed is
  // refused.
  if ((info.permissions() & ~kOwnerOnly) != 0 && !QFile::setPermissions(path, kOwnerOnly))
    return false;
  return true;
}

// Shows the wait cursor while the user interface is blocked by a download.
class WaitCursor {
 public:
  // The constructor sets the wait cursor and the destructor restores it, so it is undone when the
  // scope ends, also when the download throws; copying is forbidden so each set is undone once.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

QString ConfiguredUpdateLocation() {
  return QStringLiteral(BOXWRIGHT_UPDATE_URL);
}

UpdateChecker::UpdateChecker(AppContext& ctx, QString updateLocation, QWidget* parent)
    : ctx_(ctx),
      location_(std::move(updateLocation)),
      parent_(parent),
      appVersion_(GetAppVersion()) {}

// autoChecked_ is set before the check runs, so even a failed first check is not repeated on a
// later activation.
void UpdateChecker::AutoCheck(QAction* miUpdate) {
  if (!Enabled() || autoChecked_) return;
  autoChecked_ = true;
  if (InitAll(miUpdate)) FindUpdate(miUpdate);
}

void UpdateChecker::miAskUpdateClick(QAction* miUpdate) {
  if (!Enabled()) {
    ctx_.dialogs.Message(parent_, kNoUpdateCheck);
    return;
  }
  // MENU_CURRENT is shown whenever FindUpdate returns false after a successful InitAll.
  if (InitAll(miUpdate) && !FindUpdate(miUpdate)) ctx_.dialogs.Message(parent_, MENU_CURRENT);
}

// The item's caption is the state left by the last check: MENU_CURRENT means nothing to do,
// MENU_UPDATE opens the confirmation window, and any other caption gets kUnknownMenuState. A null
// item is read as an empty caption.
bool UpdateChecker::miUpdateClick(QAction* miUpdate) {
  const QString caption = miUpdate ? miUpdate->text() : QString();
  if (caption == MENU_CURRENT) {
    miUpdate->setText(QString());
    return false;
  }
  if (caption == MENU_UPDATE) {
    // When the opener returns false the caption stays as it is and false is returned.
    if (!ctx_.windowOpener.OpenUpdate(*this, parent_)) return false;
    miUpdate->setText(QString());
    return true;
  }
  ctx_.dialogs.Message(parent_, kUnknownMenuState);
  return false;
}

// Each step sets `stage` before it can fail, so the break leaves the name of the failing step for
// the error message; do/while(false) gives every failure one exit. Example: an empty executable
// name stops with stage kStageAppName.
bool UpdateChecker::InitAll(QAction* menuItem) {
  QString stage = kStageMenuItem;
  bool ok = false;
  do {
    if (!menuItem) break;
    // The caption is cleared first, so a failed setup leaves no old update offer in the menu.
    menuItem->setText(QString());

    stage = kStageAppName;
    THISAPP = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (THISAPP.isEmpty()) break;

    stage = kStageVersion;
    const std::optional<std::string> version = FmtVersion(appVersion_.toStdString());
    if (!version) break;
    THISVER = QString::fromStdString(*version);

    stage = kStageTempFolder;
    // A folder given with SetTempBase replaces the system's temporary folder.
    const QString base = tempBase_.isEmpty() ? QDir::tempPath() : tempBase_;
    if (base.isEmpty()) break;
#ifdef Q_OS_UNIX
    // The system's temporary folder is shared by every user here: keep ours apart.
    const QString maker = QStringLiteral("Larchmoor-%1").arg(::getuid());
#else
    const QString maker = QStringLiteral("Larchmoor");
#endif
    // The path is base, then the maker folder, then the executable's name, joined by "/", with a
    // trailing "/" so file names can be appended directly, as TEMPFLD + name.
    TEMPFLD = QDir(base).absolutePath() + "/" + maker + "/" + THISAPP + "/";
    ok = true;
  } while (false);
  if (ok) return true;
  CustomErr("lms_privs", "InitAll", stage);
  LogError(ctx_.dialogs, parent_, ctx_.log, "lms_privs", "InitAll", stage, false);
  return false;
}

// After cleanPath `folder` is TEMPFLD without its trailing "/" and `maker` is its parent. The base
// is created with mkpath when missing, then the maker folder and the program's folder are made and
// checked in that order, since IsPrivateFolder makes only one level.
bool UpdateChecker::MakeTempFolder() const {
  const QString folder = QDir::cleanPath(TEMPFLD);
  const QString maker = QFileInfo(folder).path();
  if (!QDir().mkpath(QFileInfo(maker).path())) return false;
  return IsPrivateFolder(maker) && IsPrivateFolder(folder);
}

// Needs a successful InitAll for THISAPP, THISVER and TEMPFLD. Returns true only when a newer
// release is found, and then the item's caption is MENU_UPDATE.
bool UpdateChecker::FindUpdate(QAction* menuItem) {
  if (!Enabled() || !menuItem) return false;
  if (!MakeTempFolder()) {
    CustomErr("lms_privs", "FindUpdate", kNoTempFolder);
    LogError(ctx_.dialogs, parent_, ctx_.log, "lms_privs", "FindUpdate", kNoTempFolder, false);
    return false;
  }
  URL = QString::fromStdString(VersionFileAddress(location_.toStdString(), THISAPP.toStdString()));
  TEMPVER = TEMPFLD + THISAPP + ".txt";

  // Only https, whatever the build was told, and only a file of the size a version file has.
  bool fetched = false;
  // An address that is not https is never fetched and counts as a failed fetch.
  if (IsHttpsAddress(URL)) {
    WaitCursor wait;
    // The size is checked again after the fetch, in addition to the limit passed to FetchToFile.
    fetched = ctx_.shell.FetchToFile(URL, TEMPVER, kVersionFileTimeoutMs, kVersionFileMaxBytes) &&
              QFileInfo(TEMPVER).size() <= kVersionFileMaxBytes;
  }
  if (!fetched) {
    // On any fetch failure the local copy, whole or partial, is deleted.
    QFile::remove(TEMPVER);
    CustomErr("lms_privs", "FindUpdate", kFetchFailed);
    LogError(ctx_.dialogs, parent_, ctx_.log, "lms_privs", "FindUpdate", kFetchFailedLog, false);
    return false;
  }

  QFile file(TEMPVER);
  const bool read = file.open(QIODevice::ReadOnly);
  // Reads at most the size limit; a file that cannot be opened yields an empty default VersionFile
  // for the checks below.
  const QByteArray content = read ? file.read(kVersionFileMaxBytes) : QByteArray();
  file.close();
  QFile::remove(TEMPVER);  // the copy is not kept

  const VersionFile parsed =
      read ? ParseVersionFile(std::string_view(content.constData(), content.size()))
           : VersionFile{};
  if (parsed.status == VersionFile::Status::Unreadable) {
    CustomErr("lms_privs", "FindUpdate", kBadVersionFile);
    LogError(ctx_.dialogs, parent_, ctx_.log, "lms_privs", "FindUpdate", kBadVersionFile, false);
    return false;
  }
  // A file that parsed but holds an unusable version ends the check without a message.
  if (parsed.status == VersionFile::Status::BadVersion) return false;

  // The REPO fields are stored even when the release is not newer; ExecUpdate later reads REPOINS
  // and REPOSHA.
  REPOVER = QString::fromStdString(parsed.version);
  REPOINS = QString::fromStdString(parsed.installer);
  REPOSHA = QString::fromStdString(parsed.sha256);
  if (IsNewerVersion(parsed.version, THISVER.toStdString())) {
    menuItem->setText(MENU_UPDATE);
    return true;
  }
  // An equal or older release clears the caption, so no offer is shown.
  menuItem->setText(QString());
  return false;
}

// Needs FindUpdate's REPOINS and TEMPFLD, and URL still holding the version file's address, from
// which InstallerAddress builds the installer's address; URL is then overwritten with the
// installer's address.
bool UpdateChecker::ExecUpdate() {
  if (REPOINS.isEmpty() || TEMPFLD.isEmpty()) return false;
  URL = QString::fromStdString(InstallerAddress(URL.toStdString(), REPOINS.toStdString()));
  // TEMPINS is set before the checks, so UpdateNow can delete whatever was written under it.
  TEMPINS = TEMPFLD + REPOINS;
  if (!IsHttpsAddress(URL) || !MakeTempFolder()) return false;
  WaitCursor wait;
  // The same double size check as for the version file, with the installer's longer timeout and
  // larger limit.
  return ctx_.shell.FetchToFile(URL, TEMPINS, kInstallerTimeoutMs, kInstallerMaxBytes) &&
         QFileInfo(TEMPINS).size() <= kInstallerMaxBytes;
}

bool UpdateChecker::InstallerVerified() const {
  // The path is passed in the local 8-bit file name encoding; a file that cannot be hashed gives
  // no digest and fails the check.
  const std::optional<std::string> digest = Sha256FileHex(QFile::encodeName(TEMPINS).toStdString());
  return digest && DigestMatches(REPOSHA.toStdString(), *digest);
}

void UpdateChecker::CustomErr(const QString& unit, const QString& routine, const QString& message) {
  // Logs the error, then warns the user in a box titled kUpdateBoxTitle with the text
  // CustomErrText makes from the message.
  LogError(ctx_.dialogs, parent_, ctx_.log, unit, routine, message, false);
  ctx_.dialogs.Warning(parent_, kUpdateBoxTitle,
                       QString::fromStdString(CustomErrText(message.toStdString())));
}

// Builds the notice, the two buttons and a message panel that shares the bottom row with the
// buttons.
TfmUpdate::TfmUpdate(AppContext& ctx, UpdateChecker& checker, QWidget* parent)
    : QDialog(parent), ctx_(ctx), checker_(checker) {
  setObjectName("TfmUpdate");
  setWindowTitle("Please confirm...");
  Fill(this, QColor(0x87, 0xCE, 0xEB));

  meNotice_ = new QPlainTextEdit(this);
  meNotice_->setObjectName("meNotice");
  meNotice_->setAccessibleName("Notice");
  meNotice_->setLineWrapMode(QPlainTextEdit::NoWrap);
  meNotice_->setPlainText(QString::fromUtf8(kNotice));
  MakeDisplayOnly(meNotice_);

  QFont bold = font();
  bold.setBold(true);
  btnUpdate_ = new QPushButton("Update Now", this);
  btnUpdate_->setObjectName("btnUpdate");
  btnCancel_ = new QPushButton("No, Do not Update", this);
  btnCancel_->setObjectName("btnCancel");
  for (QPushButton* button : {btnUpdate_, btnCancel_}) {
    button->setFont(bold);
    // Each button is heard by its caption.
    button->setAccessibleName(button->text());
    button->setMinimumHeight(30);
  }
  // Cancel is the default: Enter on the window keeps the program running, as does Escape.
  btnCancel_->setDefault(true);

  pnMessage_ = new ValueLabel("pnMessage", "Message", this);
  pnMessage_->setFont(bold);
  pnMessage_->setAlignment(Qt::AlignCenter);
  pnMessage_->setAutoFillBackground(true);
  pnMessage_->setFrameShape(QFrame::Panel);

  // The download message takes the buttons' place while it runs.
  auto* buttonRow = new QWidget(this);
  buttonRow->setObjectName("buttonRow");
  auto* buttons = new QHBoxLayout(buttonRow);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(20);
  buttons->addWidget(btnUpdate_);
  buttons->addWidget(btnCancel_);
  // Index 0 is the button row, index 1 the message; FormActivate and UpdateNow switch between
  // them.
  bottom_ = new QStackedLayout;
  bottom_->addWidget(buttonRow);
  bottom_->addWidget(pnMessage_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(12);
  layout->addWidget(meNotice_, 1);
  layout->addLayout(bottom_);
  // A small confirmation: it keeps its usual size, or what a large font needs.
  setFixedSize(QSize(430, 260).expandedTo(layout->sizeHint()));

  // Both handlers go through Trapped, so an exception from a download or file step goes to the
  // error trap instead of through Qt.
  connect(btnUpdate_, &QPushButton::clicked, this, Trapped(this, &TfmUpdate::btnUpdateClick));
  connect(btnCancel_, &QPushButton::clicked, this, Trapped(this, &TfmUpdate::btnCancelClick));
}

void TfmUpdate::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs after the base class has handled the show, on every showing.
  FormActivate();
}

// The message waits hidden behind the buttons.
void TfmUpdate::FormActivate() {
  // Each showing starts with the buttons, even after an earlier attempt left the message in front.
  bottom_->setCurrentIndex(0);
  btnCancel_->setFocus();
}

void TfmUpdate::btnCancelClick() {
  reject();
}

void TfmUpdate::btnUpdateClick() {
  UpdateNow();
  // The window is accepted whatever the outcome of UpdateNow; its failures have already been
  // logged.
  accept();
}

void TfmUpdate::UpdateNow() {
  // In the buttons' place, and painted now: the download blocks the windows.
  pnMessage_->SetValue(kDownloadingText);
  bottom_->setCurrentWidget(pnMessage_);
  // repaint() paints at once instead of on a later pass of the event loop, which the blocking
  // download would hold up.
  repaint();

  // Never run an installer that is not the one the version file names. A mismatch is told
  // apart from a failed download: it may mean tampering, not a bad connection.
  const bool downloaded = checker_.ExecUpdate();
  const bool verified = downloaded && checker_.InstallerVerified();
  if (!verified) {
    // A partial download or an installer with the wrong digest is deleted before the error is
    // logged.
    if (!checker_.TEMPINS.isEmpty()) QFile::remove(checker_.TEMPINS);
    LogError(ctx_.dialogs, this, ctx_.log, "lms_inst", "UpdateNow",
             downloaded ? kInstallerMismatch : kDownloadFailed, true);
    return;
  }
  // The installer is made runnable for its owner only before it is started.
  QFile::setPermissions(checker_.TEMPINS, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
  // The installer is started with the argument "/SILENT"; a failed start is logged.
  if (!ctx_.shell.StartProcess(checker_.TEMPINS, "/SILENT"))
    LogError(ctx_.dialogs, this, ctx_.log, "lms_inst", "UpdateNow", kStartFailed, true);
}

}  // namespace bw

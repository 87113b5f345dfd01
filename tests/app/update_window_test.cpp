/*
 * Tests the update checker and its confirmation window against a loopback TLS server. The server
 * serves a version file, with a version line, the installer name and a SHA-256 hex digest line,
 * and the installer itself. A check runs InitAll, which sets up the private temp folder and reads
 * the running version, and then FindUpdate. FindUpdate fetches the version file, compares it with
 * the running version, and sets the menu action's text to MENU_UPDATE when it finds a newer
 * release. Clicking that caption opens TfmUpdate, downloads the installer with a byte cap, checks
 * its digest, and only then starts it with /SILENT. The cases cover size caps, redirects off the
 * host, plain http, failures and their log lines.
 */
#include "update_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>

#include "app_context.h"
#include "project/app_state.h"
#include "services/error_log.h"
#include "loopback_tls_server.h"
#include "qt_shell.h"
#include "qt_window_opener.h"
#include "scripted_dialogs.h"
#include "temp_home.h"
#include "services/update_check.h"

namespace bw {
namespace {

// Certificate files shared by the trust override and the server, so fetches over https to the
// loopback address succeed.
const QString kTls = QStringLiteral(BOXWRIGHT_FIXTURES "/tls");
using Response = test::LoopbackResponse;

// Paths the checker requests below the server's base address; server.requested is compared against
// them.
const QByteArray kVersionPath = "/app_tests/refs/heads/main/app_tests.txt";
const QByteArray kInstallerPath = "/app_tests/refs/heads/main/Setup.exe";
// Only the digest of these bytes matters; they are never run.
const QByteArray kInstaller = "MZ pretend installer bytes";

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    environment.PointHomeAt(home.path());
    // Requests go straight to the loopback server, never through a proxy.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    ASSERT_TRUE(server.Listen());
    // Downloads go through the real QtShell with a 5000 ms timeout, passing on the cap the checker
    // asks for; some tests replace this to watch or misbehave.
    shell.fetch = [](const QString& url, const QString& path, qint64 maxBytes) {
      return QtShell().FetchToFile(url, path, 5000, maxBytes);
    };
    log = std::make_unique<ErrorLog>(home.filePath("log/Boxwright.txt").toStdString(), [] {
      std::tm when{};
      when.tm_year = 124;
      when.tm_mon = 2;
      when.tm_mday = 5;
      when.tm_hour = 14;
      when.tm_min = 7;
      return when;
    });
    // The log must be open before the checker writes to it.
    log->OpenErrLog();
    ctx.log = log.get();
    checker = MakeChecker(server.Base());
  }

  std::unique_ptr<UpdateChecker> MakeChecker(const QString& location) {
    auto made = std::make_unique<UpdateChecker>(ctx, location);
    made->SetAppVersion("1.2.0000.0015");
    made->SetTempBase(home.filePath("tmp"));
    return made;
  }
  // The log's lines without their time stamps.
  QStringList LogLines() const {
    QStringList lines;
    // substr(17) drops the "2024-03-05 14:07 " stamp: 16 characters and one blank.
    for (const std::string& line : log->Lines()) lines << QString::fromStdString(line.substr(17));
    return lines;
  }
  QStringList WarningTexts() const {
    QStringList texts;
    for (const auto& box : dialogs.shown)
      if (box.kind == test::ShownBox::Kind::Warning) texts << box.title + "|" + box.text;
    return texts;
  }
  void ServeVersionFile(const QByteArray& content) { server.routes[kVersionPath] = Response::Ok(content); }
  // A version file announcing 1.2.0.16 with the given digest line.
  void ServeNewerRelease(const QByteArray& digestLine) {
    ServeVersionFile("1.2.0.16\r\nSetup.exe\r\n" + digestLine + "\r\n");
    server.routes[kInstallerPath] = Response::Ok(kInstaller);
  }
  static QByteArray DigestOf(const QByteArray& bytes) {
    return QByteArray::fromStdString(Sha256Hex(std::string_view(bytes.data(), bytes.size())));
  }
  // Clicks the update menu item and answers the confirmation window with `button`.
  bool ClickAnnouncement(const char* button) {
    // miUpdateClick blocks in the modal window, so the click is queued to run inside that window's
    // event loop; the name check proves that the confirmation window opened.
    QTimer::singleShot(0, [button] {
      QWidget* window = QApplication::activeModalWidget();
      ASSERT_NE(window, nullptr);
      ASSERT_EQ(window->objectName(), "TfmUpdate");
      QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
    });
    // Returns true once the user chose Update Now, whether or not the download then succeeds; this
    // is the signal for the application to end.
    return checker->miUpdateClick(&miUpdate);
  }

  QTemporaryDir home;
  test::ScopedEnvironment environment;
  // Declared before the server so that trust is in place when the server starts.
  test::TrustLoopbackAuthority trust{kTls};
  test::LoopbackTlsServer server{kTls};
  std::unique_ptr<ErrorLog> log;
  AppState state;
  test::ScriptedDialogs dialogs;
  test::RecordingShell shell;
  QtWindowOpener opener{state, dialogs, shell};  // the real update window opens
  // The context comes from the real window opener, so the real TfmUpdate opens.
  AppContext& ctx = opener.Context();
  std::unique_ptr<UpdateChecker> checker;
  // The action's text is the state of the menu item: empty, MENU_UPDATE or MENU_CURRENT.
  QAction miUpdate;
};

TEST_F(UpdateTest, CheckForUpdatesAnnouncesAndLogsByVersionFile) {
  const QString current = MENU_CURRENT;
  const QString badFile =
      QString(kUpdateBoxTitle) + "|" + QString::fromStdString(CustomErrText(kBadVersionFile));
  const QString noFetch =
      QString(kUpdateBoxTitle) + "|" + QString::fromStdString(CustomErrText(kFetchFailed));
  struct Case {
    const char* name;
    std::optional<QByteArray> versionFile;  // none: the server has no such file
    const char* running;
    QString caption;
    QStringList warnings;
    QStringList messages;
    QStringList logLines;
  };
  // Only a one-line file and a missing file warn and log twice; three parts, non-numeric parts and
  // a part above 9999 are treated quietly as no newer release.
  const Case cases[] = {
      {"newer", "1.2.0.16\nSetup.exe\n", "1.2.0000.0015", MENU_UPDATE, {}, {}, {}},
      {"older", "1.9.0.0\nSetup.exe\n", "1.10.0000.0000", "", {}, {current}, {}},
      {"equal", "1.2.0.15\r\nSetup.exe\r\n", "1.2.0000.0015", "", {}, {current}, {}},
      {"one line",
       "1.2.0.16\n",
       "1.2.0000.0015",
       "",
       {badFile},
       {current},
       {"lms_privs FindUpdate Unable to process Downloaded Version Control Info",
        "lms_privs FindUpdate Unable to process Downloaded Version Control Info"}},
      {"three parts", "1.2.3\nSetup.exe\n", "1.2.0000.0015", "", {}, {current}, {}},
      {"non-numeric", "1.2.x.4\nSetup.exe\n", "1.2.0000.0015", "", {}, {current}, {}},
      {"above 9999", "1.2.0.10000\nSetup.exe\n", "1.2.0000.0015", "", {}, {current}, {}},
      {"missing file",
       std::nullopt,
       "1.2.0000.0015",
       "",
       {noFetch},
       {current},
       {"lms_privs FindUpdate Unable to Fetch Version Control Info",
        "lms_privs FindUpdate SimpleGet.URL failure: Unable to Fetch Version Control Info"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.routes.clear();
    server.requested.clear();
    if (c.versionFile) ServeVersionFile(*c.versionFile);
    dialogs.shown.clear();
    log->Clear();
    // Every check starts from MENU_UPDATE, to show that a check clears an earlier announcement.
    miUpdate.setText(MENU_UPDATE);  // an earlier announcement is cleared by every check
    checker->SetAppVersion(c.running);

    checker->miAskUpdateClick(&miUpdate);

    EXPECT_EQ(miUpdate.text(), c.caption);
    EXPECT_EQ(WarningTexts(), c.warnings);
    EXPECT_EQ(dialogs.messageTexts(), c.messages);
    EXPECT_EQ(LogLines(), c.logLines);
    // Each case makes exactly one request, for the version file.
    EXPECT_EQ(server.requested, QList<QByteArray>{kVersionPath});
    EXPECT_FALSE(QFile::exists(checker->TEMPVER)) << "the version copy is deleted";
  }
}

TEST_F(UpdateTest, NoServerIsAFetchFailureFollowedByApplicationIsCurrent) {
  server.Close();
  checker->miAskUpdateClick(&miUpdate);
  EXPECT_EQ(WarningTexts(), QStringList{QString(kUpdateBoxTitle) + "|" +
                                        QString::fromStdString(CustomErrText(kFetchFailed))});
  EXPECT_EQ(dialogs.messageTexts(), QStringList{MENU_CURRENT});
  EXPECT_EQ(LogLines().size(), 2);
  EXPECT_EQ(miUpdate.text(), "");
}

TEST_F(UpdateTest, TemporaryFolderBelongsToTheUserAlone) {
  ServeVersionFile("1.2.0.16\nSetup.exe\n");
  ASSERT_TRUE(checker->InitAll(&miUpdate));
  // The folder sits under the temp base set in MakeChecker and ends with the update repository's
  // folder name.
  EXPECT_TRUE(checker->TEMPFLD.startsWith(QDir(home.filePath("tmp")).absolutePath() + "/"));
  EXPECT_TRUE(checker->TEMPFLD.endsWith("/app_tests/"));
  ASSERT_TRUE(checker->FindUpdate(&miUpdate));
  for (const QString& folder :
       {checker->TEMPFLD, QFileInfo(QDir::cleanPath(checker->TEMPFLD)).path()}) {
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir()) << folder.toStdString();
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions())
        << folder.toStdString();
  }
  EXPECT_EQ(checker->REPOVER, "0001.0002.0000.0016");
  EXPECT_EQ(checker->REPOINS, "Setup.exe");
}

TEST_F(UpdateTest, TemporaryFolderThatCannotBeMadeIsReportedTwiceInTheLog) {
  QFile blocker(home.filePath("tmp"));
  // mkpath cannot make a folder where a file stands, so InitAll fails before any request.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should go
  blocker.close();
  checker->miAskUpdateClick(&miUpdate);
  EXPECT_EQ(WarningTexts(), QStringList{QString(kUpdateBoxTitle) + "|" +
                                        QString::fromStdString(CustomErrText(kNoTempFolder))});
  EXPECT_EQ(LogLines(), (QStringList{"lms_privs FindUpdate Unable to allocate Temp Folder",
                                     "lms_privs FindUpdate Unable to allocate Temp Folder"}));
  EXPECT_TRUE(server.requested.isEmpty());
}

TEST_F(UpdateTest, UnknownVersionStopsTheCheckAtInitAll) {
  // An unparsable running version stops the check before any network use.
  checker->SetAppVersion("Version unknown");
  checker->miAskUpdateClick(&miUpdate);
  EXPECT_EQ(WarningTexts(), QStringList{QString(kUpdateBoxTitle) + "|" +
                                        QString::fromStdString(CustomErrText(kStageVersion))});
  EXPECT_EQ(LogLines(), (QStringList{"lms_privs InitAll Version Control calculation failed",
                                     "lms_privs InitAll Version Control calculation failed"}));
  EXPECT_TRUE(dialogs.messageTexts().isEmpty());
  EXPECT_TRUE(server.requested.isEmpty());
}

TEST_F(UpdateTest, AutomaticCheckRunsOncePerRun) {
  ServeVersionFile("1.2.0.16\nSetup.exe\n");
  checker->AutoCheck(&miUpdate);
  checker->AutoCheck(&miUpdate);
  // The second AutoCheck makes no request in the same run.
  EXPECT_EQ(server.requested.size(), 1);
  EXPECT_EQ(miUpdate.text(), MENU_UPDATE);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(UpdateTest, BuildWithoutUpdateLocationNeverChecks) {
  // An empty location disables checking; an automatic check stays silent and a manual one says
  // kNoUpdateCheck.
  auto unchecked = MakeChecker("");
  miUpdate.setText("");
  unchecked->AutoCheck(&miUpdate);
  EXPECT_TRUE(dialogs.shown.empty());
  unchecked->miAskUpdateClick(&miUpdate);
  EXPECT_EQ(dialogs.messageTexts(), QStringList{kNoUpdateCheck});
  EXPECT_EQ(shell.count("fetch"), 0);
  EXPECT_TRUE(server.requested.isEmpty());
}

TEST_F(UpdateTest, VerifiedInstallerIsStartedSilently) {
  ServeNewerRelease(DigestOf(kInstaller));
  ASSERT_TRUE(checker->InitAll(&miUpdate) && checker->FindUpdate(&miUpdate));
  bool waitNoticeShown = false;
  qint64 maxBytesHanded = 0;
  // Runs while the download is in progress, so it can see the wait notice inside the modal window
  // and record the byte cap passed in.
  shell.fetch = [&](const QString& url, const QString& path, qint64 maxBytes) {
    maxBytesHanded = maxBytes;
    auto* message = QApplication::activeModalWidget()->findChild<QLabel*>("pnMessage");
    waitNoticeShown = message->isVisible() && message->text() == "Downloading ... Please wait";
    return QtShell().FetchToFile(url, path, 5000, maxBytes);
  };

  EXPECT_TRUE(ClickAnnouncement("btnUpdate")) << "the application ends";
  EXPECT_TRUE(waitNoticeShown);
  EXPECT_EQ(maxBytesHanded, kInstallerMaxBytes);
  EXPECT_EQ(miUpdate.text(), "");
  EXPECT_EQ(server.requested.back(), kInstallerPath);
  ASSERT_EQ(shell.count("process"), 1);
  // The installer is started from the path where it was downloaded, with /SILENT as its argument.
  EXPECT_EQ(shell.actions.back().first, checker->TEMPINS);
  EXPECT_EQ(shell.actions.back().second, "/SILENT");
  QFile installer(checker->TEMPINS);
  ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
  EXPECT_EQ(installer.readAll(), kInstaller);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(UpdateTest, InstallerIsNeverStartedUnverified) {
  struct Case {
    const char* name;
    QByteArray digestLine;
    bool installerServed;
    QString message;  // shown, and logged as it is
  };
  const Case cases[] = {
      {"digest of other bytes", DigestOf("something else"), true, kInstallerMismatch},
      {"no digest line", "", true, kInstallerMismatch},
      {"download fails", DigestOf(kInstaller), false, kDownloadFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeNewerRelease(c.digestLine);
    // Without the route, the installer download fails while the version file still announces a
    // release.
    if (!c.installerServed) server.routes.erase(kInstallerPath);
    dialogs.shown.clear();
    log->Clear();
    ASSERT_TRUE(checker->InitAll(&miUpdate) && checker->FindUpdate(&miUpdate));

    EXPECT_TRUE(ClickAnnouncement("btnUpdate")) << "the application ends";
    EXPECT_EQ(dialogs.messageTexts(), QStringList{c.message});
    EXPECT_EQ(LogLines(), QStringList{"lms_inst UpdateNow " + c.message});
    EXPECT_EQ(shell.count("process"), 0);
    // A downloaded file that fails its check is deleted, so it can never be started later.
    EXPECT_FALSE(QFile::exists(checker->TEMPINS)) << "nothing unverified is left to run";
  }
}

// Answers the check must not take: each is the failure the user is told of, announces
// nothing, and leaves no copy behind; the server is not made to send the huge answers whole.
TEST_F(UpdateTest, VersionFileThatIsHugeOffHostOrNotHttpsIsAFetchFailure) {
  const QByteArray newer = "1.2.0.16\nSetup.exe\n";
  const QByteArray elsewhere = "/elsewhere.txt";
  // Same server and port, reached under the name localhost, which is a different host from the
  // base address.
  const QString otherHost = QString("https://localhost:%1%2").arg(server.Port()).arg(elsewhere);
  const QString plainLocation = QString("http://127.0.0.1:%1/").arg(server.Port());
  struct Case {
    const char* name;
    test::LoopbackResponse versionFile;
    QString location;  // empty: the server's https address
    bool announced;    // the fetch is asked for; false: refused before any request
  };
  const Case cases[] = {
      {"100 MiB of line breaks, announced", Response::Ok(newer).Followed(100 << 20, '\n'), {},
       true},
      {"100 MiB without line breaks, not announced",
       Response::Ok(newer).Followed(100 << 20, 'x').Unannounced(), {}, true},
      {"one byte over the limit",
       Response::Ok(newer).Followed(kVersionFileMaxBytes - newer.size() + 1, '\n'), {}, true},
      {"redirect to another host", Response::Redirect("302 Found", otherHost), {}, true},
      {"http location", Response::Ok(newer), plainLocation, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.routes = {{kVersionPath, c.versionFile}, {elsewhere, Response::Ok(newer)}};
    server.requested.clear();
    server.bytesSent = 0;
    shell.actions.clear();
    dialogs.shown.clear();
    log->Clear();
    // A fresh checker for each case's location; an empty location means the server's https base.
    checker = MakeChecker(c.location.isEmpty() ? server.Base() : c.location);

    checker->miAskUpdateClick(&miUpdate);

    EXPECT_EQ(miUpdate.text(), "");
    EXPECT_EQ(WarningTexts(), QStringList{QString(kUpdateBoxTitle) + "|" +
                                          QString::fromStdString(CustomErrText(kFetchFailed))});
    EXPECT_EQ(LogLines(), (QStringList{"lms_privs FindUpdate " + QString(kFetchFailed),
                                       "lms_privs FindUpdate " + QString(kFetchFailedLog)}));
    // The http location is refused before any fetch; every other case reaches the fetch and fails
    // inside it.
    EXPECT_EQ(shell.count("fetch"), c.announced ? 1 : 0);
    EXPECT_FALSE(server.requested.contains(elsewhere));
    // Less than 32 MiB sent shows that the transfer was cut off early rather than read whole.
    EXPECT_LT(server.bytesSent, 32 << 20);
    EXPECT_FALSE(QFile::exists(checker->TEMPVER));
  }
  // The same redirect within the update host is followed.
  server.routes[kVersionPath] =
      Response::Redirect("301 Moved Permanently", server.Base() + elsewhere.mid(1));
  checker = MakeChecker(server.Base());
  checker->miAskUpdateClick(&miUpdate);
  EXPECT_EQ(miUpdate.text(), MENU_UPDATE);
}

TEST_F(UpdateTest, FetchThatIgnoresTheLimitStillCannotHandOverAHugeVersionFile) {
  QByteArray handed;
  // A fetch that writes more than the cap and still reports success; the checker must refuse the
  // file by its own size check.
  shell.fetch = [&](const QString&, const QString& path, qint64 maxBytes) {
    handed = QByteArray::number(maxBytes);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write("1.2.0.16\nSetup.exe\n" + QByteArray(int(maxBytes), '\n')) > maxBytes;
  };
  checker->miAskUpdateClick(&miUpdate);
  EXPECT_EQ(handed, QByteArray::number(kVersionFileMaxBytes));
  EXPECT_EQ(WarningTexts(), QStringList{QString(kUpdateBoxTitle) + "|" +
                                        QString::fromStdString(CustomErrText(kFetchFailed))});
  EXPECT_EQ(miUpdate.text(), "");
  EXPECT_FALSE(QFile::exists(checker->TEMPVER));
}

TEST_F(UpdateTest, InstallerThatIsHugeOffHostOrNotHttpsIsNeverRun) {
  const QByteArray elsewhere = "/Setup.exe";
  struct Case {
    const char* name;
    test::LoopbackResponse installer;
    bool plainAddress;  // the installer's address turned to http before the download
  };
  const QString otherHost = QString("https://localhost:%1%2").arg(server.Port()).arg(elsewhere);
  const Case cases[] = {
      {"one byte over the limit, announced",
       Response::Ok(kInstaller).Followed(kInstallerMaxBytes - kInstaller.size() + 1, 'x'), false},
      {"redirect to another host", Response::Redirect("302 Found", otherHost), false},
      {"http address", Response::Ok(kInstaller), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeNewerRelease(DigestOf(kInstaller));
    server.routes[kInstallerPath] = c.installer;
    server.routes[elsewhere] = Response::Ok(kInstaller);
    server.requested.clear();
    server.bytesSent = 0;
    shell.actions.clear();
    dialogs.shown.clear();
    log->Clear();
    ASSERT_TRUE(checker->InitAll(&miUpdate) && checker->FindUpdate(&miUpdate));
    // Only the installer's address becomes http, after FindUpdate has already used https.
    if (c.plainAddress) checker->URL.replace("https://", "http://");

    EXPECT_TRUE(ClickAnnouncement("btnUpdate")) << "the application ends";
    EXPECT_EQ(dialogs.messageTexts(), QStringList{kDownloadFailed});
    EXPECT_EQ(LogLines(), QStringList{"lms_inst UpdateNow " + QString(kDownloadFailed)});
    EXPECT_EQ(shell.count("process"), 0);
    // Two fetches are the version file and the installer; the http installer address is refused
    // without a fetch.
    EXPECT_EQ(shell.count("fetch"), c.plainAddress ? 1 : 2);
    EXPECT_FALSE(server.requested.contains(elsewhere));
    EXPECT_LT(server.bytesSent, 32 << 20);
    EXPECT_FALSE(QFile::exists(checker->TEMPINS));
  }
}

TEST_F(UpdateTest, DecliningKeepsTheAnnouncement) {
  ServeNewerRelease(DigestOf(kInstaller));
  ASSERT_TRUE(checker->InitAll(&miUpdate) && checker->FindUpdate(&miUpdate));
  // Declining returns false, so the application keeps running.
  EXPECT_FALSE(ClickAnnouncement("btnCancel"));
  EXPECT_EQ(miUpdate.text(), MENU_UPDATE);
  EXPECT_EQ(shell.count("process"), 0);
  // The last request is still the version file; no installer download began.
  EXPECT_NE(server.requested.back(), kInstallerPath);
}

TEST_F(UpdateTest, MenuItemClickFollowsItsCaption) {
  miUpdate.setText(MENU_CURRENT);
  // Clicking the "current" caption clears it and shows nothing.
  EXPECT_FALSE(checker->miUpdateClick(&miUpdate));
  EXPECT_EQ(miUpdate.text(), "");
  EXPECT_TRUE(dialogs.shown.empty());
  miUpdate.setText("Something else");
  EXPECT_FALSE(checker->miUpdateClick(&miUpdate));
  // Any caption that is not known gets this message.
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"Unknown Menu State"});
}

TEST_F(UpdateTest, ConfirmationWindowShowsTheNotice) {
  TfmUpdate window(ctx, *checker);
  window.show();
  EXPECT_EQ(window.windowTitle(), "Please confirm...");
  EXPECT_EQ(window.findChild<QPushButton*>("btnUpdate")->text(), "Update Now");
  EXPECT_EQ(window.findChild<QPushButton*>("btnCancel")->text(), "No, Do not Update");
  EXPECT_FALSE(window.findChild<QLabel*>("pnMessage")->isVisible());
  const QString notice = window.findChild<QPlainTextEdit*>("meNotice")->toPlainText();
  EXPECT_TRUE(notice.startsWith("WARNING:\n    Updating requires"));
  EXPECT_TRUE(notice.endsWith("    should then start this update again."));
  window.close();
  // Closing the window counts as declining.
  EXPECT_EQ(window.result(), QDialog::Rejected);
}

// "No, Do not Update" is the default: neither Enter nor Escape starts a download.
TEST_F(UpdateTest, EnterAndEscapeLeaveTheProgramRunning) {
  // Enter and Return both hit the default button, "No, Do not Update"; Escape rejects the window.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    TfmUpdate window(ctx, *checker);
    window.show();
    QTest::keyClick(&window, key);
    EXPECT_FALSE(window.isVisible()) << key;
    EXPECT_EQ(window.result(), QDialog::Rejected) << key;
  }
  EXPECT_EQ(shell.count("fetch"), 0);
  EXPECT_EQ(shell.count("process"), 0);
}

}  // namespace
}  // namespace bw

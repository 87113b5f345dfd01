#include "project_manager_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "about_window.h"
#include "project/app_state.h"
#include "application.h"
#include "cabinet/cabinet_extras.h"
#include "dialogs.h"
#include "services/error_log.h"
#include "files/staged_file.h"
#include "text/messages.h"
#include "files/paths.h"
#include "project/project_files.h"
#include "project/project_maintenance.h"
#include "window_opener.h"
#include "settings_store.h"
#include "shell.h"
#include "update_window.h"
#include "widget_helpers.h"
#include "trapped.h"
#include "text/visible_text.h"
#include "window_common.h"

namespace bw {
namespace {

constexpr int kClientWidth = 500;
constexpr int kClientHeight = 255;
const QString kPlaceKey = QStringLiteral("ProjectManager");

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}
std::string S(const QString& text) {
  return text.toStdString();
}

QLabel* BoldLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// A "panel used as a button": bold caption, optional background colour. Font and palette
// rather than a style sheet: the first style sheet costs the start-up several milliseconds.
QPushButton* PanelButton(const QString& name, const QString& text, const QColor& colour,
                         QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAccessibleName(text);
  QFont bold = button->font();
  bold.setBold(true);
  button->setFont(bold);
  if (colour.isValid()) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
  }
  return button;
}

}  // namespace

TfmMain::TfmMain(AppContext& context, QWidget* parent) : QMainWindow(parent), ctx_(context) {
  if (ctx_.settings == nullptr) ownSettings_ = std::make_unique<SettingsStore>();
  updates_ = std::make_unique<UpdateChecker>(ctx_, ConfiguredUpdateLocation(), this);
  BuildControls();
  BuildMenus();
  FormCreate();
}

TfmMain::~TfmMain() = default;

SettingsStore& TfmMain::Settings() {
  return ctx_.settings != nullptr ? *ctx_.settings : *ownSettings_;
}

void TfmMain::BuildControls() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("client"));
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  faces_ = new QStackedWidget(central);
  faces_->setObjectName(QStringLiteral("faces"));
  column->addWidget(faces_, 1);

  // Folder prompt.
  pnFolder = new QFrame(faces_);
  pnFolder->setObjectName(QStringLiteral("pnFolder"));
  Fill(pnFolder, QColor(0xC0, 0xC0, 0xC0));
  auto* prompt = new QVBoxLayout(pnFolder);
  lbHead = BoldLabel(QStringLiteral("lbHead"),
                     QStringLiteral("Please Provide Data Folder Location"), pnFolder);
  lbHead->setAlignment(Qt::AlignCenter);
  QPalette red = lbHead->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lbHead->setPalette(red);
  lbSee = BoldLabel(QStringLiteral("lbSee"), QStringLiteral("See: File -> Data Folder Location"),
                    pnFolder);
  lbSee->setAlignment(Qt::AlignCenter);
  prompt->addStretch(1);
  prompt->addWidget(lbHead);
  prompt->addWidget(lbSee);
  prompt->addStretch(1);
  faces_->addWidget(pnFolder);

  // Working face.
  pnReady = new QFrame(faces_);
  pnReady->setObjectName(QStringLiteral("pnReady"));
  auto* grid = new QGridLayout(pnReady);
  lbFolder = BoldLabel(QStringLiteral("lbFolder"), QStringLiteral("Data Folder Location"), pnReady);
  edPath = new QLineEdit(pnReady);
  edPath->setObjectName(QStringLiteral("edPath"));
  edPath->setReadOnly(true);
  edPath->setAccessibleName(lbFolder->text());
  MakeDisplayOnly(edPath);
  lbFolder->setBuddy(edPath);

  lbProjects = BoldLabel(QStringLiteral("lbProjects"), QStringLiteral("Projects on File"), pnReady);
  ddProjects = new QComboBox(pnReady);
  ddProjects->setObjectName(QStringLiteral("ddProjects"));
  ddProjects->setAccessibleName(lbProjects->text());
  ddProjects->setEditable(false);
  // Long names must not widen the fixed window.
  ddProjects->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ddProjects->setMinimumContentsLength(12);
  ddProjects->installEventFilter(this);
  lbProjects->setBuddy(ddProjects);

  btnOpen = new QPushButton(pnReady);
  btnOpen->setObjectName(QStringLiteral("btnOpen"));
  // Never narrower than its caption, the chosen project's name included: a long name widens
  // the window rather than cutting the caption.
  btnOpen->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  SetOpenCaption(QString());

  btnRefresh =
      PanelButton(QStringLiteral("btnRefresh"), QStringLiteral("Refresh"), QColor(), pnReady);
  btnDelete = PanelButton(QStringLiteral("btnDelete"), QStringLiteral("Delete"),
                          QColor(0xFF, 0xC0, 0xCB), pnReady);
  lbNewProj = BoldLabel(QStringLiteral("lbNewProj"), QStringLiteral("Create a New Project (name)"),
                        pnReady);
  edNewProj = new QLineEdit(pnReady);
  edNewProj->setObjectName(QStringLiteral("edNewProj"));
  edNewProj->setAccessibleName(lbNewProj->text());
  lbNewProj->setBuddy(edNewProj);
  btnNewProject = PanelButton(QStringLiteral("btnNewProject"), QStringLiteral("Create"),
                              QColor(0x90, 0xEE, 0x90), pnReady);

  grid->addWidget(lbFolder, 0, 0);
  grid->addWidget(edPath, 0, 1, 1, 3);
  grid->addWidget(lbProjects, 1, 0);
  grid->addWidget(ddProjects, 1, 1, 1, 2);
  grid->addWidget(btnOpen, 1, 3);
  grid->addWidget(btnRefresh, 2, 1);
  grid->addWidget(btnDelete, 2, 2);
  grid->setRowMinimumHeight(3, 12);  // sets creating apart from the list
  grid->addWidget(lbNewProj, 4, 0, 1, 4);
  grid->addWidget(edNewProj, 5, 0, 1, 3);
  grid->addWidget(btnNewProject, 5, 3);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  grid->setColumnMinimumWidth(3, 150);
  faces_->addWidget(pnReady);

  myStatusBar = new StatusBar(QStringLiteral("myStatusBar"), Q(ctx_.state.COM_APPVERSION), central);
  column->addWidget(myStatusBar);
  setCentralWidget(central);

  setTabOrder(ddProjects, btnOpen);
  setTabOrder(btnOpen, btnRefresh);
  setTabOrder(btnRefresh, btnDelete);
  setTabOrder(btnDelete, edNewProj);
  setTabOrder(edNewProj, btnNewProject);

  connect(btnRefresh, &QPushButton::clicked, this, Trapped(this, &TfmMain::btnRefreshClick));
  connect(btnDelete, &QPushButton::clicked, this, Trapped(this, &TfmMain::btnDeleteClick));
  connect(btnOpen, &QPushButton::clicked, this, Trapped(this, &TfmMain::btnOpenClick));
  connect(btnNewProject, &QPushButton::clicked, this, Trapped(this, &TfmMain::btnNewProjectClick));
  connect(edNewProj, &QLineEdit::returnPressed, this, Trapped(this, &TfmMain::btnNewProjectClick));
  connect(ddProjects, &QComboBox::activated, this, Trapped(this, &TfmMain::ddProjectsSelect));
  connect(myStatusBar, &StatusBar::licenceClicked, this, Trapped(this, &TfmMain::Status0Click));
  connect(myStatusBar, &StatusBar::copyrightClicked, this, Trapped(this, &TfmMain::Status1Click));
}

void TfmMain::BuildMenus() {
  QMenu* file1 = menuBar()->addMenu(QStringLiteral("&File"));
  file1->setObjectName(QStringLiteral("File1"));
  miFolder = file1->addAction(QStringLiteral("Data Folder Location"));
  miFolder->setObjectName(QStringLiteral("miFolder"));
  miExit = file1->addAction(QStringLiteral("Exit"));
  miExit->setObjectName(QStringLiteral("miExit"));

  QMenu* help1 = menuBar()->addMenu(QStringLiteral("&Help"));
  help1->setObjectName(QStringLiteral("Help1"));
  QMenu* hints = help1->addMenu(QStringLiteral("Hints"));
  hints->setObjectName(QStringLiteral("miHints"));
  miShow = hints->addAction(QStringLiteral("Show"));
  miShow->setObjectName(QStringLiteral("miShow"));
  miShow->setCheckable(true);
  miHide = hints->addAction(QStringLiteral("Hide"));
  miHide->setObjectName(QStringLiteral("miHide"));
  miHide->setCheckable(true);
  miAskUpdate = help1->addAction(QStringLiteral("Check for Updates"));
  miAskUpdate->setObjectName(QStringLiteral("miAskUpdate"));
  miAbout = help1->addAction(QStringLiteral("About"));
  miAbout->setObjectName(QStringLiteral("miAbout"));
  miSupport = help1->addAction(QStringLiteral("Support"));
  miSupport->setObjectName(QStringLiteral("miSupport"));

  // The update notice sits at the right end of the menu bar and only shows when it has text.
  // It is a button of the window laid over the bar, not an item of a corner menu bar: that
  // one was not laid out again when its item appeared, and neither it nor the bar's corner is
  // on the accessibility tree. A button of the window is placed by us, Tab reaches it, and it
  // is read out like any button.
  miUpdate = new QAction(this);
  miUpdate->setObjectName(QStringLiteral("miUpdate"));
  btnUpdateNotice = new QToolButton(this);
  btnUpdateNotice->setObjectName(QStringLiteral("btnUpdateNotice"));
  btnUpdateNotice->setDefaultAction(miUpdate);
  btnUpdateNotice->setAutoRaise(true);
  btnUpdateNotice->setFocusPolicy(Qt::StrongFocus);
  QFont noticeFont = btnUpdateNotice->font();
  noticeFont.setBold(true);
  btnUpdateNotice->setFont(noticeFont);
  btnUpdateNotice->hide();
  connect(miUpdate, &QAction::changed, this, Trapped(this, &TfmMain::PlaceUpdateNotice));

  connect(miFolder, &QAction::triggered, this, Trapped(this, &TfmMain::miFolderClick));
  connect(miExit, &QAction::triggered, this, &QWidget::close);
  connect(miShow, &QAction::triggered, this, Trapped(this, &TfmMain::miShowClick));
  connect(miHide, &QAction::triggered, this, Trapped(this, &TfmMain::miHideClick));
  connect(miAskUpdate, &QAction::triggered, this, Trapped(this, &TfmMain::miAskUpdateClick));
  connect(miAbout, &QAction::triggered, this, Trapped(this, &TfmMain::miAboutClick));
  connect(miSupport, &QAction::triggered, this, Trapped(this, &TfmMain::miSupportClick));
  connect(miUpdate, &QAction::triggered, this, Trapped(this, &TfmMain::miUpdateClick));
}

void TfmMain::FormCreate() {
  InstallErrorTrap(&ctx_.dialogs, ctx_.log, this);
  AppState& state = ctx_.state;
  state.COM_APPVERSION = S(GetAppVersion());
  myStatusBar->Status2()->setToolTip(Q(state.COM_APPVERSION));
  setObjectName(QStringLiteral("TfmMain"));
  setWindowTitle(AppTitle() + QStringLiteral(" - Projects"));
  setAccessibleName(windowTitle());
  ShowFolderPrompt();
  SetHints(miShow, miHide,
           Settings().GetRegB(QStringLiteral("Application"), QStringLiteral("Hints"), true));
  // The usual client area, with the menu bar on top of it; it may grow, and shrinks only as
  // far as its controls and the status cells allow.
  resize(QSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height())
             .expandedTo(minimumSizeHint()));
  RestoreWindowPlace(this, Settings(), kPlaceKey);
}

void TfmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (activatedOnce_) return;
  activatedOnce_ = true;
  // Once the window is on the screen, so its boxes have a parent to sit over.
  QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfmMain::FormActivate(Reload reload) {
  AppState& state = ctx_.state;
  SetHints(miShow, miHide, HintsShown());
  state.COM_DATAPATH = S(Settings().GetRegS(QStringLiteral("Data"), QStringLiteral("Path"), {}));
  edPath->setText(Q(state.COM_DATAPATH));
  if (state.COM_DATAPATH.empty()) {
    ShowFolderPrompt();
    return;
  }
  if (!QFileInfo(Q(state.COM_DATAPATH)).isDir()) {
    // The drive may come back; the setting stays.
    edPath->clear();
    ShowFolderPrompt();
    return;
  }
  FollowDataFolder();
  LoadProjects(reload);
  ShowWorkingFace();
  // With no project yet, what the user types next is the first project's name.
  if (listedEmpty_) edNewProj->setFocus(Qt::OtherFocusReason);
  AskAboutLoggedErrors();
  updates_->AutoCheck(miUpdate);
}

void TfmMain::FollowDataFolder() {
  AppState& state = ctx_.state;
  state.COM_DEFLOCN = DefaultsFilePath(state.COM_DATAPATH);
  // The defaults file belongs to the folder: another folder means another defaults file.
  if (!state.COM_PROJDEFISCLOSED && state.DEFFILE.Path() != state.COM_DEFLOCN) {
    const std::string left = state.DEFFILE.Path();
    DefClose(state);
    state.COM_PROJDEFISCLOSED = true;
    // The current project belonged to the old folder.
    state.COM_CURPROJ.clear();
    std::error_code error;
    if (left == createdDefaults_ && std::filesystem::file_size(FsPath(left), error) == 0 && !error)
      std::filesystem::remove(FsPath(left), error);  // a failure leaves an empty file, no data
  }
  if (state.COM_PROJDEFISCLOSED) {
    // Temporaries of writes that a crash or a kill interrupted; never a user's own file.
    RemoveStaleTemporaries(state.COM_DATAPATH);
    std::error_code error;
    const bool existed = std::filesystem::exists(FsPath(state.COM_DEFLOCN), error);
    DefOpen(state);
    state.COM_PROJDEFISCLOSED = false;
    createdDefaults_ = existed ? std::string() : state.COM_DEFLOCN;
  }
}

void TfmMain::AskAboutLoggedErrors() {
  if (ctx_.log == nullptr || !ctx_.log->OpenErrLog()) return;
  InformUser(ctx_.dialogs, this, *ctx_.log,
             [this](QWidget* parent) { return ctx_.windowOpener.OpenSupport(parent); });
}

void TfmMain::ShowFolderPrompt() {
  faces_->setCurrentWidget(pnFolder);
}
void TfmMain::ShowWorkingFace() {
  faces_->setCurrentWidget(pnReady);
}

void TfmMain::SetOpenCaption(const QString& name, const QString& prefix) {
  const QString caption = prefix + name + QStringLiteral(")");
  btnOpen->setText(caption);
  btnOpen->setAccessibleName(caption);
}

void TfmMain::LoadProjects(Reload reload) {
  AppState& state = ctx_.state;
  if (TrimBlanks(state.COM_DATAPATH).empty()) {
    ShowFolderPrompt();
    return;
  }
  const std::vector<std::string> names =
      GetFileList(state.COM_DATAPATH, std::string("*") + COM_PRJEXT, true);
  const bool alreadyTold = listedEmpty_ && listedFolder_ == state.COM_DATAPATH;
  listedFolder_ = state.COM_DATAPATH;
  listedEmpty_ = names.empty();

  ddProjects->clear();
  // Shown with control characters made visible; the item keeps the file's real name.
  for (const std::string& name : names) ddProjects->addItem(Q(VisibleText(name)), Q(name));
  if (names.empty()) {
    ddProjects->setCurrentIndex(-1);
    state.COM_CURPROJ.clear();
    SetOpenCaption(QString());
    if (reload == Reload::Report || !alreadyTold) CusErr(ctx_.dialogs, this, 9105);
    return;
  }
  if (!state.COM_CURPROJ.empty()) {
    ddProjects->setCurrentIndex(ddProjects->findData(Q(state.COM_CURPROJ)));
  } else {
    ddProjects->setCurrentIndex(0);
  }
  SetOpenCaption(ddProjects->currentText());
}

void TfmMain::btnRefreshClick() {
  LoadProjects(Reload::Report);
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ddProjects && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Tab and the bare modifiers still move on, so the keyboard is never trapped here.
    const bool movesOn = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Shift ||
                         key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
                         key == Qt::Key_AltGr;
    if (!movesOn) {
      ddProjectsKeyDown();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfmMain::ddProjectsKeyDown() {
  // A project is picked from the list, never typed.
  ddProjects->setCurrentIndex(-1);
  SetOpenCaption(QString());
  ddProjects->showPopup();
}

void TfmMain::ddProjectsSelect(int index) {
  SetOpenCaption(ddProjects->itemText(index));
}

void TfmMain::RunModal(const std::function<void()>& show) {
  show();
  FormActivate();
}

void TfmMain::btnOpenClick() {
  AppState& state = ctx_.state;
  const std::string name = TrimBlanks(S(ddProjects->currentData().toString()));
  if (name.empty()) {
    CusErr(ctx_.dialogs, this, 9104);
    ddProjects->setFocus();
    return;
  }
  state.COM_PRJNAME = name;
  state.COM_CURPROJ = name;
  GetDefault(state);
  RunModal([this] { ctx_.windowOpener.OpenCabinetInput(this); });
  SetHints(miShow, miHide, HintsShown());
}

void TfmMain::btnNewProjectClick() {
  AppState& state = ctx_.state;
  const QString typed = edNewProj->text();
  const auto refuse = [this](int code) {
    CusErr(ctx_.dialogs, this, code);
    edNewProj->setFocus();
  };
  if (const int code = CheckProjectName(S(typed)); code != 0) return refuse(code);
  const std::string name = TrimBlanks(S(typed));
  const std::string path = ProjectFilePath(state.COM_DATAPATH, name);
  if (PathTaken(path)) return refuse(9103);
  switch (CreateEmptyFile(path)) {
    case CreateOutcome::Exists:
      return refuse(9103);
    case CreateOutcome::NameRefused:
      return refuse(9102);
    case CreateOutcome::Created:
      break;
  }
  state.COM_PRJLOCN = path;
  state.COM_PRJNAME = name;
  LoadProjects(Reload::Report);
  ddProjects->setCurrentIndex(ddProjects->findData(Q(name)));
  state.COM_CURPROJ = name;
  // The new project's defaults record exists before its defaults window shows, whatever
  // that window does.
  GetDefault(state);
  RunModal([this] { ctx_.windowOpener.OpenDefaults(this); });
  SetHints(miShow, miHide, HintsShown());
  SetOpenCaption(typed);
  edNewProj->clear();
  btnOpen->setFocus();
}

void TfmMain::btnDeleteClick() {
  AppState& state = ctx_.state;
  const QString chosen = ddProjects->currentData().toString();
  if (TrimBlanks(S(chosen)).empty()) {
    CusErr(ctx_.dialogs, this, 9102);
    ddProjects->setFocus();
    return;
  }
  const Answer answer = ctx_.dialogs.Question(
      this, QStringLiteral("Delete Project"),
      QStringLiteral("Really delete ") + Q(VisibleText(S(chosen))) + QStringLiteral(" Project"),
      {{QStringLiteral("Yes, Delete it."), Answer::Yes},
       {QStringLiteral("No, Leave it."), Answer::No},
       {QStringLiteral("Don't Delete it"), Answer::Cancel}},
      Answer::Yes);
  if (answer == Answer::Yes) {
    state.COM_PRJNAME = TrimBlanks(S(chosen));
    state.COM_PRJLOCN = ProjectFilePath(state.COM_DATAPATH, S(chosen));
    std::error_code error;
    std::filesystem::remove(FsPath(state.COM_PRJLOCN), error);
    if (error) {
      // The numbered message, with the system's reason so the user can act on it.
      ctx_.dialogs.Warning(this, Q(CusErrTitle(9108)),
                           Q(CusErrText(9108)) + QStringLiteral("\n") + Q(state.COM_PRJLOCN) +
                               QStringLiteral(": ") + QString::fromLocal8Bit(error.message()));
      return;
    }
    // Its undo history goes with it, and its cabinet settings: a new project of the same name
    // starts clean.
    ProjectHistory(state).Clear();
    const std::string extras = JoinPath(state.COM_DATAPATH, ExtrasFileName(S(chosen)));
    std::filesystem::remove(FsPath(extras), error);
    if (error) {
      ctx_.dialogs.Warning(this, QStringLiteral("Delete Project"),
                           QStringLiteral("The project was deleted, but its cabinet settings file "
                                          "could not be removed:\n") +
                               Q(extras) + QStringLiteral(": ") +
                               QString::fromLocal8Bit(error.message()));
    }
    LoadProjects(Reload::Report);
    DefDel();
  }
  if (ddProjects->count() > 0) {
    ddProjects->setCurrentIndex(0);
    state.COM_PRJNAME = S(ddProjects->itemData(0).toString());
    SetOpenCaption(ddProjects->itemText(0), QStringLiteral("OpenProject ("));
  }
}

void TfmMain::DefDel() {
  AppState& state = ctx_.state;
  // Every project whose file is still there keeps its defaults, read-only ones included.
  const std::vector<std::string> onFile =
      GetFileList(state.COM_DATAPATH, std::string("*") + COM_PRJEXT, false);
  DefRewriteKeeping(state, [&onFile](const DEF738& record) {
    return NamesProjectOnFile(onFile, record.PROJNAME);
  });
}

void TfmMain::miFolderClick() {
  AppState& state = ctx_.state;
  const QString folder = ctx_.dialogs.ChooseFolder(this, QStringLiteral("Data Folder Location"),
                                                   Q(state.COM_DATAPATH));
  if (folder.isEmpty()) {
    if (state.COM_DATAPATH.empty()) ShowFolderPrompt();
    return;
  }
  state.COM_DATAPATH = S(QDir::toNativeSeparators(folder));
  edPath->setText(Q(state.COM_DATAPATH));
  Settings().SetRegS(QStringLiteral("Data"), QStringLiteral("Path"), Q(state.COM_DATAPATH));
  AskAboutLoggedErrors();
  ShowWorkingFace();
  // The chooser is a box, not one of our windows: load the new folder's list now.
  FormActivate(Reload::Report);
}

void TfmMain::miShowClick() {
  SetHints(miShow, miHide, true);
}
void TfmMain::miHideClick() {
  SetHints(miShow, miHide, false);
}

void TfmMain::miAskUpdateClick() {
  updates_->miAskUpdateClick(miUpdate);
}

void TfmMain::miAboutClick() {
  RunModal([this] { ctx_.windowOpener.OpenAbout(this); });
  SetHints(miShow, miHide, HintsShown());
}

void TfmMain::miSupportClick() {
  bool sent = false;
  try {
    sent = ctx_.windowOpener.OpenSupport(this);
  } catch (const std::exception&) {
    ctx_.dialogs.Message(this, QStringLiteral("Support Call Failed - lease try later"));
  }
  if (sent && ctx_.log != nullptr) ctx_.log->Clear();
  FormActivate();
}

void TfmMain::miUpdateClick() {
  // An installer has been started: end the program the normal way so it can replace us.
  bool started = false;
  RunModal([&] { started = updates_->miUpdateClick(miUpdate); });
  if (started) close();
}

void TfmMain::Status0Click() {
  // In the project manager the outcome of opening the page is not reported.
  ShowEula(ctx_.shell);
}

void TfmMain::Status1Click() {
  RunModal([this] { ctx_.windowOpener.OpenDisclaimer(this); });
}

void TfmMain::UniqueInstance1OtherInstance() {
  ctx_.dialogs.Message(this, QStringLiteral("Cannot start another instance of this App"));
}

void TfmMain::closeEvent(QCloseEvent* event) {
  // Refused until every step has succeeded; a failing step leaves the window open and goes
  // to the error trap.
  event->ignore();
  if (ctx_.log != nullptr) ctx_.log->CloseErrLog();
  Settings().SetRegB(QStringLiteral("Application"), QStringLiteral("Hints"), HintsShown());
  DefClose(ctx_.state);
  ctx_.state.COM_PROJDEFISCLOSED = true;
  SaveWindowPlace(this, Settings(), kPlaceKey);
  event->accept();
}

void TfmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  AdjustStatusBar(this, myStatusBar);
  PlaceUpdateNotice();
}

void TfmMain::PlaceUpdateNotice() {
  const QString caption = miUpdate->text();
  btnUpdateNotice->setAccessibleName(caption);
  if (caption.isEmpty()) {
    btnUpdateNotice->hide();
    return;
  }
  const QRect bar = menuBar()->geometry();
  const int width = std::min(btnUpdateNotice->sizeHint().width(), bar.width());
  btnUpdateNotice->setGeometry(bar.right() + 1 - width, bar.top(), width, bar.height());
  btnUpdateNotice->show();
  btnUpdateNotice->raise();
}

void TfmMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  FitForm(this);
}

}  // namespace bw

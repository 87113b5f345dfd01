// The project manager: the program's first and only modeless window. It asks for a data
// folder until one is known, then lists the folder's projects and creates, opens and deletes
// them. Its activation logic runs on the first showing and again after every modal window it
// opened has closed (never after a message or question box).
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "app_context.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace bw {

class SettingsStore;
class StatusBar;
class UpdateChecker;

class TfmMain : public QMainWindow {
  Q_OBJECT
 public:
  TfmMain(AppContext& context, QWidget* parent = nullptr);
  ~TfmMain() override;

  // A second start of the program was refused.
  void UniqueInstance1OtherInstance();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  AppContext& context() { return ctx_; }
  // Runs a modal window of ours, then the activation logic.
  void RunModal(const std::function<void()>& show);

 private:
  enum class Reload { Quiet, Report };

  void BuildControls();
  void BuildMenus();
  void FormCreate();
  // Activation; `reload` says whether an empty list is reported even when it was already
  // reported for this folder (a reload the user asked for).
  void FormActivate(Reload reload = Reload::Quiet);
  void FollowDataFolder();
  // The defaults file this window created empty on choosing its folder. Should the user choose
  // another folder before using it, the empty file is removed again, so no abandoned folder
  // keeps a trace of the choice.
  std::string createdDefaults_;
  void LoadProjects(Reload reload);
  void ShowFolderPrompt();
  void ShowWorkingFace();
  // Shows the update notice over the right end of the menu bar while miUpdate has a caption.
  void PlaceUpdateNotice();
  void SetOpenCaption(const QString& name,
                      const QString& prefix = QStringLiteral("Open Project ("));
  void AskAboutLoggedErrors();
  SettingsStore& Settings();

  void miFolderClick();
  void miShowClick();
  void miHideClick();
  void miAskUpdateClick();
  void miAboutClick();
  void miSupportClick();
  void miUpdateClick();
  void Status0Click();
  void Status1Click();
  void btnRefreshClick();
  void ddProjectsKeyDown();
  void ddProjectsSelect(int index);
  void btnOpenClick();
  void btnNewProjectClick();
  void btnDeleteClick();
  void DefDel();

  AppContext& ctx_;
  std::unique_ptr<SettingsStore> ownSettings_;  // when the context brings none
  std::unique_ptr<UpdateChecker> updates_;

  StatusBar* myStatusBar = nullptr;
  QStackedWidget* faces_ = nullptr;
  QFrame* pnFolder = nullptr;
  QLabel* lbHead = nullptr;
  QLabel* lbSee = nullptr;
  QFrame* pnReady = nullptr;
  QLabel* lbFolder = nullptr;
  QLineEdit* edPath = nullptr;
  QLabel* lbProjects = nullptr;
  QComboBox* ddProjects = nullptr;
  QPushButton* btnOpen = nullptr;
  QPushButton* btnRefresh = nullptr;
  QPushButton* btnDelete = nullptr;
  QLabel* lbNewProj = nullptr;
  QLineEdit* edNewProj = nullptr;
  QPushButton* btnNewProject = nullptr;

  QAction* miFolder = nullptr;
  QAction* miExit = nullptr;
  QAction* miShow = nullptr;
  QAction* miHide = nullptr;
  QAction* miAskUpdate = nullptr;
  QAction* miAbout = nullptr;
  QAction* miSupport = nullptr;
  QAction* miUpdate = nullptr;
  QToolButton* btnUpdateNotice = nullptr;  // shows miUpdate

  bool activatedOnce_ = false;
  // The folder whose list was loaded last and whether it was empty, so re-activations do not
  // repeat "No projects on file" for a folder the user has been told about.
  std::string listedFolder_;
  bool listedEmpty_ = false;
};

}  // namespace bw

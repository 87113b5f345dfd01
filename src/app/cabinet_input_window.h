// The cabinet input window: one project's cabinets, one shown at a time, with its design
// choices, measurements, face frame, doors, notes and cut list.
//
// The class is spread over files by concern:
//   cabinet_input_window.cpp  layout, activation, loading the list and showing a cabinet,
//                             notes, tabs, selector, menus, pending panel
//   cabinet_input_grids.cpp   the three cut-list grids and their row flags
//   cabinet_input_list.cpp    new, rename, delete, defaults and the project report
//   cabinet_input_rules.cpp   the rule of each field, run when it is left or clicked
//   cabinet_input_apply.cpp   applying and discarding the pending edits
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "cut_list.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace bw {

// Object name of the event hooks the field rules install; the window removes them before its
// members go.
inline constexpr const char* kFieldRuleHookName = "fieldRuleHook";


struct AppContext;
struct AppState;
class StatusBar;

class Tfm_Input : public QDialog {
  Q_OBJECT

 public:
  // A project holds at most this many cabinets.
  static constexpr int kMaxCabinets = 200;
  static constexpr int kNotesLimit = 512;
  static constexpr int kMinWidth = 800;
  static constexpr int kMinHeight = 490;

  // One selector entry: the cabinet's name and its record number in the project file.
  struct SelectorEntry {
    QString name;
    std::int32_t record = 0;
  };

  explicit Tfm_Input(AppContext& ctx, QWidget* parent = nullptr);
  ~Tfm_Input() override;

  // Windows this one opens modally. Each hook gets this window as parent; when unset the
  // command does nothing. After one of them closes, the list is reloaded (FormActivate).
  std::function<void(QWidget* parent)> openDefaultsWindow;
  std::function<void(QWidget* parent)> openAboutBox;
  std::function<void(QWidget* parent)> openDisclaimer;
  // Opens the licence page; false when it could not be opened.
  std::function<bool()> showEula;

  // --- State others read --------------------------------------------------------------------
  bool ChangesPending() const { return pending_; }
  const std::vector<SelectorEntry>& Cabinets() const { return cabinets_; }
  // The record number of the selected selector entry, or -1 when none is selected.
  std::int32_t SelectedRecord() const;
  // Row flags of grid CAR, DOR or FFR, row 1..rows-1.
  bool RowFlagged(int grid, int row) const;
  // NOTEFLAGS value of a grid from its row flags.
  std::int16_t GridFlagBits(int grid) const;

  // --- Activation, list and showing (cabinet_input_window.cpp) ------------------------------
  void FormActivate();
  void LoadCabinets();
  void ShowCabinet();
  void NotesOn();
  void NotesOff();
  // Marks the shown cabinet as changed: the pending panel covers the selector.
  void ChangePending();

  // --- Cut-list grids (cabinet_input_grids.cpp) ---------------------------------------------
  void BuildGrids();
  void ClearGrids();
  void DoCutList();

  // --- Named controls: objectName = member name ---------------------------------------------
  QMenuBar* MainMenu = nullptr;
  QAction* File1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* Help1 = nullptr;
  QAction* Hints1 = nullptr;
  QAction* Show1 = nullptr;
  QAction* Hide1 = nullptr;
  QAction* UserGuide1 = nullptr;
  QAction* About1 = nullptr;

  QWidget* client = nullptr;  // the client area under the menu
  QFrame* pCabTop = nullptr;
  QLabel* lbProject = nullptr;
  QLabel* lbProj = nullptr;
  QLabel* lbCabinet = nullptr;
  QComboBox* ddCabinets = nullptr;
  QPushButton* btnCabNew = nullptr;
  QPushButton* btnCabRename = nullptr;
  QPushButton* btnCabDelete = nullptr;
  QPushButton* btnCabDefaults = nullptr;
  QPushButton* btnCutAll = nullptr;
  QLabel* lbCabDims = nullptr;
  QLabel* lbDims = nullptr;

  QFrame* pChanges = nullptr;
  QLabel* lbChgCab = nullptr;
  QPushButton* btnSaveChanges = nullptr;
  QPushButton* btnIgnoreChanges = nullptr;
  QLabel* lbSaveTrigger = nullptr;

  QTabWidget* CabDesign = nullptr;
  QWidget* tCabDesign = nullptr;
  QWidget* tCabDims = nullptr;
  QWidget* tFaceFrame = nullptr;
  QWidget* tDoors = nullptr;
  QWidget* tCutList = nullptr;
  std::array<QLabel*, 5> lbLines{};     // lbLine1..lbLine5
  std::array<QLineEdit*, 5> parking{};  // T1..T5
  QLineEdit* Focus1 = nullptr;
  QListWidget* lsParts = nullptr;

  // Page 1
  QGroupBox* rgUnitType = nullptr;
  QGroupBox* rgFrame = nullptr;
  QGroupBox* rgJoinery = nullptr;
  QGroupBox* gbStretch = nullptr;
  QLineEdit* edFSpacerH = nullptr;
  QLineEdit* edFSpacerT = nullptr;
  QGroupBox* gbToeKick = nullptr;
  QLineEdit* edToeHigh = nullptr;
  QLineEdit* edToeDeep = nullptr;
  QGroupBox* gbShDr = nullptr;
  QLineEdit* edShelves = nullptr;
  QLineEdit* edDrawers = nullptr;
  QLabel* lbDrawerH = nullptr;
  QLineEdit* edDrawerH = nullptr;
  QGroupBox* gbCabTop = nullptr;
  QGroupBox* rgCabTop = nullptr;
  QLineEdit* edTframeW = nullptr;
  // Page 2
  QGroupBox* gbOutsideDims = nullptr;
  QLineEdit* edOdWide = nullptr;
  QLineEdit* edOdHigh = nullptr;
  QLineEdit* edOdDeep = nullptr;
  QGroupBox* gbCarcassThickness = nullptr;
  QLineEdit* edCpanSide = nullptr;
  QLineEdit* edCpanBack = nullptr;
  QLineEdit* edCpanTop = nullptr;
  QLineEdit* edCpanBot = nullptr;
  QGroupBox* gbRecess = nullptr;
  QLineEdit* edRcLeft = nullptr;
  QLineEdit* edRcRight = nullptr;
  QLineEdit* edRcBack = nullptr;
  // Page 3
  QGroupBox* gbFace = nullptr;
  QLineEdit* edFthick = nullptr;
  QLineEdit* edFlstile = nullptr;
  QLineEdit* edFrstile = nullptr;
  QLineEdit* edFtrail = nullptr;
  QLineEdit* edFbrail = nullptr;
  QLabel* lbFrameless = nullptr;
  // Page 4
  QGroupBox* gbDoors = nullptr;
  QLineEdit* edDoors = nullptr;
  QLineEdit* edDoorOverlay = nullptr;
  QLineEdit* edDoorGap = nullptr;
  QGroupBox* rgDoorSrc = nullptr;
  QFrame* pDIY = nullptr;
  QLabel* lbDIY = nullptr;
  QPushButton* btnDIYbegin = nullptr;
  QLineEdit* edDIYthick = nullptr;
  QLineEdit* edDIYpanel = nullptr;
  QLineEdit* edDIYgroove = nullptr;
  QLineEdit* edDIYtop = nullptr;
  QLineEdit* edDIYbot = nullptr;
  QLineEdit* edDIYleft = nullptr;
  QLineEdit* edDIYright = nullptr;
  // Page 5
  QFrame* pCutList = nullptr;
  QLabel* stCarcass = nullptr;
  QLabel* stFaceFrame = nullptr;
  QLabel* stDoors = nullptr;
  QTableWidget* sgCarcass = nullptr;
  QTableWidget* sgFaceFrame = nullptr;
  QTableWidget* sgDoors = nullptr;
  QLabel* lbGrain = nullptr;
  // Notes
  QLabel* stNotes = nullptr;
  QPlainTextEdit* CabMemo = nullptr;
  QLabel* MemoCt = nullptr;

  StatusBar* Panel1 = nullptr;

  // The option groups behind the choice boxes (index = record value).
  QButtonGroup* unitTypeGroup = nullptr;
  QButtonGroup* frameGroup = nullptr;
  QButtonGroup* joineryGroup = nullptr;
  QButtonGroup* cabTopGroup = nullptr;
  QButtonGroup* doorSrcGroup = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;  // Escape closes through the close query like the close box

  // Modal windows this one opens; the defaults call the hooks above.
  virtual void OpenDefaultsWindow();
  virtual void OpenAboutBox();
  virtual void OpenDisclaimer();
  virtual bool ShowEula();
  // Shows the name dialog; true when it ended with OK (COM_NEWCABNAME then holds the name).
  virtual bool RunNameDialog();

 private:
  // Layout (cabinet_input_window.cpp)
  void FormCreate();
  void BuildMenu();
  void BuildTopPanel();
  void BuildPageDesign();
  void BuildPageDims();
  void BuildPageFaceFrame();
  void BuildPageDoors();
  void BuildPageCutList();
  void BuildNotes();
  void SetHintTexts();
  void SetAccessibleNames();
  void PlaceTabLines();
  QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& caption, int x, int y,
                      int labelWidth, bool measurement = true, int editWidth = 70);
  QGroupBox* MakeChoice(QWidget* parent, const char* name, const QString& caption,
                        const QStringList& options, QButtonGroup*& group, int columns = 1);
  QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
  void SetChoice(QButtonGroup* group, int index);
  void ShowPage(int index);
  void SetNotesText(const QString& text);
  int NotesBytes() const;
  void UpdateMemoCounter();
  void AfterModalWindow();

  // Handlers (cabinet_input_window.cpp)
  void FormCloseQuery(bool& canClose);
  void FormResize();
  void ddCabinetsSelect();
  void CabDesignChange(int index);
  void CabMemoChange();
  bool CabMemoKeyDown(int key, Qt::KeyboardModifiers modifiers);
  bool FieldKeyPress(QLineEdit* field, QKeyEvent* event);
  void Show1Click();
  void Hide1Click();
  void UserGuide1Click();
  void AboutClick();
  void Exit1Click();
  void Status0Click();
  void Status1Click();

  // Grids (cabinet_input_grids.cpp)
  void SetUpGrid(QTableWidget* grid, int rows, int firstColumnWidth);
  void FillGrid(QTableWidget* grid, int gridNumber, const Grid& cells);
  void PaintRow(QTableWidget* grid, int gridNumber, int row);
  void GridClick(QTableWidget* grid, int gridNumber, int row);
  void RestoreRowFlags();
  QTableWidget* GridOf(int gridNumber) const;

  // List maintenance and report (cabinet_input_list.cpp)
  void btnCabNewClick();
  void btnCabRenameClick();
  void btnCabDeleteClick();
  void btnCabDefaultsClick();
  void btnCutAllClick();
  bool NameInList(const std::string& name) const;
  void CreateCabinet();  // from COM_NEWCABNAME, written after the last record
  void SelectRecord(std::int32_t record);

  // Field rules (cabinet_input_rules.cpp)
  void ConnectFieldRules();
  // A field's exit: runs its rule.
  void FieldExit(QLineEdit* field);
  // An option group's click (by the user or by code when the selection changes).
  void ChoiceClick(QButtonGroup* group);
  void edFSpacerHExit();
  void edFSpacerTExit();
  void edToeHighExit();
  void edToeDeepExit();
  void edShelvesExit();
  void edDrawersExit();
  void edDrawerHExit();
  void edTframeWExit();
  void edOdWideExit();
  void edOdHighExit();
  void edOdDeepExit();
  void edCpanSideExit();
  void edCpanBackExit();
  void edCpanTopExit();
  void edCpanBotExit();
  void edRcLeftExit();
  void edRcRightExit();
  void edRcBackExit();
  void edFthickExit();
  void edFlstileExit();
  void edFrstileExit();
  void edFtrailExit();
  void edFbrailExit();
  void edDoorsExit();
  void edDoorOverlayExit();
  void edDoorGapExit();
  void edDIYthickExit();
  void edDIYpanelExit();
  void edDIYgrooveExit();
  void edDIYtopExit();
  void edDIYbotExit();
  void edDIYleftExit();
  void edDIYrightExit();
  void rgUnitTypeClick();
  void rgFrameClick();
  void rgJoineryClick();
  void rgCabTopClick();
  void rgDoorSrcClick();
  void btnDIYbeginClick();
  // Rule steps shared by several fields.
  bool NormaliseTape(QLineEdit* field, const QString& fallback);  // false: input rejected
  void CommonTapeRule(QLineEdit* field, const QString& fallback, float stored);
  void PanelThicknessRule(QLineEdit* field, const QString& fallback, float stored);
  void RangeFailed(QLineEdit* field, int code);
  void MarkIfDiffers(QLineEdit* field, float stored);
  // The overlay question for a frameless front; true when the calculated overlay was put in.
  bool AskDoorOverlay();
  // Enabled and visible states that follow the choices, whatever the order of clicks.
  void FollowChoices();
  // Moves the focus to target; the field being edited runs its rule even when the window is
  // not active (and so gets no focus events).
  void LeaveField(QWidget* target);
  // Rules (and Apply) running now; exits of other fields wait while a rule moves the focus.
  int rulesRunning_ = 0;
  int exitsSeen_ = 0;                        // field exits reported, run or not
  std::vector<QButtonGroup*> movedChoices_;  // groups whose selection moved since their rule

  // Apply and discard (cabinet_input_apply.cpp)
  void btnSaveChangesClick();
  void btnIgnoreChangesClick();
  // Apply's questions; false when the user chose to go back to the fields.
  bool AskTopType();
  bool AskFlaggedNotes();
  bool AskShelfCount();
  // Every field of PRJDATA except the name, from the controls.
  void RebuildRecord();
  // The close refusal while edits are pending: a beep and a flash of the pending panel.
  void RefuseClose();

 public:
  // Shared flags of the editor; EDITERROR blocks tab changes and Apply.
  bool EDITERROR = false;
  int CURTAB = 0;

 private:
  AppContext& ctx_;
  AppState& st_;
  bool pending_ = false;
  bool activated_ = false;     // the first show has run FormActivate
  bool loadingNotes_ = false;  // notes text being set by code, not typed
  bool overLimitWarned_ = false;
  bool revertingPage_ = false;
  bool closing_ = false;  // inside an accepted close
  int shownPage_ = 0;
  std::vector<SelectorEntry> cabinets_;  // selector position -> name and record number
  std::array<RowFlags, 3> flags_{};      // [grid number - 1][row]
  std::vector<QLineEdit*> measurementFields_;
  std::vector<QLineEdit*> countFields_;
};

}  // namespace bw

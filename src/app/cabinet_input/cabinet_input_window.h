// The cabinet input window: one project's cabinets, one shown at a time, with its design
// choices, measurements, face frame, doors, notes and cut list.
//
// The class is spread over files by concern:
//   cabinet_input_fields.cpp  the field table: one row per measurement or count field
//   cabinet_input_layout.cpp  the controls: menu, pages, notes
//   top_panel.*               the top panel and the pending panel above the pages
//   cabinet_input_hints.cpp   the controls' hints and accessible names
//   cabinet_input_window.cpp  activation, loading the list and showing a cabinet, notes, tabs,
//                             selector, keys, closing, menu actions, pending panel
//   cut_list_grids.*          page 5: the three cut-list grids and their row flags
//   field_undo.*              the edits not applied yet, as steps of undo and redo
//   cabinet_input_list.cpp    new, duplicate, rename, delete, defaults and the project report
//   cabinet_input_undo.cpp    undo and redo: each change of the files kept as a step
//   cabinet_input_rules.cpp   the rule of each field, run when it is left or clicked
//   cabinet_input_apply.cpp   applying and discarding the pending edits
//   cabinet_input_sheets.cpp  opening the sheet plan and the materials
//   cabinet_input_tab_order.cpp  where the Tab key goes
//   extras_page.*             page 6: drawer fronts and boxes, tall units, and the cabinets'
//                             settings file that holds them
//   cabinet_input_extras.cpp  the window's side of page 6
//   drawing_page.*            page 7: the cabinet drawn as its fields stand
//   cabinet_input_drawing.cpp the window's side of page 7 and File > Export Drawing
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "cabinet/cut_list.h"
#include "cabinet/field_rules.h"
#include "cabinet/part_checks.h"
#include "cut_list_grids.h"
#include "drawing_page.h"
#include "extras_page.h"
#include "field_undo.h"
#include "project/edit_history.h"
#include "project/record_checks.h"
#include "project/records.h"
#include "project/step_files.h"
#include "tape_field_row.h"
#include "top_panel.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QWidget;

namespace bw {

// Object name of the event hooks the field rules install; the window removes them before its
// members go.
inline constexpr const char* kFieldRuleHookName = "fieldRuleHook";

struct AppContext;
struct AppState;
class FileError;
class StatusBar;
class ValueLabel;

class Tfm_Input : public QDialog {
  Q_OBJECT

 public:
  // A project holds at most this many cabinets.
  static constexpr int kMaxCabinets = 200;
  static constexpr int kNotesLimit = 512;
  static constexpr int kMinWidth = 800;
  static constexpr int kMinHeight = 490;

  // The pages of the tabs, in their order.
  enum Page : int {
    kDesignPage = 0,
    kDimensionsPage,
    kFaceFramePage,
    kDoorsPage,
    kCutListPage,
    kExtrasPage,
    kDrawingPage,
    kPageCount
  };

  // One selector entry: the cabinet's name and its record number in the project file.
  struct SelectorEntry {
    QString name;
    std::int32_t record = 0;
  };

  explicit Tfm_Input(AppContext& ctx, QWidget* parent = nullptr);
  ~Tfm_Input() override;

  // --- State others read --------------------------------------------------------------------
  bool ChangesPending() const { return pending_; }
  const std::vector<SelectorEntry>& Cabinets() const { return cabinets_; }
  // The record number of the selected selector entry, or -1 when none is selected.
  std::int32_t SelectedRecord() const;
  // Row flags of grid CAR, DOR or FFR, row 1..rows-1.
  bool RowFlagged(int grid, int row) const { return grids_->RowFlagged(grid, row); }
  // NOTEFLAGS value of a grid from its row flags.
  std::int16_t GridFlagBits(int grid) const { return grids_->FlagBits(grid); }
  // A field's check refused what it holds: the page stays and Apply waits until it is put
  // right.
  bool EditRefused() const { return editError_; }

  // --- Activation, list and showing (cabinet_input_window.cpp) ------------------------------
  // Reopens the project file and shows its first cabinet, as when the window is shown.
  void FormActivate();

 private:
  void LoadCabinets();
  void ShowCabinet();
  void NotesOn();
  void NotesOff();
  // Marks the shown cabinet as changed: the pending panel covers the selector.
  void ChangePending();

  // The shown cabinet's cut list in the grids, its sizes above the pages, its hardware on page
  // 6 and its warning.
  void DoCutList();

  // --- Named controls: objectName = member name (tests find them by it) --------------------
  QMenuBar* MainMenu = nullptr;
  QAction* File1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* Edit1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* NewCabinet1 = nullptr;
  QAction* DuplicateCabinet1 = nullptr;
  QAction* SheetPlan1 = nullptr;
  QAction* Materials1 = nullptr;
  QAction* ExportDrawing1 = nullptr;
  QAction* Help1 = nullptr;
  QAction* Hints1 = nullptr;
  QAction* Show1 = nullptr;
  QAction* Hide1 = nullptr;
  QAction* UserGuide1 = nullptr;
  QAction* About1 = nullptr;

  QWidget* client = nullptr;  // the client area under the menu
  TopPanel* pCabTop = nullptr;
  QComboBox* ddCabinets = nullptr;  // the top panel's cabinet selector
  PendingPanel* pChanges = nullptr;

  QTabWidget* CabDesign = nullptr;
  QWidget* tCabDesign = nullptr;
  QWidget* tCabDims = nullptr;
  QWidget* tFaceFrame = nullptr;
  QWidget* tDoors = nullptr;
  QWidget* tCutList = nullptr;
  QWidget* tExtras = nullptr;
  QWidget* tDrawing = nullptr;
  std::array<QLabel*, kPageCount> lbLines{};   // lbLine1..lbLine6
  std::array<QWidget*, kPageCount> parking{};  // T1..T6: hand the focus to their page
  QWidget* Focus1 = nullptr;                   // hands the focus to the client area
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
  CutListGrids* grids_ = nullptr;
  // Page 6
  ExtrasPage* extrasPage_ = nullptr;
  // Page 7
  DrawingPage* drawingPage_ = nullptr;
  // Notes
  QLabel* stNotes = nullptr;
  QPlainTextEdit* CabMemo = nullptr;
  ValueLabel* MemoCt = nullptr;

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
  // The Edit menu's undo or redo when `key` is its shortcut, pressed in a field that has
  // nothing of its own to undo or redo (a field takes the keys before the menu sees them).
  QAction* UndoKeyAction(QObject* watched, const QKeyEvent* key) const;
  // A key pressed on the selector: it opens the list. True when the key is taken.
  bool SelectorKey(int key);
  // A key pressed in the notes that would put a character past their limit: refused with a
  // beep. True when refused.
  bool NotesKeyRefused(const QKeyEvent* key);
  void reject() override;  // Escape closes through the close query like the close box

  // Shows the name dialog; true when it ended with OK (COM_NEWCABNAME then holds the name).
  bool RunNameDialog();

 private:
  // --- The field table (cabinet_input_fields.cpp) -------------------------------------------
  // What happens when a field is left.
  enum Rule {
    kCommonRule,   // normalised; a rejected entry falls back; changed when it differs
    kPanelRule,    // the common rule, and never thinner than the door overlay
    kSettingRule,  // the common rule; an empty field takes the fallback (a setting of page 6)
    kCountRule,    // the rule of the three counts (CheckCount), then the row's handler, if any
    kOwnRule,      // the row's own handler
  };
  // A row of the measurement fields both windows share, with what only this window needs.
  struct Field {
    // Name, label, hint and the project default a rejected entry falls back to (or, without
    // one, the fallback text).
    TapeFieldRow tape;
    const char* record = nullptr;                 // the cabinet-record field (or setting), by name
    float PRJ738::*length = nullptr;              // a measurement field,
    std::int16_t PRJ738::*count = nullptr;        // or a whole-number field,
    CountField countField = CountField::Shelves;  // (which count it is)
    // or else a setting of page 6 (ExtrasPage knows which): a length,
    bool list = false;                      // or a list of measurements (the front heights)
    float DEF738::*baseDefaults = nullptr;  // tape.defaults for a base unit, where that differs
    Rule rule = kCommonRule;
    void (Tfm_Input::*exit)() = nullptr;  // with kOwnRule
    bool zeroShown = false;               // 0 shows as "0" rather than as an empty field
  };
  // A choice group and the cabinet-record field holding the index of its option.
  struct Choice {
    QButtonGroup* Tfm_Input::*group;
    std::int16_t PRJ738::*record;
  };
  static std::span<const Field> Fields();
  static std::span<const Choice> Choices();
  // The row of a field's edit, or nullptr.
  const Field* RowOf(const QLineEdit* edit) const;
  QLineEdit* EditOf(const Field& row) const;
  // What a rejected entry of the row's field is replaced with.
  QString FallbackText(const Field& row) const;
  // The value shown cabinet holds for the row's field: in its record, or in its settings.
  float StoredValue(const Field& row) const;
  std::vector<QLineEdit*> fieldEdits_;  // by row of Fields()

  // Layout (cabinet_input_layout.cpp; hints and names in cabinet_input_hints.cpp)
  void FormCreate();
  void BuildMenu();
  // Under the menu: the panels, the pages beside the notes.
  void BuildClient();
  void BuildPanels();
  // The tabs and their pages.
  void BuildPages();
  QWidget* MakePage(const char* name, const QString& caption, Page index);
  void BuildPageDesign();
  void BuildPageDims();
  void BuildPageFaceFrame();
  void BuildPageDoors();
  void BuildPageCutList();
  void BuildPageExtras();
  void BuildPageDrawing();
  void BuildNotes();
  void SetHintTexts();
  void SetAccessibleNames();
  // Puts every control in the Tab order (cabinet_input_tab_order.cpp).
  void SetTabOrder();
  void PlaceTabLines();
  // The edit of a field-table row, with its caption as a label before it.
  QLineEdit* MakeEdit(QFormLayout* form, const char* name);
  QFormLayout* MakeForm(QWidget* parent);
  QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption);
  // A group of field-table rows on a form: each edit made and kept in its member.
  QGroupBox* MakeFieldGroup(QWidget* page, const char* name, const QString& caption,
                            std::initializer_list<std::pair<QLineEdit**, const char*>> fields);
  QGroupBox* MakeChoice(QWidget* parent, const char* name, const QString& caption,
                        const QStringList& options, QButtonGroup*& group, int columns = 1);
  QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
  void SetChoice(QButtonGroup* group, int index);
  void ShowPage(Page page);
  void SetNotesText(const QString& text);
  int NotesBytes() const;
  void UpdateMemoCounter();
  // After a window of ours closed: the hints again, and the project file read again unless
  // edits are pending. A window that changes no record (the sheet plan, the materials) keeps
  // the cabinet shown; the others show the first, as on activation.
  enum class AfterClose { ShowFirst, KeepCabinet };
  void AfterModalWindow(AfterClose after = AfterClose::ShowFirst);
  // Reads the project file again and shows the cabinet and page shown before (found by its
  // name and record number), or the first cabinet when it is gone.
  void ReloadKeepingCabinet();
  // Reads the project file again and shows the cabinet named `name` (at `record` when two have
  // that name) on page `page`; the first cabinet when there is none of that name.
  void ReloadShowing(const QString& name, std::int32_t record, int page);

  // Handlers (cabinet_input_window.cpp)
  void FormCloseQuery(bool& canClose);
  void FormResize();
  void ddCabinetsSelect();
  void CabDesignChange(int index);
  void CabMemoChange();
  bool CabMemoKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void Show1Click();
  void Hide1Click();
  void UserGuide1Click();
  void AboutClick();
  void Exit1Click();
  void Status0Click();
  void Status1Click();

  // List maintenance and report (cabinet_input_list.cpp)
  void btnCabNewClick();
  void btnCabDuplicateClick();
  void btnCabRenameClick();
  void btnCabDeleteClick();
  // The file changes of Rename and Delete, once the user has confirmed them.
  void RenameRecord(std::int32_t record, const std::string& oldName, const std::string& name);
  void DeleteRecord(std::int32_t record);
  void btnCabDefaultsClick();
  void btnCutAllClick();
  bool NameInList(const std::string& name) const;
  // Asks for a cabinet's name (COM_CABMAINT heads the dialog, COM_NEWCABNAME is offered); the
  // name, when it is not empty and not in the list yet. Otherwise says why (`cancelledCode`
  // when the dialog was cancelled) and gives nothing.
  std::optional<std::string> AskFreeName(int cancelledCode);
  void CreateCabinet();  // from COM_NEWCABNAME, written after the last record, then shown
  // Writes the cabinet COM_NEWCABNAME after the last record; returns its record number.
  std::int32_t WriteNewCabinet();
  // Reads the list again and shows the cabinet of `record`.
  void ShowRecord(std::int32_t record);
  // Runs a change of the project file. When another program changed the file since it was
  // shown, nothing is written: the user is told and may reload. False then.
  // `whenRefused` undoes what went with the change before the user is asked to reload.
  bool ChangeProjectFile(const std::function<void()>& change,
                         const std::function<void()>& whenRefused = {});
  // Writes the project file through `write` under its change lock; the change joins the step
  // being recorded.
  void WriteProject(const std::function<void()>& write);
  void SelectRecord(std::int32_t record);
  // Before something shows another cabinet (or this one again from the file): with edits
  // pending, asks "Apply the changes to <cabinet> before <doing>?" with Apply, Discard and
  // Cancel. True when the way is clear (applied, discarded or nothing pending).
  bool SettlePendingEdits(const QString& doing);
  // After the project's reports were written: names the cabinets and parts with impossible
  // sizes in one message. False (nothing written) when a stored record is damaged; the
  // warning names it.
  bool RefuseDamagedProject(const std::vector<PRJ738>& records);
  // The project file's records, in their order.
  std::vector<PRJ738> StoredRecords();
  // The report's parts nobody can cut, in one message.
  void WarnImpossibleParts(const std::vector<std::string>& parts);
  // Opens the two report files, saying which failed to open.
  void OpenReports(const QString& byCabinet, const QString& byPart);

  // Field rules (cabinet_input_rules.cpp)
  void ConnectFieldRules();
  // A field's exit: runs its rule.
  void FieldExit(QLineEdit* field);
  // An option group's click (by the user or by code when the selection changes).
  void ChoiceClick(QButtonGroup* group);
  // Fields whose rule does more than the common steps of their kind.
  void edFSpacerHExit();
  // What follows an accepted count of drawers or doors.
  void edDrawersExit();
  void edDrawerHExit();
  void edTframeWExit();
  void edFtrailExit();
  void edDoorsExit();
  void edDoorOverlayExit();
  void edDoorGapExit();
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
  // Which fields apply to the cabinet as its choices, door count and page-6 boxes stand now.
  FieldStates ShownFieldStates() const;
  // Enabled and visible states that follow the choices, whatever the order of clicks.
  void FollowChoices();
  // The sizes of doors built in the shop show for a cabinet with doors it builds.
  void FollowDoorSource();
  // Moves the focus to target; the field being edited runs its rule even when the window is
  // not active (and so gets no focus events).
  void LeaveField(QWidget* target);
  // Rules (and Apply) running now; exits of other fields wait while a rule moves the focus.
  int rulesRunning_ = 0;
  int exitsSeen_ = 0;                        // field exits reported, run or not
  std::vector<QButtonGroup*> movedChoices_;  // groups whose selection moved since their rule

  // Page 6 (cabinet_input_extras.cpp, extras_page.*)
  // Reads the project's settings file; a damaged one is said once and then left unused.
  void LoadExtras();
  // Enabled states of page 6 that follow its boxes and the cabinet's choices.
  void FollowExtras();
  void edFrontHeightsExit();
  void edRailWidthExit();
  void edDividerWidthExit();
  void btnExtrasAsideClick();

  // Page 7 and the drawing's export (cabinet_input_drawing.cpp)
  // Draws the shown cabinet as its fields and page 6 stand now, soon after an edit.
  void RedrawSoon();
  void RedrawDrawing();
  // The shown record with what the fields hold now; a count not readable yet stays as stored.
  PRJ738 PendingRecord() const;
  void ExportDrawingClick();
  QTimer* redrawTimer_ = nullptr;

  // Undo and redo (cabinet_input_undo.cpp)
  // This project's history of changes.
  EditHistory& History();
  // Runs `action` and keeps what it changed in the files as one step named `name`. When a file
  // cannot be written, the files it did write are put back and the user is told.
  void RecordStep(const QString& name, const std::function<void()>& action);
  // After `error` stopped the step `name`: gives the files `log` noted their content from
  // before, and says what failed with its path and reason.
  void PutBackFailedStep(const QString& name, const FileChangeLog& log, const FileError& error);
  // The cabinet shown now, as a step remembers it.
  ShownCabinet ShownNow() const;
  void Undo1Click();
  void Redo1Click();
  void TakeHistoryStep(StepDirection direction);
  // The Edit menu's undo and redo say what they would do.
  void UpdateUndoActions();
  FileChangeLog* stepLog_ = nullptr;  // the step being recorded

  // A field the user entered: its text then, to find out on leaving whether it was edited.
  void FieldEntered(QLineEdit* field);
  // After the field's rule accepted what the user left in it: an edit becomes an undo step.
  void NoteFieldEdit(QLineEdit* field);
  // Takes back (or makes again) the last edit of a field; the field is shown and focused.
  void TakeFieldStep(StepDirection direction);
  FieldUndo fieldUndo_;
  QLineEdit* exitingField_ = nullptr;  // whose rule is running as the user leaves it

  // Sheet plan and materials (cabinet_input_sheets.cpp)
  void SheetPlanClick();
  void MaterialsClick();

  // Apply and discard (cabinet_input_apply.cpp)
  void btnSaveChangesClick();
  // Apply's writes: the settings, then the record; the cabinet shown again from the files.
  void ApplyRecord(const PRJ738& rebuilt, const CabinetExtras& rebuiltExtras, Page page);
  void btnIgnoreChangesClick();
  // Apply's questions; false when the user chose to go back to the fields.
  bool AskTopType();
  bool AskFlaggedNotes();
  bool AskShelfCount();
  // Every field of `record` except the name, from the controls.
  void RebuildRecord(PRJ738& record);
  // Every measurement and count field holds what its exit check accepts; otherwise its message
  // is shown, the field gets the focus and false is returned.
  bool FieldsReadable();
  // With impossible parts in the cut list of `record`: "Apply anyway?"; false for No.
  bool AskImpossibleParts(const PRJ738& record, const CabinetExtras& extras);
  // The rule of the three counts: an empty field is 0; a count CheckCount refuses is said, put
  // back and focused. True when the count is accepted.
  bool CountRule(QLineEdit* field, const Field& row);
  // A count CheckCount refuses: said, put back and focused.
  bool CountRefused(QLineEdit* field, const Field& row);
  // The close refusal while edits are pending: a beep and a flash of the pending panel.
  void RefuseClose();

 private:
  AppContext& ctx_;
  AppState& st_;
  bool editError_ = false;  // a field's check refused its text; see EditRefused
  bool pending_ = false;
  bool activated_ = false;     // the first show has run FormActivate
  bool loadingNotes_ = false;  // notes text being set by code, not typed
  bool overLimitWarned_ = false;
  bool revertingPage_ = false;
  bool closing_ = false;  // inside an accepted close
  int shownPage_ = kDesignPage;
  std::vector<SelectorEntry> cabinets_;  // selector position -> name and record number
  std::vector<QLineEdit*> measurementFields_;
  std::vector<QLineEdit*> countFields_;
  // Damage found in the shown cabinet's record or the project's defaults; no cut list is
  // computed from them while there is any.
  std::vector<FieldDamage> damage_;
  // The field showing a record field, by the record field's name ("OVWIDE").
  QLineEdit* FieldOfRecord(const std::string& recordField) const;
  // Checks the record just read (and the project's defaults) and warns of any damage.
  void ShowDamage();
};

}  // namespace bw

// Page 6 of the cabinet window, "Drawers & More": separate drawer fronts and drawer boxes, tall
// units, the openings of three or more doors, the toe kick's stock, the hardware and the door
// openings of the shown cabinet, and the project's cabinets' settings file
// (PROJECT.cabinets.json) that holds them. The file is read again whenever a cabinet is shown,
// so the page shows what is on disk; it is kept in step when cabinets are applied, renamed,
// duplicated, deleted or created.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "cabinet/field_rules.h"
#include "project/records.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace bw {

struct AppContext;
class ValueLabel;

class ExtrasPage : public QObject {
  Q_OBJECT

 public:
  // Makes the labelled edit of the cabinet window's field-table row `name` on `form`.
  using MakeEdit = std::function<QLineEdit*(QFormLayout* form, const char* name)>;
  // Builds the page on `page`; messages are shown over `window`.
  ExtrasPage(AppContext& ctx, QWidget* window, QWidget* page, const MakeEdit& makeEdit);

  // --- The file --------------------------------------------------------------------------
  // Reads the project's settings file; a damaged one is said once and then left unused.
  void Load(const std::string& dataFolder, const std::string& project);
  // Keys of the settings file that are not used (misspelt, repeated, for no cabinet of
  // `records`): said in one warning, the first time the page is asked.
  void WarnUnused(const std::vector<PRJ738>& records);
  bool Usable() const { return file_.Usable(); }
  const std::string& Problem() const { return file_.problem; }
  // Before Rename, Duplicate or Delete changes the file: a damaged file refuses (message shown).
  bool UsableFor(const QString& doing);
  // Gives `to` a copy of the settings of `from`, before a record takes the name `to`. False,
  // with `refusal` and the reason shown in a box titled `title`, when they could not be.
  bool Copy(const std::string& from, const std::string& to, const QString& title,
            const QString& refusal, FileChangeLog* log);
  // After the record file changed, the settings file follows: removes the settings of `name`;
  // a failure is shown after `what`.
  void Drop(const std::string& name, const QString& what, FileChangeLog* log);
  // Writes the settings of `cabinet` when they differ from those shown; false (message shown)
  // when the file refused or failed.
  bool Write(const std::string& cabinet, const CabinetExtras& rebuilt, FileChangeLog* log);
  // Puts the settings `written` of `cabinet` back as they were shown, after the record they went
  // with could not be stored. A failure here is left unsaid: the record's is the one reported.
  void PutBack(const std::string& cabinet, const CabinetExtras& written, FileChangeLog* log);
  // Asks whether to set the damaged file aside; true for yes.
  bool AskSetAside();
  // Sets the damaged file aside; its new name, or nothing (message shown).
  std::optional<QString> SetAside();

  // --- The page --------------------------------------------------------------------------
  // The page from the settings of `record` as stored.
  void Show(const PRJ738& record);
  // The shown cabinet's settings as stored.
  const CabinetExtras& Stored() const { return stored_; }
  // What the page adds to the choices that decide which fields apply.
  void AddChoices(FieldChoices& choices) const;
  void Follow(const FieldStates& states);
  // The settings as the page holds them now, with the grids' flags of rows beyond 16.
  CabinetExtras Rebuild(const ExtraRowFlags& rowFlags) const;
  // A length setting's field: its value as stored, in inches.
  std::optional<float> StoredLength(const QLineEdit* field) const;
  bool SeparateFronts() const;
  bool TallUnit() const;
  void ShowHardware(const QString& hardware);
  // The door openings from the left, as stored; empty for up to two doors.
  void ShowOpenings(const QString& openings);
  QLineEdit* FrontHeights() const { return frontHeights_; }
  QLineEdit* RailWidth() const { return railWidth_; }
  QLineEdit* DividerWidth() const { return dividerWidth_; }

  // Rules of its fields, run when they are left. Front heights: false when refused (message
  // shown, the field keeps the focus); `drawers` is the drawer count.
  bool FrontHeightsLeft(int drawers);
  void RailWidthLeft();
  void DividerWidthLeft();

 signals:
  // The user changed a setting from what is stored.
  void edited();
  // The enabled states need following (a box was ticked or cleared).
  void choicesChanged();
  // A tall unit was ticked: it takes a full top.
  void tallUnitChosen();
  // The user asked to set the damaged file aside.
  void setAsideClicked();

 private:
  void BuildDrawers(QWidget* page, const MakeEdit& makeEdit);
  QGroupBox* BuildFrontSizes();
  void BuildTall(QWidget* page, const MakeEdit& makeEdit);
  void BuildOpenings(QWidget* page, const MakeEdit& makeEdit);
  void BuildToeKick(QWidget* page);
  QLayout* BuildSide(QWidget* page);
  // The rules of the boxes and the front-size choice.
  void Connect();
  void SetHints();

  AppContext& ctx_;
  QWidget* window_;       // over which messages are shown
  LoadedExtras file_;     // the project's settings file as read
  CabinetExtras stored_;  // the shown cabinet's settings as stored
  std::string warned_;    // the problem last shown, so it is said once
  bool unusedSaid_ = false;

  QGroupBox* drawers_ = nullptr;  // gbDrawerParts
  QCheckBox* fronts_ = nullptr;   // cbDrawerFronts
  QCheckBox* boxes_ = nullptr;    // cbDrawerBoxes
  QGroupBox* frontSizesBox_ = nullptr;
  QButtonGroup* frontSizes_ = nullptr;  // 0 equal, 1 typed heights
  bool frontSizesMoved_ = false;        // its selection moved since its rule ran
  QLineEdit* frontHeights_ = nullptr;
  QLineEdit* frontThickness_ = nullptr;
  QLineEdit* railWidth_ = nullptr;
  std::vector<QLineEdit*> boxSizes_;
  QGroupBox* tallBox_ = nullptr;  // gbTall
  QCheckBox* tall_ = nullptr;     // cbTall
  QLineEdit* tallSplit_ = nullptr;
  QCheckBox* frontsBought_ = nullptr;  // cbFrontsBought
  QGroupBox* openingsBox_ = nullptr;   // gbOpenings
  QButtonGroup* singleSide_ = nullptr;  // 0 left, 1 right
  QLineEdit* dividerWidth_ = nullptr;
  QGroupBox* toeKickBox_ = nullptr;  // gbToeKickStock
  QComboBox* toeKick_ = nullptr;     // cbToeKickStock: the back's, the sides', the bottom's
  ValueLabel* hardware_ = nullptr;
  ValueLabel* openings_ = nullptr;
  QLabel* notes_ = nullptr;  // what of the settings does not apply, or why they are unavailable
  QPushButton* aside_ = nullptr;
};

}  // namespace bw

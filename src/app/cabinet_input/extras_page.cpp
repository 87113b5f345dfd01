/*
 * Runs page 6, Drawers & More: the drawer front and box, tall unit, door opening and toe kick
 * settings of one cabinet, kept in the project's extras settings file rather than the cabinet
 * record. Load reads that file into file_; Show copies the cabinet's entry into stored_ and sets
 * the widgets from it. The click and leave handlers compare each widget with stored_ to emit
 * edited(), and Rebuild turns the widgets back into a CabinetExtras built on stored_. Write stores
 * that entry and PutBack undoes it. While the file is unusable, Write refuses, Show lists the
 * problem and the set-aside button appears.
 */
#include "extras_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "app_context.h"
#include "cabinet/cut_list.h"
#include "dialogs.h"
#include "files/file_error.h"
#include "text/visible_text.h"
#include "trapped.h"
#include "units/tape.h"
#include "widget_helpers.h"

namespace bw {
namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The length settings of the page's fields, by the field's name.
struct LengthSetting {
  const char* field;
  Length64 DrawerExtras::*drawer = nullptr;
  Length64 TallExtras::*tall = nullptr;
};
// Each entry sets exactly one of drawer or tall. SettingOf finds entries by object name, so the
// names given to makeEdit must match these. edRailWidth and edDividerWidth are optional lengths
// and are handled apart.
constexpr LengthSetting kLengthSettings[] = {
    {"edFrontThick", &DrawerExtras::frontThickness},
    {"edSlideClear", &DrawerExtras::slideClearance},
    {"edStackClear", &DrawerExtras::stackClearance},
    {"edBoxLess", &DrawerExtras::boxHeightLess},
    {"edBoxSide", &DrawerExtras::boxSideThickness},
    {"edBoxBottom", &DrawerExtras::bottomThickness},
    {"edBoxGroove", &DrawerExtras::bottomGroove},
    {"edTallSplit", nullptr, &TallExtras::split},
};

// Returns nullptr for a field outside the table; Show and Rebuild use the result unchecked, so
// only fields listed there go through them.
const LengthSetting* SettingOf(const QLineEdit* field) {
  for (const LengthSetting& setting : kLengthSettings)
    if (field->objectName() == QLatin1String(setting.field)) return &setting;
  return nullptr;
}

// A length setting as its field holds it: an empty field is 0.
std::optional<Length64> FieldLength(const QLineEdit* field) {
  // Otherwise the length is whatever ReadExtrasLength gives; Rebuild keeps the stored value when
  // that is empty.
  const QString text = field->text().trimmed();
  if (text.isEmpty()) return 0;
  return ReadExtrasLength(text.toStdString());
}

QString LengthField(Length64 length) {
  // Length64 values count kPerInch64 units; dividing gives inches for TapeText.
  return TapeText(static_cast<float>(length) / kPerInch64);
}

QString Where(const FileError& error) {
  return QDir::toNativeSeparators(Q(error.path())) + "\n" + Q(error.reason());
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  return box;
}

// The toe kick's stock by the combo box's index, and back.
std::optional<PanelStock> ToeKickOf(int index) {
  // Index 0, the back's stock, is no entry at all; these indexes follow the item order in
  // BuildToeKick.
  if (index == 1) return PanelStock::Sides;
  if (index == 2) return PanelStock::Bottom;
  return std::nullopt;
}
int ToeKickIndex(std::optional<PanelStock> stock) {
  return stock == PanelStock::Sides ? 1 : stock == PanelStock::Bottom ? 2 : 0;
}

QCheckBox* Box(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

QFormLayout* Form(QWidget* parent) {
  auto* form = new QFormLayout(parent);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->setVerticalSpacing(6);
  return form;
}

}  // namespace

// SetHints needs every widget built, and Connect needs every widget and button group, so both run
// last. The drawers box spans the top row; tall, openings and toe kick stack in the left column,
// and the side column takes the spare width.
ExtrasPage::ExtrasPage(AppContext& ctx, QWidget* window, QWidget* page, const MakeEdit& makeEdit)
    : QObject(page), ctx_(ctx), window_(window) {
  auto* layout = new QGridLayout(page);
  layout->setVerticalSpacing(4);
  BuildDrawers(page, makeEdit);
  layout->addWidget(drawers_, 0, 0, 1, 2);
  BuildTall(page, makeEdit);
  BuildOpenings(page, makeEdit);
  BuildToeKick(page);
  auto* column = new QVBoxLayout;
  column->addWidget(tallBox_);
  column->addWidget(openingsBox_);
  column->addWidget(toeKickBox_);
  column->addStretch(1);
  layout->addLayout(column, 1, 0);
  layout->addLayout(BuildSide(page), 1, 1);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(2, 1);
  SetHints();
  Connect();
}

void ExtrasPage::BuildDrawers(QWidget* page, const MakeEdit& makeEdit) {
  // "&&" shows a single literal ampersand in the caption.
  drawers_ = Group(page, "gbDrawerParts", "Drawer Fronts && Boxes");
  auto* drawers = new QGridLayout(drawers_);
  drawers->setVerticalSpacing(2);
  fronts_ = Box(drawers_, "cbDrawerFronts", "Separate drawer front&s");
  boxes_ = Box(drawers_, "cbDrawerBoxes", "Drawer bo&xes for side-mounted slides");
  frontsBought_ = Box(drawers_, "cbFrontsBought", "Fronts bou&ght with the doors");
  drawers->addWidget(fronts_, 0, 0);
  drawers->addWidget(boxes_, 0, 1);
  drawers->addWidget(frontsBought_, 3, 0, 1, 2);
  auto* heights = new QHBoxLayout;
  heights->addWidget(BuildFrontSizes());
  // Beside the option it belongs to, level with the options.
  auto* heightColumn = new QVBoxLayout;
  heightColumn->addStretch(1);
  heights->addLayout(heightColumn, 1);
  QFormLayout* heightForm = Form(nullptr);
  heightColumn->addLayout(heightForm);
  heightColumn->addSpacing(6);
  frontHeights_ = makeEdit(heightForm, "edFrontHeights");
  heightForm->addRow(frontHeights_);
  // Twice the edit's minimum width, fixed so the layout does not stretch it.
  frontHeights_->setFixedWidth(2 * frontHeights_->minimumWidth());
  frontHeights_->setAlignment(Qt::AlignLeft);
  frontHeights_->setAccessibleName("Front heights, top to bottom");
  drawers->addLayout(heights, 1, 0, 1, 2);
  auto* sizes = new QHBoxLayout;
  drawers->addLayout(sizes, 2, 0, 1, 2);
  auto* frontSizes = new QWidget(drawers_);
  frontSizes->setObjectName("pFrontSizes");
  auto* boxSizes = new QWidget(drawers_);
  boxSizes->setObjectName("pBoxSizes");
  QFormLayout* left = Form(frontSizes);
  QFormLayout* right = Form(boxSizes);
  left->setContentsMargins(0, 0, 0, 0);
  right->setContentsMargins(0, 0, 0, 0);
  sizes->addWidget(frontSizes);
  sizes->addWidget(boxSizes);
  sizes->addStretch(1);
  frontThickness_ = makeEdit(left, "edFrontThick");
  railWidth_ = makeEdit(left, "edRailWidth");
  // The two clearances go in the left column and the other four box sizes on the right; Follow
  // enables all six as one.
  boxSizes_.push_back(makeEdit(left, "edSlideClear"));
  boxSizes_.push_back(makeEdit(left, "edStackClear"));
  for (const char* name : {"edBoxLess", "edBoxSide", "edBoxBottom", "edBoxGroove"})
    boxSizes_.push_back(makeEdit(right, name));
}

QGroupBox* ExtrasPage::BuildFrontSizes() {
  frontSizesBox_ = Group(drawers_, "rgFrontSizes", "Front Heights:");
  auto* grid = new QGridLayout(frontSizesBox_);
  frontSizes_ = new QButtonGroup(frontSizesBox_);
  frontSizes_->setObjectName("rgFrontSizesGroup");
  const QString options[] = {"Equal", "Typed, top down:"};
  // Id 0 is Equal and id 1 is Typed; the rest of the page reads any id other than 1 as equal
  // fronts.
  for (int i = 0; i < 2; ++i) {
    auto* option = new QRadioButton(options[i], frontSizesBox_);
    option->setObjectName(QString("rgFrontSizes_%1").arg(i));
    option->setAccessibleName(options[i]);
    grid->addWidget(option, 0, i, Qt::AlignLeft);  // clickable on its text only
    frontSizes_->addButton(option, i);
  }
  OneTabStop(frontSizes_);
  // Equal until Show sets the cabinet's choice.
  frontSizes_->button(0)->setChecked(true);
  return frontSizesBox_;
}

void ExtrasPage::BuildTall(QWidget* page, const MakeEdit& makeEdit) {
  tallBox_ = Group(page, "gbTall", "Tall Unit");
  auto* tall = new QVBoxLayout(tallBox_);
  tall_ = Box(tallBox_, "cbTall", "&Tall unit: pantry, oven or broom cabinet");
  tall->addWidget(tall_);
  QFormLayout* split = Form(nullptr);
  tall->addLayout(split);
  tallSplit_ = makeEdit(split, "edTallSplit");
}

void ExtrasPage::BuildOpenings(QWidget* page, const MakeEdit& makeEdit) {
  openingsBox_ = Group(page, "gbOpenings", "Three or More Doors");
  auto* openings = new QVBoxLayout(openingsBox_);
  auto* sides = new QHBoxLayout;
  singleSide_ = new QButtonGroup(openingsBox_);
  singleSide_->setObjectName("rgSingleSide");
  const QString options[] = {"Single door on the &left", "on the r&ight"};
  for (int i = 0; i < 2; ++i) {
    auto* option = new QRadioButton(options[i], openingsBox_);
    option->setObjectName(QString("rgSingleSide_%1").arg(i));
    option->setAccessibleName(i == 0 ? "Single door on the left" : "Single door on the right");
    sides->addWidget(option);
    singleSide_->addButton(option, i);
  }
  sides->addStretch(1);
  OneTabStop(singleSide_);
  // Id 0 is left; the right side is the default until Show sets it.
  singleSide_->button(1)->setChecked(true);
  openings->addLayout(sides);
  QFormLayout* width = Form(nullptr);
  openings->addLayout(width);
  dividerWidth_ = makeEdit(width, "edDividerWidth");
}

void ExtrasPage::BuildToeKick(QWidget* page) {
  toeKickBox_ = Group(page, "gbToeKickStock", "Toe Kick Stock");
  QFormLayout* form = Form(toeKickBox_);
  toeKick_ = new QComboBox(toeKickBox_);
  toeKick_->setObjectName("cbToeKickStock");
  toeKick_->addItems({"The back's", "The sides'", "The bottom's"});
  toeKick_->setAccessibleName("Toe kick cut from");
  form->addRow("Toe &kick cut from:", toeKick_);
}

QLayout* ExtrasPage::BuildSide(QWidget* page) {
  auto* side = new QVBoxLayout;
  hardware_ = new ValueLabel("lbHardware", "Hardware", page);
  hardware_->setWordWrap(true);
  auto* hardwareCaption = new QLabel("Hardware for this cabinet, as stored:", page);
  hardwareCaption->setObjectName("lbHardwareCaption");
  QFont bold = hardwareCaption->font();
  bold.setBold(true);
  hardwareCaption->setFont(bold);
  hardwareCaption->setBuddy(hardware_);
  side->addWidget(hardwareCaption);
  side->addWidget(hardware_);
  openings_ = new ValueLabel("lbOpenings", "Door openings", page);
  openings_->setWordWrap(true);
  side->addWidget(openings_);
  notes_ = new QLabel(page);
  notes_->setObjectName("lbExtrasNotes");
  notes_->setAccessibleName("Drawers and more notes");
  notes_->setWordWrap(true);
  QPalette warning = notes_->palette();
  // Dark red, so the notes read as warnings.
  warning.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
  notes_->setPalette(warning);
  side->addWidget(notes_);
  aside_ = new QPushButton("Set the Damaged File &Aside...", page);
  aside_->setObjectName("btnExtrasAside");
  aside_->setAutoDefault(false);
  // Shown by Show only while the settings file is unusable.
  aside_->hide();
  side->addWidget(aside_, 0, Qt::AlignLeft);
  side->addStretch(1);
  return side;
}

void ExtrasPage::SetHints() {
  drawers_->setToolTip(
      "Drawer Fronts & Boxes:\n  One front for each drawer instead of one blank for all of them,\n"
      "  and a box for side-mounted slides behind each front.");
  fronts_->setToolTip(
      "Separate Drawer Fronts:\n  Tick to get one front per drawer, the fronts and the door gaps\n"
      "  between them filling the drawer distance of page 1.");
  boxes_->setToolTip(
      "Drawer Boxes:\n  Tick to get the parts of a box for each drawer,\n"
      "  sized for a pair of side-mounted slides.");
  frontSizesBox_->setToolTip(
      "Front Heights:\n  Equal: every front the same height (the bottom one\n"
      "    takes the 64ths left over).\n  Typed: the heights you type, from the top down.");
  tallBox_->setToolTip(
      "Tall Unit:\n  A base cabinet taller than a counter: a pantry, an oven or\n"
      "  a broom cabinet.");
  tall_->setToolTip(
      "Tall Unit:\n  Tick to split the doors into a lower and an upper set with a\n"
      "  fixed shelf behind the gap. The top is then a full sheet.");
  frontsBought_->setToolTip(
      "Fronts Bought:\n  Tick when the drawer fronts are ordered ready-made with the doors:\n"
      "  they are then bought, not cut, and priced as the doors are.");
  openingsBox_->setToolTip(
      "Three or More Doors:\n  The doors hang in pairs side by side, with a single at one end\n"
      "  when there are an odd number of them. A centre stile (framed) or a\n"
      "  partition (frameless) stands between two openings, placed so that\n"
      "  every door is the same width.");
  toeKickBox_->setToolTip(
      "Toe Kick Stock:\n  The stock the toe kick is cut from: the back's, as usual, or the\n"
      "  sides' or the bottom's for a sturdier kick.");
  aside_->setToolTip(
      "Set the Damaged File Aside:\n"
      "  Keeps the damaged settings file under another name and starts\n"
      "  a new, empty one, so this page can be used again.");
}

void ExtrasPage::Connect() {
  // For each checkbox, `stored` reads the matching value from stored_; edited() fires only when a
  // click leaves the box differing from it. Ticking and then unticking again emits edited() once
  // and does not take it back. choicesChanged() fires on every click so field states can follow;
  // tallUnitChosen() only on ticking Tall.
  const auto ruleOf = [this](QCheckBox* box, auto stored) {
    connect(box, &QCheckBox::clicked, this, Trapped([this, box, stored](bool) {
              if (box->isChecked() != stored(stored_)) emit edited();
              if (box == tall_ && box->isChecked()) emit tallUnitChosen();
              emit choicesChanged();
            }));
  };
  ruleOf(fronts_, [](const CabinetExtras& extras) { return extras.drawers.has_value(); });
  ruleOf(boxes_,
         [](const CabinetExtras& extras) { return extras.drawers.value_or(DrawerExtras{}).boxes; });
  ruleOf(tall_, [](const CabinetExtras& extras) { return extras.tall.has_value(); });
  ruleOf(frontsBought_,
         [](const CabinetExtras& extras) { return extras.drawers.value_or(DrawerExtras{}).frontsBought; });
  connect(singleSide_, &QButtonGroup::idClicked, this, Trapped([this](int id) {
            if ((id == 0) != stored_.openings.value_or(OpeningExtras{}).singleOnLeft) emit edited();
          }));
  // activated comes only from the user, so Show's setCurrentIndex emits nothing here.
  connect(toeKick_, &QComboBox::activated, this, Trapped([this](int index) {
            if (ToeKickOf(index) != stored_.toeKickStock) emit edited();
          }));
  // A click on the option already selected changes nothing and runs no rule.
  connect(frontSizes_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) frontSizesMoved_ = true;
  });
  connect(frontSizes_, &QButtonGroup::idClicked, this, Trapped([this](int) {
            // Clears the flag while reading it, ready for the next click.
            if (!std::exchange(frontSizesMoved_, false)) return;
            const bool equal = frontSizes_->checkedId() != 1;
            if (equal != stored_.drawers.value_or(DrawerExtras{}).equalFronts) emit edited();
            emit choicesChanged();
          }));
  connect(aside_, &QPushButton::clicked, this, &ExtrasPage::setAsideClicked);
}

// --- The file ---------------------------------------------------------------------------------

void ExtrasPage::Load(const std::string& dataFolder, const std::string& project) {
  // file_ holds the path, the entries, the problem and the warnings of this load.
  file_ = LoadProjectExtras(dataFolder, project);
  // warned_ takes each load's problem, so reloading a file with the same problem does not warn
  // twice in a row.
  if (!file_.Usable() && file_.problem != warned_) {
    ctx_.dialogs.Warning(
        window_, "Drawers & More Unavailable",
        Q(file_.problem) +
            "\n\nThe drawer and tall-unit settings of this project are not used, and the file is "
            "left as it is. Repair it, or set it aside on page 6 Drawers & More.");
  }
  warned_ = file_.problem;
}

void ExtrasPage::WarnUnused(const std::vector<PRJ738>& records) {
  // The flag is never cleared here, so an ExtrasPage gives this warning once at most.
  if (unusedSaid_) return;
  unusedSaid_ = true;
  std::vector<std::string> names;
  for (const PRJ738& record : records) names.push_back(record.CABINET);
  std::vector<std::string> found = file_.warnings;
  // The file's own warnings, then entries for cabinet names that none of the records has.
  for (std::string& warning : ExtrasForNoCabinet(file_, names)) found.push_back(std::move(warning));
  if (found.empty()) return;
  QStringList lines;
  for (const std::string& warning : found) lines << Q(VisibleText(warning));
  ctx_.dialogs.Warning(window_, "Drawers & More",
                       lines.join('\n') +
                           "\n\nThe rest of the settings file is used, and what it holds is kept "
                           "as it is.");
}

// `doing` follows "before" in the message, so it should read as an action, such as deleting the
// cabinet.
bool ExtrasPage::UsableFor(const QString& doing) {
  if (file_.Usable()) return true;
  ctx_.dialogs.Warning(window_, "Drawers & More Unavailable",
                       Q(file_.problem) +
                           "\n\nThe settings file must stay in step with the "
                           "cabinets: repair it, or set it aside on page 6 "
                           "Drawers & More, before " +
                           doing + ".");
  return false;
}

bool ExtrasPage::Copy(const std::string& from, const std::string& to, const QString& title,
                      const QString& refusal, FileChangeLog* log) {
  try {
    // Only on success does file_.extras take the copied entries; a failure leaves them as they
    // were and shows `refusal` above the reason.
    file_.extras = CopyCabinetExtras(file_.path, from, to, log);
    return true;
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(window_, title, refusal + "\n" + Where(error));
  } catch (const ExtrasRefused& error) {
    ctx_.dialogs.Warning(window_, title, refusal + "\n" + QString::fromUtf8(error.what()));
  }
  return false;
}

void ExtrasPage::Drop(const std::string& name, const QString& what, FileChangeLog* log) {
  // Does nothing while the file is unusable; failures are only warned about and not returned.
  if (!file_.Usable()) return;
  try {
    file_.extras = RemoveCabinetExtras(file_.path, name, log);
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(window_, "Drawers & More", what + "\n" + Where(error));
  } catch (const ExtrasRefused& error) {
    ctx_.dialogs.Warning(window_, "Drawers & More", what + "\n" + QString::fromUtf8(error.what()));
  }
}

bool ExtrasPage::Write(const std::string& cabinet, const CabinetExtras& rebuilt,
                       FileChangeLog* log) {
  // Nothing changed: true without touching the file, so the caller's record write goes on.
  if (rebuilt == stored_) return true;
  const QString notApplied =
      "The drawer and tall-unit settings were not written; nothing was "
      "applied.";
  if (!file_.Usable()) {
    ctx_.dialogs.Warning(window_, "Drawers & More", Q(file_.problem) + "\n" + notApplied);
    return false;
  }
  try {
    file_.extras =
        SetCabinetExtras(file_.path, cabinet, stored_.Empty() ? nullptr : &stored_, rebuilt, log);
    return true;
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(window_, "Drawers & More", notApplied + "\n" + Where(error));
  } catch (const ExtrasRefused& error) {
    ctx_.dialogs.Warning(window_, "Drawers & More",
                         QString::fromUtf8(error.what()) + "\n" + notApplied +
                             " Discard your changes to see the settings as they are now.");
  }
  return false;
}

void ExtrasPage::PutBack(const std::string& cabinet, const CabinetExtras& written,
                         FileChangeLog* log) {
  // Undoes a Write: `written` now stands as the file's entry and stored_ is put back. Nothing
  // written means nothing to undo.
  if (written == stored_) return;
  try {
    file_.extras = SetCabinetExtras(file_.path, cabinet, &written, stored_, log);
  } catch (const std::exception&) {
    // The record's failure is the one reported; the settings then hold the edits.
  }
}

bool ExtrasPage::AskSetAside() {
  // Returns false without asking while the file is usable; the dialog's default answer is No.
  if (file_.Usable()) return false;
  const Answer answer = ctx_.dialogs.Question(
      window_, "Set the Damaged File Aside?",
      Q(file_.problem) +
          "\n\nKeep it under another name and start a new, empty settings file? The drawer "
          "and tall-unit settings it holds stay unused until you repair it and give it back "
          "its name.",
      {{"Set it aside", Answer::Yes}, {"Leave it", Answer::No}}, Answer::No);
  return answer == Answer::Yes;
}

std::optional<QString> ExtrasPage::SetAside() {
  try {
    // On success, SetAsideDamagedExtras's returned text; on a FileError, a warning and nullopt.
    return Q(SetAsideDamagedExtras(file_.path));
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(window_, "Drawers & More",
                         "The file could not be set aside.\n" + Where(error));
    return std::nullopt;
  }
}

// --- The page ---------------------------------------------------------------------------------

void ExtrasPage::Show(const PRJ738& record) {
  // With an unusable file every widget shows the defaults of an empty CabinetExtras.
  const CabinetExtras* stored = file_.Usable() ? file_.extras.Find(record.CABINET) : nullptr;
  stored_ = stored != nullptr ? *stored : CabinetExtras{};
  const DrawerExtras drawers = stored_.drawers.value_or(DrawerExtras{});
  fronts_->setChecked(stored_.drawers.has_value());
  boxes_->setChecked(drawers.boxes);
  frontSizes_->button(drawers.equalFronts ? 0 : 1)->setChecked(true);
  // The setChecked just above toggled a button, which set frontSizesMoved_; clearing it stops the
  // next click being taken as a change.
  frontSizesMoved_ = false;
  frontHeights_->setText(Q(HeightListText(drawers.frontHeights)));
  railWidth_->setText(drawers.railWidth ? LengthField(*drawers.railWidth) : QString());
  const TallExtras tall = stored_.tall.value_or(TallExtras{});
  tall_->setChecked(stored_.tall.has_value());
  frontsBought_->setChecked(drawers.frontsBought);
  const OpeningExtras openings = stored_.openings.value_or(OpeningExtras{});
  singleSide_->button(openings.singleOnLeft ? 0 : 1)->setChecked(true);
  dividerWidth_->setText(openings.dividerWidth ? LengthField(*openings.dividerWidth) : QString());
  toeKick_->setCurrentIndex(ToeKickIndex(stored_.toeKickStock));
  // The six box sizes, the front thickness and the tall split, all listed in kLengthSettings; the
  // split comes from a default TallExtras when there is no tall entry.
  std::vector<QLineEdit*> lengths = boxSizes_;
  lengths.insert(lengths.end(), {frontThickness_, tallSplit_});
  for (QLineEdit* field : lengths) {
    const LengthSetting* setting = SettingOf(field);
    field->setText(
        LengthField(setting->drawer != nullptr ? drawers.*setting->drawer : tall.*setting->tall));
  }

  QStringList notes;
  if (!file_.Usable()) notes << Q(file_.problem) << "These settings are not used.";
  for (const std::string& note : UnusedExtras(record, stored_)) notes << Q(note);
  notes_->setText(notes.join('\n'));
  notes_->setAccessibleDescription(notes_->text());
  aside_->setVisible(!file_.Usable());
}

void ExtrasPage::AddChoices(FieldChoices& choices) const {
  // frontSizes gets 0 for Equal or 1 for Typed.
  choices.settingsUsable = file_.Usable();
  choices.drawerFronts = fronts_->isChecked();
  choices.drawerBoxes = boxes_->isChecked();
  choices.frontSizes = frontSizes_->checkedId();
  choices.tallUnit = tall_->isChecked();
}

void ExtrasPage::Follow(const FieldStates& states) {
  fronts_->setEnabled(states.drawerFronts);
  boxes_->setEnabled(states.drawerBoxes);
  frontSizesBox_->setEnabled(states.frontSizes);
  frontHeights_->setEnabled(states.frontHeights);
  frontThickness_->setEnabled(states.frontThickness);
  railWidth_->setEnabled(states.railWidth);
  for (QLineEdit* field : boxSizes_) field->setEnabled(states.boxSizes);
  tall_->setEnabled(states.tallUnit);
  tallSplit_->setEnabled(states.tallSplit);
  frontsBought_->setEnabled(states.frontsBought);
  openingsBox_->setEnabled(states.openings);
  dividerWidth_->setEnabled(states.dividerWidth);
  toeKickBox_->setEnabled(states.toeKickStock);
}

// False while the file is unusable, even with the box ticked; TallUnit likewise.
bool ExtrasPage::SeparateFronts() const {
  return file_.Usable() && fronts_->isChecked();
}

bool ExtrasPage::TallUnit() const {
  return file_.Usable() && tall_->isChecked();
}

void ExtrasPage::ShowHardware(const QString& hardware) {
  hardware_->SetValue(hardware);
}

void ExtrasPage::ShowOpenings(const QString& openings) {
  openings_->SetValue(openings);
}

// The divider width is not in kLengthSettings, so it is checked first; with none stored it reads
// 0. Any other field outside the table, edRailWidth among them, gets nullopt.
std::optional<float> ExtrasPage::StoredLength(const QLineEdit* field) const {
  if (field == dividerWidth_) {
    const std::optional<Length64> width = stored_.openings.value_or(OpeningExtras{}).dividerWidth;
    return static_cast<float>(width.value_or(0)) / kPerInch64;
  }
  const LengthSetting* setting = SettingOf(field);
  if (setting == nullptr) return std::nullopt;
  // A setting the cabinet does not have yet stands at its default.
  const Length64 length = setting->drawer != nullptr
                              ? stored_.drawers.value_or(DrawerExtras{}).*setting->drawer
                              : stored_.tall.value_or(TallExtras{}).*setting->tall;
  return static_cast<float>(length) / kPerInch64;
}

CabinetExtras ExtrasPage::Rebuild(const ExtraRowFlags& rowFlags) const {
  CabinetExtras extras = stored_;  // keys of other programs stay
  // Unticked fronts drop the whole drawers entry: boxes, heights, sizes and fronts bought alike.
  if (fronts_->isChecked()) {
    DrawerExtras drawers = stored_.drawers.value_or(DrawerExtras{});
    drawers.boxes = boxes_->isChecked();
    drawers.equalFronts = frontSizes_->checkedId() != 1;
    drawers.frontHeights.clear();
    // Heights are kept only for Typed; entries ReadHeightList refuses are left out here, and
    // FrontHeightsLeft is where they are reported.
    if (!drawers.equalFronts)
      drawers.frontHeights = ReadHeightList(frontHeights_->text().toStdString()).heights;
    std::vector<QLineEdit*> lengths = boxSizes_;
    lengths.push_back(frontThickness_);
    // A field that does not read keeps the stored value, or the default when there was no drawers
    // entry.
    for (QLineEdit* field : lengths) {
      if (const std::optional<Length64> length = FieldLength(field))
        drawers.*SettingOf(field)->drawer = *length;
    }
    drawers.railWidth.reset();
    // An empty field or 0 leaves no rail width at all.
    if (const std::optional<Length64> rail = FieldLength(railWidth_); rail && *rail > 0)
      drawers.railWidth = *rail;
    drawers.frontsBought = frontsBought_->isChecked();
    extras.drawers = drawers;
  } else {
    extras.drawers.reset();
  }
  if (tall_->isChecked()) {
    TallExtras tall = stored_.tall.value_or(TallExtras{});
    // Unlike the rail width, an empty or 0 split keeps the stored split (or the default) rather
    // than clearing it.
    if (const std::optional<Length64> split = FieldLength(tallSplit_); split && *split > 0)
      tall.split = *split;
    extras.tall = tall;
  } else {
    extras.tall.reset();
  }
  OpeningExtras openings = stored_.openings.value_or(OpeningExtras{});
  // Left is id 0; the usual right side is stored as false.
  openings.singleOnLeft = singleSide_->checkedId() == 0;
  openings.dividerWidth.reset();
  if (const std::optional<Length64> width = FieldLength(dividerWidth_); width && *width > 0)
    openings.dividerWidth = *width;
  // Nothing but the usual: no entry for it.
  if (openings == OpeningExtras{})
    extras.openings.reset();
  else
    extras.openings = openings;
  extras.toeKickStock = ToeKickOf(toeKick_->currentIndex());
  // The row flags of rows beyond 16 come from the grids and replace the stored ones outright.
  extras.rowFlags = rowFlags;
  return extras;
}

// --- Rules ------------------------------------------------------------------------------------

bool ExtrasPage::FrontHeightsLeft(int drawers) {
  // Refused entries: a message, focus back on the field, and false so the user can fix them.
  // Otherwise the field is rewritten in the form HeightListText gives.
  const HeightList list = ReadHeightList(frontHeights_->text().toStdString());
  if (!list.refused.empty()) {
    ctx_.dialogs.Message(window_, Q(InvalidMeasurementText(list.refused)) +
                                      "\nSeparate the heights with commas: 6, 9 1/2");
    frontHeights_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  frontHeights_->setText(Q(HeightListText(list.heights)));
  // Example: 3 drawers with 3 heights typed warns that only the first 2 are used. With 0 drawers
  // there is no check.
  if (drawers > 0 && static_cast<int>(list.heights.size()) >= drawers) {
    ctx_.dialogs.Warning(window_, "Front Heights",
                         QString("%1 heights are typed for %2 drawers. The last front takes what "
                                 "is left of the drawer distance, so only the first %3 are used.")
                             .arg(list.heights.size())
                             .arg(drawers)
                             .arg(drawers - 1));
  }
  if (list.heights != stored_.drawers.value_or(DrawerExtras{}).frontHeights) emit edited();
  return true;
}

void ExtrasPage::DividerWidthLeft() {
  std::optional<Length64> width;
  // An empty field or 0 counts as no divider width, as in Rebuild; RailWidthLeft below works the
  // same way.
  if (const std::optional<Length64> typed = FieldLength(dividerWidth_); typed && *typed > 0)
    width = *typed;
  if (width != stored_.openings.value_or(OpeningExtras{}).dividerWidth) emit edited();
}

void ExtrasPage::RailWidthLeft() {
  std::optional<Length64> width;
  if (const std::optional<Length64> typed = FieldLength(railWidth_); typed && *typed > 0)
    width = *typed;
  if (width != stored_.drawers.value_or(DrawerExtras{}).railWidth) emit edited();
}

}  // namespace bw

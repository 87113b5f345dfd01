// Page 6 "Drawers & More": separate drawer fronts and drawer boxes, tall units, and the hardware
// of the shown cabinet. Its settings are kept in the project's cabinets' settings file, not in
// the record; they are edited, applied and discarded like every other field, and the file is
// kept in step when cabinets are renamed, deleted or created.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app_context.h"
#include "project/app_state.h"
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "cabinet/field_rules.h"
#include "files/file_error.h"
#include "text/visible_text.h"
#include "units/tape.h"
#include "trapped.h"
#include "widget_helpers.h"

namespace bw {
namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// A length setting as its field holds it: an empty field is 0.
std::optional<Length64> FieldLength(const QLineEdit* field) {
  const QString text = field->text().trimmed();
  if (text.isEmpty()) return 0;
  return ReadExtrasLength(text.toStdString());
}

QString LengthField(Length64 length) {
  return TapeText(static_cast<float>(length) / kPerInch64);
}

}  // namespace

void Tfm_Input::BuildPageExtras() {
  auto* page = new QGridLayout(tExtras);
  page->setVerticalSpacing(4);

  gbDrawerParts = MakeGroup(tExtras, "gbDrawerParts", "Drawer Fronts && Boxes");
  auto* drawers = new QGridLayout(gbDrawerParts);
  drawers->setVerticalSpacing(2);
  cbDrawerFronts = new QCheckBox("Separate drawer &fronts", gbDrawerParts);
  cbDrawerFronts->setObjectName("cbDrawerFronts");
  cbDrawerBoxes = new QCheckBox("Drawer bo&xes for side-mounted slides", gbDrawerParts);
  cbDrawerBoxes->setObjectName("cbDrawerBoxes");
  drawers->addWidget(cbDrawerFronts, 0, 0);
  drawers->addWidget(cbDrawerBoxes, 0, 1);
  rgFrontSizes = MakeChoice(gbDrawerParts, "rgFrontSizes", "Front Heights:",
                            {"Equal", "Typed, top down:"}, frontSizesGroup, 2);
  auto* heights = new QHBoxLayout;
  heights->addWidget(rgFrontSizes);
  // Beside the option it belongs to, level with the options.
  auto* heightColumn = new QVBoxLayout;
  heightColumn->addStretch(1);
  heights->addLayout(heightColumn, 1);
  QFormLayout* heightForm = MakeForm(nullptr);
  heightColumn->addLayout(heightForm);
  heightColumn->addSpacing(6);
  edFrontHeights = MakeEdit(heightForm, "edFrontHeights");
  heightForm->addRow(edFrontHeights);
  edFrontHeights->setFixedWidth(2 * edFrontHeights->minimumWidth());
  edFrontHeights->setAlignment(Qt::AlignLeft);
  edFrontHeights->installEventFilter(this);  // its rule runs when it is left, as for the others
  drawers->addLayout(heights, 1, 0, 1, 2);
  auto* sizes = new QHBoxLayout;
  drawers->addLayout(sizes, 2, 0, 1, 2);
  auto* leftSizes = new QWidget(gbDrawerParts);
  leftSizes->setObjectName("pFrontSizes");
  auto* rightSizes = new QWidget(gbDrawerParts);
  rightSizes->setObjectName("pBoxSizes");
  QFormLayout* left = MakeForm(leftSizes);
  QFormLayout* right = MakeForm(rightSizes);
  left->setContentsMargins(0, 0, 0, 0);
  right->setContentsMargins(0, 0, 0, 0);
  sizes->addWidget(leftSizes);
  sizes->addWidget(rightSizes);
  sizes->addStretch(1);
  edFrontThick = MakeEdit(left, "edFrontThick");
  edRailWidth = MakeEdit(left, "edRailWidth");
  edSlideClear = MakeEdit(left, "edSlideClear");
  edBoxLess = MakeEdit(right, "edBoxLess");
  edBoxSide = MakeEdit(right, "edBoxSide");
  edBoxBottom = MakeEdit(right, "edBoxBottom");
  edBoxGroove = MakeEdit(right, "edBoxGroove");
  page->addWidget(gbDrawerParts, 0, 0, 1, 2);

  gbTall = MakeGroup(tExtras, "gbTall", "Tall Unit");
  auto* tall = new QVBoxLayout(gbTall);
  cbTall = new QCheckBox("&Tall unit: pantry, oven or broom cabinet", gbTall);
  cbTall->setObjectName("cbTall");
  tall->addWidget(cbTall);
  QFormLayout* split = MakeForm(nullptr);
  tall->addLayout(split);
  edTallSplit = MakeEdit(split, "edTallSplit");
  page->addWidget(gbTall, 1, 0, Qt::AlignTop);

  auto* side = new QVBoxLayout;
  lbHardware = new ValueLabel("lbHardware", "Hardware", tExtras);
  lbHardware->setWordWrap(true);
  auto* hardwareCaption = new QLabel("Hardware for this cabinet, as stored:", tExtras);
  hardwareCaption->setObjectName("lbHardwareCaption");
  QFont bold = hardwareCaption->font();
  bold.setBold(true);
  hardwareCaption->setFont(bold);
  hardwareCaption->setBuddy(lbHardware);
  side->addWidget(hardwareCaption);
  side->addWidget(lbHardware);
  lbExtrasNotes = new QLabel(tExtras);
  lbExtrasNotes->setObjectName("lbExtrasNotes");
  lbExtrasNotes->setWordWrap(true);
  QPalette warning = lbExtrasNotes->palette();
  warning.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
  lbExtrasNotes->setPalette(warning);
  side->addWidget(lbExtrasNotes);
  btnExtrasAside = MakeButton(tExtras, "btnExtrasAside", "Set the Damaged File &Aside...");
  btnExtrasAside->hide();
  side->addWidget(btnExtrasAside, 0, Qt::AlignLeft);
  side->addStretch(1);
  page->addLayout(side, 1, 1);
  page->setColumnStretch(1, 1);
  page->setRowStretch(2, 1);

  connect(cbDrawerFronts, &QCheckBox::clicked, this,
          Trapped([this](bool) { cbDrawerFrontsClick(); }));
  connect(cbDrawerBoxes, &QCheckBox::clicked, this,
          Trapped([this](bool) { cbDrawerBoxesClick(); }));
  connect(cbTall, &QCheckBox::clicked, this, Trapped([this](bool) { cbTallClick(); }));
  connect(btnExtrasAside, &QPushButton::clicked, this,
          Trapped(this, &Tfm_Input::btnExtrasAsideClick));
  frontSizesGroup->button(0)->setChecked(true);
}

// --- The file ---------------------------------------------------------------------------------

void Tfm_Input::LoadExtras() {
  extras_ = LoadProjectExtras(st_.COM_DATAPATH, st_.COM_PRJNAME);
  if (!extras_.Usable() && extras_.problem != extrasWarned_) {
    ctx_.dialogs.Warning(
        this, "Drawers & More Unavailable",
        Q(extras_.problem) +
            "\n\nThe drawer and tall-unit settings of this project are not used, and the file is "
            "left as it is. Repair it, or set it aside on page 6 Drawers & More.");
  }
  extrasWarned_ = extras_.problem;
}

void Tfm_Input::WarnUnusedExtras(const std::vector<PRJ738>& records) {
  if (unusedExtrasSaid_) return;
  unusedExtrasSaid_ = true;
  std::vector<std::string> names;
  for (const PRJ738& record : records) names.push_back(record.CABINET);
  std::vector<std::string> found = extras_.warnings;
  for (std::string& warning : ExtrasForNoCabinet(extras_, names)) found.push_back(std::move(warning));
  if (found.empty()) return;
  QStringList lines;
  for (const std::string& warning : found) lines << Q(VisibleText(warning));
  ctx_.dialogs.Warning(this, "Drawers & More",
                       lines.join('\n') +
                           "\n\nThe rest of the settings file is used, and what it holds is kept "
                           "as it is.");
}

bool Tfm_Input::ExtrasUsableFor(const QString& doing) {
  if (extras_.Usable()) return true;
  ctx_.dialogs.Warning(this, "Drawers & More Unavailable",
                       Q(extras_.problem) + "\n\nThe settings file must stay in step with the "
                                            "cabinets: repair it, or set it aside on page 6 "
                                            "Drawers & More, before " + doing + ".");
  return false;
}

bool Tfm_Input::CopyExtras(const std::string& from, const std::string& to, const QString& title,
                           const QString& refusal) {
  try {
    extras_.extras = CopyCabinetExtras(extras_.path, from, to, stepLog_);
    return true;
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(this, title,
                         refusal + "\n" + QDir::toNativeSeparators(Q(error.path())) + "\n" +
                             Q(error.reason()));
  } catch (const ExtrasRefused& error) {
    ctx_.dialogs.Warning(this, title, refusal + "\n" + QString::fromUtf8(error.what()));
  }
  return false;
}

void Tfm_Input::DropExtras(const std::string& name, const QString& what) {
  if (!extras_.Usable()) return;
  try {
    extras_.extras = RemoveCabinetExtras(extras_.path, name, stepLog_);
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(this, "Drawers & More",
                         what + "\n" + QDir::toNativeSeparators(Q(error.path())) + "\n" +
                             Q(error.reason()));
  } catch (const ExtrasRefused& error) {
    ctx_.dialogs.Warning(this, "Drawers & More", what + "\n" + QString::fromUtf8(error.what()));
  }
}

bool Tfm_Input::WriteExtras(const CabinetExtras& rebuilt) {
  if (rebuilt == shownExtras_) return true;
  const QString notApplied = "The drawer and tall-unit settings were not written; nothing was "
                             "applied.";
  if (!extras_.Usable()) {
    ctx_.dialogs.Warning(this, "Drawers & More", Q(extras_.problem) + "\n" + notApplied);
    return false;
  }
  try {
    extras_.extras = SetCabinetExtras(extras_.path, st_.PRJDATA.CABINET,
                                      shownExtras_.Empty() ? nullptr : &shownExtras_, rebuilt,
                                      stepLog_);
    return true;
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(this, "Drawers & More",
                         notApplied + "\n" + QDir::toNativeSeparators(Q(error.path())) + "\n" +
                             Q(error.reason()));
  } catch (const ExtrasRefused& error) {
    ctx_.dialogs.Warning(this, "Drawers & More",
                         QString::fromUtf8(error.what()) + "\n" + notApplied +
                             " Discard your changes to see the settings as they are now.");
  }
  return false;
}

void Tfm_Input::btnExtrasAsideClick() {
  if (extras_.Usable()) return;
  const Answer answer = ctx_.dialogs.Question(
      this, "Set the Damaged File Aside?",
      Q(extras_.problem) +
          "\n\nKeep it under another name and start a new, empty settings file? The drawer "
          "and tall-unit settings it holds stay unused until you repair it and give it back "
          "its name.",
      {{"Set it aside", Answer::Yes}, {"Leave it", Answer::No}}, Answer::No);
  if (answer != Answer::Yes) return;
  if (!SettlePendingEdits("setting the file aside")) return;
  QString aside;
  try {
    aside = Q(SetAsideDamagedExtras(extras_.path));
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(this, "Drawers & More",
                         "The file could not be set aside.\n" +
                             QDir::toNativeSeparators(Q(error.path())) + "\n" + Q(error.reason()));
    return;
  }
  LoadExtras();
  ShowCabinet();
  ShowPage(kExtrasPage);
  ctx_.dialogs.Message(this, "The damaged settings file is kept as\n" +
                                 QDir::toNativeSeparators(aside));
}

// --- Showing and rebuilding -------------------------------------------------------------------

void Tfm_Input::ShowExtras() {
  const CabinetExtras* stored =
      extras_.Usable() ? extras_.extras.Find(st_.PRJDATA.CABINET) : nullptr;
  shownExtras_ = stored != nullptr ? *stored : CabinetExtras{};
  extraFlags_ = shownExtras_.rowFlags;
  const DrawerExtras drawers = shownExtras_.drawers.value_or(DrawerExtras{});
  cbDrawerFronts->setChecked(shownExtras_.drawers.has_value());
  cbDrawerBoxes->setChecked(drawers.boxes);
  SetChoice(frontSizesGroup, drawers.equalFronts ? 0 : 1);
  edFrontHeights->setText(Q(HeightListText(drawers.frontHeights)));
  edRailWidth->setText(drawers.railWidth ? LengthField(*drawers.railWidth) : QString());
  const TallExtras tall = shownExtras_.tall.value_or(TallExtras{});
  cbTall->setChecked(shownExtras_.tall.has_value());
  for (const Field& row : Fields()) {
    if (row.drawerSize != nullptr) EditOf(row)->setText(LengthField(drawers.*row.drawerSize));
    if (row.tallSize != nullptr) EditOf(row)->setText(LengthField(tall.*row.tallSize));
  }

  QStringList notes;
  if (!extras_.Usable()) notes << Q(extras_.problem) << "These settings are not used.";
  for (const std::string& note : UnusedExtras(st_.PRJDATA, shownExtras_)) notes << Q(note);
  lbExtrasNotes->setText(notes.join('\n'));
  lbExtrasNotes->setAccessibleDescription(lbExtrasNotes->text());
  btnExtrasAside->setVisible(!extras_.Usable());
}

void Tfm_Input::FollowExtras() {
  const FieldStates states = ShownFieldStates();
  cbDrawerFronts->setEnabled(states.drawerFronts);
  cbDrawerBoxes->setEnabled(states.drawerBoxes);
  rgFrontSizes->setEnabled(states.frontSizes);
  edFrontHeights->setEnabled(states.frontHeights);
  edFrontThick->setEnabled(states.frontThickness);
  edRailWidth->setEnabled(states.railWidth);
  for (QLineEdit* field : {edSlideClear, edBoxLess, edBoxSide, edBoxBottom, edBoxGroove})
    field->setEnabled(states.boxSizes);
  cbTall->setEnabled(states.tallUnit);
  edTallSplit->setEnabled(states.tallSplit);
}

bool Tfm_Input::SeparateFronts() const {
  return extras_.Usable() && cbDrawerFronts->isChecked();
}

CabinetExtras Tfm_Input::RebuildExtras() const {
  CabinetExtras extras = shownExtras_;  // keys of other programs stay
  if (cbDrawerFronts->isChecked()) {
    DrawerExtras drawers = shownExtras_.drawers.value_or(DrawerExtras{});
    drawers.boxes = cbDrawerBoxes->isChecked();
    drawers.equalFronts = frontSizesGroup->checkedId() != 1;
    drawers.frontHeights.clear();
    if (!drawers.equalFronts)
      drawers.frontHeights = ReadHeightList(edFrontHeights->text().toStdString()).heights;
    for (const Field& row : Fields()) {
      if (row.drawerSize == nullptr) continue;
      if (const std::optional<Length64> length = FieldLength(EditOf(row)))
        drawers.*row.drawerSize = *length;
    }
    drawers.railWidth.reset();
    if (const std::optional<Length64> rail = FieldLength(edRailWidth); rail && *rail > 0)
      drawers.railWidth = *rail;
    extras.drawers = drawers;
  } else {
    extras.drawers.reset();
  }
  if (cbTall->isChecked()) {
    TallExtras tall = shownExtras_.tall.value_or(TallExtras{});
    if (const std::optional<Length64> split = FieldLength(edTallSplit); split && *split > 0)
      tall.split = *split;
    extras.tall = tall;
  } else {
    extras.tall.reset();
  }
  // Flags of rows the grids show; a flag of a row that is gone goes with it.
  for (int grid : {CAR, DOR, FFR}) {
    std::vector<int>& rows = extras.rowFlags[static_cast<std::size_t>(grid - 1)];
    rows = extraFlags_[static_cast<std::size_t>(grid - 1)];
    const int shown = GridOf(grid)->rowCount();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [shown](int row) { return row >= shown; }),
               rows.end());
  }
  return extras;
}

// --- Rules ------------------------------------------------------------------------------------

void Tfm_Input::cbDrawerFrontsClick() {
  if (cbDrawerFronts->isChecked() != shownExtras_.drawers.has_value()) ChangePending();
  FollowExtras();
}

void Tfm_Input::cbDrawerBoxesClick() {
  if (cbDrawerBoxes->isChecked() != shownExtras_.drawers.value_or(DrawerExtras{}).boxes)
    ChangePending();
  FollowExtras();
}

void Tfm_Input::rgFrontSizesClick() {
  const bool equal = frontSizesGroup->checkedId() != 1;
  if (equal != shownExtras_.drawers.value_or(DrawerExtras{}).equalFronts) ChangePending();
  FollowExtras();
}

void Tfm_Input::cbTallClick() {
  if (cbTall->isChecked() != shownExtras_.tall.has_value()) ChangePending();
  // A tall unit is closed by a full top; no counter goes over it.
  if (cbTall->isChecked()) SetChoice(cabTopGroup, 0);
  FollowExtras();
}

void Tfm_Input::edFrontHeightsExit() {
  EDITERROR = false;
  const HeightList list = ReadHeightList(edFrontHeights->text().toStdString());
  if (!list.refused.empty()) {
    ctx_.dialogs.Message(this, Q(InvalidMeasurementText(list.refused)) +
                                   "\nSeparate the heights with commas: 6, 9 1/2");
    EDITERROR = true;
    edFrontHeights->setFocus(Qt::OtherFocusReason);
    return;
  }
  edFrontHeights->setText(Q(HeightListText(list.heights)));
  const int drawers = FieldCount(edDrawers).value_or(0);
  if (drawers > 0 && static_cast<int>(list.heights.size()) >= drawers) {
    ctx_.dialogs.Warning(this, "Front Heights",
                         QString("%1 heights are typed for %2 drawers. The last front takes what "
                                 "is left of the drawer distance, so only the first %3 are used.")
                             .arg(list.heights.size())
                             .arg(drawers)
                             .arg(drawers - 1));
  }
  if (list.heights != shownExtras_.drawers.value_or(DrawerExtras{}).frontHeights) ChangePending();
}

void Tfm_Input::edRailWidthExit() {
  // Empty is the usual width: twice the overlay and the door gap.
  NormaliseTape(edRailWidth, QString());
  std::optional<Length64> width;
  if (const std::optional<Length64> typed = FieldLength(edRailWidth); typed && *typed > 0)
    width = *typed;
  if (width != shownExtras_.drawers.value_or(DrawerExtras{}).railWidth) ChangePending();
}

}  // namespace bw

// The Materials window's shop: the table saw with its fence, the crosscut sled, the guided saw
// and the smallest piece held by hand; every saw step of a plan is made with one of them.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include "materials_window.h"
#include "sheet_texts.h"
#include "units/tape.h"

namespace bw::sheets {
namespace {

// The caption order is the combo's index order used by GuidedIndex and GuidedOf: 0 circular saw, 1
// track saw, 2 panel saw.
const QStringList kGuidedSawCaptions{QStringLiteral("Circular saw along a straight edge"),
                                     QStringLiteral("Track saw"), QStringLiteral("Panel saw")};

int GuidedIndex(GuidedSaw saw) { return saw == GuidedSaw::TrackSaw ? 1 : saw == GuidedSaw::PanelSaw ? 2 : 0; }
// Any index other than 1 or 2 gives the circular saw, including -1 when the combo has no current
// item.
GuidedSaw GuidedOf(int index) {
  return index == 1 ? GuidedSaw::TrackSaw : index == 2 ? GuidedSaw::PanelSaw : GuidedSaw::CircularSaw;
}

// Unlike TapeField, which leaves 0 empty, this always writes the length, so an optional kerf or a
// placeholder shows even a zero.
QString Tape64(Length64 length) { return QString::fromStdString(FormatLength64(length)); }

}  // namespace

// Builds the shop group as two form columns, the table saw on the left and the sled, guided saw
// and hand-held limit on the right. Every length field sends its edits to ShopLengthLeft, and both
// check boxes send theirs to ShopToolToggled, so those two methods hold every rule of the group.
QGroupBox* MaterialsWindow::BuildShop() {
  auto* box = new QGroupBox(QStringLiteral("The shop"), this);
  box->setObjectName(QStringLiteral("gbShop"));
  box->setAccessibleName(box->title());
  box->setToolTip(QStringLiteral("The tools the sheets are cut with: each saw step names the one that makes it"));
  auto* columns = new QHBoxLayout(box);
  auto* saw = new QFormLayout;
  auto* others = new QFormLayout;
  columns->addLayout(saw, 1);
  columns->addLayout(others, 1);
  const auto field = [this](QFormLayout* form, const char* name, const QString& caption, const QString& hint) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    // Wide enough for a fractional reading such as "24 15/16" plus 16 pixels of room.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("24 15/16")) + 16);
    QString spoken = caption;
    // The accessible name drops the mnemonic and colon, e.g. "Largest ri&p:" gives "Largest rip".
    // ShopLengthLeft lowercases it into its "needs a length" message.
    edit->setAccessibleName(spoken.remove('&').remove(':'));
    form->addRow(caption, edit);
    // Each edit passes itself, so one handler serves all six length fields and tells them apart by
    // pointer.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { ShopLengthLeft(edit); });
    return edit;
  };
  const auto tool = [this](QFormLayout* form, const char* name, const QString& caption, const QString& hint) {
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(name);
    check->setToolTip(hint);
    check->setAccessibleName(QString(caption).remove('&'));
    form->addRow(check);
    // Both boxes share one handler, which reads both states, so it does not matter which one
    // toggled.
    connect(check, &QCheckBox::toggled, this, [this] { ShopToolToggled(); });
    return check;
  };
  chkTableSaw = tool(saw, "chkTableSaw", QStringLiteral("&Table saw with a rip fence"),
                     QStringLiteral("Rips each sheet into strips first; narrow parts are cut at its fence"));
  edLargestRip = field(saw, "edLargestRip", QStringLiteral("Largest ri&p:"),
                       QStringLiteral("The widest the rip fence opens, e.g. 24; empty for no limit"));
  edFenceEdge = field(saw, "edFenceEdge", QStringLiteral("Shortest edge on the &fence:"),
                      QStringLiteral("No edge shorter than this rides the fence, e.g. 12"));
  edSawKerf = field(saw, "edSawKerf", QStringLiteral("&Blade kerf:"),
                    QStringLiteral("The width of the blade's cut, e.g. 1/8, where a material sets none"));
  chkSled = tool(others, "chkSled", QStringLiteral("Crosscut s&led or miter gauge"),
                 QStringLiteral("On the table saw, with a stop block: cuts parts off the end of a strip"));
  edSledCut = field(others, "edSledCut", QStringLiteral("Longest cut on the sle&d:"),
                    QStringLiteral("The longest cut line it takes, e.g. 24; its stop reaches as far from the blade"));
  cbGuidedSaw = new QComboBox(this);
  cbGuidedSaw->setObjectName(QStringLiteral("cbGuidedSaw"));
  cbGuidedSaw->addItems(kGuidedSawCaptions);
  cbGuidedSaw->setAccessibleName(QStringLiteral("Guided saw"));
  cbGuidedSaw->setToolTip(QStringLiteral("Breaks sheets down: it cuts what is too large for the fence or the sled"));
  others->addRow(QStringLiteral("&Guided saw:"), cbGuidedSaw);
  // activated is emitted only on a user's choice, not when ShowShop calls setCurrentIndex.
  connect(cbGuidedSaw, &QComboBox::activated, this, &MaterialsWindow::GuidedSawChosen);
  edGuidedKerf = field(others, "edGuidedKerf", QStringLiteral("Its ke&rf:"),
                       QStringLiteral("The width of the guided saw's cut; empty: the table saw's"));
  // Replaces the name taken from the caption, which would be only "Its kerf" without the row above
  // it.
  edGuidedKerf->setAccessibleName(QStringLiteral("Guided saw kerf"));
  edHandHeld = field(others, "edHandHeld", QStringLiteral("Smallest piece held by &hand:"),
                     QStringLiteral("A piece shorter than this on its longest side is cut only on the sled, "
                                    "clamped, e.g. 12"));
  return box;
}

void MaterialsWindow::ShowShop() {
  const Shop& shop = edited_.shop;
  // While showing_ is set, signals raised by the setters below do not write back into edited_.
  showing_ = true;
  chkTableSaw->setChecked(shop.tableSaw);
  edLargestRip->setText(TapeField(shop.largestRip));
  edFenceEdge->setText(TapeField(shop.shortestFenceEdge));
  edSawKerf->setText(TapeField(shop.kerf));
  chkSled->setChecked(shop.sled);
  edSledCut->setText(TapeField(shop.sledLongestCut));
  cbGuidedSaw->setCurrentIndex(GuidedIndex(shop.guidedSaw));
  edGuidedKerf->setText(shop.guidedKerf ? Tape64(*shop.guidedKerf) : QString());
  edHandHeld->setText(TapeField(shop.smallestHandHeld));
  showing_ = false;
  // Run once after filling with showing_ cleared: it stores check states equal to edited_ and sets
  // which fields are enabled and the kerf placeholder.
  ShopToolToggled();
}

void MaterialsWindow::ShopToolToggled() {
  Shop& shop = edited_.shop;
  if (!showing_) {
    shop.tableSaw = chkTableSaw->isChecked();
    shop.sled = chkSled->isChecked();
  }
  // The sled rides the table saw; the blade's settings serve only where there is one.
  for (QWidget* widget : std::initializer_list<QWidget*>{edLargestRip, edFenceEdge, edSawKerf, chkSled})
    widget->setEnabled(shop.tableSaw);
  // The sled's length follows Shop::HasSled() rather than the sled box alone.
  edSledCut->setEnabled(shop.HasSled());
  // For example "the table saw's (1/8)": the text an empty guided-kerf field stands for.
  edGuidedKerf->setPlaceholderText(QStringLiteral("the table saw's (%1)").arg(Tape64(shop.kerf)));
  UpdateTitle();
}

void MaterialsWindow::GuidedSawChosen(int index) {
  if (showing_) return;
  edited_.shop.guidedSaw = GuidedOf(index);
  UpdateTitle();
}

// Checks a left field in order: it must parse, the sled's cut must not be zero, and it must not
// exceed kMaxKerf for the two kerf fields or kMaxMaterialLength for the others. Any refusal puts
// back the previous value. For example, emptying the sled field is refused with "The longest cut
// on the sled needs a length.", while emptying the largest rip stores 0 and shows empty.
void MaterialsWindow::ShopLengthLeft(QLineEdit* field) {
  if (showing_) return;
  Shop& shop = edited_.shop;
  const QString typed = field->text();
  const bool empty = typed.trimmed().isEmpty();
  const bool kerf = field == edSawKerf || field == edGuidedKerf;
  // Empty: 0 (no limit for the largest rip), and the table saw's for the guided saw's kerf; the
  // sled takes some cut.
  const bool needed = field == edSledCut;
  // The guided kerf alone has no Length64 slot here (nullptr) because it is optional.
  Length64* const stored = field == edLargestRip ? &shop.largestRip
                           : field == edFenceEdge ? &shop.shortestFenceEdge
                           : field == edSawKerf   ? &shop.kerf
                           : field == edSledCut   ? &shop.sledLongestCut
                           : field == edHandHeld  ? &shop.smallestHandHeld
                                                  : nullptr;
  const QString fallback = stored ? TapeField(*stored) : shop.guidedKerf ? Tape64(*shop.guidedKerf) : QString();
  // An empty field is read as 0 without reaching TypedLength.
  const std::optional<Length64> value = empty ? std::optional<Length64>(0) : TypedLength(typed);
  if (!value) {
    Invalid(field, QString::fromStdString(InvalidMeasurementText(typed.toStdString())), fallback);
    return;
  }
  if (needed && *value == 0) {
    Invalid(field, QStringLiteral("The %1 needs a length.").arg(field->accessibleName().toLower()), fallback);
    return;
  }
  if (*value > (kerf ? kMaxKerf : kMaxMaterialLength)) {
    Invalid(field,
            kerf ? QStringLiteral("A saw kerf of %1 is more than any blade cuts.").arg(typed.trimmed())
                 : QStringLiteral("%1 is more than a saw allows.").arg(typed.trimmed()),
            fallback);
    return;
  }
  if (stored) {
    *stored = *value;
    // The text is rewritten in tape form, so what stays shown is what was stored.
    field->setText(TapeField(*stored));
  } else {
    // Empty stores no guided kerf, so the table saw's kerf serves, as the placeholder says.
    shop.guidedKerf = empty ? std::nullopt : value;
    field->setText(empty ? QString() : Tape64(*value));
  }
  // A new blade kerf also changes the fallback texts shown by the guided-saw field and the
  // material's kerf field.
  if (field == edSawKerf) {
    edGuidedKerf->setPlaceholderText(QStringLiteral("the table saw's (%1)").arg(Tape64(shop.kerf)));
    edKerf->setPlaceholderText(QStringLiteral("the shop's (%1)").arg(Tape64(shop.kerf)));
  }
  UpdateTitle();
}

}  // namespace bw::sheets

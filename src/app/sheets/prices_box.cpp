/*
 * Edits the bought-item prices held in a MaterialSettings that the owner hands over through Edit
 * and keeps alive. The box keeps only a pointer and writes each accepted change straight into it.
 * Six line edits map through PriceOf to optional prices. A one-row table has a column for each
 * SlideLengths() entry and edits the per-length slide map, where an empty cell removes that
 * length's price. showing_ keeps text set by code from being read back, and the changed callback
 * runs only when a stored value really differs.
 */
#include "prices_box.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "dialogs.h"
#include "units/tape.h"

namespace bw::sheets {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// No price shows as an empty field, and an empty field reads back as no price, so the two
// round-trip.
QString PriceField(const std::optional<Cents>& price) { return price ? Q(PriceText(*price)) : QString(); }

// A price as typed: none for an empty field; false when it is not a price.
bool ReadTypedPrice(const QString& typed, std::optional<Cents>& price) {
  // On a refused text `price` is left as it was; callers pass a copy of the stored value.
  const QString trimmed = typed.trimmed();
  if (trimmed.isEmpty()) {
    price.reset();
    return true;
  }
  const std::optional<Cents> read = ParsePrice(trimmed.toStdString());
  if (!read) return false;
  price = *read;
  return true;
}

}  // namespace

QString InvalidPriceText(const QString& typed) {
  return QStringLiteral("Invalid price %1\nType dollars and cents, for example 62.50 or $62.50; "
                        "leave it empty for no price.")
      .arg(typed);
}

// The field lambda shares `column` by reference, and each field takes two grid columns (label,
// edit). After the four row-0 fields, `column` is 8.
PricesBox::PricesBox(Dialogs& dialogs, QWidget* parent)
    : QGroupBox(QStringLiteral("Prices of what is bought"), parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("gbPrices"));
  setAccessibleName(title());
  auto* grid = new QGridLayout(this);
  int column = 0;
  const auto field = [&](const char* name, const QString& caption, const QString& spoken, const QString& hint,
                         int row) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setAccessibleName(spoken);
    edit->setToolTip(hint);
    // Capped to the width of a seven-digit price with cents.
    edit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000.00")));
    auto* label = new QLabel(caption, this);
    label->setBuddy(edit);
    grid->addWidget(label, row, column++);
    grid->addWidget(edit, row, column++);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { PriceLeft(edit); });
    return edit;
  };
  edHingePrice = field("edHingePrice", QStringLiteral("&Hinge:"), QStringLiteral("Hinge price"),
                       QStringLiteral("The price of one hinge, e.g. 2.50; empty for none"), 0);
  edShelfPinPrice = field("edShelfPinPrice", QStringLiteral("Shelf p&in:"), QStringLiteral("Shelf pin price"),
                          QStringLiteral("The price of one shelf pin; empty for none"), 0);
  edPullPrice = field("edPullPrice", QStringLiteral("P&ull:"), QStringLiteral("Pull price"),
                      QStringLiteral("The price of one pull or knob; empty for none"), 0);
  edSlidePrice = field("edSlidePrice", QStringLiteral("Slide pair, &any length:"),
                       QStringLiteral("Slide pair price, any length"),
                       QStringLiteral("The price of a pair of drawer slides of a length without a price "
                                      "of its own below"),
                       0);

  // One column per slide length the cut lists choose from.
  const std::vector<Length64> lengths = SlideLengths();
  // Column c stands for SlideLengths()[c]. Show and SlideCellChanged call SlideLengths again and
  // index by column, so all three rely on the same order.
  tbSlidePrices = new QTableWidget(1, static_cast<int>(lengths.size()), this);
  tbSlidePrices->setObjectName(QStringLiteral("tbSlidePrices"));
  tbSlidePrices->setAccessibleName(QStringLiteral("Slide pair prices by length"));
  tbSlidePrices->setTabKeyNavigation(false);  // one Tab stop; the arrow keys move between cells
  tbSlidePrices->setToolTip(QStringLiteral("The price of a pair of slides of each length; empty: the price "
                                           "for any length"));
  QStringList headers;
  for (const Length64 length : lengths) headers << Q(LengthText(length)) + QStringLiteral(" in");
  tbSlidePrices->setHorizontalHeaderLabels(headers);
  tbSlidePrices->setVerticalHeaderLabels({QStringLiteral("Pair")});
  tbSlidePrices->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  tbSlidePrices->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tbSlidePrices->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // AnyKeyPressed lets typing into a selected cell start an edit.
  tbSlidePrices->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
  tbSlidePrices->setSelectionMode(QAbstractItemView::SingleSelection);
  // The header, one row and the frame: exactly the one row shows, with both scroll bars off.
  tbSlidePrices->setFixedHeight(tbSlidePrices->horizontalHeader()->sizeHint().height() +
                                tbSlidePrices->verticalHeader()->defaultSectionSize() +
                                2 * tbSlidePrices->frameWidth());
  // Every cell gets an item up front, so Show can call setText on item(0, c) without a null check.
  for (int c = 0; c < tbSlidePrices->columnCount(); ++c) tbSlidePrices->setItem(0, c, new QTableWidgetItem);
  auto* slidesCaption = new QLabel(QStringLiteral("Slide pairs b&y length:"), this);
  slidesCaption->setBuddy(tbSlidePrices);
  grid->addWidget(slidesCaption, 1, 0);
  // With `column` at 8, the table spans grid columns 1 to 7, under the row-0 fields.
  grid->addWidget(tbSlidePrices, 1, 1, 1, column - 1);
  // itemChanged also fires on setText from code, which is why Show and SlideCellChanged raise
  // showing_ around their own writes.
  connect(tbSlidePrices, &QTableWidget::itemChanged, this, &PricesBox::SlideCellChanged);

  column = 0;
  edFrontsPerFoot = field("edFrontsPerFoot", QStringLiteral("Bought &doors and fronts, per sq ft:"),
                          QStringLiteral("Bought doors and drawer fronts, price per square foot"),
                          QStringLiteral("What bought doors and drawer fronts cost by the square foot of "
                                         "their face; empty for none"),
                          2);
  edFrontsMinimum = field("edFrontsMinimum", QStringLiteral("&Least a piece costs:"),
                          QStringLiteral("Bought doors and drawer fronts, least price of a piece"),
                          QStringLiteral("A small door or front costs at least this; empty for no least price"), 2);
  // After the two row-2 fields `column` is 4, so spare width goes to an empty column on the right.
  grid->setColumnStretch(column, 1);
}

// The pointer may be null: Show and both edit handlers then do nothing.
void PricesBox::Edit(MaterialSettings* settings) {
  settings_ = settings;
  Show();
}

void PricesBox::Show() {
  if (settings_ == nullptr) return;
  showing_ = true;
  for (QLineEdit* field : {edHingePrice, edShelfPinPrice, edPullPrice, edSlidePrice, edFrontsPerFoot, edFrontsMinimum})
    field->setText(PriceField(*PriceOf(field)));
  const std::vector<Length64> lengths = SlideLengths();
  for (std::size_t c = 0; c < lengths.size(); ++c) {
    const auto own = settings_->hardwarePrices.slidePairByLength.find(lengths[c]);
    // A length without its own price shows an empty cell.
    tbSlidePrices->item(0, static_cast<int>(c))
        ->setText(own == settings_->hardwarePrices.slidePairByLength.end() ? QString() : Q(PriceText(own->second)));
  }
  showing_ = false;
}

// Any field other than the first five maps to the fronts' minimum, so it must only be called with
// this box's six edits.
std::optional<Cents>* PricesBox::PriceOf(QLineEdit* field) {
  HardwarePrices& hardware = settings_->hardwarePrices;
  if (field == edHingePrice) return &hardware.hinge;
  if (field == edShelfPinPrice) return &hardware.shelfPin;
  if (field == edPullPrice) return &hardware.pull;
  if (field == edSlidePrice) return &hardware.slidePair;
  if (field == edFrontsPerFoot) return &settings_->boughtFronts.perSquareFoot;
  return &settings_->boughtFronts.minimum;
}

void PricesBox::PriceLeft(QLineEdit* field) {
  if (showing_ || settings_ == nullptr) return;
  std::optional<Cents>& stored = *PriceOf(field);
  std::optional<Cents> typed = stored;
  // A refusal restores the stored text, shows the message and returns focus to the field so the
  // entry can be fixed.
  if (!ReadTypedPrice(field->text(), typed)) {
    const QString text = field->text().trimmed();
    field->setText(PriceField(stored));
    dialogs_.Message(this, InvalidPriceText(text));
    field->setFocus(Qt::OtherFocusReason);
    return;
  }
  const bool change = typed != stored;
  stored = typed;
  // The text is rewritten from the stored value even without a change, giving the one price
  // format.
  field->setText(PriceField(stored));
  if (change && changed) changed();
}

// Reads the cell's price for its column's length. A valid entry is written back formatted; a
// refused one reverts the cell to the previous price and shows the message.
void PricesBox::SlideCellChanged(QTableWidgetItem* item) {
  if (showing_ || settings_ == nullptr) return;
  const Length64 length = SlideLengths().at(static_cast<std::size_t>(item->column()));
  std::map<Length64, Cents>& byLength = settings_->hardwarePrices.slidePairByLength;
  const auto own = byLength.find(length);
  const std::optional<Cents> before = own == byLength.end() ? std::nullopt : std::optional<Cents>(own->second);
  std::optional<Cents> typed = before;
  const QString text = item->text().trimmed();
  const bool read = ReadTypedPrice(text, typed);
  // Raised so that this setText does not re-enter through itemChanged.
  showing_ = true;
  item->setText(PriceField(read ? typed : before));
  showing_ = false;
  if (!read) {
    dialogs_.Message(this, InvalidPriceText(text));
    return;
  }
  if (typed == before) return;
  // An emptied cell erases the length's entry, so that length falls back to the any-length price.
  if (typed)
    byLength[length] = *typed;
  else
    byLength.erase(length);
  if (changed) changed();
}

}  // namespace bw::sheets

/*
 * Provides a modal editor for the materials file of one project, or of the whole data folder. The
 * constructor picks the scope by whether the project's own file exists. Load reads that file into
 * edited_, copies it to saved_, and the Fill and Show methods draw edited_ into the widgets. Each
 * edit handler checks the typed text, writes it into the current material, puts the stored form
 * back in the field and refreshes the title. While code fills widgets, showing_ is raised so the
 * change signals do not feed back into the data. Switching scope and closing both go through
 * SettleUnsaved, which can save, discard or cancel. Save passes the file state seen at load, so a
 * change made outside the window is caught.
 */
#include "materials_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "app_context.h"
#include "dialogs.h"
#include "file_changed_prompt.h"
#include "files/file_error.h"
#include "prices_box.h"
#include "project/record_file.h"
#include "sheets/materials.h"
#include "sheets/plan_texts.h"
#include "units/length.h"
#include "units/tape.h"
#include "widget_helpers.h"

namespace bw::sheets {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A label showing a value: the value is also its accessible description, so it is read out
// with the label's name.
void SetValue(QLabel* label, const QString& value) {
  label->setText(value);
  label->setAccessibleDescription(value);
}

// The order matches KindIndex and KindOf: 0 is sheet goods, 1 boards, 2 edge banding.
const QStringList kKindCaptions{QStringLiteral("Sheet goods"), QStringLiteral("Boards"),
                                QStringLiteral("Edge banding")};

// Any kind other than Board or Banding shows as index 0.
int KindIndex(StockKind kind) {
  switch (kind) {
    case StockKind::Board: return 1;
    case StockKind::Banding: return 2;
    default: return 0;
  }
}

StockKind KindOf(int index) {
  // This is the inverse of KindIndex; any index other than 1 or 2, including -1, gives SheetGoods.
  return index == 1 ? StockKind::Board : index == 2 ? StockKind::Banding : StockKind::SheetGoods;
}


// The items are joined with ", ", which ThicknessesLeft splits on by comma, so the shown text
// reads back as the same list.
QString ThicknessText(const std::vector<Length64>& thicknesses) {
  QStringList items;
  for (Length64 thickness : thicknesses) items << Q(FormatLength64(thickness));
  return items.join(QStringLiteral(", "));
}

// An unset price shows as an empty field, and an empty field typed back clears the price again.
QString PriceField(const std::optional<Cents>& price) { return price ? Q(PriceText(*price)) : QString(); }

// A negative count (stored as -1) means as many as needed, and it shows as an empty cell.
QString OnHandField(int onHand) { return onHand < 0 ? QString() : QString::number(onHand); }

QString InvalidPrice(const QString& typed) { return InvalidPriceText(typed); }

// The comparison ignores case, so "Birch" and "birch" count as the same name.
bool SameName(const std::string& a, const std::string& b) {
  return Q(a).compare(Q(b), Qt::CaseInsensitive) == 0;
}

// The error_code overload makes a path that cannot be checked count as absent instead of throwing.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

// The text goes through the tape check first; a rejected text gives nullopt, and otherwise the
// parse result is returned as it is.
std::optional<Length64> TypedLength(const QString& typed) {
  const TapeCheck check = EditTape(typed.toStdString());
  if (check.rejected) return std::nullopt;
  return ParseLength64(check.text);
}

// Zero shows as empty, so an empty trim field stands for no trim.
QString TapeField(Length64 length) { return length == 0 ? QString() : Q(FormatLength64(length)); }

QString StockSizeText(const Stock& stock) { return Q(SizeText(stock.width, stock.length)); }

std::optional<TypedStockSize> ReadStockSize(const QString& typed) {
  // The text splits on x, X or the multiplication sign with any spaces around it. KeepEmptyParts
  // keeps an empty side, so "48 x" still gives two sides and the empty one goes to TypedLength,
  // while "48 x 96 x 2" gives three and fails the count.
  const QStringList sides =
      typed.split(QRegularExpression(QStringLiteral("\\s*[xX\u00D7]\\s*")), Qt::KeepEmptyParts);
  if (sides.size() != 2) return std::nullopt;
  const std::optional<Length64> first = TypedLength(sides[0]);
  const std::optional<Length64> second = TypedLength(sides[1]);
  // Both sides must be positive and no longer than kMaxMaterialLength. For example, typed 96 x 48
  // gives length 96, width 48 and turned true; typed 48 x 96 gives the same sizes with turned
  // false.
  if (!first || !second || *first <= 0 || *second <= 0 || *first > kMaxMaterialLength ||
      *second > kMaxMaterialLength)
    return std::nullopt;
  // Typed width x length; the length is the longer side.
  return TypedStockSize{std::max(*first, *second), std::min(*first, *second), *first > *second};
}

MaterialsWindow::MaterialsWindow(AppContext& ctx, std::string dataFolder, std::string project,
                                 std::vector<std::string> partNames, QWidget* parent)
    : QDialog(parent), ctx_(ctx), dataFolder_(std::move(dataFolder)),
      project_(std::move(project)), partNames_(std::move(partNames)) {
  setObjectName(QStringLiteral("MaterialsWindow"));
  BuildLayout();
  resize(900, 720);
  // The scope starts at the project when the project's own materials file is in the data folder,
  // and at the folder's shared file otherwise.
  const bool projectFile =
      FileExists((std::filesystem::path(dataFolder_) / ProjectMaterialsFileName(project_)).string());
  scope_ = projectFile ? Scope::Project : Scope::Folder;
  (projectFile ? rbProject : rbFolder)->setChecked(true);
  Load(scope_);
}

void MaterialsWindow::BuildLayout() {
  auto* outer = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* scopeBox = new QGroupBox(QStringLiteral("These materials are for"), this);
  scopeBox->setObjectName(QStringLiteral("gbScope"));
  scopeBox->setAccessibleName(scopeBox->title());
  auto* scopeLayout = new QVBoxLayout(scopeBox);
  rbProject = new QRadioButton(QStringLiteral("This project only (") + Q(project_) + ")", scopeBox);
  rbProject->setObjectName(QStringLiteral("rbProject"));
  rbFolder = new QRadioButton(QStringLiteral("Every project in the data folder"), scopeBox);
  rbFolder->setObjectName(QStringLiteral("rbFolder"));
  scopeGroup_ = new QButtonGroup(this);
  scopeGroup_->addButton(rbProject, 0);
  scopeGroup_->addButton(rbFolder, 1);
  for (QAbstractButton* choice : scopeGroup_->buttons()) choice->setAccessibleName(choice->text());
  OneTabStop(scopeGroup_);
  lbFile = new QLabel(scopeBox);
  lbFile->setObjectName(QStringLiteral("lbFile"));
  lbFile->setAccessibleName(QStringLiteral("Materials file"));
  lbFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lbFile->setWordWrap(true);
  scopeLayout->addWidget(rbProject);
  scopeLayout->addWidget(rbFolder);
  scopeLayout->addWidget(lbFile);
  top->addWidget(scopeBox, 3);
  // idClicked comes only from user clicks, so this handler sees real scope changes only.
  connect(scopeGroup_, &QButtonGroup::idClicked, this, [this](int id) {
    const Scope wanted = id == 0 ? Scope::Project : Scope::Folder;
    // Clicking the scope already shown does nothing.
    if (wanted == scope_) return;
    // The click has already moved the check, so after a cancel or a failed save the old scope's
    // button is checked again and nothing reloads.
    if (!SettleUnsaved()) {
      (scope_ == Scope::Project ? rbProject : rbFolder)->setChecked(true);
      return;
    }
    Load(wanted);
  });

  top->addWidget(BuildShop(), 5);
  outer->addLayout(top);

  auto* middle = new QHBoxLayout;
  auto* listColumn = new QVBoxLayout;
  auto* listCaption = new QLabel(QStringLiteral("&Materials:"), this);
  lsMaterials = new QListWidget(this);
  lsMaterials->setObjectName(QStringLiteral("lsMaterials"));
  lsMaterials->setAccessibleName(QStringLiteral("Materials"));
  listCaption->setBuddy(lsMaterials);
  btnAddMaterial = new QPushButton(QStringLiteral("Add Material"), this);
  btnAddMaterial->setObjectName(QStringLiteral("btnAddMaterial"));
  btnRemoveMaterial = new QPushButton(QStringLiteral("Remove Material"), this);
  btnRemoveMaterial->setObjectName(QStringLiteral("btnRemoveMaterial"));
  listColumn->addWidget(listCaption);
  listColumn->addWidget(lsMaterials, 1);
  listColumn->addWidget(btnAddMaterial);
  listColumn->addWidget(btnRemoveMaterial);
  middle->addLayout(listColumn, 1);
  // currentRowChanged sets current_ through ShowMaterial; FillList blocks this signal while it
  // rebuilds the list.
  connect(lsMaterials, &QListWidget::currentRowChanged, this, &MaterialsWindow::ShowMaterial);
  connect(btnAddMaterial, &QPushButton::clicked, this, &MaterialsWindow::AddMaterial);
  connect(btnRemoveMaterial, &QPushButton::clicked, this, &MaterialsWindow::RemoveMaterial);

  auto* details = new QGroupBox(QStringLiteral("Material"), this);
  details->setObjectName(QStringLiteral("gbMaterial"));
  details->setAccessibleName(details->title());
  auto* form = new QFormLayout(details);
  // Each field's accessible name is its caption without the mnemonic and colon; for example
  // "&Name:" becomes "Name".
  auto edit = [this, form](const char* name, const QString& caption, const QString& hint) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setToolTip(hint);
    QString spoken = caption;
    field->setAccessibleName(spoken.remove('&').remove(':'));
    form->addRow(caption, field);
    return field;
  };
  edMatName = edit("edMatName", QStringLiteral("&Name:"), QStringLiteral("As the shopping list shows it"));
  cbMatKind = new QComboBox(this);
  cbMatKind->setObjectName(QStringLiteral("cbMatKind"));
  cbMatKind->addItems(kKindCaptions);
  cbMatKind->setAccessibleName(QStringLiteral("Kind"));
  form->addRow(QStringLiteral("&Kind:"), cbMatKind);
  edThicknesses = edit("edThicknesses", QStringLiteral("&Thicknesses served:"),
                       QStringLiteral("Part thicknesses cut from it, e.g. 3/4, 1/2"));

  tbStock = new QTableWidget(0, 3, this);
  tbStock->setObjectName(QStringLiteral("tbStock"));
  tbStock->setTabKeyNavigation(false);  // one Tab stop; the arrow keys move between cells
  tbStock->setAccessibleName(QStringLiteral("Stock sizes"));
  tbStock->setHorizontalHeaderLabels({QStringLiteral("Size (W x L)"), QStringLiteral("Price"),
                                      QStringLiteral("On hand")});
  tbStock->verticalHeader()->setVisible(false);
  tbStock->horizontalHeader()->setSectionResizeMode(kSizeColumn, QHeaderView::Stretch);
  tbStock->setSelectionBehavior(QAbstractItemView::SelectItems);
  tbStock->setSelectionMode(QAbstractItemView::SingleSelection);
  tbStock->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  tbStock->setToolTip(QStringLiteral(
      "Each size the material comes in: width x length (e.g. 48 x 96), the price of one piece "
      "and how many can be had (empty: as many as needed)"));
  tbStock->setMinimumHeight(110);
  auto* stockCaption = new QLabel(QStringLiteral("&Stock sizes:"), this);
  stockCaption->setBuddy(tbStock);
  auto* stockColumn = new QVBoxLayout;
  stockColumn->addWidget(tbStock);
  auto* stockButtons = new QHBoxLayout;
  btnAddStock = new QPushButton(QStringLiteral("Add Size"), this);
  btnAddStock->setObjectName(QStringLiteral("btnAddStock"));
  btnRemoveStock = new QPushButton(QStringLiteral("Remove Size"), this);
  btnRemoveStock->setObjectName(QStringLiteral("btnRemoveStock"));
  stockButtons->addWidget(btnAddStock);
  stockButtons->addWidget(btnRemoveStock);
  stockButtons->addStretch(1);
  stockColumn->addLayout(stockButtons);
  auto* stockHint = new QLabel(
      QStringLiteral("With a price on every size the plan buys the cheapest mix; "
                     "without prices it uses the least wood."),
      this);
  stockHint->setWordWrap(true);
  stockColumn->addWidget(stockHint);
  form->addRow(stockCaption, stockColumn);
  // itemChanged also fires when code fills cells; StockCellChanged ignores those through showing_.
  connect(tbStock, &QTableWidget::itemChanged, this, &MaterialsWindow::StockCellChanged);
  connect(btnAddStock, &QPushButton::clicked, this, &MaterialsWindow::AddStock);
  connect(btnRemoveStock, &QPushButton::clicked, this, &MaterialsWindow::RemoveStock);

  edKerf = edit("edKerf", QStringLiteral("Saw &kerf:"),
                QStringLiteral("The width of the table saw's cut in this material; empty: the shop's blade kerf"));
  edTrim = edit("edTrim", QStringLiteral("Edge t&rim:"),
                QStringLiteral("Cut off every edge of a sheet first; empty for none"));
  chkGrain = new QCheckBox(QStringLiteral("&Grain matters (parts that show may not turn)"), this);
  chkGrain->setObjectName(QStringLiteral("chkGrain"));
  chkGrain->setAccessibleName(QStringLiteral("Grain matters"));
  form->addRow(QString(), chkGrain);
  edPrice = edit("edPrice", QStringLiteral("&Price per foot:"),
                 QStringLiteral("Edge banding's price per foot, e.g. 0.35; empty for none"));
  middle->addWidget(details, 3);

  connect(edMatName, &QLineEdit::editingFinished, this, &MaterialsWindow::NameLeft);
  // activated fires only for the user's choice, not for setCurrentIndex in ShowMaterial.
  connect(cbMatKind, &QComboBox::activated, this, &MaterialsWindow::KindChosen);
  connect(edThicknesses, &QLineEdit::editingFinished, this, &MaterialsWindow::ThicknessesLeft);
  for (QLineEdit* field : {edKerf, edTrim})
    connect(field, &QLineEdit::editingFinished, this, [this, field] { MeasurementLeft(field); });
  // toggled also fires for the setChecked in ShowMaterial; GrainToggled drops that through
  // showing_.
  connect(chkGrain, &QCheckBox::toggled, this, &MaterialsWindow::GrainToggled);
  connect(edPrice, &QLineEdit::editingFinished, this, &MaterialsWindow::PriceLeft);

  auto* turnColumn = new QVBoxLayout;
  auto* turnCaption = new QLabel(QStringLiteral("Parts that may &turn on the sheet:"), this);
  tbTurn = new QTableWidget(0, 2, this);
  tbTurn->setObjectName(QStringLiteral("tbTurn"));
  tbTurn->setTabKeyNavigation(false);  // one Tab stop; the arrow keys move between cells
  tbTurn->setAccessibleName(QStringLiteral("Parts that may turn"));
  tbTurn->setHorizontalHeaderLabels({QStringLiteral("Part"), QStringLiteral("May turn")});
  tbTurn->verticalHeader()->setVisible(false);
  tbTurn->horizontalHeader()->setStretchLastSection(true);
  tbTurn->setEditTriggers(QAbstractItemView::NoEditTriggers);
  turnCaption->setBuddy(tbTurn);
  turnColumn->addWidget(turnCaption);
  turnColumn->addWidget(tbTurn, 1);
  middle->addLayout(turnColumn, 2);
  // Only the check column counts. A choice equal to DefaultMayTurn erases the entry, so mayTurn
  // holds only the parts that differ from the default.
  connect(tbTurn, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (showing_ || item->column() != 1) return;
    const std::string name = tbTurn->item(item->row(), 0)->text().toStdString();
    const bool may = item->checkState() == Qt::Checked;
    if (may == DefaultMayTurn(name))
      edited_.mayTurn.erase(name);
    else
      edited_.mayTurn[name] = may;
    UpdateTitle();
  });
  outer->addLayout(middle, 1);

  // The box edits edited_ through the pointer that Load hands it; its callback only refreshes the
  // title.
  prices_ = new PricesBox(ctx_.dialogs, this);
  prices_->changed = [this] { UpdateTitle(); };
  outer->addWidget(prices_);

  auto* buttons = new QHBoxLayout;
  btnSaveMaterials = new QPushButton(QStringLiteral("&Save"), this);
  btnSaveMaterials->setObjectName(QStringLiteral("btnSaveMaterials"));
  btnCloseMaterials = new QPushButton(QStringLiteral("Close"), this);
  btnCloseMaterials->setObjectName(QStringLiteral("btnCloseMaterials"));
  // With autoDefault off, none of these buttons becomes the dialog's default, so Enter in a field
  // does not press one.
  for (QPushButton* button : {btnAddMaterial, btnRemoveMaterial, btnAddStock, btnRemoveStock,
                              btnSaveMaterials, btnCloseMaterials}) {
    button->setAutoDefault(false);
    button->setAccessibleName(button->text().remove('&'));
  }
  buttons->addStretch(1);
  buttons->addWidget(btnSaveMaterials);
  buttons->addWidget(btnCloseMaterials);
  outer->addLayout(buttons);
  connect(btnSaveMaterials, &QPushButton::clicked, this, [this] { Save(); });
  // Close goes through close(), so closeEvent can ask about unsaved changes.
  connect(btnCloseMaterials, &QPushButton::clicked, this, &QDialog::close);
}

std::string MaterialsWindow::FilePath() const {
  // The project scope uses the project's own file name, and the folder scope the shared
  // kMaterialsFileName.
  const std::string name =
      scope_ == Scope::Project ? ProjectMaterialsFileName(project_) : std::string(kMaterialsFileName);
  return (std::filesystem::path(dataFolder_) / name).string();
}

void MaterialsWindow::Load(Scope scope) {
  scope_ = scope;
  const std::string path = FilePath();
  seen_ = LookAtMaterialsFile(path);  // before reading: a change made meanwhile is caught on Save
  // For the folder, fileExists_ decides whether the file is read or the built-in settings are
  // shown. It also sets the wording of the file label.
  fileExists_ = FileExists(path);
  // The project's materials are what it uses now: its own file over the folder's.
  const LoadedMaterials loaded = scope == Scope::Project ? LoadMaterials(dataFolder_, project_)
                                 : fileExists_           ? LoadMaterialsFile(path)
                                                         : LoadedMaterials{DefaultMaterialSettings(), {}, {}, {}};
  QStringList notes;
  // A damaged file's message comes with a note on what is shown instead, and any warnings follow
  // in the same dialog.
  if (!loaded.message.empty())
    notes << Q(loaded.message) +
                 (scope == Scope::Folder
                      ? QStringLiteral("\nThe built-in materials are shown; saving replaces the damaged file.")
                      : QStringLiteral("\nThe materials shown are without that file's."));
  for (const std::string& warning : loaded.warnings) notes << Q(warning);
  if (!notes.isEmpty()) ctx_.dialogs.Warning(this, QStringLiteral("Materials"), notes.join('\n'));
  edited_ = loaded.settings;
  // saved_ keeps the state as loaded, so later edits can be told apart from it.
  saved_ = edited_;
  ShowShop();
  FillList();
  FillTurnTable();
  // The prices box gets a pointer to edited_ itself, so its edits land in the same settings that
  // Save writes.
  prices_->Edit(&edited_);
  UpdateTitle();
}

void MaterialsWindow::UpdateTitle() {
  const QString path = QDir::toNativeSeparators(Q(FilePath()));
  SetValue(lbFile, (fileExists_ ? QStringLiteral("File: ") : QStringLiteral("Not saved yet: ")) + path);
  setWindowTitle(QStringLiteral("Materials") + (Unsaved() ? QStringLiteral(" *") : QString()));
}

void MaterialsWindow::FillList() {
  // Example: with four materials and the last one selected (3), removing it leaves three, and the
  // clamp selects row 2.
  const int keep = current_;
  {
    // Signals are blocked so that clearing and refilling do not call ShowMaterial with rows that
    // are only passing through.
    const QSignalBlocker quiet(lsMaterials);
    lsMaterials->clear();
    for (const Material& material : edited_.materials) lsMaterials->addItem(Q(material.name));
  }
  const int count = static_cast<int>(edited_.materials.size());
  lsMaterials->setCurrentRow(count == 0 ? -1 : std::clamp(keep, 0, count - 1));
  // setCurrentRow emits only when the row number changes, for example not after removing a middle
  // material. ShowMaterial is therefore called here directly, so the details always match the row.
  ShowMaterial(lsMaterials->currentRow());
}

Material* MaterialsWindow::Current() {
  // The result is null when no row is selected (-1) or the index is past the end.
  if (current_ < 0 || current_ >= static_cast<int>(edited_.materials.size())) return nullptr;
  return &edited_.materials[static_cast<std::size_t>(current_)];
}

void MaterialsWindow::ShowMaterial(int index) {
  current_ = index;
  const Material* material = Current();
  showing_ = true;
  // With no material, every field and the Remove button are disabled; the price field is set
  // separately below.
  for (QWidget* field : std::initializer_list<QWidget*>{edMatName, cbMatKind, edThicknesses, edKerf,
                                                        edTrim, chkGrain, btnRemoveMaterial})
    field->setEnabled(material != nullptr);
  if (material != nullptr) {
    edMatName->setText(Q(material->name));
    cbMatKind->setCurrentIndex(KindIndex(material->kind));
    edThicknesses->setText(ThicknessText(material->thicknesses));
    edKerf->setText(material->kerf ? Q(FormatLength64(*material->kerf)) : QString());
    // The placeholder shows the shop's kerf, which applies when the material has no kerf of its
    // own.
    edKerf->setPlaceholderText(QStringLiteral("the shop's (%1)").arg(Q(FormatLength64(edited_.shop.kerf))));
    edTrim->setText(TapeField(material->trim));
    chkGrain->setChecked(material->grainMatters);
    edPrice->setText(PriceField(material->price));
  } else {
    for (QLineEdit* field : {edMatName, edThicknesses, edKerf, edTrim, edPrice}) field->clear();
  }
  // The price field applies only to edge banding.
  const bool banding = material != nullptr && material->kind == StockKind::Banding;
  edPrice->setEnabled(banding);
  showing_ = false;
  // FillStockTable raises and lowers showing_ itself, so it runs after the flag is lowered here.
  FillStockTable();
}

void MaterialsWindow::FillStockTable() {
  const Material* material = Current();
  // Edge banding has no stock sizes, so its table is emptied and disabled.
  const bool cut = material != nullptr && material->kind != StockKind::Banding;
  showing_ = true;
  tbStock->setRowCount(cut ? static_cast<int>(material->stocks.size()) : 0);
  if (cut) {
    for (std::size_t i = 0; i < material->stocks.size(); ++i) {
      const Stock& stock = material->stocks[i];
      const int row = static_cast<int>(i);
      tbStock->setItem(row, kSizeColumn, new QTableWidgetItem(StockSizeText(stock)));
      tbStock->setItem(row, kPriceColumn, new QTableWidgetItem(PriceField(stock.price)));
      tbStock->setItem(row, kOnHandColumn, new QTableWidgetItem(OnHandField(stock.onHand)));
    }
  }
  for (QWidget* widget : std::initializer_list<QWidget*>{tbStock, btnAddStock})
    widget->setEnabled(cut);
  // Remove stays disabled while only one size is left, so every cut material keeps at least one
  // size.
  btnRemoveStock->setEnabled(cut && material->stocks.size() > 1);
  showing_ = false;
}

void MaterialsWindow::StockCellChanged(QTableWidgetItem* item) {
  Material* material = Current();
  // Cells filled by code and rows beyond the material's sizes are ignored.
  if (showing_ || material == nullptr) return;
  const auto row = static_cast<std::size_t>(item->row());
  if (row >= material->stocks.size()) return;
  Stock& stock = material->stocks[row];
  const QString typed = item->text().trimmed();
  QString message;
  switch (item->column()) {
    case kSizeColumn:
      // A valid size replaces both sides; a size typed longer side first is stored turned, and the
      // user is told why.
      if (const auto size = ReadStockSize(typed)) {
        stock.length = size->length;
        stock.width = size->width;
        if (size->turned)
          message = QStringLiteral("%1 is stored as %2: %3 long (along the grain) and %4 wide. "
                                   "A stock size's length is its longer side.")
                        .arg(typed, StockSizeText(stock), Q(FormatLength64(stock.length)), Q(FormatLength64(stock.width)));
      } else {
        message = QStringLiteral("Invalid stock size %1\nType the width and the length as on a "
                                 "tape, for example 48 x 96 or 49 x 97 1/2.")
                      .arg(typed);
      }
      break;
    case kPriceColumn:
      if (typed.isEmpty()) {
        stock.price.reset();
      } else if (const auto price = ParsePrice(typed.toStdString())) {
        stock.price = *price;
      } else {
        message = InvalidPrice(typed);
      }
      break;
    case kOnHandColumn: {
      bool ok = typed.isEmpty();
      // An empty cell stores -1 (as many as needed). Typed text must be a whole number from -1 to
      // kMaxOnHand, so typing -1 is the same as leaving the cell empty, and text such as "abc"
      // fails toInt.
      const int count = typed.isEmpty() ? -1 : typed.toInt(&ok);
      if (ok && count >= -1 && count <= kMaxOnHand) {
        stock.onHand = count;
      } else {
        message = QStringLiteral("Invalid count on hand %1\nType a whole number of pieces, or "
                                 "leave it empty for as many as needed.")
                      .arg(typed);
      }
      break;
    }
  }
  // The cell shows what is stored: the size turned, the price with its cents, or what it was.
  showing_ = true;
  item->setText(item->column() == kSizeColumn    ? StockSizeText(stock)
                : item->column() == kPriceColumn ? PriceField(stock.price)
                                                 : OnHandField(stock.onHand));
  showing_ = false;
  // The message comes only after the cell has been rewritten, with showing_ lowered again.
  if (!message.isEmpty()) ctx_.dialogs.Message(this, message);
  UpdateTitle();
}

void MaterialsWindow::AddStock() {
  Material* material = Current();
  if (material == nullptr || material->kind == StockKind::Banding) return;
  // A new size copies the last size, price included, with its count reset to as many as needed. A
  // material with no sizes gets a 48 x 96 size with no price.
  Stock stock = material->stocks.empty() ? Stock{96 * kPerInch64, 48 * kPerInch64, std::nullopt, -1} : material->stocks.back();
  stock.onHand = -1;
  material->stocks.push_back(stock);
  FillStockTable();
  const int row = tbStock->rowCount() - 1;
  tbStock->setCurrentCell(row, kSizeColumn);
  tbStock->setFocus(Qt::OtherFocusReason);
  UpdateTitle();
}

void MaterialsWindow::RemoveStock() {
  Material* material = Current();
  const int row = tbStock->currentRow();
  // Nothing is removed without a selected row, or when it would leave the material without a size.
  if (material == nullptr || row < 0 || material->stocks.size() <= 1) return;
  material->stocks.erase(material->stocks.begin() + row);
  FillStockTable();
  // The row that took the removed row's place is selected, or the new last row.
  tbStock->setCurrentCell(std::min(row, tbStock->rowCount() - 1), kSizeColumn);
  UpdateTitle();
}

void MaterialsWindow::FillTurnTable() {
  // Rows list the project's parts, then any part with a rule that is not among them, so such rules
  // stay visible and can still be changed.
  std::vector<std::string> names = partNames_;
  for (const auto& [name, may] : edited_.mayTurn)
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  showing_ = true;
  tbTurn->setRowCount(static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto* name = new QTableWidgetItem(Q(names[i]));
    // Part names cannot be edited, and with no edit triggers the second column changes only
    // through its check box.
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const auto rule = edited_.mayTurn.find(names[i]);
    const bool may = rule != edited_.mayTurn.end() ? rule->second : DefaultMayTurn(names[i]);
    auto* check = new QTableWidgetItem(may ? QStringLiteral("may turn") : QStringLiteral("keeps the grain"));
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    check->setCheckState(may ? Qt::Checked : Qt::Unchecked);
    tbTurn->setItem(static_cast<int>(i), 0, name);
    tbTurn->setItem(static_cast<int>(i), 1, check);
  }
  tbTurn->resizeColumnToContents(0);
  showing_ = false;
}

// The message comes first; then the stored value is put back and focus returns, so the user can
// try again.
void MaterialsWindow::Invalid(QLineEdit* field, const QString& message, const QString& fallback) {
  ctx_.dialogs.Message(this, message);
  field->setText(fallback);
  field->setFocus(Qt::OtherFocusReason);
}

void MaterialsWindow::NameLeft() {
  Material* material = Current();
  if (showing_ || material == nullptr) return;
  const QString name = edMatName->text().trimmed();
  if (name.isEmpty()) {
    Invalid(edMatName, QStringLiteral("A material needs a name."), Q(material->name));
    return;
  }
  // The material being edited is skipped, so retyping its own name in another case is allowed.
  for (std::size_t i = 0; i < edited_.materials.size(); ++i) {
    if (static_cast<int>(i) != current_ && SameName(edited_.materials[i].name, name.toStdString())) {
      Invalid(edMatName,
              QStringLiteral("Another material is named %1; each material needs a name of its own.")
                  .arg(Q(edited_.materials[i].name)),
              Q(material->name));
      return;
    }
  }
  material->name = name.toStdString();
  edMatName->setText(name);
  // Only the list item's text changes; refilling the list is not needed, and the selection stays.
  lsMaterials->item(current_)->setText(name);
  UpdateTitle();
}

void MaterialsWindow::KindChosen(int index) {
  Material* material = Current();
  if (showing_ || material == nullptr) return;
  material->kind = KindOf(index);
  // Turning a material into a cut kind drops the banding price and makes sure it has one size.
  // Turning it into banding keeps its sizes in the data, but the table hides them.
  if (material->kind != StockKind::Banding) {
    material->price.reset();
    if (material->stocks.empty()) material->stocks.push_back({96 * kPerInch64, 48 * kPerInch64, std::nullopt, -1});
  }
  // Redrawing makes the price field and the stock table follow the new kind.
  ShowMaterial(current_);
  UpdateTitle();
}

void MaterialsWindow::ThicknessesLeft() {
  Material* material = Current();
  if (showing_ || material == nullptr) return;
  std::vector<Length64> thicknesses;
  // The first bad item stops the loop and puts the stored list back, so a partial list is never
  // kept. An empty field gives an empty list.
  for (const QString& item : edThicknesses->text().split(',', Qt::SkipEmptyParts)) {
    const QString typed = item.trimmed();
    if (typed.isEmpty()) continue;
    const std::optional<Length64> value = TypedLength(typed);
    if (!value) {
      Invalid(edThicknesses, Q(InvalidMeasurementText(typed.toStdString())),
              ThicknessText(material->thicknesses));
      return;
    }
    if (*value <= 0 || *value > kMostThickness) {
      Invalid(edThicknesses,
              QStringLiteral("A thickness must be more than 0 and at most 2 inches, not %1.").arg(typed),
              ThicknessText(material->thicknesses));
      return;
    }
    thicknesses.push_back(*value);
  }
  material->thicknesses = thicknesses;
  edThicknesses->setText(ThicknessText(thicknesses));
  UpdateTitle();
}

void MaterialsWindow::MeasurementLeft(QLineEdit* field) {
  Material* material = Current();
  if (showing_ || material == nullptr) return;
  const QString typed = field->text();
  // The fallback is the stored value, written the way the field shows it.
  const QString fallback = field == edKerf ? (material->kerf ? Q(FormatLength64(*material->kerf)) : QString())
                                           : TapeField(material->trim);
  const bool empty = typed.trimmed().isEmpty();
  // Empty counts as 0: for the kerf it clears the material's own value so the shop's applies, and
  // for the trim it means none.
  const std::optional<Length64> value = empty ? Length64{0} : TypedLength(typed);
  if (!value) {
    Invalid(field, Q(InvalidMeasurementText(typed.toStdString())), fallback);
    return;
  }
  if (field == edKerf) {
    if (*value > kMaxKerf) {
      Invalid(field, QStringLiteral("A saw kerf of %1 is more than any blade cuts.").arg(typed.trimmed()),
              fallback);
      return;
    }
    material->kerf = empty ? std::nullopt : std::optional<Length64>(*value);
    field->setText(empty ? QString() : Q(FormatLength64(*value)));
  } else {
    for (const Stock& stock : material->stocks) {
      // The trim comes off both edges, so it must leave width on every size. For example, on a
      // width of 48 a trim of 24 gives 48 >= 48 and is rejected.
      if (2 * *value >= stock.width) {
        Invalid(field, QStringLiteral("An edge trim of %1 leaves nothing of a %2 sheet.")
                           .arg(typed.trimmed(), StockSizeText(stock)),
                fallback);
        return;
      }
    }
    material->trim = *value;
    field->setText(TapeField(material->trim));
  }
  UpdateTitle();
}

void MaterialsWindow::GrainToggled(bool on) {
  Material* material = Current();
  if (showing_ || material == nullptr) return;
  material->grainMatters = on;
  UpdateTitle();
}

void MaterialsWindow::PriceLeft() {
  Material* material = Current();
  if (showing_ || material == nullptr) return;
  const QString typed = edPrice->text().trimmed();
  if (typed.isEmpty()) {
    material->price.reset();
  } else if (const auto price = ParsePrice(typed.toStdString())) {
    material->price = *price;
  } else {
    Invalid(edPrice, InvalidPrice(typed), PriceField(material->price));
    return;
  }
  edPrice->setText(PriceField(material->price));
  UpdateTitle();
}

void MaterialsWindow::AddMaterial() {
  Material material;
  // A name no other material has: "New material", else "New material 2", ...
  material.name = "New material";
  // Each pass tests the current name, then tries the next number. With "New material" and "New
  // material 2" taken, the loop ends on "New material 3".
  for (int n = 2;; ++n) {
    const bool taken = std::any_of(edited_.materials.begin(), edited_.materials.end(),
                                   [&](const Material& m) { return SameName(m.name, material.name); });
    if (!taken) break;
    material.name = "New material " + std::to_string(n);
  }
  material.thicknesses = {48};
  material.stocks = {{96 * kPerInch64, 48 * kPerInch64, std::nullopt, -1}};
  edited_.materials.push_back(material);
  // current_ is set before FillList, so its kept row becomes the new material.
  current_ = static_cast<int>(edited_.materials.size()) - 1;
  FillList();
  edMatName->setFocus(Qt::OtherFocusReason);
  edMatName->selectAll();
  UpdateTitle();
}

void MaterialsWindow::RemoveMaterial() {
  if (Current() == nullptr) return;
  // FillList clamps current_, so removing the last material selects the new last one, and removing
  // the only one leaves -1.
  edited_.materials.erase(edited_.materials.begin() + current_);
  FillList();
  UpdateTitle();
}

bool MaterialsWindow::Save() {
  const std::string path = FilePath();
  try {
    // seen_ is replaced only when the save succeeds; SaveMaterials compares it against the file to
    // find a change made outside.
    seen_ = SaveMaterials(path, edited_, seen_);
  } catch (const FileChangedError& error) {
    // Nothing was written; the window keeps the edits unless a reload replaces them.
    if (AskReloadChangedFile(ctx_.dialogs, this, error)) Load(scope_);
    return false;
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(this, QStringLiteral("Materials"),
                         QStringLiteral("The materials could not be saved.\n%1\n%2")
                             .arg(QDir::toNativeSeparators(Q(error.path())), Q(error.reason())));
    return false;
  }
  saved_ = edited_;
  fileExists_ = true;
  // This records that this window has saved at least once.
  savedAny_ = true;
  UpdateTitle();
  return true;
}

bool MaterialsWindow::SettleUnsaved() {
  // The field being edited runs its rule before the question.
  if (QWidget* focused = focusWidget()) {
    // Emitting editingFinished flushes a half-typed entry into edited_, or rejects it, before the
    // unsaved state is checked.
    if (auto* field = qobject_cast<QLineEdit*>(focused)) emit field->editingFinished();
  }
  if (!Unsaved()) return true;
  const Answer answer = ctx_.dialogs.Question(
      this, QStringLiteral("Materials"),
      QStringLiteral("Save the changes to the materials?\n") +
          QDir::toNativeSeparators(Q(FilePath())),
      {{QStringLiteral("Save"), Answer::Yes},
       {QStringLiteral("Discard"), Answer::No},
       {QStringLiteral("Cancel"), Answer::Cancel}},
      Answer::Yes);
  // Save returns the result of the save, so a failed save keeps the window and its scope as they
  // are; Discard proceeds; Cancel returns false.
  if (answer == Answer::Yes) return Save();
  return answer == Answer::No;
}

void MaterialsWindow::closeEvent(QCloseEvent* event) {
  // The close is ignored when the user cancels or the save fails.
  if (SettleUnsaved())
    event->accept();
  else
    event->ignore();
}

// Escape and other rejects go through close(), so they pass through closeEvent's question instead
// of leaving with unsaved edits.
void MaterialsWindow::reject() { close(); }

}  // namespace bw::sheets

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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "app_context.h"
#include "dialogs.h"
#include "record_file.h"
#include "shell.h"
#include "sheet_texts.h"
#include "tape.h"

namespace bw::sheets {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A label showing a value: the value is also its accessible description, so it is read out
// with the label's name.
void SetValue(QLabel* label, const QString& value) {
  label->setText(value);
  label->setAccessibleDescription(value);
}


const QStringList kKindCaptions{QStringLiteral("Sheet goods"), QStringLiteral("Boards"),
                                QStringLiteral("Edge banding")};

int KindIndex(StockKind kind) {
  switch (kind) {
    case StockKind::Board: return 1;
    case StockKind::Banding: return 2;
    default: return 0;
  }
}

StockKind KindOf(int index) {
  return index == 1 ? StockKind::Board : index == 2 ? StockKind::Banding : StockKind::SheetGoods;
}

// A length in a field: the tape text, empty for 0 (as the cabinet window shows it).
QString TapeField(Length64 length) { return length == 0 ? QString() : Q(Tape(length)); }

QString ThicknessText(const std::vector<Length64>& thicknesses) {
  QStringList items;
  for (Length64 thickness : thicknesses) items << Q(Tape(thickness));
  return items.join(QStringLiteral(", "));
}

QString PriceText(const std::optional<double>& price) {
  return price ? QString::number(*price, 'g', QLocale::FloatingPointShortest) : QString();
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

MaterialsWindow::MaterialsWindow(AppContext& ctx, std::string dataFolder, std::string project,
                                 std::vector<std::string> partNames, QWidget* parent)
    : QDialog(parent), ctx_(ctx), dataFolder_(std::move(dataFolder)),
      project_(std::move(project)), partNames_(std::move(partNames)) {
  setObjectName(QStringLiteral("MaterialsWindow"));
  BuildLayout();
  resize(820, 560);
  const bool projectFile =
      FileExists((std::filesystem::path(dataFolder_) / ProjectMaterialsFileName(project_)).string());
  scope_ = projectFile ? Scope::Project : Scope::Folder;
  (projectFile ? rbProject : rbFolder)->setChecked(true);
  Load(scope_);
}

void MaterialsWindow::BuildLayout() {
  auto* outer = new QVBoxLayout(this);

  auto* scopeBox = new QGroupBox(QStringLiteral("These materials are for"), this);
  auto* scopeLayout = new QVBoxLayout(scopeBox);
  rbProject = new QRadioButton(QStringLiteral("This project only (") + Q(project_) + ")", scopeBox);
  rbProject->setObjectName(QStringLiteral("rbProject"));
  rbFolder = new QRadioButton(QStringLiteral("Every project in the data folder"), scopeBox);
  rbFolder->setObjectName(QStringLiteral("rbFolder"));
  scopeGroup_ = new QButtonGroup(this);
  scopeGroup_->addButton(rbProject, 0);
  scopeGroup_->addButton(rbFolder, 1);
  lbFile = new QLabel(scopeBox);
  lbFile->setObjectName(QStringLiteral("lbFile"));
  lbFile->setAccessibleName(QStringLiteral("Materials file"));
  lbFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  scopeLayout->addWidget(rbProject);
  scopeLayout->addWidget(rbFolder);
  scopeLayout->addWidget(lbFile);
  outer->addWidget(scopeBox);
  connect(scopeGroup_, &QButtonGroup::idClicked, this, [this](int id) {
    const Scope wanted = id == 0 ? Scope::Project : Scope::Folder;
    if (wanted == scope_) return;
    if (!SettleUnsaved()) {
      (scope_ == Scope::Project ? rbProject : rbFolder)->setChecked(true);
      return;
    }
    Load(wanted);
  });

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
  connect(lsMaterials, &QListWidget::currentRowChanged, this, &MaterialsWindow::ShowMaterial);
  connect(btnAddMaterial, &QPushButton::clicked, this, &MaterialsWindow::AddMaterial);
  connect(btnRemoveMaterial, &QPushButton::clicked, this, &MaterialsWindow::RemoveMaterial);

  auto* details = new QGroupBox(QStringLiteral("Material"), this);
  auto* form = new QFormLayout(details);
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
  edStockLength = edit("edStockLength", QStringLiteral("Stock &length:"),
                       QStringLiteral("Along the grain, e.g. 96"));
  edStockWidth = edit("edStockWidth", QStringLiteral("Stock &width:"), QStringLiteral("e.g. 48"));
  edKerf = edit("edKerf", QStringLiteral("Saw &kerf:"), QStringLiteral("The width of the saw cut, e.g. 1/8"));
  edTrim = edit("edTrim", QStringLiteral("Edge t&rim:"),
                QStringLiteral("Cut off every edge of a sheet first; empty for none"));
  chkGrain = new QCheckBox(QStringLiteral("&Grain matters (parts that show may not turn)"), this);
  chkGrain->setObjectName(QStringLiteral("chkGrain"));
  form->addRow(QString(), chkGrain);
  edPrice = edit("edPrice", QStringLiteral("&Price:"),
                 QStringLiteral("Per sheet, per board, or per foot of banding; empty for none"));
  middle->addWidget(details, 2);

  connect(edMatName, &QLineEdit::editingFinished, this, &MaterialsWindow::NameLeft);
  connect(cbMatKind, &QComboBox::activated, this, &MaterialsWindow::KindChosen);
  connect(edThicknesses, &QLineEdit::editingFinished, this, &MaterialsWindow::ThicknessesLeft);
  for (QLineEdit* field : {edStockLength, edStockWidth, edKerf, edTrim})
    connect(field, &QLineEdit::editingFinished, this, [this, field] { MeasurementLeft(field); });
  connect(chkGrain, &QCheckBox::toggled, this, &MaterialsWindow::GrainToggled);
  connect(edPrice, &QLineEdit::editingFinished, this, &MaterialsWindow::PriceLeft);

  auto* turnColumn = new QVBoxLayout;
  auto* turnCaption = new QLabel(QStringLiteral("Parts that may &turn on the sheet:"), this);
  tbTurn = new QTableWidget(0, 2, this);
  tbTurn->setObjectName(QStringLiteral("tbTurn"));
  tbTurn->setAccessibleName(QStringLiteral("Parts that may turn"));
  tbTurn->setHorizontalHeaderLabels({QStringLiteral("Part"), QStringLiteral("May turn")});
  tbTurn->verticalHeader()->setVisible(false);
  tbTurn->horizontalHeader()->setStretchLastSection(true);
  tbTurn->setEditTriggers(QAbstractItemView::NoEditTriggers);
  turnCaption->setBuddy(tbTurn);
  turnColumn->addWidget(turnCaption);
  turnColumn->addWidget(tbTurn, 1);
  middle->addLayout(turnColumn, 2);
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

  auto* buttons = new QHBoxLayout;
  btnSaveMaterials = new QPushButton(QStringLiteral("&Save"), this);
  btnSaveMaterials->setObjectName(QStringLiteral("btnSaveMaterials"));
  btnCloseMaterials = new QPushButton(QStringLiteral("Close"), this);
  btnCloseMaterials->setObjectName(QStringLiteral("btnCloseMaterials"));
  for (QPushButton* button : {btnAddMaterial, btnRemoveMaterial, btnSaveMaterials, btnCloseMaterials})
    button->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(btnSaveMaterials);
  buttons->addWidget(btnCloseMaterials);
  outer->addLayout(buttons);
  connect(btnSaveMaterials, &QPushButton::clicked, this, [this] { Save(); });
  connect(btnCloseMaterials, &QPushButton::clicked, this, &QDialog::close);
}

std::string MaterialsWindow::FilePath() const {
  const std::string name =
      scope_ == Scope::Project ? ProjectMaterialsFileName(project_) : std::string(kMaterialsFileName);
  return (std::filesystem::path(dataFolder_) / name).string();
}

void MaterialsWindow::Load(Scope scope) {
  scope_ = scope;
  const std::string path = FilePath();
  fileExists_ = FileExists(path);
  if (fileExists_) {
    const LoadedMaterials loaded = LoadMaterialsFile(path);
    if (!loaded.message.empty())
      ctx_.dialogs.Warning(this, QStringLiteral("Materials"),
                           Q(loaded.message) +
                               QStringLiteral("\nThe built-in materials are shown; saving "
                                              "replaces the damaged file."));
    edited_ = loaded.settings;
  } else if (scope == Scope::Project) {
    // A project's own file starts as a copy of what the project uses now.
    edited_ = LoadMaterials(dataFolder_, project_).settings;
  } else {
    edited_ = DefaultMaterialSettings();
  }
  saved_ = edited_;
  FillList();
  FillTurnTable();
  UpdateTitle();
}

void MaterialsWindow::UpdateTitle() {
  const QString path = QDir::toNativeSeparators(Q(FilePath()));
  SetValue(lbFile, (fileExists_ ? QStringLiteral("File: ") : QStringLiteral("Not saved yet: ")) + path);
  setWindowTitle(QStringLiteral("Materials") + (Unsaved() ? QStringLiteral(" *") : QString()));
}

void MaterialsWindow::FillList() {
  const int keep = current_;
  {
    const QSignalBlocker quiet(lsMaterials);
    lsMaterials->clear();
    for (const Material& material : edited_.materials) lsMaterials->addItem(Q(material.name));
  }
  const int count = static_cast<int>(edited_.materials.size());
  lsMaterials->setCurrentRow(count == 0 ? -1 : std::clamp(keep, 0, count - 1));
  ShowMaterial(lsMaterials->currentRow());
}

Material* MaterialsWindow::Current() {
  if (current_ < 0 || current_ >= static_cast<int>(edited_.materials.size())) return nullptr;
  return &edited_.materials[static_cast<std::size_t>(current_)];
}

void MaterialsWindow::ShowMaterial(int index) {
  current_ = index;
  const Material* material = Current();
  showing_ = true;
  for (QWidget* field : std::initializer_list<QWidget*>{edMatName, cbMatKind, edThicknesses,
                                                        edStockLength, edStockWidth, edKerf, edTrim,
                                                        chkGrain, edPrice, btnRemoveMaterial})
    field->setEnabled(material != nullptr);
  if (material != nullptr) {
    edMatName->setText(Q(material->name));
    cbMatKind->setCurrentIndex(KindIndex(material->kind));
    edThicknesses->setText(ThicknessText(material->thicknesses));
    const StockSize stock = material->stocks.empty() ? StockSize{} : material->stocks.front();
    edStockLength->setText(TapeField(stock.length));
    edStockWidth->setText(TapeField(stock.width));
    edKerf->setText(TapeField(material->kerf));
    edTrim->setText(TapeField(material->trim));
    chkGrain->setChecked(material->grainMatters);
    edPrice->setText(PriceText(material->price));
  } else {
    for (QLineEdit* field : {edMatName, edThicknesses, edStockLength, edStockWidth, edKerf, edTrim, edPrice})
      field->clear();
  }
  showing_ = false;
}

void MaterialsWindow::FillTurnTable() {
  std::vector<std::string> names = partNames_;
  for (const auto& [name, may] : edited_.mayTurn)
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  showing_ = true;
  tbTurn->setRowCount(static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto* name = new QTableWidgetItem(Q(names[i]));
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
  material->name = name.toStdString();
  edMatName->setText(name);
  lsMaterials->item(current_)->setText(name);
  UpdateTitle();
}

void MaterialsWindow::KindChosen(int index) {
  Material* material = Current();
  if (showing_ || material == nullptr) return;
  material->kind = KindOf(index);
  UpdateTitle();
}

void MaterialsWindow::ThicknessesLeft() {
  Material* material = Current();
  if (showing_ || material == nullptr) return;
  std::vector<Length64> thicknesses;
  QStringList shown;
  for (const QString& item : edThicknesses->text().split(',', Qt::SkipEmptyParts)) {
    const QString typed = item.trimmed();
    if (typed.isEmpty()) continue;
    const TapeCheck check = EditTape(typed.toStdString());
    const std::optional<Length64> value =
        check.rejected ? std::nullopt : ParseLength64(check.text);
    if (!value || *value <= 0) {
      Invalid(edThicknesses, QString::fromStdString(InvalidMeasurementText(typed.toStdString())),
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
  if (material->stocks.empty()) material->stocks.push_back({});
  StockSize& stock = material->stocks.front();
  Length64& stored = field == edStockLength ? stock.length
                     : field == edStockWidth ? stock.width
                     : field == edKerf       ? material->kerf
                                             : material->trim;
  const QString typed = field->text();
  const TapeCheck check = EditTape(typed.toStdString());
  std::optional<Length64> value;
  if (!check.rejected) value = typed.trimmed().isEmpty() ? Length64{0} : ParseLength64(check.text);
  if (!value) {
    Invalid(field, QString::fromStdString(InvalidMeasurementText(typed.toStdString())),
            TapeField(stored));
    return;
  }
  if (*value == 0 && (field == edStockLength || field == edStockWidth)) {
    Invalid(field, QStringLiteral("A stock size needs a length and a width."), TapeField(stored));
    return;
  }
  stored = *value;
  field->setText(TapeField(stored));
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
  } else {
    bool ok = false;
    const double value = QLocale::c().toDouble(typed, &ok);
    if (!ok || value < 0) {
      Invalid(edPrice, QStringLiteral("Invalid price ") + typed, PriceText(material->price));
      return;
    }
    material->price = value;
  }
  UpdateTitle();
}

void MaterialsWindow::AddMaterial() {
  Material material;
  material.name = "New material";
  material.thicknesses = {48};
  material.stocks = {{96 * kPerInch, 48 * kPerInch}};
  edited_.materials.push_back(material);
  current_ = static_cast<int>(edited_.materials.size()) - 1;
  FillList();
  edMatName->setFocus(Qt::OtherFocusReason);
  edMatName->selectAll();
  UpdateTitle();
}

void MaterialsWindow::RemoveMaterial() {
  if (Current() == nullptr) return;
  edited_.materials.erase(edited_.materials.begin() + current_);
  FillList();
  UpdateTitle();
}

bool MaterialsWindow::Save() {
  const std::string path = FilePath();
  try {
    SaveMaterials(path, edited_);
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(this, QStringLiteral("Materials"),
                         QStringLiteral("The materials could not be saved.\n%1\n%2")
                             .arg(QDir::toNativeSeparators(Q(error.path())), Q(error.reason())));
    return false;
  }
  saved_ = edited_;
  fileExists_ = true;
  savedAny_ = true;
  UpdateTitle();
  return true;
}

bool MaterialsWindow::SettleUnsaved() {
  // The field being edited runs its rule before the question.
  if (QWidget* focused = focusWidget()) {
    if (auto* field = qobject_cast<QLineEdit*>(focused)) emit field->editingFinished();
  }
  if (!Unsaved()) return true;
  const int answer = ctx_.dialogs.Question(
      this, QStringLiteral("Materials"),
      QStringLiteral("Save the changes to the materials?\n") +
          QDir::toNativeSeparators(Q(FilePath())),
      {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")}, 0);
  if (answer == 0) return Save();
  return answer == 1;
}

void MaterialsWindow::closeEvent(QCloseEvent* event) {
  if (SettleUnsaved())
    event->accept();
  else
    event->ignore();
}

void MaterialsWindow::reject() { close(); }

}  // namespace bw::sheets

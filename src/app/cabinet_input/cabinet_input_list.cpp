// Maintenance of the project's cabinet list (new, rename, delete, defaults) and the project
// cut-list report.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <filesystem>
#include <optional>

#include "app_context.h"
#include "cabinet/cabinet_extras.h"
#include "cabinet/cabinet_factory.h"
#include "cabinet/part_checks.h"
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "file_changed_prompt.h"
#include "files/file_error.h"
#include "project/app_state.h"
#include "project/project_files.h"
#include "project/record_checks.h"
#include "project/record_file.h"
#include "project/reports.h"
#include "shell.h"
#include "text/visible_text.h"
#include "window_common.h"
#include "window_opener.h"

namespace bw {

// Callers read the entered name from st_.COM_NEWCABNAME after a true result.
bool Tfm_Input::RunNameDialog() {
  return ctx_.windowOpener.OpenCabinetName(this);
}

// Compared without regard to case against the names LoadCabinets last put in cabinets_, so Sink
// and SINK count as one name.
bool Tfm_Input::NameInList(const std::string& name) const {
  const QString wanted = QString::fromStdString(name);
  for (const SelectorEntry& entry : cabinets_)
    if (entry.name.compare(wanted, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A record not in the list selects the first entry, or nothing (index -1) when the list is empty.
// setCurrentIndex does not emit activated, so ddCabinetsSelect does not run.
void Tfm_Input::SelectRecord(std::int32_t record) {
  for (std::size_t i = 0; i < cabinets_.size(); ++i) {
    if (cabinets_[i].record == record) {
      ddCabinets->setCurrentIndex(static_cast<int>(i));
      return;
    }
  }
  ddCabinets->setCurrentIndex(cabinets_.empty() ? -1 : 0);
}

void Tfm_Input::CreateCabinet() {
  ShowRecord(WriteNewCabinet());
}

std::int32_t Tfm_Input::WriteNewCabinet() {
  // A new cabinet starts without drawer or tall-unit settings, whatever an old entry of its
  // name in the settings file holds.
  const std::string name = CutToBytes(st_.COM_NEWCABNAME, kCabinetNameCapacity);
  extrasPage_->Drop(name,
                    "The old drawer and tall-unit settings named \"" +
                        QString::fromStdString(name) +
                        "\" could not be cleared; page 6 shows them for the new cabinet.",
                    stepLog_);
  // Written after the last record, so the new cabinet gets the next record number.
  std::int32_t record = 0;
  WriteProject([this, &record] {
    // Count() is one past the last record: with records 0 to 4 stored, the new cabinet is written
    // as record 5 and becomes the current one.
    record = st_.PRJFILE.Count();
    st_.PRJFILE.Seek(record);
    st_.COM_CABPTR = static_cast<std::int16_t>(record);
    // The record is built from the project defaults and the new name.
    st_.PRJDATA = BuildBaseCabinet(st_.DEFDATA, st_.COM_NEWCABNAME);
    PrjWrite(st_);
  });
  return record;
}

void Tfm_Input::ShowRecord(std::int32_t record) {
  // The list is reloaded first so a new or renamed entry is in it to be selected.
  LoadCabinets();
  SelectRecord(record);
  ShowCabinet();
}

void Tfm_Input::WriteProject(const std::function<void()>& write) {
  // With a step log open, the write goes through LoggedChange with that log; without one it runs
  // as is.
  if (stepLog_ != nullptr)
    LoggedChange(st_.PRJFILE, *stepLog_, write);
  else
    write();
}

bool Tfm_Input::ChangeProjectFile(const std::function<void()>& change,
                                  const std::function<void()>& whenRefused) {
  // Snapshot of the shown record and its number, put back only on FileChangedError; any other
  // exception leaves this function without them being restored.
  const PRJ738 shown = st_.PRJDATA;
  const std::int16_t shownRecord = st_.COM_CABPTR;
  try {
    change();
    return true;
  } catch (const FileChangedError& error) {
    // Nothing was written; the window goes on showing what it showed.
    st_.PRJDATA = shown;
    st_.COM_CABPTR = shownRecord;
    // whenRefused undoes side work done before the change, such as a copied settings entry, before
    // the user is asked to reload.
    if (whenRefused) whenRefused();
    if (AskReloadChangedFile(ctx_.dialogs, this, error)) ReloadKeepingCabinet();
    return false;
  }
}

bool Tfm_Input::SettlePendingEdits(const QString& doing) {
  // Nothing pending: the caller goes on without a question.
  if (!pending_) return true;
  LeaveField(Focus1);  // the field being edited runs its rule first
  const Answer answer = ctx_.dialogs.Question(
      this, "Pending Changes",
      "Apply the changes to " + ddCabinets->currentText() + " before " + doing + "?",
      {{"Apply", Answer::Yes}, {"Discard", Answer::No}, {"Cancel", Answer::Cancel}}, Answer::Yes);
  if (answer == Answer::Yes) {
    btnSaveChangesClick();
    return !pending_;  // Apply went back to the fields: nothing else happens
  }
  if (answer == Answer::No) {
    btnIgnoreChangesClick();
    return !pending_;
  }
  // Any other answer returns false, so the caller stops.
  return false;
}

// Collects every damaged field of the project defaults and of each record, numbering records from
// one in the text: records[0] is Record 1. Warns and returns true when anything is found; returns
// false, without a message, when nothing is.
bool Tfm_Input::RefuseDamagedProject(const std::vector<PRJ738>& records) {
  QStringList lines;
  for (const FieldDamage& field : FindDamage(st_.DEFDATA))
    lines << "Project defaults: " + QString::fromStdString(DescribeDamage(field));
  for (std::size_t i = 0; i < records.size(); ++i) {
    for (const FieldDamage& field : FindDamage(records[i]))
      lines << QString("Record %1, cabinet \"%2\": %3")
                   .arg(i + 1)
                   .arg(QString::fromStdString(TrimBlanksAndControls(records[i].CABINET)),
                        QString::fromStdString(DescribeDamage(field)));
  }
  if (lines.isEmpty()) return false;
  ctx_.dialogs.Warning(
      this, "Print Project Cut List",
      "The cut lists were not written: these stored values are damaged.\n" + lines.join('\n'));
  return true;
}

void Tfm_Input::btnCabNewClick() {
  if (!SettlePendingEdits("creating a new cabinet")) return;
  st_.COM_CABMAINT = "New Cabinet";
  // The limit is checked before the name is asked for, so the dialog never opens for a full
  // project.
  if (st_.PRJFILE.Count() >= kMaxCabinets) {
    ctx_.dialogs.Warning(this, "Too Many Cabinets",
                         QString("A project can hold at most %1 cabinets.\n"
                                 "Delete a cabinet before you create a new one.")
                             .arg(kMaxCabinets));
    return;
  }
  if (!RunNameDialog()) {
    CusErr(ctx_.dialogs, this, 9207);
    return;
  }
  // Compared as it will be stored: a pasted name is cut to its first 30 bytes.
  if (NameInList(CutToBytes(st_.COM_NEWCABNAME, kCabinetNameCapacity))) {
    CusErr(ctx_.dialogs, this, 9203);
    return;
  }
  // The shown name is cut first, so the step's caption matches the stored name.
  const QString name =
      QString::fromStdString(VisibleText(CutToBytes(st_.COM_NEWCABNAME, kCabinetNameCapacity)));
  RecordStep("New Cabinet \"" + name + "\"", [this] {
    std::int32_t record = -1;
    // Refused by a changed file: nothing is shown, and ChangeProjectFile has already restored the
    // window's record.
    if (!ChangeProjectFile([this, &record] { record = WriteNewCabinet(); })) return;
    ShowRecord(record);
    // A new cabinet starts with no notes and the notes caption hidden.
    SetNotesText({});
    stNotes->hide();
  });
}

// Returns the entered name cut to the stored size, or nothing after reporting why: cancelledCode
// for a cancelled dialog, 9202 for a name empty after cutting, 9203 for one already in the list.
std::optional<std::string> Tfm_Input::AskFreeName(int cancelledCode) {
  if (!RunNameDialog()) {
    CusErr(ctx_.dialogs, this, cancelledCode);
    return std::nullopt;
  }
  std::string name = CutToBytes(st_.COM_NEWCABNAME, kCabinetNameCapacity);
  if (name.empty()) {
    CusErr(ctx_.dialogs, this, 9202);
    return std::nullopt;
  }
  if (NameInList(name)) {
    CusErr(ctx_.dialogs, this, 9203);
    return std::nullopt;
  }
  return name;
}

void Tfm_Input::btnCabDuplicateClick() {
  LeaveField(Focus1);
  if (!SettlePendingEdits("duplicating it")) return;
  const std::int32_t record = SelectedRecord();
  if (record < 0) {
    CusErr(ctx_.dialogs, this, 9204);
    return;
  }
  if (st_.PRJFILE.Count() >= kMaxCabinets) {
    ctx_.dialogs.Warning(this, "Too Many Cabinets",
                         QString("A project can hold at most %1 cabinets.\n"
                                 "Delete a cabinet before you duplicate one.")
                             .arg(kMaxCabinets));
    return;
  }
  // Loads the chosen record so its stored name becomes the source of the copy.
  PrjSRS(st_, record);
  const std::string source = st_.PRJDATA.CABINET;
  const QString sourceShown = ddCabinets->currentText();
  st_.COM_CABMAINT = "Duplicate Cabinet";
  // CopyName gets the list check as its test for a name already taken.
  st_.COM_NEWCABNAME =
      CopyName(source, [this](const std::string& name) { return NameInList(name); });
  const std::optional<std::string> asked = AskFreeName(9209);
  if (!asked) return;
  const std::string& name = *asked;
  // Checked before anything is written, so the duplicate stops with nothing changed.
  if (!extrasPage_->UsableFor("duplicating a cabinet")) return;
  const QString copyShown = QString::fromStdString(VisibleText(name));
  RecordStep("Duplicate \"" + sourceShown + "\" as \"" + copyShown + "\"", [&] {
    // The settings first, so the copy never shows up without them.
    if (!extrasPage_->Copy(
            source, name, "Duplicate Cabinet",
            "The cabinet was not duplicated: its drawer and tall-unit settings could "
            "not be copied.",
            stepLog_))
      return;
    const auto dropCopy = [this, &name] {
      extrasPage_->Drop(name,
                        "The cabinet was not duplicated, and the copy of its settings under the "
                        "new name \"" +
                            QString::fromStdString(name) + "\" could not be removed.",
                        stepLog_);
    };
    // Stays -1 unless the write runs.
    std::int32_t copy = -1;
    // dropCopy runs when the write is refused, removing the settings copied under the new name.
    const bool written = ChangeProjectFile(
        [this, record, &name, &copy] {
          WriteProject([this, record, &name, &copy] {
            // The record as stored, byte for byte, under its new name.
            st_.PRJFILE.Seek(record);
            RecordBytes bytes = st_.PRJFILE.Read();
            StoreCabinetName(bytes, name);
            // Appended after the last record, like a new cabinet.
            copy = st_.PRJFILE.Count();
            st_.PRJFILE.Seek(copy);
            st_.PRJFILE.Write(bytes);
          });
        },
        dropCopy);
    if (!written) return;
    ShowRecord(copy);
  });
}

void Tfm_Input::btnCabRenameClick() {
  if (!SettlePendingEdits("renaming it")) return;
  st_.COM_CABMAINT = "Rename Cabinet";
  // The cabinet selected now is the one renamed, whatever happens while the dialog is open.
  const std::int32_t record = SelectedRecord();
  if (record < 0) {
    CusErr(ctx_.dialogs, this, 9204);
    return;
  }
  // The dialog starts with the current name. Keeping it is refused as taken, because NameInList
  // finds the cabinet's own entry.
  st_.COM_NEWCABNAME = ddCabinets->currentText().toStdString();
  const std::optional<std::string> asked = AskFreeName(9208);
  if (!asked) return;
  const std::string& name = *asked;
  if (!extrasPage_->UsableFor("renaming a cabinet")) return;
  PrjSRS(st_, record);
  const std::string oldName = st_.PRJDATA.CABINET;
  // The settings go with the cabinet: copied to the new name before the record is renamed,
  // taken from the old one after, so no step leaves the cabinet without them.
  RecordStep("Rename \"" + ddCabinets->currentText() + "\" to \"" +
                 QString::fromStdString(VisibleText(name)) + "\"",
             [&] { RenameRecord(record, oldName, name); });
}

// Three steps: copy the settings to the new name, rename the record, then drop the settings under
// the old name. A failed copy stops everything, and a refused rename drops the copy again.
void Tfm_Input::RenameRecord(std::int32_t record, const std::string& oldName,
                             const std::string& name) {
  if (!extrasPage_->Copy(
          oldName, name, "Rename Cabinet",
          "The cabinet was not renamed: its drawer and tall-unit settings could not be "
          "moved.",
          stepLog_))
    return;
  // Refused, the record keeps its old name, so the copy made for the new one goes again.
  const auto dropCopy = [this, &name] {
    extrasPage_->Drop(name,
                      "The cabinet was not renamed, and a copy of its settings under the new name "
                      "\"" +
                          QString::fromStdString(name) + "\" could not be removed.",
                      stepLog_);
  };
  const bool renamed = ChangeProjectFile(
      [this, record, &name] {
        WriteProject([this, record, &name] {
          // The record is read again inside the write, so the record renamed is the stored one,
          // not the window's edited copy.
          PrjSRS(st_, record);
          st_.PRJDATA.CABINET = name;
          PrjWrite(st_);
        });
      },
      dropCopy);
  if (!renamed) return;
  extrasPage_->Drop(oldName,
                    "The cabinet was renamed, but its settings under the old name \"" +
                        QString::fromStdString(oldName) + "\" could not be removed.",
                    stepLog_);
  // The same record number is selected again after the reload, now under the new name, and the
  // entered name is cleared.
  LoadCabinets();
  SelectRecord(record);
  st_.COM_NEWCABNAME.clear();
  ShowCabinet();
  ddCabinets->setFocus();
}

void Tfm_Input::btnCabDeleteClick() {
  // The record is taken before the confirmation so the one named in the question is the one
  // deleted.
  const std::int32_t record = SelectedRecord();
  if (record < 0) {
    CusErr(ctx_.dialogs, this, 9204);
    return;
  }
  // The default answer is No.
  const Answer answer = ctx_.dialogs.Question(
      this, "Confirm Delete Request", "Really delete Cabinet: " + ddCabinets->currentText(),
      {{"Yes, Delete it", Answer::Yes}, {"No, Get out of here!", Answer::No}}, Answer::No);
  if (answer != Answer::Yes) return;
  if (!extrasPage_->UsableFor("deleting a cabinet")) return;
  RecordStep("Delete \"" + ddCabinets->currentText() + "\"",
             [this, record] { DeleteRecord(record); });
}

void Tfm_Input::DeleteRecord(std::int32_t record) {
  PrjSRS(st_, record);
  const std::string name = st_.PRJDATA.CABINET;
  // The temporary copy sits in the data folder under the project's name: project Kitchen gives
  // Kitchen.tmp.
  st_.COM_TEMPLOCN =
      (std::filesystem::path(st_.COM_DATAPATH) / (st_.COM_PRJNAME + ".tmp")).string();
  st_.COM_CABPTR = static_cast<std::int16_t>(record);
  // The project file is replaced in one step by a copy without the cabinet; it is never
  // emptied first.
  if (!ChangeProjectFile(
          [this, record] { WriteProject([this, record] { PrjRewriteWithout(st_, record); }); }))
    return;
  // Another cabinet of the same name (stored before names were checked) keeps its settings.
  bool nameStays = false;
  // Scans the records left after the delete from the start; PRJDATA ends holding the last one
  // read, and the file is rewound after.
  PrjBof(st_);
  for (std::int32_t other = 0; !PrjEof(st_); ++other) {
    PrjSR(st_, other);
    nameStays = nameStays || st_.PRJDATA.CABINET == name;
  }
  PrjBof(st_);
  if (!nameStays) {
    extrasPage_->Drop(name,
                      "The cabinet was deleted, but its drawer and tall-unit settings stay in the "
                      "settings file.",
                      stepLog_);
  }
  const QString temporary = QString::fromStdString(st_.COM_TEMPLOCN);
  // A temporary copy left behind that cannot be removed is reported, the project is opened again
  // and the list is not reloaded.
  if (QFile::exists(temporary) && !QFile::remove(temporary)) {
    CusErr(ctx_.dialogs, this, 9300);
    PrjOpen(st_);
    return;
  }
  // An emptied project receives "* Default Cabinet *"; the first cabinet by name is shown.
  LoadCabinets();
}

void Tfm_Input::btnCabDefaultsClick() {
  ctx_.windowOpener.OpenDefaults(this);
  AfterModalWindow();
}

// Reads every record from the start to the end of file; each read replaces st_.PRJDATA, so it ends
// holding the last record, and btnCutAllClick shows the saved cabinet again after it.
std::vector<PRJ738> Tfm_Input::StoredRecords() {
  std::vector<PRJ738> records;
  PrjBof(st_);
  for (std::int32_t record = 0; !PrjEof(st_); ++record) {
    PrjSR(st_, record);
    records.push_back(st_.PRJDATA);
  }
  return records;
}

void Tfm_Input::WarnImpossibleParts(const std::vector<std::string>& parts) {
  // No parts: no message.
  if (parts.empty()) return;
  QStringList lines;
  for (const std::string& line : parts) lines << QString::fromStdString(line);
  ctx_.dialogs.Warning(this, "Impossible Part Sizes",
                       "These parts have impossible sizes. Do not cut them before their "
                       "cabinets are corrected:\n" +
                           lines.join('\n'));
}

// Each report is opened separately, so a failure to open one still lets the other open, each with
// its own message.
void Tfm_Input::OpenReports(const QString& byCabinet, const QString& byPart) {
  if (!ctx_.shell.OpenDocument(byCabinet))
    ctx_.dialogs.Message(
        this, "Cut List by Cabinet failed to open\n" + QDir::toNativeSeparators(byCabinet));
  if (!ctx_.shell.OpenDocument(byPart))
    ctx_.dialogs.Message(this,
                         "Cut List by Part failed to open\n" + QDir::toNativeSeparators(byPart));
}

void Tfm_Input::btnCutAllClick() {
  // The reports are made from the stored records: edits not applied would be missing from them
  // and lost when the cabinet is shown again afterwards.
  if (!SettlePendingEdits("printing")) return;
  const Answer answer = ctx_.dialogs.Question(
      this, "Cabinet Notes:", "Include Notes with the Sorted by Cabinet report?",
      {{"Yes, Include them", Answer::Yes}, {"No, I don't need them", Answer::No}}, Answer::Yes);
  const bool showNotes = answer == Answer::Yes;
  // The cabinet to show again after the records have been read through.
  const std::int32_t savedRecord = SelectedRecord();

  // The reports are made from the stored records, exactly as the command-line tool makes them.
  const std::vector<PRJ738> records = StoredRecords();
  // The settings as the file holds them now, like the records.
  const LoadedExtras extras = LoadProjectExtras(st_.COM_DATAPATH, st_.COM_PRJNAME);
  // Damage and an unusable settings file are both reported when both are found, and the reports
  // are not written.
  if (RefuseDamagedProject(records) || !extras.Usable()) {
    if (!extras.Usable())
      ctx_.dialogs.Warning(
          this, "Print Project Cut List",
          "The cut lists were not written: " + QString::fromStdString(extras.problem) +
              "\nRepair the file, or set it aside on page 6 Drawers & More.");
    SelectRecord(savedRecord);
    ShowCabinet();
    return;
  }
  const ProjectReports reports =
      MakeProjectReports(st_.COM_PRJNAME, records, st_.DEFDATA, showNotes, extras.extras);
  // Found before writing but reported after, so parts with impossible sizes are still written to
  // the reports.
  const std::vector<std::string> impossible =
      DescribeImpossibleParts(FindProjectImpossibleParts(records, st_.DEFDATA, extras.extras));

  // Back to the cabinet shown before, as stored.
  auto showSaved = [this, savedRecord] {
    SelectRecord(savedRecord);
    ShowCabinet();
  };
  std::pair<std::string, std::string> paths;
  try {
    paths = WriteProjectReports(st_.COM_DATAPATH, reports);
  } catch (const FileError& error) {
    showSaved();
    ctx_.dialogs.Warning(this, "Print Project Cut List",
                         QString("The cut lists could not be written.\n%1\n%2")
                             .arg(QDir::toNativeSeparators(QString::fromStdString(error.path())),
                                  QString::fromStdString(error.reason())));
    return;
  }
  // On success the saved cabinet is shown, impossible parts are warned about, and both reports are
  // opened.
  showSaved();
  WarnImpossibleParts(impossible);
  OpenReports(QString::fromStdString(paths.first), QString::fromStdString(paths.second));
}

}  // namespace bw

#include "project/project_files.h"

#include <filesystem>
#include <vector>

#include "files/paths.h"

namespace bw {

std::string ProjectFilePath(const std::string& folder, std::string_view name) {
  return JoinPath(folder, std::string(name) + COM_PRJEXT);
}

std::string DefaultsFilePath(const std::string& folder) {
  return JoinPath(folder, "Proj" + std::string(std::string_view(COM_PRJEXT).substr(1)) + ".def");
}
namespace {

constexpr std::int32_t kMaxRecordNumber = INT16_MAX;  // callers keep record numbers in 16 bits

// Rewrites `target` with only the records keep() accepts: the kept records go to the rewrite
// file `tempPath`, which is synced and then renamed over the target. The target is never
// emptied first, so a crash or a full disk leaves either the old or the new file whole.
// `target` is open at record 0 afterwards.
void RewriteKeeping(RecordFile& target, const std::string& tempPath,
                    const std::function<bool(std::int32_t, const RecordBytes&)>& keep) {
  if (!target.IsOpen()) throw FileError(target.Path(), "file is not open");
  std::vector<RecordBytes> kept;
  const std::int32_t count = target.Count();
  target.Seek(0);
  for (std::int32_t i = 0; i < count; ++i) {
    RecordBytes record = target.Read();
    if (keep(i, record)) kept.push_back(std::move(record));
  }
  target.ReplaceAll(kept, tempPath);
}

}  // namespace

void DefOpen(AppState& state) {
  state.DEFFILE.Open(state.COM_DEFLOCN);
}

void DefClose(AppState& state) noexcept {
  try {
    state.DEFFILE.Close();
  } catch (...) {
    // Closing is the last thing the program does with this file; nothing is left to save.
  }
}

bool DefEof(const AppState& state) {
  return state.DEFFILE.Eof();
}

void DefSR(AppState& state, std::int32_t record) {
  state.DEFFILE.Seek(record);
  state.DEFDATA = DecodeDef(state.DEFFILE.Read());
}

void DefSRS(AppState& state, std::int32_t record) {
  DefSR(state, record);
  state.DEFFILE.Seek(record);
}

void DefWrite(AppState& state) {
  state.DEFFILE.Write(EncodeDef(state.DEFDATA));
}

DEF738 FactoryDefaults(std::string_view projectName) {
  DEF738 d;
  d.GAP = 0.125f;
  d.OVERLAY = 0.5f;
  d.OVERHANG = 0.625f;
  d.WALLW = 24;
  d.WALLD = 12;
  d.WALLH = 32;
  d.BASEW = 24;
  d.BASED = 24;
  d.BASEH = 34.5f;
  d.TOEH = 4;
  d.TOED = 3;
  d.STRETCHH = 2;
  d.STRETCHT = 0.75f;
  d.BACKRECESS = 0.25f;
  d.TOPFRAMEW = 1.5f;
  d.THICKT = 0.75f;
  d.THICKB = 0.75f;
  d.THICKS = 0.75f;
  d.THICKK = 0.75f;
  d.FACETHICK = 0.75f;
  d.DOORFRAME = 0.75f;
  d.DOORPANEL = 0.25f;
  d.LEFTSTILEW = 2;
  d.RIGHTSTILEW = 2;
  d.TOPRAILW = 2;
  d.BOTRAILW = 2;
  d.TGDEEP = 0.5f;
  d.FACING = false;
  d.STYLE = 1;
  d.JOINERY = 0;
  d.DOORSRC = 0;
  d.SHELVES = {2, 1};
  d.PROJNAME = StoredProjectName(projectName);
  return d;
}

std::string StoredProjectName(std::string_view projectName) {
  // Trimmed again after the cut, which may end on a blank.
  return TrimBlanksAndControls(
      CutToBytes(TrimBlanksAndControls(projectName), kProjectNameCapacity));
}

void FillDefault(AppState& state) {
  state.DEFDATA = FactoryDefaults(state.COM_PRJNAME);
}

namespace {

// The defaults record of the project named `key`: its number, or -1. The whole file is
// scanned: when a name occurs twice, the later record wins. Leaves the position at the end.
std::int32_t FindDefault(AppState& state, const std::string& key, std::int32_t& count) {
  state.DEFFILE.Rewind();
  std::int32_t i = -1;
  std::int32_t found = -1;
  while (!DefEof(state)) {
    ++i;
    DefSR(state, i);
    if (TrimBlanksAndControls(state.DEFDATA.PROJNAME) == key) found = i;
  }
  count = i + 1;
  return found;
}

}  // namespace

void GetDefault(AppState& state) {
  // A name longer than the field is stored cut, so it is looked up cut as well; comparing
  // with the full name would never match and would add a fresh record on every open.
  const std::string key = StoredProjectName(state.COM_PRJNAME);
  state.COM_DEFPTR = -1;
  std::int32_t count = 0;
  std::int32_t found = FindDefault(state, key, count);
  if (found < 0) {
    // Looked for again under the lock, so a copy adding the same record meanwhile does not
    // make it twice, and the append never undoes another copy's change.
    const RecordFile::ChangeScope locked = state.DEFFILE.HoldChangeLock();
    found = FindDefault(state, key, count);
    if (found < 0) {
      found = count;
      if (found > kMaxRecordNumber) {
        throw FileError(state.DEFFILE.Path(), "too many records (at most 32767)");
      }
      FillDefault(state);
      DefWrite(state);
    }
  }
  if (found > kMaxRecordNumber) {
    throw FileError(state.DEFFILE.Path(), "too many records (at most 32767)");
  }
  state.COM_DEFPTR = static_cast<std::int16_t>(found);
  DefSRS(state, found);
}

EditHistory& ProjectHistory(AppState& state) {
  return state.editHistories[ProjectFilePath(state.COM_DATAPATH, state.COM_PRJNAME)];
}

void PrjOpen(AppState& state) {
  state.PRJFILE.Open(state.COM_PRJLOCN);
}

void PrjClose(AppState& state) {
  state.PRJFILE.Close();
}

void PrjBof(AppState& state) {
  state.PRJFILE.Rewind();
}

bool PrjEof(const AppState& state) {
  return state.PRJFILE.Eof();
}

void PrjSR(AppState& state, std::int32_t record) {
  state.PRJFILE.Seek(record);
  state.PRJDATA = DecodePrj(state.PRJFILE.Read());
}

void PrjSRS(AppState& state, std::int32_t record) {
  PrjSR(state, record);
  state.PRJFILE.Seek(record);
}

void PrjWrite(AppState& state) {
  state.PRJFILE.Write(EncodePrj(state.PRJDATA));
}

void PrjRewriteWithout(AppState& state, std::int32_t recordToDrop) {
  const std::string& path = state.PRJFILE.Path();
  if (state.PRJFILE.IsOpen() && (recordToDrop < 0 || recordToDrop >= state.PRJFILE.Count())) {
    throw FileError(path, "no record " + std::to_string(recordToDrop) + " to delete");
  }
  state.COM_TEMPLOCN = BesidePath(path, state.COM_PRJNAME + ".tmp");
  // Records are copied as stored, so bytes this program does not interpret survive.
  RewriteKeeping(state.PRJFILE, state.COM_TEMPLOCN,
                 [recordToDrop](std::int32_t i, const RecordBytes&) { return i != recordToDrop; });
}

void DefRewriteKeeping(AppState& state, const std::function<bool(const DEF738&)>& keep) {
  state.COM_TEMPLOCN = BesidePath(state.DEFFILE.Path(), kDefaultsRewriteFileName);
  // Which records go is decided on the file as it is now, read under the lock: records other
  // copies added meanwhile are judged like the rest, never lost.
  const RecordFile::ChangeScope locked = state.DEFFILE.HoldChangeLock();
  state.DEFFILE.Rewind();
  RewriteKeeping(
      state.DEFFILE, state.COM_TEMPLOCN,
      [&keep](std::int32_t, const RecordBytes& bytes) { return keep(DecodeDef(bytes)); });
}

}  // namespace bw

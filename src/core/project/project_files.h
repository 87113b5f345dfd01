// The project and defaults file operations under their own names. Every failure throws
// FileError (file name and the system's reason); only DefClose swallows its failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "project/app_state.h"

namespace bw {

// folder + separator + name + the project extension.
std::string ProjectFilePath(const std::string& folder, std::string_view name);
// The folder's defaults file: "Proj" + the project extension without its dot + ".def".
std::string DefaultsFilePath(const std::string& folder);

// Defaults file: DEFFILE bound to COM_DEFLOCN, buffer DEFDATA.
void DefOpen(AppState& state);
void DefClose(AppState& state) noexcept;
bool DefEof(const AppState& state);
void DefSR(AppState& state, std::int32_t record);
void DefSRS(AppState& state, std::int32_t record);
void DefWrite(AppState& state);
void FillDefault(AppState& state);
// The defaults a new project receives, PROJNAME set as it is stored.
DEF738 FactoryDefaults(std::string_view projectName);
// A project name as the defaults record keeps it: blanks trimmed, cut to 100 bytes.
std::string StoredProjectName(std::string_view projectName);
void GetDefault(AppState& state);

// What this program changed in the files of the project COM_PRJNAME of COM_DATAPATH since it
// started: the history its undo and redo work on.
EditHistory& ProjectHistory(AppState& state);

// Project file: PRJFILE bound to COM_PRJLOCN, buffer PRJDATA.
void PrjOpen(AppState& state);
void PrjClose(AppState& state);
void PrjBof(AppState& state);
bool PrjEof(const AppState& state);
void PrjSR(AppState& state, std::int32_t record);
void PrjSRS(AppState& state, std::int32_t record);
void PrjWrite(AppState& state);

// Rewrites the open project file without record `recordToDrop`, through the rewrite file
// COM_PRJNAME + ".tmp" (COM_TEMPLOCN) and an atomic rename; the project file is open at
// record 0 afterwards. The original stays whole until the new content is on disk.
void PrjRewriteWithout(AppState& state, std::int32_t recordToDrop);

// Rewrites the open defaults file keeping only the records for which keep() is true, through
// "Proj.tmp" (COM_TEMPLOCN) and an atomic rename; the defaults file is open at record 0 after.
void DefRewriteKeeping(AppState& state, const std::function<bool(const DEF738&)>& keep);

}  // namespace bw

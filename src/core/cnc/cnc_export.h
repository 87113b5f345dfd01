// The sheet plan as files for a CNC router or a panel-cutting service, in a folder CNC/: per
// material and thickness a folder with one DXF per sheet (and its SVG, drawn by the caller),
// a DXF per part copy in CNC/parts, the index of every drawing and the cut-to-size part list.
//
// A sheet's file draws the sheet as the plan's drawings show it, with its lower-left corner at
// the origin: X along the sheet's length, Y up its width (the plan's y runs down from the top
// edge). A part's own file draws it with its length along X from the origin and its front edge
// on top; on the sheet the same drawing is moved there, and turned a quarter anticlockwise when
// the part lies across the sheet, so its holes are always on the face up where they belong.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cnc/cnc_settings.h"
#include "cnc/dxf_writer.h"
#include "files/staged_file.h"
#include "sheets/materials.h"
#include "sheets/plan.h"

namespace bw::cnc {

inline constexpr const char* kCncFolder = "CNC";
inline constexpr const char* kCncPartsFolder = "parts";
inline constexpr const char* kCncIndexName = "index.csv";
inline constexpr const char* kPartListName = "PartList.csv";
inline constexpr std::string_view kCncIndexHeader = "File,Material,Thickness,Sheet,Length,Width,Units,Parts,Holes";
inline constexpr std::string_view kPartListHeader =
    "Ids,Cabinet,Part,Material,Thickness,Length,Width,Qty,Grain,BandFront,BandBack,BandLeft,BandRight";

struct CncExportOptions {
  bool sheetSvgs = false;  // an SVG beside each sheet's DXF, drawn by the caller
  bool partFiles = false;  // a DXF per part copy in CNC/parts
  std::optional<DxfVersion> version;  // over the materials file's
};

struct CncFile {
  enum class Kind { SheetDxf, SheetSvg, PartDxf, Index, PartList };
  Kind kind = Kind::SheetDxf;
  // Within the folder written to, '/' between names: "CNC/Plywood 3-4 (0.75 in)/sheet-01.dxf".
  std::string path;
  int material = -1;  // a sheet's file: indexes into the plan's materials and their sheets
  int sheet = -1;
  std::string content;  // empty for an SVG, which the caller draws
};

// Every file of the export, the index and the part list last. Throws LayerNamesError when the
// layer names of the materials file would put two operations on one layer.
std::vector<CncFile> MakeCncFiles(const sheets::SheetPlan& plan, const sheets::MaterialSettings& settings,
                                  const CncExportOptions& options);

// The name a file or folder gets from a text: characters no file system takes become '-',
// trailing dots and blanks go, and it is kept short.
std::string SafeFileName(std::string_view text);

// Every file as the run writes it: its full path under `folder`, and its content (an SVG's
// from `svgs`, in the order of the SVG files; missing ones are written empty).
std::vector<FileToWrite> CncFilesToWrite(const std::string& folder, const std::vector<CncFile>& files,
                                         const std::vector<std::string>& svgs = {});
// Makes the folders the files go in; returns those it made, deepest first, so a run that fails
// afterwards can take them away again (RemoveEmptyFolders). Throws FileError naming the folder,
// having taken away those it made.
std::vector<std::string> MakeCncFolders(const std::vector<FileToWrite>& files);
// Removes those of the folders that are empty, in the order given; never a file or a folder
// with anything in it.
void RemoveEmptyFolders(const std::vector<std::string>& folders);
// Writes the export into `folder` as one set (see WriteTogether), then removes the drawings an
// earlier export listed that this one does not write. Throws FileError naming the file that
// failed, leaving no file or folder of its own; returns the old drawings that could not be
// removed.
std::vector<std::string> WriteCncExport(const std::string& folder, const std::vector<CncFile>& files,
                                        const std::vector<std::string>& svgs = {});
// Removes the given files; returns those that could not be removed, each with the reason.
std::vector<std::string> RemoveStaleFiles(const std::vector<std::string>& paths);

// The files an earlier export listed in `folder`/CNC/index.csv that this one does not write
// (full paths), so that no drawing of an old plan is left beside the new ones. Only drawings
// (.dxf, .svg) inside CNC/ are named; an index that cannot be read names none.
std::vector<std::string> StaleCncFiles(const std::string& folder, const std::vector<CncFile>& files);

}  // namespace bw::cnc

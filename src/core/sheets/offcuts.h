// The offcuts on hand: pieces left from earlier jobs, kept in Offcuts.json in the data folder,
// each with its material, size and count. The plan cuts from them first, at no cost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/settings_file.h"
#include "sheets/parts.h"

namespace bw::sheets {

inline constexpr const char* kOffcutsFileName = "Offcuts.json";
inline constexpr std::size_t kMaxOffcutSizes = 2000;
inline constexpr int kMaxOffcutCount = 10'000;

struct Offcut {
  std::string material;  // a material's name
  Length64 length = 0;   // the longer side, along the grain
  Length64 width = 0;
  int count = 1;
  bool operator==(const Offcut&) const = default;
};

// One entry per material and size (counts added up), the longer side as the length, in the
// order first met.
std::vector<Offcut> Normalised(const std::vector<Offcut>& offcuts);

std::string OffcutsToJson(const std::vector<Offcut>& offcuts);
// Throws SettingsDamaged (where and why) when the text is damaged or breaks a limit. Unknown
// and repeated keys are not faults: each is added to `warnings` and the rest is read.
std::vector<Offcut> OffcutsFromJson(std::string_view text, SettingsWarnings* warnings = nullptr);

struct LoadedOffcuts {
  std::vector<Offcut> offcuts;
  std::string path;     // the file, whether it exists or not
  std::string message;  // empty, or why the file was not used (path and reason): no offcuts
  std::vector<std::string> warnings;  // unknown or repeated keys, each with the file's path
};
LoadedOffcuts LoadOffcuts(const std::string& dataFolder);

struct MaterialSettings;
// The offcuts of a material that is none of `settings` (its name written otherwise, a material
// since removed): each a warning with the file's path and the material's name, and the material
// likely meant when one is named alike. The plan does not use them.
std::vector<std::string> OffcutsOfNoMaterial(const LoadedOffcuts& loaded, const MaterialSettings& settings);

// Takes `used` out of the offcuts on file and puts `added` in, reading the file again first so
// a change made since it was shown is kept; written atomically. Throws FileError (path and
// reason), or std::runtime_error when the file is damaged or no longer holds a used piece
// (the file is then left as it was).
std::vector<Offcut> ChangeOffcuts(const std::string& dataFolder, const std::vector<Offcut>& used,
                                  const std::vector<Offcut>& added);

}  // namespace bw::sheets

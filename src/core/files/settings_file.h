// The program's settings files (the cabinets' settings, the materials, the offcuts): JSON
// objects read one way. Read from disk with a size cap, nested at most so deep, every value at
// a place named like "materials[0].stock[1]" or "cabinets."Base 18".drawers", and the same two
// messages for a file that cannot be read or is damaged. Keys a reader does not know, and keys
// an object gives twice, are warnings naming their place and the key, never faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// The largest settings file read: a file of hundreds of materials is a few hundred KB, the
// cabinets' settings of 200 cabinets a few KB.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 4u * 1024u * 1024u;
// The deepest nesting of lists and objects read: the files' own are at most five deep; the
// limit keeps a hostile file from costing memory or the stack.
inline constexpr int kSettingsNestingLimit = 64;
// Warnings kept per file; a file with more says how many more there are.
inline constexpr std::size_t kMostSettingsWarnings = 100;

// A place in a settings file: the keys and list positions from the top object down.
class SettingsPath {
 public:
  struct Step {
    std::string key;                   // an object's key; empty for a list position
    std::optional<std::size_t> index;  // a list position
    bool quoted = false;               // a name the user gave, shown in quotes
  };
  SettingsPath Key(std::string_view key) const;
  SettingsPath Name(std::string_view name) const;
  SettingsPath Index(std::size_t index) const;
  bool IsTop() const { return steps_.empty(); }
  const std::vector<Step>& Steps() const { return steps_; }
  // "materials[0].stock[1]", "cabinets."Base 18".drawers"; empty at the top.
  std::string Text() const;

 private:
  std::vector<Step> steps_;
};

// What is wrong in a settings file, where: "materials[0].kerf: must be at most 1 inch",
// "the file: is not a JSON object".
class SettingsDamaged : public std::runtime_error {
 public:
  SettingsDamaged(const SettingsPath& at, const std::string& what);
  explicit SettingsDamaged(const std::string& reason);
};

// A key that is not used as it stands: unknown, repeated, or naming nothing it could mean.
struct SettingsWarning {
  SettingsPath at;   // the object holding the key
  std::string key;   // the key concerned
  std::string what;  // "unknown key \"stok\" is ignored"
  // "materials[0]: unknown key \"stok\" is ignored".
  std::string Text() const;
};

struct SettingsWarnings {
  std::vector<SettingsWarning> list;  // at most kMostSettingsWarnings
  std::size_t notShown = 0;           // warnings beyond those
  void Add(SettingsWarning warning);
  // Each warning as the user reads it, after the file's path.
  std::vector<std::string> Texts(const std::string& path) const;
};

// The file's text; nothing when there is no file. Throws FileError (the path and the system's
// reason, or why the file is refused: not a regular file, larger than the cap).
std::optional<std::string> ReadSettingsFile(const std::string& path,
                                            std::uintmax_t maxBytes = kMaxSettingsFileBytes);

// The two messages of a settings file not used, naming it ("the materials file"; empty: "the
// file") and its path: "Cannot read the materials file PATH: REASON." and "The materials file
// PATH is damaged: REASON."
std::string UnreadableSettingsMessage(std::string_view fileNoun, const std::string& path,
                                      const std::string& reason);
std::string DamagedSettingsMessage(std::string_view fileNoun, const std::string& path,
                                   const std::string& reason);

}  // namespace bw

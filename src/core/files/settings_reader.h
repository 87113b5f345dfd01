// The reading of one settings file's text, shared by the readers of the cabinets' settings, the
// materials and the offcuts (inside core only: it speaks nlohmann-json). A reader parses the
// text, then walks its objects through Object(), so that every warning names the place as the
// reader shows it; keys it does not know it hands to Unknown() or IgnoreUnknownKeys().
#pragma once

#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/settings_file.h"

namespace bw {

[[noreturn]] void Damaged(const SettingsPath& at, const std::string& what);

class SettingsReader {
 public:
  explicit SettingsReader(SettingsWarnings* warnings) : warnings_(warnings) {}

  // Parses the text and hands its value to `walk`; the warnings are complete once it returns
  // (keys an object repeats first, in the order of the file). Throws SettingsDamaged when the
  // text is not JSON, nests deeper than kSettingsNestingLimit, or `walk` finds it damaged.
  template <class Walk>
  auto Read(std::string_view text, Walk&& walk) {
    const nlohmann::json root = Parse(text);
    auto result = walk(static_cast<const nlohmann::json&>(root));
    Finish();
    return result;
  }

  // The value as an object (else damaged), its place noted for the warnings about its keys.
  const nlohmann::json& Object(const nlohmann::json& value, const SettingsPath& at);
  // The value as a list (else damaged: "not a list").
  static const nlohmann::json& List(const nlohmann::json& value, const SettingsPath& at);

  void Warn(const SettingsPath& at, std::string key, std::string what);
  // A key the reader does not know and drops.
  void IgnoreUnknownKeys(const nlohmann::json& object, const SettingsPath& at,
                         std::initializer_list<std::string_view> known);
  // A key the reader does not know and keeps, to be written back as it was.
  void KeepUnknown(const SettingsPath& at, const std::string& key);

 private:
  struct Repeat {
    std::vector<SettingsPath::Step> object;  // where the object is, as the parse met it
    std::string key;
  };
  nlohmann::json Parse(std::string_view text);
  void Finish();

  SettingsWarnings* warnings_;
  std::vector<SettingsWarning> found_;
  std::vector<Repeat> repeats_;
  std::size_t dropped_ = 0;  // warnings beyond those kept
  std::map<std::string, SettingsPath> objects_;  // by PlaceId: each object as the reader shows it
};

}  // namespace bw

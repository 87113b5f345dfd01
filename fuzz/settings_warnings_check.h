// Shared by the settings files' fuzz targets: every warning a reader gives names a real place
// in the text and a key held there, so the user can find what it speaks of.
#pragma once

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "files/settings_file.h"

inline void CheckWarningsNameTheirPlace(std::string_view text, const bw::SettingsWarnings& warnings) {
  if (warnings.list.empty()) return;
  const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end());
  // The parser keeps the last of a repeated key, as the readers do; a warning about a place
  // inside an earlier one (said repeated too) has no place in that tree.
  const auto repeated = [&warnings](const bw::SettingsPath& at, const std::string& key) {
    for (const bw::SettingsWarning& other : warnings.list)
      if (other.key == key && other.at.Text() == at.Text() &&
          other.what.find("repeated") != std::string::npos)
        return true;
    return false;
  };
  for (const bw::SettingsWarning& warning : warnings.list) {
    const nlohmann::json* at = &root;
    bw::SettingsPath walked;
    bool replaced = false;
    for (const bw::SettingsPath::Step& step : warning.at.Steps()) {
      if (step.index) {
        if (!at->is_array() || *step.index >= at->size()) std::abort();
        at = &(*at)[*step.index];
        walked = walked.Index(*step.index);
      } else {
        if (repeated(walked, step.key)) {
          replaced = true;
          break;
        }
        if (!at->is_object() || !at->contains(step.key)) std::abort();
        at = &(*at)[step.key];
        walked = step.quoted ? walked.Name(step.key) : walked.Key(step.key);
      }
    }
    if (replaced) continue;
    if (!at->is_object() || !at->contains(warning.key)) std::abort();
    const std::string shown = warning.Text();
    if (shown.rfind(warning.at.Text(), 0) != 0) std::abort();    // the place, first
    if (warning.what.find(warning.key) == std::string::npos) std::abort();  // and the key
  }
  if (warnings.list.size() < bw::kMostSettingsWarnings && warnings.notShown != 0) std::abort();
}

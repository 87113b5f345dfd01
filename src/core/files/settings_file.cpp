/*
 * Builds the place names and the error and warning texts for settings files, caps the warnings
 * kept per file, and reads a file's bytes, counting a missing file as absent rather than as an
 * error.
 */
#include "files/settings_file.h"

#include <filesystem>
#include <system_error>

#include "files/bounded_read.h"
#include "files/file_error.h"
#include "files/paths.h"

namespace bw {

SettingsPath SettingsPath::Key(std::string_view key) const {
  SettingsPath next = *this;
  // Each step returns a copy with one more step, so one parent path can serve several children.
  next.steps_.push_back({std::string(key), std::nullopt, false});
  return next;
}

SettingsPath SettingsPath::Name(std::string_view name) const {
  SettingsPath next = *this;
  next.steps_.push_back({std::string(name), std::nullopt, true});
  return next;
}

SettingsPath SettingsPath::Index(std::size_t index) const {
  SettingsPath next = *this;
  next.steps_.push_back({std::string(), index, false});
  return next;
}

std::string SettingsPath::Text() const {
  std::string text;
  for (const Step& step : steps_) {
    // A list position attaches without a dot: Key("materials").Index(0).Key("kerf") reads
    // "materials[0].kerf".
    if (step.index) {
      text += '[';
      text += std::to_string(*step.index);
      text += ']';
      continue;
    }
    if (!text.empty()) text += '.';
    if (step.quoted) text += '"';
    text += step.key;
    if (step.quoted) text += '"';
  }
  return text;
}

SettingsDamaged::SettingsDamaged(const SettingsPath& at, const std::string& what)
    : std::runtime_error((at.IsTop() ? std::string("the file") : at.Text()) + ": " + what) {}

SettingsDamaged::SettingsDamaged(const std::string& reason) : std::runtime_error(reason) {}

std::string SettingsWarning::Text() const {
  // A warning at the top carries no place prefix at all.
  return at.IsTop() ? what : at.Text() + ": " + what;
}

void SettingsWarnings::Add(SettingsWarning warning) {
  // Past the cap only a count is kept: with 100 kept, a 101st and a 102nd warning leave notShown
  // at 2.
  if (list.size() < kMostSettingsWarnings)
    list.push_back(std::move(warning));
  else
    ++notShown;
}

std::vector<std::string> SettingsWarnings::Texts(const std::string& path) const {
  std::vector<std::string> texts;
  for (const SettingsWarning& warning : list) texts.push_back(path + ": " + warning.Text());
  if (notShown > 0)
    texts.push_back(path + ": " + std::to_string(notShown) + " more warnings like these are not shown");
  return texts;
}

std::optional<std::string> ReadSettingsFile(const std::string& path, std::uintmax_t maxBytes) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(FsPath(path), ec);
  // Any failure other than a missing file, such as a denied permission, is thrown rather than
  // taken as absence.
  if (ec && ec != std::errc::no_such_file_or_directory) throw FileError(path, ec.message());
  if (!std::filesystem::exists(status)) return std::nullopt;
  return ReadWholeFile(path, maxBytes);
}

namespace {

std::string Period(const std::string& reason) {
  // Adds a final period only when one is missing: "gone" becomes "gone.", while "gone." stays as
  // it is.
  return !reason.empty() && reason.back() == '.' ? reason : reason + ".";
}

}  // namespace

std::string UnreadableSettingsMessage(std::string_view fileNoun, const std::string& path,
                                      const std::string& reason) {
  // With an empty noun the bare path is used: "Cannot read PATH: REASON."
  const std::string file = fileNoun.empty() ? path : "the " + std::string(fileNoun) + " " + path;
  return "Cannot read " + file + ": " + Period(reason);
}

std::string DamagedSettingsMessage(std::string_view fileNoun, const std::string& path,
                                   const std::string& reason) {
  const std::string noun = fileNoun.empty() ? std::string("file") : std::string(fileNoun);
  return "The " + noun + " " + path + " is damaged: " + Period(reason);
}

}  // namespace bw

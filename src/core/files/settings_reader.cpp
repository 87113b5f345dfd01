#include "files/settings_reader.h"

#include <algorithm>
#include <set>

namespace bw {
namespace {

using nlohmann::json;

// A place as the parse meets it, the same however the reader shows it: each key with its
// length (keys may hold any character), each list position.
std::string PlaceId(const std::vector<SettingsPath::Step>& steps) {
  std::string id;
  for (const SettingsPath::Step& step : steps) {
    // Appended piece by piece: GCC 12 warns falsely on "literal" + std::string here.
    if (step.index) {
      id += 'i';
      id += std::to_string(*step.index);
      id += ';';
    } else {
      id += 'k';
      id += std::to_string(step.key.size());
      id += ':';
      id += step.key;
    }
  }
  return id;
}

// A first pass over the text that only follows its nesting: refuses nesting deeper than the
// limit (before any value is built) and notes each key an object gives twice.
class NestingWatcher : public nlohmann::json_sax<json> {
 public:
  struct Repeat {
    std::vector<SettingsPath::Step> object;
    std::string key;
  };
  std::vector<Repeat> repeats;  // the first kMostSettingsWarnings
  std::size_t moreRepeats = 0;
  bool tooDeep = false;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    lastKey_ = name;
    if (!levels_.empty() && !levels_.back().keys.insert(name).second) {
      if (repeats.size() < kMostSettingsWarnings)
        repeats.push_back({path_, name});
      else
        ++moreRepeats;
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct Level {
    bool list = false;
    std::size_t index = 0;
    std::set<std::string> keys;
  };
  bool Value() {
    if (!levels_.empty() && levels_.back().list) ++levels_.back().index;
    return true;
  }
  bool Open(bool list) {
    if (levels_.size() >= static_cast<std::size_t>(kSettingsNestingLimit)) {
      tooDeep = true;
      return false;
    }
    if (!levels_.empty()) {
      Level& parent = levels_.back();
      path_.push_back(parent.list ? SettingsPath::Step{std::string(), parent.index++, false}
                                  : SettingsPath::Step{lastKey_, std::nullopt, false});
    }
    levels_.push_back({list, 0, {}});
    return true;
  }
  bool Close() {
    if (!levels_.empty()) levels_.pop_back();
    if (!path_.empty()) path_.pop_back();
    return true;
  }

  std::vector<Level> levels_;
  std::vector<SettingsPath::Step> path_;  // of the innermost open object or list
  std::string lastKey_;
};

}  // namespace

void Damaged(const SettingsPath& at, const std::string& what) { throw SettingsDamaged(at, what); }

json SettingsReader::Parse(std::string_view text) {
  NestingWatcher watcher;
  const bool whole = json::sax_parse(text.begin(), text.end(), &watcher);
  if (watcher.tooDeep)
    Damaged(SettingsPath(),
            "nests more than " + std::to_string(kSettingsNestingLimit) + " levels deep");
  if (whole) {
    for (auto& repeat : watcher.repeats)
      repeats_.push_back({std::move(repeat.object), std::move(repeat.key)});
    dropped_ += watcher.moreRepeats;
  }
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // Not only the syntax: a number too large for any value is refused here too.
    throw SettingsDamaged(std::string("not valid JSON (") + e.what() + ")");
  }
}

const json& SettingsReader::Object(const json& value, const SettingsPath& at) {
  if (!value.is_object()) Damaged(at, at.IsTop() ? "is not a JSON object" : "not an object");
  objects_.insert_or_assign(PlaceId(at.Steps()), at);
  return value;
}

const json& SettingsReader::List(const json& value, const SettingsPath& at) {
  if (!value.is_array()) Damaged(at, "not a list");
  return value;
}

void SettingsReader::Warn(const SettingsPath& at, std::string key, std::string what) {
  // Only as many as are shown are kept: a hostile file may hold a million unknown keys.
  if (repeats_.size() + found_.size() < kMostSettingsWarnings)
    found_.push_back({at, std::move(key), std::move(what)});
  else
    ++dropped_;
}

void SettingsReader::IgnoreUnknownKeys(const json& object, const SettingsPath& at,
                                       std::initializer_list<std::string_view> known) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end())
      Warn(at, key, "unknown key \"" + key + "\" is ignored");
  }
}

void SettingsReader::KeepUnknown(const SettingsPath& at, const std::string& key) {
  Warn(at, key, "unknown key \"" + key + "\" is not used (it is kept in the file)");
}

void SettingsReader::Finish() {
  if (warnings_ == nullptr) return;
  // Each repeat at its object's place as the reader showed it; inside values the reader kept
  // whole, the rest of the way as the parse met it.
  for (const Repeat& repeat : repeats_) {
    SettingsPath at;
    std::vector<SettingsPath::Step> prefix;
    for (const SettingsPath::Step& step : repeat.object) {
      prefix.push_back(step);
      const auto shown = objects_.find(PlaceId(prefix));
      if (shown != objects_.end())
        at = shown->second;
      else
        at = step.index ? at.Index(*step.index) : at.Key(step.key);
    }
    warnings_->Add({at, repeat.key, "key \"" + repeat.key + "\" is repeated; the last one is used"});
  }
  for (SettingsWarning& warning : found_) warnings_->Add(std::move(warning));
  warnings_->notShown += dropped_;
  repeats_.clear();
  found_.clear();
  dropped_ = 0;
}

}  // namespace bw

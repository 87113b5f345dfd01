#include "services/locale_paper.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace bw {

bool LocaleUsesLetterPaper(std::string_view localeName) {
  // "language[_TERRITORY][.codeset][@modifier]"; the codeset and modifier do not matter here.
  const std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
  const std::size_t separator = name.find_first_of("_-");
  const std::string_view language = name.substr(0, separator);
  // A locale that names no country names no paper: Letter, the usual paper where the program
  // is sold. A name that is not a language (C, POSIX, anything else) is taken as the C locale.
  const bool isLanguage = language.size() >= 2 && language.size() <= 3 &&
                          std::all_of(language.begin(), language.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  if (!isLanguage) return true;
  const std::string_view territory =
      separator == std::string_view::npos ? std::string_view() : name.substr(separator + 1);
  if (territory.empty()) return language == "en" || language == "haw";
  if (territory == "UM") return language == "en";  // the US Minor Outlying Islands
  return territory == "US" && (language == "en" || language == "es" || language == "haw");
}

bool SystemUsesLetterPaper() {
#ifdef _WIN32
  // LOCALE_IMEASURE: "0" metric, "1" US.
  wchar_t measure[4] = {};
  return GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IMEASURE, measure, 4) > 0 && measure[0] == L'1';
#else
  // As the C library takes them: LC_ALL over LC_MEASUREMENT over LANG, an empty one unset.
  for (const char* variable : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return LocaleUsesLetterPaper(value);
  }
  return true;  // the C locale
#endif
}

}  // namespace bw

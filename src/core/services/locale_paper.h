// Which paper the user's locale prints on: Letter where it measures in US units or names no
// country (C, POSIX), A4 elsewhere.
// Read from the environment without any toolkit, so the command decides its PDFs' paper
// without loading one; the windows ask Qt, which reads the same variables on Unix.
#pragma once

#include <string_view>

namespace bw {

// For a POSIX locale name such as "en_US.UTF-8", "es_US", "en" or "C": whether it measures in
// US units (English, Spanish and Hawaiian in the United States; English alone means the US).
// A locale that names no paper (C, POSIX, none set) gives Letter.
bool LocaleUsesLetterPaper(std::string_view localeName);

// The user's locale: on Unix the measurement locale from LC_ALL, LC_MEASUREMENT or LANG (the
// first one set); on Windows the user's measurement setting.
bool SystemUsesLetterPaper();

}  // namespace bw

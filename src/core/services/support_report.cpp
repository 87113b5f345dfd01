/*
 * Builds the support request's plain-text report and the ticket address that carries it.
 * SupportReportLines turns a SupportReportInput, whose moment can come from SystemReportMoment,
 * into one line per fact through small formatting helpers. TicketId and TicketAddress then pack
 * the date and those lines into one query string whose values go through PercentEncode.
 * WindowsReleaseName, CurrencyFormatCode and NegCurrFormatCode turn system facts into the texts
 * and codes that the report's fields hold, and none of these functions keep state.
 */
#include "services/support_report.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "services/percent_encode.h"

namespace bw {
namespace {

// Zero-padded to at least two digits; a wider value is kept whole, so 123 stays "123".
std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string FourDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", value);
  return text;
}

// True for an empty text as well as for one of spaces only, since find_first_not_of then finds
// nothing.
bool IsBlank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

ReportTime FromTm(const std::tm& tm) {
  // std::tm counts years from 1900 and months from 0, hence the two additions; the seconds are
  // dropped.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

template <std::size_t N>
std::string NameList(const std::string& key, const std::array<std::string, N>& names) {
  // Each name is followed by a blank, so the line itself ends in one.
  std::string line = key;
  for (const std::string& name : names) line += name + " ";
  return line;
}

// Writes the system's fixed-width blanks and minus sign as plain ones.
std::string Normalise(std::string_view pattern) {
  std::string text(pattern);
  const char* replacements[][2] = {
      {"\xC2\xA0", " "}, {"\xE2\x80\xAF", " "}, {"\xE2\x88\x92", "-"}, {"\xE2\x80\x8E", ""}};
  // Every occurrence of each sequence is replaced, one table row after another, before the pattern
  // is compared with the plain codes.
  for (const auto& pair : replacements) {
    std::size_t at;
    while ((at = text.find(pair[0])) != std::string::npos)
      text.replace(at, std::strlen(pair[0]), pair[1]);
  }
  return text;
}

}  // namespace

ReportMoment SystemReportMoment() {
  const std::time_t now = std::time(nullptr);
  ReportMoment moment;
  // Single-threaded program: the shared buffers of localtime and gmtime are safe here.
  moment.local = FromTm(*std::localtime(&now));
  // Both conversions read the same `now`, so local and UTC describe one instant even when the
  // minute turns between the two calls.
  moment.utc = FromTm(*std::gmtime(&now));
  return moment;
}

std::vector<std::string> SupportReportLines(const SupportReportInput& in) {
  const ReportTime& l = in.moment.local;
  const ReportTime& u = in.moment.utc;
  const RegionalSettings& r = in.regional;
  // The order of this list is the order of the report's lines, and the ticket address sends them
  // in that order.
  std::vector<std::string> lines = {
      FourDigits(l.year) + "-" + TwoDigits(l.month) + "-" + TwoDigits(l.day) + " " +
          TwoDigits(l.hour) + ":" + TwoDigits(l.minute) + " (Local Time) or " + TwoDigits(u.hour) +
          ":" + TwoDigits(u.minute) + " (UTC)",
      "Application=" + in.appTitle + " V" + in.appVersion,
      "Computer Name=" + in.computerName,
      "UserName=" + in.userName,
      "OS=" + in.osName,
      "Number of Processors=" + in.numberOfProcessors,
      "Processor Architecture=" + in.processorArchitecture,
      "Processor Identifier=" + in.processorIdentifier,
      "Processor Level=" + in.processorLevel,
      "Processor Revision=" + in.processorRevision,
      "CurrencyFormat=" + std::to_string(r.currencyFormat),
      "NegCurrFormat=" + std::to_string(r.negCurrFormat),
      "ThousandsSeparator=" + r.thousandsSeparator,
      "DecimalSeparator=" + r.decimalSeparator,
      "CurrencyDecimals=" + std::to_string(r.currencyDecimals),
      "DateSeparator=" + r.dateSeparator,
      "TimeSeparator=" + r.timeSeparator,
      "ListSeparator=" + r.listSeparator,
      "CurrencyString=" + r.currencyString,
      "ShortDateFormat=" + r.shortDateFormat,
      "LongDateFormat=" + r.longDateFormat,
      "TimeAMString=" + r.timeAMString,
      "TimePMString=" + r.timePMString,
      "ShortTimeFormat=" + r.shortTimeFormat,
      "LongTimeFormat=" + r.longTimeFormat,
      NameList("ShortMonthNames=", r.shortMonthNames),
      NameList("LongMonthNames=", r.longMonthNames),
      NameList("ShortDayNames=", r.shortDayNames),
      NameList("LongDayNames=", r.longDayNames),
      "Error Message=" + (IsBlank(in.errorMessage) ? std::string("{}") : in.errorMessage),
      std::string("CanDuplicateError=") + (in.canDuplicate ? "Yes" : "No"),
      "FormName=" + (IsBlank(in.formName) ? std::string("not provided") : in.formName),
  };
  // The notes section, heading included, appears only when there are notes; each note line gets a
  // ". " prefix.
  if (!in.notes.empty()) {
    lines.push_back("UserNotes:");
    for (const std::string& note : in.notes) lines.push_back(". " + note);
  }
  return lines;
}

std::string WindowsReleaseName(int major, int minor, bool nineX) {
  // The 95/98/ME family reports major 4 just as NT 4 does, so `nineX` alone tells them apart.
  if (nineX && major == 4) {
    if (minor == 0) return "Windows 95";
    if (minor == 10) return "Windows 98";
    if (minor == 90) return "Windows ME";
  }
  if (!nineX) {
    if (major == 4 && minor == 0) return "Windows NT v.4";
    if (major == 5 && minor == 0) return "Windows 2000";
    if (major == 5 && minor == 1) return "Windows XP";
    if (major == 5 && minor == 2) return "Windows Server 2003/Windows XP64";
    if (major == 6 && minor == 0) return "Windows Vista";
    if (major == 6 && minor == 1) return "Windows 7";
    if (major == 6 && minor == 2) return "Windows 8";
    if (major == 10 && minor == 0) return "Windows 10/11";
  }
  return "Unrecognized Windows Version";
}

int CurrencyFormatCode(std::string_view pattern) {
  const std::string text = Normalise(pattern);
  const char* codes[] = {"$1", "1$", "$ 1", "1 $"};
  // The index of the matching pattern is the code, so "1 $" gives 3; an unknown pattern gives 0.
  for (int i = 0; i < 4; ++i)
    if (text == codes[i]) return i;
  return 0;
}

int NegCurrFormatCode(std::string_view pattern) {
  const std::string text = Normalise(pattern);
  const char* codes[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                         "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  for (int i = 0; i < 16; ++i)
    if (text == codes[i]) return i;
  return 1;
}

std::string TicketId(const ReportTime& local) {
  // The result is yyyymmddhhmm and then the minute again, 14 characters; at 09:05 the time part
  // reads 090505.
  return FourDigits(local.year) + TwoDigits(local.month) + TwoDigits(local.day) +
         TwoDigits(local.hour) + TwoDigits(local.minute) + TwoDigits(local.minute);
}

std::string StringReplace(std::string text, const std::string& find,
                          const std::string& replaceWith) {
  // If `replaceWith` contained `find`, each replacement would create a new match and the loop
  // would never end; an empty `find` is found in any text, so it is refused too.
  if (replaceWith.find(find) != std::string::npos) return text;  // also an empty `find`
  std::size_t at;
  // Each pass searches again from the start: "aab" with find "ab" and replaceWith "b" becomes
  // "ab", then "b", where the equality test ends the loop.
  while (text != replaceWith && (at = text.find(find)) != std::string::npos)
    text.replace(at, find.size(), replaceWith);
  return text;
}

std::string EncodeQueryValue(std::string_view text) {
  return PercentEncode(text);
}

std::string TicketAddress(const std::string& website, const std::string& ticketId,
                          const std::vector<std::string>& reportLines) {
  // Only the ticket id is encoded here; `website` goes in as given, so it must already be a base
  // address ending in "/".
  std::string address = website + "app-support/?ticket-id=" + EncodeQueryValue(ticketId);
  address += "&enviro=";
  // Each line is encoded on its own and followed by an encoded line end, so blanks, "&" and "="
  // inside a line stay part of the enviro value.
  for (const std::string& line : reportLines) address += EncodeQueryValue(line) + "%0A";
  address += "&HasErr=yes";
  return address;
}

}  // namespace bw

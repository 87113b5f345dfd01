// The support request's report on the computer and the ticket address that carries it to the
// support portal. Every value from the environment comes in as a parameter, so tests pin it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

inline constexpr const char* kLogFileEmpty = "Log File is empty";

// A moment to the minute.
struct ReportTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// The same moment as local time and as universal time.
struct ReportMoment {
  ReportTime local;
  ReportTime utc;
};

// Where the report's moments come from; tests hand in a fixed one.
using ReportClock = std::function<ReportMoment()>;
// The system clock.
ReportMoment SystemReportMoment();

// The regional settings the program runs with.
struct RegionalSettings {
  int currencyFormat = 0;
  int negCurrFormat = 0;
  std::string thousandsSeparator, decimalSeparator;
  int currencyDecimals = 2;
  std::string dateSeparator, timeSeparator, listSeparator;
  std::string currencyString, shortDateFormat, longDateFormat;
  std::string timeAMString, timePMString, shortTimeFormat, longTimeFormat;
  std::array<std::string, 12> shortMonthNames, longMonthNames;  // January first
  std::array<std::string, 7> shortDayNames, longDayNames;       // Sunday first
};

// Everything the report says.
struct SupportReportInput {
  ReportMoment moment;
  std::string appTitle;    // "Boxwright"
  std::string appVersion;  // the version text
  // Values of COMPUTERNAME, USERNAME, NUMBER_OF_PROCESSORS, PROCESSOR_ARCHITECTURE,
  // PROCESSOR_IDENTIFIER, PROCESSOR_LEVEL, PROCESSOR_REVISION (unset: empty).
  std::string computerName, userName, numberOfProcessors, processorArchitecture,
      processorIdentifier, processorLevel, processorRevision;
  std::string osName;
  RegionalSettings regional;
  // The user's details.
  std::string errorMessage;
  bool canDuplicate = false;
  std::string formName;
  std::vector<std::string> notes;  // the notes' lines; none when the notes are empty
};

// The report's lines, in order.
std::vector<std::string> SupportReportLines(const SupportReportInput& input);

// The name of a Windows release as the report gives it, from its version numbers (`nineX`:
// the Windows 95/98/ME family).
std::string WindowsReleaseName(int major, int minor, bool nineX);

// Symbol-and-number pattern codes of the regional currency formats: `pattern` is an amount of
// 1 written as the system writes it, with "$" for the currency symbol ("$1", "1 $", "-$1",
// "(1 $)"...). CurrencyFormat: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $". NegCurrFormat: the 16 codes
// from 0 "($1)" to 15 "(1 $)"; an unknown pattern gives 1 ("-$1").
int CurrencyFormatCode(std::string_view pattern);
int NegCurrFormatCode(std::string_view pattern);

// The ticket id: local date and time as yyyymmddhhmm followed by the minute once more (the
// portal's pattern carries no seconds, so two tickets in one minute share an id).
std::string TicketId(const ReportTime& local);

// Returns `text` unchanged when `replaceWith` contains `find`; otherwise replaces the first
// occurrence of `find` from the left, again and again, until none is left (or until the text
// equals `replaceWith`).
std::string StringReplace(std::string text, const std::string& find,
                          const std::string& replaceWith);

// Percent-encodes a query value: letters, digits and "-._~" stay, a blank becomes %20, a line
// end %0A, every other byte (of UTF-8 text) %XX, so "&", "=", "#" and "+" in the user's text
// can neither end the value nor start another.
std::string EncodeQueryValue(std::string_view text);

// The ticket address: the web site (ending in "/") + "app-support/?ticket-id=" + the ticket id
// + "&enviro=" + every report line encoded and followed by %0A + "&HasErr=yes".
std::string TicketAddress(const std::string& website, const std::string& ticketId,
                          const std::vector<std::string>& reportLines);

}  // namespace bw

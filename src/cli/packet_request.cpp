/*
 * Builds and reads back the argument list handed to the packet program, reads the documents it
 * writes back, fingerprints the project the drawings come from, and reads an earlier sheet plan.
 * ParsePacketArguments accepts exactly the lists PacketArguments makes. DocumentStream takes the
 * program's output in pieces through Add, switching between reading a count line and passing that
 * many bytes to the sink of the same position; Complete and NotPdf are asked once the last piece
 * is in. SplitDocuments runs the same stream over output already held whole.
 */
#include "packet_request.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "files/bounded_read.h"
#include "files/file_error.h"
#include "cabinet/cabinet_extras.h"
#include "project/records.h"
#include "sheets/plan_texts.h"

namespace bw::cli {
namespace {

// An earlier SheetPlan.csv: a plan of thousands of sheets is a few MB.
constexpr std::uintmax_t kMaxPreviousPlanBytes = 32u * 1024u * 1024u;
// The most of a document's start and end kept to tell whether it is a PDF.
constexpr std::size_t kKeptEnds = 64;

// Lower-case hex digits with no prefix, so 255 gives "ff"; a 64-bit number needs at most 16
// digits, and to_chars writes no terminator, so the string is built from the returned end.
// ParseNumber with base 16 reads it back.
std::string Hex(std::uint64_t number) {
  char text[17];
  const auto end = std::to_chars(text, text + sizeof text, number, 16).ptr;
  return std::string(text, end);
}

}  // namespace

// The three positional values always come first, then the options in a fixed order. "--project"
// goes with the packet or the drawings and with nothing else, which is what the parser checks.
std::vector<std::string> PacketArguments(const PacketRequest& request) {
  std::vector<std::string> arguments{request.dataFolder, request.project, request.planFile};
  if (request.paper) arguments.insert(arguments.end(), {"--packet", *request.paper});
  if (request.labelSheet)
    arguments.insert(arguments.end(), {"--labels", *request.labelSheet, std::to_string(request.labelStart)});
  if (request.progress) arguments.emplace_back("--progress");
  if (request.drawingsPaper) arguments.insert(arguments.end(), {"--drawings", *request.drawingsPaper});
  if (request.paper || request.drawingsPaper) arguments.insert(arguments.end(), {"--project", Hex(request.projectDigest)});
  return arguments;
}

// A repeated option, an unknown word, a paper other than "letter" or "a4", a missing value or a
// bad number makes the whole list fail, so only lists PacketArguments could have made pass.
std::optional<PacketRequest> ParsePacketArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() < 3 || arguments[2].empty()) return std::nullopt;
  PacketRequest request;
  request.dataFolder = arguments[0];
  request.project = arguments[1];
  request.planFile = arguments[2];
  bool digestGiven = false;
  for (std::size_t i = 3; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // The arguments after this option: with 5 arguments and i = 3, one is left, so arguments[i +
    // 1] is read only when it exists.
    const std::size_t left = arguments.size() - i - 1;
    if (option == "--packet" && left >= 1 && !request.paper &&
        (arguments[i + 1] == "letter" || arguments[i + 1] == "a4")) {
      request.paper = arguments[++i];
    } else if (option == "--labels" && left >= 2 && !request.labelSheet) {
      request.labelSheet = arguments[++i];
      const auto start = ParseNumber<int>(arguments[++i]);
      if (!start || *start < 1) return std::nullopt;
      request.labelStart = *start;
    } else if (option == "--progress" && !request.progress) {
      request.progress = true;
    } else if (option == "--drawings" && left >= 1 && !request.drawingsPaper &&
               (arguments[i + 1] == "letter" || arguments[i + 1] == "a4")) {
      request.drawingsPaper = arguments[++i];
    } else if (option == "--project" && left >= 1 && !digestGiven) {
      const auto digest = ParseNumber<std::uint64_t>(arguments[++i], 16);
      if (!digest) return std::nullopt;
      request.projectDigest = *digest;
      digestGiven = true;
    } else {
      return std::nullopt;
    }
  }
  // The pictures are drawn only from the project the command read; the packet and the labels
  // only from a plan.
  if ((request.paper || request.drawingsPaper) != digestGiven) return std::nullopt;
  // The packet and the labels are made from a plan, so "-" as the plan file is refused with them;
  // the drawings alone need none.
  if ((request.paper || request.labelSheet) && request.planFile == kNoPlanFile) return std::nullopt;
  return request;
}

// "abc" appends "3\nabc"; an empty document appends "0\n" and nothing more.
void AppendDocument(std::string& output, std::string_view document) {
  output += std::to_string(document.size());
  output += '\n';
  output += document;
}

DocumentStream::DocumentStream(std::vector<Sink> sinks, std::size_t maxBytes)
    : sinks_(std::move(sinks)), maxBytes_(maxBytes) {}

// Once refused, every later piece is refused too. The total counts count lines as well, so they
// count toward maxBytes. A count line may be split across pieces: "5\nhel" then "lo2\nhi" forwards
// "hel" and "lo" to the first sink and "hi" to the second. A count of 0 records a document but
// leaves inDocument_ false, so the next bytes are read as the next count.
bool DocumentStream::Add(std::string_view piece) {
  if (broken_) return false;
  total_ += piece.size();
  if (total_ > maxBytes_) return !(broken_ = true);
  while (!piece.empty()) {
    if (!inDocument_) {
      if (documents_.size() == sinks_.size()) return !(broken_ = true);  // more than asked for
      const std::size_t end = piece.find('\n');
      countText_ += piece.substr(0, end);
      // A size_t is at most 20 decimal digits, so a longer count cannot be a number.
      if (countText_.size() > 20) return !(broken_ = true);
      if (end == std::string_view::npos) return true;
      piece.remove_prefix(end + 1);
      const auto size = ParseNumber<std::size_t>(countText_);
      countText_.clear();
      if (!size || *size > maxBytes_) return !(broken_ = true);
      left_ = *size;
      inDocument_ = left_ > 0;
      documents_.emplace_back();
      continue;
    }
    // At most what is left of the current document; the rest of the piece goes round the loop as
    // the next count.
    const std::string_view bytes = piece.substr(0, left_);
    Document& document = documents_.back();
    // The first and last kKeptEnds bytes are kept across pieces: the end is appended to and then
    // cut from the front, so NotPdf sees them however the output was split.
    if (document.start.size() < kKeptEnds)
      document.start += bytes.substr(0, kKeptEnds - document.start.size());
    document.end += bytes.substr(bytes.size() - std::min(bytes.size(), kKeptEnds));
    if (document.end.size() > kKeptEnds) document.end.erase(0, document.end.size() - kKeptEnds);
    if (!bytes.empty()) sinks_[documents_.size() - 1](bytes);
    left_ -= bytes.size();
    piece.remove_prefix(bytes.size());
    if (left_ == 0) inDocument_ = false;
  }
  return true;
}

// True only when the output stopped exactly after the last document asked for, with no count begun
// after it.
bool DocumentStream::Complete() const {
  return !broken_ && !inDocument_ && countText_.empty() && documents_.size() == sinks_.size();
}

// Checks the documents begun so far, in order, and names the first that fails. Any run of line
// ends after "%%EOF" is stripped before the check.
std::string DocumentStream::NotPdf() const {
  for (std::size_t i = 0; i < documents_.size(); ++i) {
    const Document& document = documents_[i];
    const std::string which = "document " + std::to_string(i + 1);
    if (!document.start.starts_with("%PDF-")) return which + " does not start as a PDF does";
    std::string_view end = document.end;
    while (!end.empty() && (end.back() == '\n' || end.back() == '\r')) end.remove_suffix(1);
    if (!end.ends_with("%%EOF")) return which + " does not end as a PDF does";
  }
  return {};
}

// Each sink holds a reference to its own string in `documents`, which is not resized afterwards,
// so the references stay valid until the vector is returned.
std::optional<std::vector<std::string>> SplitDocuments(std::string_view output, std::size_t count) {
  std::vector<std::string> documents(count);
  std::vector<DocumentStream::Sink> sinks;
  for (std::string& document : documents)
    sinks.push_back([&document](std::string_view bytes) { document += bytes; });
  DocumentStream stream(std::move(sinks));
  if (!stream.Add(output) || !stream.Complete()) return std::nullopt;
  return documents;
}

// The records are joined into one string before hashing, so a single 0 byte follows all of them.
// The settings go in as ExtrasToJson writes them, so unknown keys kept from the file change the
// digest too.
std::uint64_t ProjectDigest(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                            const ProjectExtras& extras) {
  // FNV-1a, 64 bits, over the records, the defaults and the settings, each ended by a 0 byte.
  std::uint64_t digest = 14695981039346656037ull;
  const auto add = [&digest](std::string_view bytes) {
    // The bytes are copied so the closing 0 byte can be hashed with them.
    for (const char c : std::string(bytes) + '\0') {
      digest ^= static_cast<unsigned char>(c);
      digest *= 1099511628211ull;
    }
  };
  std::string records;
  for (const PRJ738& cabinet : cabinets) {
    const RecordBytes bytes = EncodePrj(cabinet);
    records.append(bytes.begin(), bytes.end());
  }
  const RecordBytes defaultsBytes = EncodeDef(defaults);
  add(records);
  add(std::string(defaultsBytes.begin(), defaultsBytes.end()));
  add(ExtrasToJson(extras));
  return digest;
}

// A FileError passes on unchanged; any other failure, such as a plan the reader refuses, is thrown
// again with the file's path in front of its message.
std::vector<sheets::PreviousPlacement> ReadPreviousPlan(const std::string& folder) {
  const std::string path = (std::filesystem::path(folder) / sheets::kSheetPlanCsvName).string();
  try {
    return sheets::ReadSheetPlanCsv(ReadWholeFile(path, kMaxPreviousPlanBytes));
  } catch (const FileError&) {
    throw;
  } catch (const std::exception& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

}  // namespace bw::cli

// What boxwright-cutlist asks of boxwright-packet, the program that makes its PDFs (the shop
// packet and the part labels) so that the command itself never loads Qt: the arguments that
// carry the request, and the documents it hands back on its standard output, each as
// "<byte count>\n" and the bytes, in the order asked.
//
// The command hands over the plan itself: the plan of record, staged as a file for the packet
// program, which makes the plan again from its layouts (no packing) after checking that the
// project's files still give the fingerprint the record was made from.
#pragma once

#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "project/records.h"
#include "sheets/plan.h"

namespace bw::cli {

inline constexpr const char* kPacketProgram = "boxwright-packet";
// The drawings of every cabinet and of the wall, as the packet's drawing pages alone.
inline constexpr const char* kDrawingsName = "Drawings.pdf";
// The plan file of a request without a plan (the drawings alone).
inline constexpr const char* kNoPlanFile = "-";
// The PDFs of a 200-cabinet project are a few tens of MB; a bound far above that.
inline constexpr std::size_t kMaxPacketOutput = std::size_t{1} << 30;

struct PacketRequest {
  std::string dataFolder;
  std::string project;
  std::string planFile;  // the plan of record, as the command staged it; kNoPlanFile: none
  std::optional<std::string> paper;  // the shop packet on "letter" or "a4"; none: no packet
  std::optional<std::string> labelSheet;  // the labels on this label sheet; none: no labels
  int labelStart = 1;
  bool progress = false;  // say how far it is on standard error
  // The drawings on "letter" or "a4"; none: no drawings.
  std::optional<std::string> drawingsPaper;
  // The fingerprint (ProjectDigest) of the project the command read, which the packet's and
  // the drawings' pictures are drawn from.
  std::uint64_t projectDigest = 0;
};

std::vector<std::string> PacketArguments(const PacketRequest& request);
// The request, or nothing when the arguments are not one PacketArguments made.
std::optional<PacketRequest> ParsePacketArguments(const std::vector<std::string>& arguments);

// Appends one document to the packet program's output.
void AppendDocument(std::string& output, std::string_view document);

// The packet program's output read as it comes: for each document its byte count, then its
// bytes, handed piece by piece to that document's sink, so no document is held whole.
class DocumentStream {
 public:
  using Sink = std::function<void(std::string_view)>;
  explicit DocumentStream(std::vector<Sink> sinks, std::size_t maxBytes = kMaxPacketOutput);
  // False when the output is not the documents asked for: a count that is not a number, more
  // than maxBytes in all, or anything after the last document.
  bool Add(std::string_view piece);
  // Every document whole.
  bool Complete() const;
  // Why a whole document is not a PDF ("document 2 does not end as a PDF does"); empty when
  // each one starts with "%PDF-" and ends with "%%EOF" (and at most a line end).
  std::string NotPdf() const;
  std::size_t TotalBytes() const { return total_; }

 private:
  struct Document {
    std::string start;  // its first bytes
    std::string end;    // its last bytes
  };
  std::vector<Sink> sinks_;
  std::vector<Document> documents_;
  std::size_t maxBytes_;
  std::size_t total_ = 0;
  std::string countText_;      // the byte count being read
  std::size_t left_ = 0;       // bytes of the current document still to come
  bool inDocument_ = false;
  bool broken_ = false;
};

// The documents of the output; nothing unless it holds exactly `count` whole ones.
std::optional<std::vector<std::string>> SplitDocuments(std::string_view output, std::size_t count);

// A fingerprint of what the drawings are made from: the cabinets' records, the project's
// defaults and the cabinets' settings.
std::uint64_t ProjectDigest(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                            const ProjectExtras& extras);

// The earlier plan a new one starts from; throws FileError, or std::runtime_error naming the file.
std::vector<sheets::PreviousPlacement> ReadPreviousPlan(const std::string& folder);

// A whole number written in full in the given base, or none (empty, signs or trailing text).
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace bw::cli

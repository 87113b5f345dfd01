// What boxwright-cutlist asks of boxwright-packet, the program that makes its PDFs (the shop
// packet and the part labels) so that the command itself never loads Qt: the arguments that
// carry the request, the sheet plan both make from the same folder, and the documents it hands
// back on its standard output, each as "<byte count>\n" and the bytes, in the order asked.
//
// The packet program makes the plan again from the files rather than being handed it: the plan
// is fully determined by those files, and the plan's fingerprint in the request makes sure the
// PDFs show the very plan the command writes (a project saved between the two refuses the run).
#pragma once

#include <charconv>
#include <cstdint>
#include <system_error>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "project/records.h"
#include "sheets/materials.h"
#include "sheets/plan.h"

namespace bw::cli {

inline constexpr const char* kPacketProgram = "boxwright-packet";
// The drawings of every cabinet and of the wall, as the packet's drawing pages alone.
inline constexpr const char* kDrawingsName = "Drawings.pdf";
// The PDFs of a 200-cabinet project are a few MB; a bound far above that.
inline constexpr std::size_t kMaxPacketOutput = std::size_t{1} << 30;

struct PacketRequest {
  std::string dataFolder;
  std::string project;
  std::optional<std::string> previous;  // the folder of an earlier SheetPlan.csv
  std::uint64_t planDigest = 0;
  std::optional<std::string> paper;  // the shop packet on "letter" or "a4"; none: no packet
  std::optional<std::string> labelSheet;  // the labels on this label sheet; none: no labels
  int labelStart = 1;
  // The drawings on "letter" or "a4", made from the files whose fingerprint (ProjectDigest) is
  // projectDigest; none: no drawings.
  std::optional<std::string> drawingsPaper;
  std::uint64_t projectDigest = 0;
};

std::vector<std::string> PacketArguments(const PacketRequest& request);
// The request, or nothing when the arguments are not one PacketArguments made.
std::optional<PacketRequest> ParsePacketArguments(const std::vector<std::string>& arguments);

// Appends one document to the packet program's output.
void AppendDocument(std::string& output, std::string_view document);
// The documents of the output; nothing unless it holds exactly `count` whole ones.
std::optional<std::vector<std::string>> SplitDocuments(std::string_view output, std::size_t count);

// The earlier plan a new one starts from; throws FileError, or std::runtime_error naming the file.
std::vector<sheets::PreviousPlacement> ReadPreviousPlan(const std::string& folder);

// The sheet plan of the command, as both programs make it.
sheets::SheetPlan MakeCommandPlan(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                                  const ProjectExtras& extras, const sheets::MaterialSettings& settings,
                                  std::vector<sheets::Offcut> offcuts,
                                  std::vector<sheets::PreviousPlacement> previous);

// A fingerprint of the plan's three files, which show every sheet, part and cut: the plan text,
// SheetPlan.csv and SheetCuts.csv, in that order.
std::uint64_t PlanDigest(std::string_view planText, std::string_view planCsv, std::string_view cutsCsv);
std::uint64_t PlanDigest(const std::string& project, const sheets::SheetPlan& plan);

// A fingerprint of what the drawings are made from: the cabinets' records, the project's
// defaults and the cabinets' settings.
std::uint64_t ProjectDigest(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                            const ProjectExtras& extras);

// A whole number written in full in the given base, or none (empty, signs or trailing text).
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace bw::cli

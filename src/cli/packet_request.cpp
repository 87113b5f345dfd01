#include "packet_request.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "files/bounded_read.h"
#include "files/file_error.h"
#include "project/reports.h"
#include "sheets/parts.h"
#include "sheets/plan_texts.h"

namespace bw::cli {
namespace {

// An earlier SheetPlan.csv: a plan of thousands of sheets is a few MB.
constexpr std::uintmax_t kMaxPreviousPlanBytes = 32u * 1024u * 1024u;

std::string Hex(std::uint64_t value) {
  char text[17];
  const auto result = std::to_chars(text, text + sizeof text, value, 16);
  return std::string(text, result.ptr);
}

}  // namespace

std::vector<std::string> PacketArguments(const PacketRequest& request) {
  std::vector<std::string> arguments{request.dataFolder, request.project, Hex(request.planDigest)};
  if (request.previous) arguments.insert(arguments.end(), {"--previous", *request.previous});
  if (request.paper) arguments.insert(arguments.end(), {"--packet", *request.paper});
  if (request.labelSheet)
    arguments.insert(arguments.end(), {"--labels", *request.labelSheet, std::to_string(request.labelStart)});
  if (request.drawingsPaper)
    arguments.insert(arguments.end(), {"--drawings", *request.drawingsPaper, Hex(request.projectDigest)});
  return arguments;
}

std::optional<PacketRequest> ParsePacketArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() < 3) return std::nullopt;
  PacketRequest request;
  request.dataFolder = arguments[0];
  request.project = arguments[1];
  const auto digest = ParseNumber<std::uint64_t>(arguments[2], 16);
  if (!digest) return std::nullopt;
  request.planDigest = *digest;
  for (std::size_t i = 3; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    const std::size_t left = arguments.size() - i - 1;
    if (option == "--previous" && left >= 1 && !request.previous) {
      request.previous = arguments[++i];
    } else if (option == "--packet" && left >= 1 && !request.paper &&
               (arguments[i + 1] == "letter" || arguments[i + 1] == "a4")) {
      request.paper = arguments[++i];
    } else if (option == "--labels" && left >= 2 && !request.labelSheet) {
      request.labelSheet = arguments[++i];
      const auto start = ParseNumber<int>(arguments[++i]);
      if (!start || *start < 1) return std::nullopt;
      request.labelStart = *start;
    } else if (option == "--drawings" && left >= 2 && !request.drawingsPaper &&
               (arguments[i + 1] == "letter" || arguments[i + 1] == "a4")) {
      request.drawingsPaper = arguments[++i];
      const auto projectDigest = ParseNumber<std::uint64_t>(arguments[++i], 16);
      if (!projectDigest) return std::nullopt;
      request.projectDigest = *projectDigest;
    } else {
      return std::nullopt;
    }
  }
  return request;
}

void AppendDocument(std::string& output, std::string_view document) {
  output += std::to_string(document.size());
  output += '\n';
  output += document;
}

std::optional<std::vector<std::string>> SplitDocuments(std::string_view output, std::size_t count) {
  std::vector<std::string> documents;
  while (documents.size() < count) {
    const std::size_t end = output.find('\n');
    if (end == std::string_view::npos || end > 20) return std::nullopt;
    const auto size = ParseNumber<std::size_t>(output.substr(0, end));
    if (!size || *size > output.size() - end - 1) return std::nullopt;
    documents.emplace_back(output.substr(end + 1, *size));
    output.remove_prefix(end + 1 + *size);
  }
  if (!output.empty()) return std::nullopt;
  return documents;
}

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

sheets::SheetPlan MakeCommandPlan(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                                  const ProjectExtras& extras, const sheets::MaterialSettings& settings,
                                  std::vector<sheets::Offcut> offcuts,
                                  std::vector<sheets::PreviousPlacement> previous) {
  sheets::PlanOptions options;
  options.offcuts = std::move(offcuts);
  options.previous = std::move(previous);
  return sheets::MakeSheetPlan(sheets::DerivePartList(cabinets, defaults, extras), settings, options,
                               ProjectHardware(cabinets, defaults, extras));
}

std::uint64_t PlanDigest(std::string_view planText, std::string_view planCsv, std::string_view cutsCsv) {
  // FNV-1a, 64 bits, over the three files with a separator between them.
  std::uint64_t digest = 14695981039346656037ull;
  const auto add = [&digest](std::string_view bytes) {
    for (const char c : bytes) {
      digest ^= static_cast<unsigned char>(c);
      digest *= 1099511628211ull;
    }
  };
  for (const std::string_view text : {planText, planCsv, cutsCsv}) {
    add(text);
    add(std::string_view("\0", 1));
  }
  return digest;
}

std::uint64_t ProjectDigest(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                            const ProjectExtras& extras) {
  std::string records;
  for (const PRJ738& cabinet : cabinets) {
    const RecordBytes bytes = EncodePrj(cabinet);
    records.append(bytes.begin(), bytes.end());
  }
  const RecordBytes defaultsBytes = EncodeDef(defaults);
  return PlanDigest(records, std::string(defaultsBytes.begin(), defaultsBytes.end()), ExtrasToJson(extras));
}

std::uint64_t PlanDigest(const std::string& project, const sheets::SheetPlan& plan) {
  return PlanDigest(sheets::SheetPlanText(project, plan), sheets::SheetPlanCsv(plan), sheets::SheetCutsCsv(plan));
}

}  // namespace bw::cli

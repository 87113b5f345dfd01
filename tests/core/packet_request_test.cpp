// What boxwright-cutlist hands boxwright-packet and takes back: a request survives the trip
// through the argument list unchanged, with any folder or project name, and only whole PDFs
// are taken back from its output, however it arrives in pieces.
#include <gtest/gtest.h>

#include "packet_request.h"

namespace bw::cli {
namespace {

TEST(PacketRequestTest, ArgumentsCarryTheRequestUnchanged) {
  PacketRequest full{"/data/my --labels folder", "-Kitchen", "--progress", std::string("a4"),
                     std::string("letter-10"), 7, true, std::string("letter"), 0xfedcba9876543210ull};
  PacketRequest packetOnly{"data", "Kitchen", "out/plan.json", std::string("letter"), std::nullopt, 1, false, std::nullopt, 42};
  PacketRequest labelsOnly{"data", "K", "p", std::nullopt, std::string("a4-21"), 21, false, std::nullopt, 0};
  PacketRequest drawingsOnly{"data", "K", kNoPlanFile, std::nullopt, std::nullopt, 1, false, std::string("a4"), 0xabcull};
  for (const PacketRequest& request : {full, packetOnly, labelsOnly, drawingsOnly}) {
    const std::optional<PacketRequest> back = ParsePacketArguments(PacketArguments(request));
    ASSERT_TRUE(back) << request.project;
    EXPECT_EQ(back->dataFolder, request.dataFolder);
    EXPECT_EQ(back->project, request.project);
    EXPECT_EQ(back->planFile, request.planFile);
    EXPECT_EQ(back->progress, request.progress);
    EXPECT_EQ(back->paper, request.paper);
    EXPECT_EQ(back->labelSheet, request.labelSheet);
    EXPECT_EQ(back->labelStart, request.labelStart);
    EXPECT_EQ(back->drawingsPaper, request.drawingsPaper);
    EXPECT_EQ(back->projectDigest, request.projectDigest);
  }
}

TEST(PacketRequestTest, ArgumentsNotMadeForItAreRefused) {
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"data", "Kitchen"},
      {"data", "Kitchen", ""},
      {"data", "Kitchen", "plan", "--progress", "--progress"},
      {"data", "Kitchen", "1f", "--packet", "legal"},
      {"data", "Kitchen", "1f", "--packet"},
      {"data", "Kitchen", "1f", "--labels", "a4-21"},
      {"data", "Kitchen", "1f", "--labels", "a4-21", "0"},
      {"data", "Kitchen", "1f", "--previous", "a"},
      {"data", "Kitchen", "1f", "--pdf"},
      {"data", "Kitchen", "1f", "--packet", "a4"},                     // pictures from no known project
      {"data", "Kitchen", "-", "--drawings", "a4"},
      {"data", "Kitchen", "-", "--drawings", "a4", "--project", "x1"},
      {"data", "Kitchen", "-", "--packet", "a4", "--project", "1f"},  // a packet without a plan
      {"data", "Kitchen", "-", "--labels", "a4-21", "1"},
      {"data", "Kitchen", "1f", "--labels", "a4-21", "1", "--project", "1f"},
  };
  for (const std::vector<std::string>& arguments : refused)
    EXPECT_FALSE(ParsePacketArguments(arguments)) << testing::PrintToString(arguments);
}

TEST(PacketRequestTest, OnlyWholeDocumentsAreTakenBack) {
  std::string output;
  AppendDocument(output, "%PDF-one\n2\n");
  AppendDocument(output, std::string("%PDF-\0two", 9));
  const auto documents = SplitDocuments(output, 2);
  ASSERT_TRUE(documents);
  EXPECT_EQ(*documents, (std::vector<std::string>{"%PDF-one\n2\n", std::string("%PDF-\0two", 9)}));
  for (const std::string& broken : {output.substr(0, output.size() - 1), output + "x", std::string("12\nshort"),
                                    std::string("-1\n"), std::string("99999999999999999999999\n")})
    EXPECT_FALSE(SplitDocuments(broken, 2)) << broken;
  EXPECT_FALSE(SplitDocuments(output, 1));
  EXPECT_FALSE(SplitDocuments(output, 3));
}

// Read as it comes, a byte at a time or all at once, the same documents reach their sinks; only
// what starts and ends as a PDF is one, and the output is bounded.
TEST(PacketRequestTest, DocumentsStreamInPiecesAndOnlyPdfsAreTaken) {
  const std::string pdf = "%PDF-1.4\n...\n%%EOF\n";
  struct Case {
    const char* name;
    std::vector<std::string> documents;
    std::string notPdf;  // the start of what NotPdf says; empty: every one is a PDF
  } cases[] = {
      {"two PDFs", {pdf, pdf + "\r\n"}, ""},
      {"text", {"abc"}, "document 1 does not start"},
      {"cut short", {pdf, pdf.substr(0, 10)}, "document 2 does not end"},
      {"empty", {""}, "document 1 does not start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output;
    for (const std::string& document : c.documents) AppendDocument(output, document);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, output.size()}) {
      std::vector<std::string> got(c.documents.size());
      std::vector<DocumentStream::Sink> sinks;
      for (std::string& document : got) sinks.push_back([&document](std::string_view bytes) { document += bytes; });
      DocumentStream stream(std::move(sinks));
      for (std::size_t at = 0; at < output.size(); at += piece) ASSERT_TRUE(stream.Add(output.substr(at, piece)));
      EXPECT_TRUE(stream.Complete());
      EXPECT_EQ(got, c.documents);
      EXPECT_EQ(stream.NotPdf().rfind(c.notPdf, 0), 0u) << stream.NotPdf();
      EXPECT_EQ(stream.NotPdf().empty(), c.notPdf.empty());
    }
  }
  // More than the bound, or more documents than asked for: refused as soon as it comes.
  DocumentStream bounded({[](std::string_view) {}}, 100);
  EXPECT_FALSE(bounded.Add("1000\n"));
  DocumentStream one({[](std::string_view) {}});
  std::string two;
  AppendDocument(two, pdf);
  AppendDocument(two, pdf);
  EXPECT_FALSE(one.Add(two));
}

}  // namespace
}  // namespace bw::cli

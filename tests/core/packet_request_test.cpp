// What boxwright-cutlist hands boxwright-packet and takes back: a request survives the trip
// through the argument list unchanged, with any folder or project name, and only whole PDFs
// are taken back from its output.
#include <gtest/gtest.h>

#include "packet_request.h"

namespace bw::cli {
namespace {

TEST(PacketRequestTest, ArgumentsCarryTheRequestUnchanged) {
  PacketRequest full{"/data/my --labels folder", "-Kitchen", std::string("--previous"), 0xfedcba9876543210ull,
                     std::string("a4"), std::string("letter-10"), 7, std::nullopt, 0};
  PacketRequest packetOnly{"data", "Kitchen", std::nullopt, 0, std::string("letter"), std::nullopt, 1, std::nullopt, 0};
  PacketRequest labelsOnly{"data", "K", std::nullopt, 42, std::nullopt, std::string("a4-21"), 21, std::nullopt, 0};
  PacketRequest drawingsOnly{"data", "K", std::nullopt, 0, std::nullopt, std::nullopt, 1, std::string("a4"), 0xabcull};
  full.drawingsPaper = "letter";
  full.projectDigest = 0x123456789abcdef0ull;
  for (const PacketRequest& request : {full, packetOnly, labelsOnly, drawingsOnly}) {
    const std::optional<PacketRequest> back = ParsePacketArguments(PacketArguments(request));
    ASSERT_TRUE(back) << request.project;
    EXPECT_EQ(back->dataFolder, request.dataFolder);
    EXPECT_EQ(back->project, request.project);
    EXPECT_EQ(back->previous, request.previous);
    EXPECT_EQ(back->planDigest, request.planDigest);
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
      {"data", "Kitchen", "xyz"},
      {"data", "Kitchen", "1f", "--packet", "legal"},
      {"data", "Kitchen", "1f", "--packet"},
      {"data", "Kitchen", "1f", "--labels", "a4-21"},
      {"data", "Kitchen", "1f", "--labels", "a4-21", "0"},
      {"data", "Kitchen", "1f", "--previous", "a", "--previous", "b"},
      {"data", "Kitchen", "1f", "--pdf"},
      {"data", "Kitchen", "1f", "--drawings", "letter"},
      {"data", "Kitchen", "1f", "--drawings", "legal", "1f"},
      {"data", "Kitchen", "1f", "--drawings", "a4", "xyz"},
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

}  // namespace
}  // namespace bw::cli

/*
 * Tests the update-check helpers. A SHA-256 hasher is checked against known digests, whether given
 * the whole text at once, fed in pieces or read from a file. The digest comparison and the parser
 * for the three-line version file, with its status for each kind of bad file, are tested next. The
 * last tests cover the addresses of the version file and installer and the text shown when
 * fetching fails.
 */
#include "services/update_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace bw {
namespace {

TEST(Sha256, MatchesTheStandardVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // Lengths around the padding boundary (55, 56, 64 bytes) go through both padding paths.
  EXPECT_EQ(Sha256Hex(std::string(55, 'a')),
            "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
  // SHA-256 padding adds one 0x80 byte and an 8-byte length: 55 + 1 + 8 = 64 fits one block, while
  // 56 bytes spill into a second block and 64 bytes need a block of padding alone.
  EXPECT_EQ(Sha256Hex(std::string(56, 'a')),
            "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
  EXPECT_EQ(Sha256Hex(std::string(64, 'a')),
            "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

TEST(Sha256, StreamingInPiecesGivesTheSameDigest) {
  const std::string text(300, 'q');
  Sha256 sha;
  // 300 is not a multiple of 7, so the last piece is 300 - 294 = 6 bytes because substr stops at
  // the end; pieces also straddle 64-byte block edges at shifting offsets.
  for (std::size_t i = 0; i < text.size(); i += 7) sha.Update(std::string_view(text).substr(i, 7));
  EXPECT_EQ(sha.HexDigest(), Sha256Hex(text));
}

TEST(Sha256, DigestsAFileAndReportsAMissingOne) {
  // Naming the file by the run's random seed gives different runs different names in the shared
  // temp folder.
  const auto path = std::filesystem::temp_directory_path() /
                    ("bw_sha_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  {
    // The inner scope closes the stream, so the three bytes are on disk before the file is hashed.
    std::ofstream out(path, std::ios::binary);
    out << "abc";
  }
  EXPECT_EQ(Sha256FileHex(path.string()),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  std::filesystem::remove(path);
  // Once the file is gone the result is nullopt, not the digest of an empty input.
  EXPECT_EQ(Sha256FileHex(path.string()), std::nullopt);
}

TEST(DigestMatches, NeedsAWholeDigestInAnyCase) {
  const std::string abc = Sha256Hex("abc");
  std::string upper = abc;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(DigestMatches(abc, abc));
  EXPECT_TRUE(DigestMatches(upper, abc));
  // Two equal empty strings still fail: a match needs a whole digest, not just equal text.
  EXPECT_FALSE(DigestMatches("", ""));
  // 63 hex digits is one short of a full digest, so equal prefixes are refused.
  EXPECT_FALSE(DigestMatches(abc.substr(0, 63), abc.substr(0, 63)));
  EXPECT_FALSE(DigestMatches(Sha256Hex("abd"), abc));
}

TEST(ParseVersionFile, ReadsVersionInstallerAndDigest) {
  const std::string digest = Sha256Hex("installer");
  // CRLF line ends are accepted, and the version comes back in the padded four-part form that
  // FmtVersion also gives.
  const VersionFile file = ParseVersionFile("1.2.0.16\r\nBoxwrightSetup.exe\r\n" + digest + "\r\n");
  EXPECT_EQ(file.status, VersionFile::Status::Ok);
  EXPECT_EQ(file.version, "0001.0002.0000.0016");
  EXPECT_EQ(file.installer, "BoxwrightSetup.exe");
  EXPECT_EQ(file.sha256, digest);
}

TEST(ParseVersionFile, AnOlderTwoLineFileHasNoDigest) {
  // A third line that is not a digest leaves sha256 empty while the status stays Ok.
  const VersionFile file = ParseVersionFile("1.2.0.16\nSetup.exe\nnotes of this release");
  EXPECT_EQ(file.status, VersionFile::Status::Ok);
  EXPECT_EQ(file.installer, "Setup.exe");
  EXPECT_EQ(file.sha256, "");
}

TEST(ParseVersionFile, SortsOutBadFiles) {
  using S = VersionFile::Status;
  struct Case {
    const char* content;
    S status;
  };
  // The version must have four numeric parts each up to 9999; an installer name holding a path
  // (parent steps, an absolute path or a drive) counts as Unreadable, while a lone carriage return
  // separates lines and a space in the name is allowed.
  const Case cases[] = {
      {"", S::Unreadable},
      {"1.2.0.16", S::Unreadable},
      {"1.2.0.16\n", S::Unreadable},
      {"1.2.3\nSetup.exe", S::BadVersion},
      {"1.2.x.4\nSetup.exe", S::BadVersion},
      {"1.2.3.10000\nSetup.exe", S::BadVersion},
      {"1.2.0.16\n\n", S::Unreadable},  // no installer name
      {"1.2.0.16\n../../evil.exe", S::Unreadable},
      {"1.2.0.16\n/usr/bin/evil", S::Unreadable},
      {"1.2.0.16\nC:\\evil.exe", S::Unreadable},
      {"1.2.0.16\n..", S::Unreadable},
      {"1.2.0.16\rSetup 2.exe\r", S::Ok},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseVersionFile(c.content).status, c.status) << c.content;
}

TEST(UpdateAddresses, FollowTheUpdateLocation) {
  // A trailing slash on the base address makes no difference, as the next check shows.
  const std::string version = VersionFileAddress("https://updates.example/", "Boxwright");
  EXPECT_EQ(version, "https://updates.example/Boxwright/refs/heads/main/Boxwright.txt");
  EXPECT_EQ(VersionFileAddress("https://updates.example", "Boxwright"), version);
  // The installer name replaces the last segment of the version file address and is
  // percent-encoded: the space becomes %20 and '#' becomes %23.
  EXPECT_EQ(InstallerAddress(version, "Boxwright Setup#2.exe"),
            "https://updates.example/Boxwright/refs/heads/main/Boxwright%20Setup%232.exe");
}

TEST(CustomErrText, PutsTheMessageFirstAndAdvice) {
  const std::string text = CustomErrText(kFetchFailed);
  // rfind with start 0 returning 0 is a starts-with test.
  EXPECT_EQ(text.rfind("Unable to Fetch Version Control Info\n\nUpdates will not be available", 0),
            0u);
  EXPECT_NE(text.find("Please check your Internet connection.\n\nClick OK"), std::string::npos);
  EXPECT_NE(text.find("choosing HELP -> SUPPORT. You will receive"), std::string::npos);
}

}  // namespace
}  // namespace bw

/*
 * Decides what the update check does with its downloads. VersionFileAddress gives where the
 * version file lies, and InstallerAddress derives the installer's address from that.
 * ParseVersionFile splits a downloaded file into a version, an installer name and an optional
 * digest, checking each one through FmtVersion, IsPlainFileName and IsHexDigest. Sha256 hashes
 * bytes in 64-byte blocks through Update, then HexDigest, which must come last. Sha256Hex and
 * Sha256FileHex wrap it, and DigestMatches compares its result with the published digest.
 */
#include "services/update_check.h"

#include <cstring>
#include <fstream>

#include "services/percent_encode.h"
#include "services/version.h"

namespace bw {
namespace {

// Trims only blanks and tabs, because FirstLines has already cut off the line ends.
std::string_view Trim(std::string_view text) {
  const char* blanks = " \t";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The first `count` lines as a text viewer sees them: LF, CR LF or CR end a line; a final
// line end adds none.
std::vector<std::string_view> FirstLines(std::string_view text, std::size_t count) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Stops at the end of the text or after `count` lines; an empty text gives no lines, and
  // "a\n\nb" gives "a", "", "b".
  while (start < text.size() && lines.size() < count) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // A CR directly followed by LF is one line end, so "a\r\nb" gives two lines, not three; since
    // the loop stops once `start` reaches the end, a final line end adds no empty line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

bool IsHexDigest(std::string_view text) {
  // Requires exactly 64 hexadecimal digits in either case, the written length of a SHA-256 digest.
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

std::string Lower(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// One constant per round, indexed by the round number in Block.
constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t Rotr(std::uint32_t x, int n) {
  // n must be between 1 and 31, as every call here passes, because shifting a 32-bit value by 32
  // is undefined.
  return (x >> n) | (x << (32 - n));
}

}  // namespace

std::string CustomErrText(const std::string& message) {
  // The message comes first, followed by two line ends and the fixed advice.
  return message +
         "\n\nUpdates will not be available until this is resolved.\n"
         "Please check your Internet connection.\n\n"
         "Click OK to continue using the application but you may be missing critical "
         "updates.\n\n"
         "If this is a new issue and you have not already requested support, please consider "
         "submitting a SUPPORT REQUEST by choosing HELP -> SUPPORT. You will receive progress "
         "reports as the error is investigated and resolved.";
}

std::string VersionFileAddress(const std::string& updateLocation, const std::string& app) {
  std::string base = updateLocation;
  // An empty location gets no slash, so the address then starts at `app`; location "base" with app
  // "x" gives "base/x/refs/heads/main/x.txt".
  if (!base.empty() && base.back() != '/') base += '/';
  return base + app + "/refs/heads/main/" + app + ".txt";
}

std::string InstallerAddress(const std::string& versionFileAddress, const std::string& installer) {
  const std::size_t slash = versionFileAddress.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : versionFileAddress.substr(0, slash + 1);
  // With no "/" the folder is empty and only the encoded name is returned; a blank in the name
  // becomes %20.
  return folder + PercentEncode(installer);
}

bool IsPlainFileName(std::string_view name) {
  // Bytes from 0x80 up pass, so UTF-8 names are allowed; control bytes, DEL, and path or wildcard
  // characters are refused.
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || std::strchr("/\\:*?\"<>|", c) != nullptr) return false;
  return true;
}

VersionFile ParseVersionFile(std::string_view content) {
  VersionFile file;
  const std::vector<std::string_view> lines = FirstLines(content, 3);
  // The checks run in this order: too few lines and a bad installer name both leave Unreadable,
  // and only a bad first line sets BadVersion.
  if (lines.size() < 2) return file;  // Unreadable
  const std::optional<std::string> version = FmtVersion(lines[0]);
  if (!version) {
    file.status = VersionFile::Status::BadVersion;
    return file;
  }
  const std::string_view installer = Trim(lines[1]);
  if (!IsPlainFileName(installer)) return file;  // Unreadable
  file.status = VersionFile::Status::Ok;
  file.version = *version;
  file.installer = std::string(installer);
  // A third line that is not a digest does not fail the file; it only leaves sha256 empty.
  if (lines.size() >= 3 && IsHexDigest(Trim(lines[2]))) file.sha256 = Lower(Trim(lines[2]));
  return file;
}

// Starts from the fixed initial hash words; Update and HexDigest change state_ from here on.
Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
      buffer_{} {}

void Sha256::Block(const unsigned char* block) {
  std::uint32_t w[64];
  // Each four bytes of the block form one big-endian word.
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  // Runs 64 rounds, each using one word of w and one round constant, then shifts the eight working
  // values along.
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
    const std::uint32_t choose = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choose + kRoundConstants[i] + w[i];
    const std::uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The block's result is added to the running state, not stored over it.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::Update(std::string_view bytes) {
  // length_ counts every byte, whether buffered or hashed, for the length field that HexDigest
  // writes at the end.
  length_ += bytes.size();
  for (char c : bytes) {
    buffer_[buffered_++] = static_cast<unsigned char>(c);
    // A full 64-byte buffer is hashed at once and reused; a partial one waits for more bytes or
    // for HexDigest.
    if (buffered_ == 64) {
      Block(buffer_);
      buffered_ = 0;
    }
  }
}

std::string Sha256::HexDigest() {
  const std::uint64_t bits = length_ * 8;
  // The 0x80 marker always goes in. If more than 56 bytes are then buffered, no room is left for
  // the 8-byte length, so an extra zero-filled block is hashed first: 55 buffered bytes fit in one
  // final block, while 56 need two.
  buffer_[buffered_++] = 0x80;
  if (buffered_ > 56) {
    while (buffered_ < 64) buffer_[buffered_++] = 0;
    Block(buffer_);
    buffered_ = 0;
  }
  while (buffered_ < 56) buffer_[buffered_++] = 0;
  // The message length in bits fills bytes 56 to 63, most significant byte first.
  for (int i = 7; i >= 0; --i) buffer_[buffered_++] = static_cast<unsigned char>(bits >> (8 * i));
  Block(buffer_);
  // buffered_ is reset, but state_ now holds the digest, so further Update or HexDigest calls do
  // not continue the same hash.
  buffered_ = 0;

  static const char* hex = "0123456789abcdef";
  std::string digest;
  for (std::uint32_t word : state_)
    for (int shift = 28; shift >= 0; shift -= 4) digest += hex[(word >> shift) & 15];
  return digest;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 sha;
  sha.Update(bytes);
  return sha.HexDigest();
}

std::optional<std::string> Sha256FileHex(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 sha;
  char chunk[65536];
  // The last read is short and sets eof and fail, yet gcount still counts its bytes, so they are
  // hashed before the loop ends.
  while (in) {
    in.read(chunk, sizeof chunk);
    sha.Update(std::string_view(chunk, static_cast<std::size_t>(in.gcount())));
  }
  // bad() tells a read error apart from the ordinary end of the file.
  if (in.bad()) return std::nullopt;
  return sha.HexDigest();
}

bool DigestMatches(std::string_view expectedHex, std::string_view actualHex) {
  // An ill-formed expected digest never matches, even when both texts are equal; case is ignored
  // on both sides.
  return IsHexDigest(expectedHex) && Lower(expectedHex) == Lower(actualHex);
}

}  // namespace bw

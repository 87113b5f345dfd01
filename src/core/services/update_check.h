// The update check's decisions: where the version file lies, what it says, whether it
// announces a newer release, and whether a downloaded installer is the one it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// Captions of the project manager's update menu item.
inline constexpr const char* MENU_UPDATE = "Update available - click to download";
inline constexpr const char* MENU_CURRENT = "Application is current";

// Texts of the update check's failures.
inline constexpr const char* kUpdateBoxTitle = "Possible Bug?";
inline constexpr const char* kStageMenuItem = "MenuItem initialization fault";
inline constexpr const char* kStageAppName = "Application name is unknown";
inline constexpr const char* kStageVersion = "Version Control calculation failed";
inline constexpr const char* kStageTempFolder = "TMP Environment variable not found";
inline constexpr const char* kNoTempFolder = "Unable to allocate Temp Folder";
inline constexpr const char* kFetchFailed = "Unable to Fetch Version Control Info";
inline constexpr const char* kFetchFailedLog =
    "SimpleGet.URL failure: Unable to Fetch Version Control Info";
inline constexpr const char* kBadVersionFile = "Unable to process Downloaded Version Control Info";
inline constexpr const char* kDownloadFailed = "Update failed to download";
inline constexpr const char* kInstallerMismatch =
    "The downloaded installer did not match the published checksum and was not run.";
inline constexpr const char* kStartFailed = "Update failed to start";
inline constexpr const char* kUnknownMenuState = "Unknown Menu State";
inline constexpr const char* kNoUpdateCheck =
    "This build of the application does not check for updates.";
inline constexpr const char* kDownloadingText = "Downloading ... Please wait";

// The largest version file and installer a download accepts, announced or received. A
// version file is three short lines; installers of this program are a few tens of MiB.
inline constexpr std::int64_t kVersionFileMaxBytes = 8 * 1024;
inline constexpr std::int64_t kInstallerMaxBytes = std::int64_t{512} * 1024 * 1024;

// The text of the "Possible Bug?" box: the message, then what the user can do about it.
std::string CustomErrText(const std::string& message);

// The version file's address: the update location (a base address; a missing final "/" is
// added) + app + "/refs/heads/main/" + app + ".txt".
std::string VersionFileAddress(const std::string& updateLocation, const std::string& app);

// The installer's address: the version file's address up to and including its last "/",
// followed by the installer's file name (percent-encoded where a URL path needs it).
std::string InstallerAddress(const std::string& versionFileAddress, const std::string& installer);

// What a downloaded version file says.
struct VersionFile {
  enum class Status {
    Ok,          // a newer, older or equal release: see version
    Unreadable,  // fewer than two lines, or no usable installer name: the user is told
    BadVersion,  // line 1 is not a four-part version that fits: nothing is said
  };
  Status status = Status::Unreadable;
  std::string version;    // line 1 in comparable form (FmtVersion)
  std::string installer;  // line 2: the installer's file name
  std::string sha256;     // line 3 when it is a SHA-256 in hexadecimal (lower case), else empty
};

// Reads a version file: line 1 the release version, line 2 the installer's file name, line 3
// (optional, so older files stay readable) the installer's SHA-256 in hexadecimal; nothing
// after line 3 is looked at. Lines may end in LF, CR LF or CR. An installer name that is not a plain
// file name (a folder part, "..", a control character) is refused, since it becomes a local
// path and a download address.
VersionFile ParseVersionFile(std::string_view content);

// True when `name` can safely be used as a file name inside the download folder.
bool IsPlainFileName(std::string_view name);

// SHA-256 of some bytes, streamed.
class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  // The digest as 64 lower-case hexadecimal digits; the object is spent afterwards.
  std::string HexDigest();

 private:
  void Block(const unsigned char* block);

  std::uint32_t state_[8];
  unsigned char buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

std::string Sha256Hex(std::string_view bytes);
// The SHA-256 of a file's bytes; none when the file cannot be read.
std::optional<std::string> Sha256FileHex(const std::string& path);

// True only when `expectedHex` is a SHA-256 in hexadecimal (any case) and equals `actualHex`.
bool DigestMatches(std::string_view expectedHex, std::string_view actualHex);

}  // namespace bw

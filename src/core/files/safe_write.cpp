/*
 * Sends flushing, whole-file writes and renames through the active file layer, and reports each
 * failure as a FileError.
 */
#include "files/safe_write.h"

#include <cerrno>

#include "files/file_error.h"
#include "files/file_layer.h"

namespace bw {

bool FlushToDisk(std::FILE* file) {
  return ActiveFileLayer().Flush(file, true);
}

void WriteFileAtomically(const std::string& path, std::string_view content, Durability durability) {
  StagedReplacement staged(path, content, durability);
  staged.Commit();
}

void ReplaceFileAtomically(const std::string& from, const std::string& to) {
  // The FileError names the destination, not the source, with the reason from errno.
  if (!ActiveFileLayer().Rename(from, to)) throw FileError(to, SystemReason(errno));
}

}  // namespace bw

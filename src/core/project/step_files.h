// The files of an undo step: noting what a change does to them, and taking a step back or
// making it again. Every write goes the way every change goes (temporary file, sync, rename;
// record files under their change lock), and a file is only given its old content back while
// it still holds what the step left there: a change another program made since is never undone.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "project/edit_history.h"

namespace bw {

class RecordFile;

// A file's whole content now; nothing when there is no file. Throws FileError.
FileContent ReadFileContent(const std::string& path);

// Runs `change`, which writes `file` through it, under the file's change lock, and notes the
// file's content before and after in `log`. What `change` throws goes on (nothing is noted).
void LoggedChange(RecordFile& file, FileChangeLog& log, const std::function<void()>& change);

enum class StepDirection { Undo, Redo };

// Gives every file of `step` its content from before it (Undo) or after it (Redo). Each must
// hold the other content now; when one does not, FileChangedError names it and nothing is
// written. Files open in `openFiles` are written through them. Plain files are written first;
// should a record file then fail, they are put back (as far as that goes) and the error goes on.
void TakeStep(const EditStep& step, StepDirection direction, std::span<RecordFile* const> openFiles);

}  // namespace bw

// Ctrl+C (SIGINT), SIGTERM and SIGHUP during a run of the command: the temporaries being written
// are removed and the command ends with a message, so an interrupted run leaves no half-written
// file and no new file beside old ones. The files in place are never touched: a run puts its
// files in place only at its very end, and that step is not interrupted.
#pragma once

namespace bw::cli {

// From now on an interrupt clears the temporaries and ends the command with status 128 + the
// signal's number, as a shell reports a program ended by it.
void EndCleanlyOnInterrupt();

// From now on an interrupt is ignored: the run's files are being put in place, which takes
// moments, and a set half in place would mix two runs.
void FinishDespiteInterrupts();

// The helper process now running for the command, leading its own process group, which an
// interrupt that ends the command ends whole (SIGKILL); HelperEnded once it has been waited for. No effect on Windows, where Ctrl+C
// reaches every program of the console anyway.
void StopHelperOnInterrupt(long processId);
void HelperEnded();

}  // namespace bw::cli

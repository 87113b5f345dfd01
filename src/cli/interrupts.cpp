#include "interrupts.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "files/staged_file.h"

#ifdef _WIN32
#include <io.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace bw::cli {
namespace {

volatile std::sig_atomic_t finishing = 0;
volatile std::sig_atomic_t helper = 0;  // its process id; 0: none

void WriteError(const char* text) {
#ifdef _WIN32
  _write(2, text, static_cast<unsigned>(std::strlen(text)));
#else
  const ssize_t ignored = ::write(2, text, std::strlen(text));
  (void)ignored;
#endif
}

// Only what a signal handler may call: removing files by name, kill, writing to stderr, _Exit.
extern "C" void OnInterrupt(int signal) {
  if (finishing != 0) return;
#ifndef _WIN32
  // Its whole process group, and at once: a helper that ignored SIGTERM would outlive us.
  if (helper != 0) kill(-static_cast<pid_t>(helper), SIGKILL);
#endif
  RemoveTemporariesInProgress();
  WriteError(signal == SIGINT ? "boxwright-cutlist: interrupted; no file was changed\n"
                              : "boxwright-cutlist: stopped by a signal; no file was changed\n");
  std::_Exit(128 + signal);
}

}  // namespace

void EndCleanlyOnInterrupt() {
#ifdef _WIN32
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
#else
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
#endif
}

void FinishDespiteInterrupts() {
  finishing = 1;
}

void StopHelperOnInterrupt(long processId) { helper = static_cast<std::sig_atomic_t>(processId); }

void HelperEnded() { helper = 0; }

}  // namespace bw::cli

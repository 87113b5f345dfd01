// Holds back the interrupt signals (SIGINT, SIGTERM, SIGHUP) of the calling thread for a few
// steps that must not be cut apart; any that came meanwhile are delivered when it ends. Does
// nothing on Windows, whose console interrupts arrive on a thread of their own.
#pragma once

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

namespace bw {

class InterruptsHeld {
 public:
  InterruptsHeld() {
#ifndef _WIN32
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
    pthread_sigmask(SIG_BLOCK, &interrupts, &before_);
#endif
  }
  ~InterruptsHeld() {
#ifndef _WIN32
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
#endif
  }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
#ifndef _WIN32
  sigset_t before_{};
#endif
};

}  // namespace bw

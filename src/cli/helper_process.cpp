#include "helper_process.h"

#include <cstdint>
#include <system_error>

#include "interrupts.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif
extern char** environ;
#endif

namespace bw::cli {

namespace fs = std::filesystem;

#ifdef _WIN32

fs::path OwnExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    if (length < path.size()) {
      path.resize(length);
      return fs::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

fs::path HelperPath(const std::string& name) { return OwnExecutableFolder() / (name + ".exe"); }

namespace {

// One argument as the C runtime splits a command line again: quoted, backslashes before a
// quote doubled, quotes escaped.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

std::wstring Wide(const std::string& utf8) { return fs::u8path(utf8).wstring(); }

[[noreturn]] void ThrowLastError() {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

}  // namespace

HelperRun RunHelper(const fs::path& program, const std::vector<std::string>& arguments,
                    std::size_t maxOutput) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) ThrowLastError();
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::wstring commandLine = Quoted(program.wstring());
  for (const std::string& argument : arguments) commandLine += L" " + Quoted(Wide(argument));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // The application name is given, so the system never searches for the program.
  const BOOL started = CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  const DWORD startError = GetLastError();
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    throw std::system_error(static_cast<int>(startError), std::system_category());
  }
  CloseHandle(process.hThread);
  HelperRun run;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    if (run.output.size() + got > maxOutput) {
      run.outputTooLarge = true;
      TerminateProcess(process.hProcess, 1);
      break;
    }
    run.output.append(buffer, got);
  }
  CloseHandle(readEnd);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  run.exitCode = static_cast<int>(code);
  return run;
}

#else

fs::path OwnExecutableFolder() {
#ifdef __APPLE__
  std::uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string path(size, '\0');
  if (_NSGetExecutablePath(path.data(), &size) != 0)
    throw std::system_error(std::make_error_code(std::errc::filename_too_long));
  return fs::canonical(path.c_str()).parent_path();
#else
  return fs::read_symlink("/proc/self/exe").parent_path();
#endif
}

fs::path HelperPath(const std::string& name) { return OwnExecutableFolder() / name; }

namespace {

// Ends a helper that is still running when the run is left early, and reaps it.
class ChildGuard {
 public:
  explicit ChildGuard(pid_t pid) : pid_(pid) {}
  ~ChildGuard() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;

  void Stop() { kill(pid_, SIGKILL); }
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    HelperEnded();
    pid_ = 0;
    return status;
  }

 private:
  pid_t pid_;
};

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

}  // namespace

HelperRun RunHelper(const fs::path& program, const std::vector<std::string>& arguments,
                    std::size_t maxOutput) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::system_error(errno, std::generic_category());
  // The command's own end is not inherited by the helper.
  fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
  std::string programPath = program.string();
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv{programPath.data()};
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&setup.actions, pipeEnds[1]);
  // The helper starts with the interrupts unblocked and at their default actions.
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&interrupts, signal);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &interrupts);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // No interrupt between starting it and noting it to be stopped on one.
  sigset_t before;
  sigprocmask(SIG_BLOCK, &interrupts, &before);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, programPath.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  if (failed == 0) StopHelperOnInterrupt(pid);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  close(pipeEnds[1]);
  if (failed != 0) {
    close(pipeEnds[0]);
    throw std::system_error(failed, std::generic_category());
  }
  ChildGuard child(pid);
  HelperRun run;
  try {
    char buffer[65536];
    for (;;) {
      const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      if (run.output.size() + static_cast<std::size_t>(got) > maxOutput) {
        run.outputTooLarge = true;
        child.Stop();
        break;
      }
      run.output.append(buffer, static_cast<std::size_t>(got));
    }
  } catch (...) {
    close(pipeEnds[0]);
    throw;
  }
  close(pipeEnds[0]);
  const int status = child.Wait();
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

#endif

}  // namespace bw::cli

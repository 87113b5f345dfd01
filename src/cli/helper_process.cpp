/*
 * Starts a helper program that sits beside the command's own executable, passes each piece of its
 * standard output to a callback, and ends it at a deadline. On Windows the helper's output comes
 * through one pipe and its error stream is inherited. A job object ends whatever the helper
 * started, and a watcher thread enforces the deadline. On POSIX systems the helper is spawned as
 * the leader of its own process group with two pipes, which are read in a poll loop. ChildGuard
 * kills that group and reaps the helper whenever the run is left early. HelperRun records how the
 * run ended.
 */
#include "helper_process.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <system_error>
#include <thread>

#include "interrupts.h"
#include "services/interrupts_held.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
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
  // A returned length equal to the buffer's size means the path was cut short, so the buffer
  // doubles and the call repeats (MAX_PATH, 260, grows to 520).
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

// On Windows the helper's name gets ".exe" added; the POSIX HelperPath uses the name as it is.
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
                    const HelperOptions& options, const std::function<bool(std::string_view)>& onOutput) {
  // Both ends of the pipe are created inheritable. The next call takes inheritance away from the
  // read end, so the helper holds only the write end.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) ThrowLastError();
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::wstring commandLine = Quoted(program.wstring());
  for (const std::string& argument : arguments) commandLine += L" " + Quoted(Wide(argument));
  // The environment block: the command's own with the options' values over it.
  std::wstring environment;
  {
    wchar_t* own = GetEnvironmentStringsW();
    // The block is a run of null-terminated entries that ends with an empty entry.
    for (const wchar_t* entry = own; *entry != L'\0'; entry += wcslen(entry) + 1) {
      const std::wstring text(entry);
      bool replaced = false;
      for (const auto& [name, value] : options.environment)
        replaced = replaced || _wcsnicmp(text.c_str(), (Wide(name) + L"=").c_str(), Wide(name).size() + 1) == 0;
      if (!replaced) environment += text + L'\0';
    }
    FreeEnvironmentStringsW(own);
    for (const auto& [name, value] : options.environment) environment += Wide(name) + L"=" + Wide(value) + L'\0';
    // The extra null ends the block, as CREATE_UNICODE_ENVIRONMENT expects.
    environment += L'\0';
  }
  // A job object is Windows' process group: closing it ends everything the helper started.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  // If the job cannot be made, the run goes on without it, and only the helper itself is ever
  // terminated.
  if (job != nullptr) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // The application name is given, so the system never searches for the program.
  const BOOL started = CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, environment.data(), nullptr,
                                      &startup, &process);
  // Read before CloseHandle, which could overwrite the error.
  const DWORD startError = GetLastError();
  // Dropping the command's copy of the write end lets ReadFile see the end once the helper and
  // anything it started have closed theirs.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    if (job != nullptr) CloseHandle(job);
    throw std::system_error(static_cast<int>(startError), std::system_category());
  }
  // The helper was started suspended so that it joins the job before it can start anything of its
  // own.
  if (job != nullptr) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  HelperRun run;
  // The deadline: a watcher ends the job, which closes the pipe and ends the reading below.
  std::atomic<bool> finished{false};
  std::atomic<bool> timedOut{false};
  std::thread watcher([&] {
    const auto until = std::chrono::steady_clock::now() + options.deadline;
    // The deadline is checked every 50 ms, so a run can outlast it by up to that much.
    while (!finished.load() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!finished.load()) {
      timedOut = true;
      if (job != nullptr) TerminateJobObject(job, 1);
      TerminateProcess(process.hProcess, 1);
    }
  });
  const auto end = [&] {
    finished = true;
    watcher.join();
  };
  try {
    char buffer[65536];
    DWORD got = 0;
    // ReadFile fails or returns nothing once every write end is closed, and that includes after a
    // termination.
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      if (!onOutput(std::string_view(buffer, got))) {
        run.refused = true;
        if (job != nullptr) TerminateJobObject(job, 1);
        TerminateProcess(process.hProcess, 1);
        break;
      }
    }
  } catch (...) {
    if (job != nullptr) TerminateJobObject(job, 1);
    TerminateProcess(process.hProcess, 1);
    end();
    CloseHandle(readEnd);
    CloseHandle(process.hProcess);
    if (job != nullptr) CloseHandle(job);
    throw;
  }
  CloseHandle(readEnd);
  // The wait comes after reading, so the pipe never fills while the helper waits for it to drain;
  // end() then stops the watcher.
  WaitForSingleObject(process.hProcess, INFINITE);
  end();
  run.timedOut = timedOut.load();
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (job != nullptr) CloseHandle(job);  // ends whatever it left running
  // An exit code is kept only when the helper ended by itself. After a timeout or a refusal it
  // stays unset.
  if (!run.timedOut && !run.refused) run.exitCode = static_cast<int>(code);
  return run;
}

#else

fs::path OwnExecutableFolder() {
#ifdef __APPLE__
  std::uint32_t size = 0;
  // The first call fails but puts the needed size, counting the terminating null, into size.
  _NSGetExecutablePath(nullptr, &size);
  std::string path(size, '\0');
  if (_NSGetExecutablePath(path.data(), &size) != 0)
    throw std::system_error(std::make_error_code(std::errc::filename_too_long));
  // c_str() stops at that null. canonical resolves links, so the folder is the one holding the
  // real file.
  return fs::canonical(path.c_str()).parent_path();
#else
  return fs::read_symlink("/proc/self/exe").parent_path();
#endif
}

fs::path HelperPath(const std::string& name) { return OwnExecutableFolder() / name; }

namespace {

// Ends the helper's whole process group when the run is left early, and reaps the helper.
class ChildGuard {
 public:
  explicit ChildGuard(pid_t pid) : pid_(pid) {}
  // Reached with pid_ still set only when the run was left before the helper was reaped. The group
  // is killed first so that Wait cannot block.
  ~ChildGuard() {
    if (pid_ > 0) {
      StopGroup();
      Wait();
    }
  }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;

  // The helper leads its group, so the group outlives it only while something it started runs.
  void StopGroup() { kill(-group_, SIGKILL); }
  // Its status once it has ended, without waiting; nothing while it runs.
  std::optional<int> Poll() {
    int status = 0;
    pid_t got = 0;
    // WNOHANG makes waitpid return 0 while the helper runs. A call interrupted by a signal is
    // retried.
    while ((got = waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (got != pid_) return std::nullopt;
    pid_ = 0;
    HelperEnded();
    return status;
  }
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    HelperEnded();
    pid_ = 0;
    return status;
  }
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_;
  // Declared after pid_, so it copies the helper's id. It keeps that id after reaping sets pid_ to
  // 0, so StopGroup can still kill what the helper left running.
  pid_t group_ = pid_;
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

class Pipe {
 public:
  Pipe() {
    int ends[2];
    if (pipe(ends) != 0) throw std::system_error(errno, std::generic_category());
    read = ends[0];
    write = ends[1];
    // The command's own end is not inherited by the helper.
    fcntl(read, F_SETFD, FD_CLOEXEC);
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  // std::exchange sets the member to -1 before closing, so neither these calls nor the destructor
  // close a descriptor twice.
  void CloseRead() {
    if (read >= 0) close(std::exchange(read, -1));
  }
  void CloseWrite() {
    if (write >= 0) close(std::exchange(write, -1));
  }
  int read = -1;
  int write = -1;
};

// The environment with `set` over it, as NAME=VALUE texts.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool replaced = false;
    for (const auto& [name, value] : set)
      replaced = replaced || (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=');
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : set) entries.push_back(name + "=" + value);
  return entries;
}

}  // namespace

HelperRun RunHelper(const fs::path& program, const std::vector<std::string>& arguments,
                    const HelperOptions& options, const std::function<bool(std::string_view)>& onOutput) {
  using Clock = std::chrono::steady_clock;
  Pipe output;
  Pipe errors;
  std::string programPath = program.string();
  // argv needs writable char pointers, so it points into these copies, which live until the spawn.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv{programPath.data()};
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = EnvironmentWith(options.environment);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  SpawnSetup setup;
  // In the helper the write ends become its standard output and error and the originals are
  // closed. No other descriptor holds them there, so end of file arrives when the helper closes
  // its streams.
  posix_spawn_file_actions_adddup2(&setup.actions, output.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, errors.write, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&setup.actions, output.write);
  posix_spawn_file_actions_addclose(&setup.actions, errors.write);
  // The helper starts with the interrupts unblocked and at their default actions, leading a
  // process group of its own.
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&interrupts, signal);
  sigset_t none;
  sigemptyset(&none);
  // The empty mask keeps the helper from inheriting any signal that is blocked in the command
  // while it spawns.
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &interrupts);
  // Group 0 puts the helper in a new group whose id is its own pid, the group ChildGuard kills.
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = 0;
  int failed = 0;
  {
    // No interrupt between starting it and noting it to be stopped on one.
    const InterruptsHeld held;
    failed = posix_spawn(&pid, programPath.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    if (failed == 0) StopHelperOnInterrupt(pid);
  }
  // The command's write ends must close, or read would never see end of file.
  output.CloseWrite();
  errors.CloseWrite();
  if (failed != 0) throw std::system_error(failed, std::generic_category());

  ChildGuard child(pid);
  HelperRun run;
  std::optional<int> status;
  std::optional<Clock::time_point> endedAt;
  const Clock::time_point deadline = Clock::now() + options.deadline;
  char buffer[65536];
  while (output.read >= 0 || errors.read >= 0) {
    const Clock::time_point now = Clock::now();
    // Notes when the helper was first seen ended.
    if (!status && (status = child.Poll())) endedAt = now;
    if (now >= deadline) {
      run.timedOut = true;
      break;
    }
    // A pipe can stay open after the helper ends while something it started still holds it.
    // afterEnd bounds how long the loop waits for that.
    if (endedAt && now - *endedAt >= options.afterEnd) {
      run.leftRunning = true;
      break;
    }
    pollfd watched[2];
    nfds_t count = 0;
    for (const int fd : {output.read, errors.read})
      if (fd >= 0) watched[count++] = pollfd{fd, POLLIN, 0};
    // Each poll waits at most 100 ms, so the helper's end and the deadline are checked often. The
    // +1 keeps a wait that rounds down to 0 ms from spinning: 0.4 ms left becomes 1 ms.
    const auto wait = std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(100));
    const int ready = poll(watched, count, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1);
    if (ready < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category());
    if (ready <= 0) continue;
    for (nfds_t i = 0; i < count; ++i) {
      if (watched[i].revents == 0) continue;
      const ssize_t got = read(watched[i].fd, buffer, sizeof buffer);
      // A read cut short by a signal is tried again when poll next reports that pipe.
      if (got < 0 && errno == EINTR) continue;
      const bool isOutput = watched[i].fd == output.read;
      // End of file or a read error closes that pipe, and the loop ends once both are closed.
      if (got <= 0) {
        (isOutput ? output : errors).CloseRead();
        continue;
      }
      const std::string_view piece(buffer, static_cast<std::size_t>(got));
      if (isOutput) {
        if (!onOutput(piece)) {
          run.refused = true;
          // This break leaves only the for; the check below leaves the while.
          break;
        }
      } else {
        // The helper's messages reach the user through the command's own error stream as they
        // arrive.
        const ssize_t ignored = write(STDERR_FILENO, piece.data(), piece.size());
        (void)ignored;
        run.errors += piece;
        // Only the last kKeptErrorBytes bytes are kept. At 10 bytes over the limit, the first 10
        // are dropped.
        if (run.errors.size() > kKeptErrorBytes) run.errors.erase(0, run.errors.size() - kKeptErrorBytes);
      }
    }
    if (run.refused) break;
  }
  // On a normal end both pipes reached end of file and nothing in the group is killed.
  if (run.timedOut || run.refused || run.leftRunning) child.StopGroup();
  // Wait is called only if Poll has not already reaped the helper. After StopGroup the helper has
  // been killed, so the wait ends.
  if (!status) status = child.Wait();
  // exitCode is set only for a normal exit and signal only for a death by signal. A refusal or
  // timeout that kills the helper shows as SIGKILL in signal.
  if (WIFEXITED(*status)) run.exitCode = WEXITSTATUS(*status);
  if (WIFSIGNALED(*status)) run.signal = WTERMSIG(*status);
  return run;
}

#endif

}  // namespace bw::cli

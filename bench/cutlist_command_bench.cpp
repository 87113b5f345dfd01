// Times boxwright-cutlist as its user waits for it: `--help`, and the two reports of a
// 200-cabinet project, each run as its own process. The reports are also given as a multiple
// of a synced copy of the same two files (staged, synced and renamed together), which is the
// least any program writing them could take on this disk.
//
// Then the sheet plan with its PDFs, once each (they take seconds), of that project and of the
// largest the fields allow (large_project::AtTheLimits): `--sheets --pdf` and
// `--sheets --pdf --labels` with no plan of record (planned, then printed by the packet program
// from the plan handed over), and again from the plan of record (printed only).
//
// Usage: cutlist_command_bench [RUNS [COMMAND]]   (default 40 runs of this build's command; the
// median of the runs is printed; COMMAND: another build's boxwright-cutlist, to compare)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/bounded_read.h"
#include "files/staged_file.h"
#include "large_project.h"
#include "project/records.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string program = BOXWRIGHT_CUTLIST_EXE;

// Runs the command with its output thrown away; false when it fails.
bool RunCommand(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  if (argc > 2) program = argv[2];
  const fs::path root = fs::temp_directory_path() / ("cutlist_command_bench_" + std::to_string(getpid()));
  const fs::path data = root / "data";
  const fs::path out = root / "out";
  const fs::path copy = root / "copy";
  for (const fs::path& folder : {data, out, copy}) fs::create_directories(folder);
  {
    std::ofstream project(data / "Bench.738", std::ios::binary);
    for (const bw::PRJ738& cabinet : bw::large_project::Project()) {
      const bw::RecordBytes bytes = bw::EncodePrj(cabinet);
      project.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  const std::vector<std::string> reports = {data.string(), "Bench", "--notes", "--out", out.string()};
  if (!RunCommand({"--help"}) || !RunCommand(reports)) {
    std::fprintf(stderr, "cutlist_command_bench: %s failed\n", program.c_str());
    return 1;
  }
  std::vector<bw::FileToWrite> files;
  for (const char* name : {"CutListByCabinet.txt", "CutListByPart.txt"})
    files.push_back({(copy / name).string(), bw::ReadWholeFile((out / name).string(), 64u << 20)});

  // Interleaved, so a change in the machine's load falls on all three alike.
  std::vector<double> help, command, synced;
  for (int i = 0; i < runs; ++i) {
    help.push_back(Milliseconds([] { RunCommand({"--help"}); }));
    command.push_back(Milliseconds([&] { RunCommand(reports); }));
    synced.push_back(Milliseconds([&] { bw::WriteTogether(files); }));
  }
  std::printf("--help                          %8.2f ms\n", Median(help));
  std::printf("reports of 200 cabinets         %8.2f ms\n", Median(command));
  std::printf("synced copy of the two reports  %8.2f ms\n", Median(synced));
  std::printf("reports / synced copy           %8.2f\n", Median(command) / Median(synced));
  {
    std::ofstream project(data / "Limits.738", std::ios::binary);
    for (const bw::PRJ738& cabinet : bw::large_project::AtTheLimits()) {
      const bw::RecordBytes bytes = bw::EncodePrj(cabinet);
      project.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  for (const bool labels : {false, true})
  for (const char* name : {"Bench", "Limits"}) {
    const std::string record = (data / (std::string(name) + ".sheetplan.json")).string();
    std::vector<std::string> pdf = {data.string(), name, "--pdf", "--out", out.string()};
    if (labels) pdf.push_back("--labels");
    fs::remove(record);
    const double planned = Milliseconds([&] { RunCommand(pdf); });
    const double printed = Milliseconds([&] { RunCommand(pdf); });
    std::printf("%-6s --pdf%s, planned and printed %8.0f ms\n", name, labels ? " --labels" : "         ", planned);
    std::printf("%-6s --pdf%s, from the record     %8.0f ms\n", name, labels ? " --labels" : "         ", printed);
  }
  fs::remove_all(root);
  return 0;
}

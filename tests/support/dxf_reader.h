// The DXF files of a folder as ezdxf reads them (tests/support/dxf_read.py): an independent
// reader, so the tests check what a CAM program would find, not what our writer meant.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bw::cnc::dxftest {

// A point as the reader printed it, in the drawing's own units.
struct ReadPoint {
  double x = 0;
  double y = 0;
};

// One entity line from the reader; which fields are filled depends on kind, with radius only for
// CIRCLE and degrees, height and text only for TEXT.
struct ReadEntity {
  std::string kind;  // POLY, LINE, CIRCLE, TEXT, OTHER
  std::string layer;
  bool closed = false;
  std::vector<ReadPoint> points;  // POLY: corners; LINE: ends; CIRCLE, TEXT: centre
  double radius = 0;
  double degrees = 0;
  double height = 0;
  std::string text;
};

// The reader's results for one file: readable becomes true only when a VERSION line arrives, and
// auditErrors stays -1 if no AUDIT line came.
struct ReadFile {
  std::string version;
  bool readable = false;
  std::string problem;
  int auditErrors = -1;
  std::vector<std::string> errors;
  std::string units;
  std::vector<std::string> layers;
  std::vector<ReadEntity> entities;

  // The pointers point into this object's entities, so they go stale if entities changes or this
  // ReadFile is destroyed.
  std::vector<const ReadEntity*> Of(const std::string& kind) const {
    std::vector<const ReadEntity*> found;
    for (const ReadEntity& e : entities)
      if (e.kind == kind) found.push_back(&e);
    return found;
  }
};

// Every DXF under `folder`, by its path within it ('/' between names). Fails the test when the
// reader cannot be run.
inline std::map<std::string, ReadFile> ReadDxfFolder(const std::filesystem::path& folder) {
  std::map<std::string, ReadFile> files;
  const std::string python = BOXWRIGHT_EZDXF_PYTHON;
  if (python.empty()) {
    ADD_FAILURE() << "no python3 with ezdxf was found when the build was configured; scripts/deps installs "
                     "python3-ezdxf";
    return files;
  }
  // The output sits beside the folder, named after it: a folder out/cnc gives out/cnc.read.txt.
  const std::filesystem::path out = folder.parent_path() / (folder.filename().string() + ".read.txt");
  // Single quotes let paths with blanks reach the shell as one argument each.
  const std::string command = "'" + python + "' '" + BOXWRIGHT_DXF_READER + "' '" + folder.string() + "' > '" +
                              out.string() + "'";
  // A non-zero exit fails the test and returns an empty map, so callers then see no files.
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "the DXF reader failed: " << command;
    return files;
  }
  std::ifstream in(out);
  std::string line;
  ReadFile* file = nullptr;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (tag == "FILE") {
      // Skipping "FILE " keeps the rest of the line, blanks included, as the key; operator[]
      // creates the record, so a repeated name reuses it.
      file = &files[line.substr(5)];
      continue;
    }
    // Lines before the first FILE line have no record to go to and are dropped.
    if (file == nullptr) continue;
    if (tag == "UNREADABLE") {
      // Offsets 11 and 6 here and below skip the tag and its following blank, keeping the rest
      // verbatim.
      file->problem = line.substr(11);
    } else if (tag == "VERSION") {
      words >> file->version;
      file->readable = true;
    } else if (tag == "AUDIT") {
      words >> file->auditErrors;
    } else if (tag == "ERROR") {
      file->errors.push_back(line.substr(6));
    } else if (tag == "UNITS") {
      words >> file->units;
    } else if (tag == "LAYER") {
      file->layers.push_back(line.substr(6));
    } else {
      // Any other tag is taken as an entity kind; an unknown kind keeps only its layer.
      ReadEntity e;
      e.kind = tag;
      words >> e.layer;
      if (tag == "POLY") {
        int closed = 0, count = 0;
        words >> closed >> count;
        e.closed = closed == 1;
        for (int i = 0; i < count; ++i) {
          ReadPoint p;
          words >> p.x >> p.y;
          e.points.push_back(p);
        }
      } else if (tag == "LINE") {
        ReadPoint a, b;
        words >> a.x >> a.y >> b.x >> b.y;
        e.points = {a, b};
      } else if (tag == "CIRCLE") {
        ReadPoint c;
        words >> c.x >> c.y >> e.radius;
        e.points = {c};
      } else if (tag == "TEXT") {
        ReadPoint c;
        words >> c.x >> c.y >> e.degrees >> e.height;
        e.points = {c};
        // The text is the remainder after the numbers, leading blanks skipped, so it may itself
        // contain blanks.
        std::getline(words >> std::ws, e.text);
      }
      file->entities.push_back(std::move(e));
    }
  }
  return files;
}

}  // namespace bw::cnc::dxftest

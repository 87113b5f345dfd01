// The process-wide state every window reads and writes: one object, owned by the application
// and handed to each window, so every test can build its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "project/edit_history.h"
#include "project/record_file.h"
#include "project/records.h"

namespace bw {

namespace sheets {
}

inline constexpr const char* COM_PRJEXT = ".738";
inline constexpr std::int16_t COM_VERBAR = 80;
// Keys a measurement field accepts: digits, blank, point, bar, Backspace, Tab, CR, Delete.
inline constexpr std::string_view COM_FRACLIST{"0123456789 ./\x08\x09\x0D\x7F", 17};
// Keys a whole-number field accepts.
inline constexpr std::string_view COM_NUMLIST{"0123456789\x08\x09\x0D\x7F", 14};
extern const char* const COM_APP_DESC;
extern const char* const COM_COPYRIGHT;
extern const char* const COM_HINT_EULA;       // hint of the licence status cell
extern const char* const COM_HINT_COPYRIGHT;  // hint of the copyright status cell

inline constexpr const char* kDefaultsFileName = "Proj738.def";
inline constexpr const char* kDefaultsRewriteFileName = "Proj.tmp";

struct AppState {
  std::string COM_DATAPATH;
  std::string COM_DEFLOCN;
  std::string COM_PRJLOCN;
  std::string COM_TEMPLOCN;
  std::string COM_PRJNAME;
  std::string COM_CURPROJ;
  std::int16_t COM_DEFPTR = 0;
  std::int16_t COM_CABPTR = 0;
  std::string COM_NEWCABNAME;
  std::string COM_CABMAINT;
  bool COM_TAPEERROR = false;
  bool COM_PROJDEFISCLOSED = true;
  std::string COM_APPVERSION;

  PRJ738 PRJDATA;
  DEF738 DEFDATA;

  RecordFile PRJFILE{kPrjRecordSize};
  RecordFile DEFFILE{kDefRecordSize};
  RecordFile TMPFILE{kPrjRecordSize};
  RecordFile DELFILE{kDefRecordSize};

  // What this program changed in each project's files since it started, by project file path,
  // for undo and redo.
  std::map<std::string, EditHistory> editHistories;
};

}  // namespace bw

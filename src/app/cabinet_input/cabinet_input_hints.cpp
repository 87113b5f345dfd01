// The hints of the window's controls and the names they are announced by.
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "about_window.h"
#include "app_context.h"
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "files/paths.h"
#include "project/app_state.h"
#include "project/project_files.h"
#include "project/reports.h"
#include "shell.h"
#include "text/visible_text.h"
#include "trapped.h"
#include "units/tape.h"
#include "widget_helpers.h"
#include "window_common.h"
#include "window_opener.h"

namespace bw {

// Each hint is a list of lines joined by newlines: the first line names the control and the
// indented lines describe it. Page hints go on the page's tab in the tab bar, not on the page
// widget. Every widget named here must already exist, which is why FormCreate calls this only
// after BuildClient.
void Tfm_Input::SetHintTexts() {
  auto hint = [](QWidget* widget, const QStringList& lines) {
    widget->setToolTip(lines.join('\n'));
  };
  // The tab is found by its page's current index in CabDesign, so the hint lands on the right tab
  // whatever order the pages were added in.
  auto tabHint = [this](QWidget* page, const QStringList& lines) {
    CabDesign->setTabToolTip(CabDesign->indexOf(page), lines.join('\n'));
  };
  hint(CabDesign,
       {"Cabinet Details:", "  Click a tab to see each group of details of this cabinet."});
  tabHint(tCabDesign,
          {"Cabinet Design:", "  The type, front style, joinery and top of the cabinet."});
  hint(rgUnitType, {"Unit Type:", "  Wall units hang on the wall; Base units stand on the floor",
                    "  and usually carry a counter top."});
  hint(rgFrame, {"Front Style:", "  Frameless: the doors cover the carcass edges directly.",
                 "  Framed: a face frame is fixed to the front of the carcass."});
  hint(gbToeKick, {"Toe Kick:", "  The recess at the bottom front of a Base cabinet that leaves",
                   "  room for your toes."});
  hint(gbShDr, {"Shelf & Drawer:", "  The shelves and drawers of this cabinet."});
  hint(rgJoinery, {"Joinery:", "  How the carcass panels will be joined together.",
                   "  Pocket Hole screws or any Other method."});
  hint(gbStretch, {"Front Stretcher:", "  The rail across the top front of a frameless Base",
                   "  cabinet that holds the sides apart."});
  hint(gbCabTop, {"Cabinet Top:", "  The kind of top this cabinet gets and its frame width."});
  hint(rgCabTop,
       {"Type:", "  Choose the type of top you will make for this cabinet:",
        "  - Full Sheet: Usually reserved for wall units that will not reach the ceiling.",
        "  - Frame Only: For Base units that usually are covered with a counter top",
        "      and for Wall units that will extend to the ceiling.",
        "  - None: Usually reserved for Sink base units that will be fitted with only",
        "      corner braces (a triangle of material to stabilize the corners). Another",
        "      alternative for sink units is to use a Frame and then cut into the frame",
        "      around the area required for the sink."});
  tabHint(tCabDims, {"Cabinet Dimensions:", "  The outside size, panel thicknesses and recesses."});
  hint(gbOutsideDims,
       {"Outside Dimensions:", "  Measured outside to outside as you face the cabinet."});
  hint(gbCarcassThickness,
       {"Carcass Panel Thickness:", "  Thickness of the sheet material of each carcass panel."});
  hint(gbRecess, {"Recesses:", "  How far the face frame extends beyond the sides, and how far",
                  "  the back is set in from the rear edge of the sides."});
  tabHint(tFaceFrame, {"Face Frame Details:", "  The stiles and rails of a framed front."});
  hint(gbFace,
       {"Face Frame:", "  The frame of stiles and rails fixed to the front of the carcass."});
  tabHint(tDoors, {"Doors:", "  How many doors, how they fit and where they come from."});
  hint(gbDoors, {"Doors:", "  The doors of this cabinet: quantity, overlay, gap and source."});
  hint(rgDoorSrc, {"Source:", "  Buy: the doors are bought ready made; I only give their size.",
                   "  Build: I also give the cut list of their frames and panels."});
  hint(pDIY, {"Construction Details for DIY (Do-It-Yourself):",
              "  Values entered in this section are required before I can provide",
              "  itemized Cut Lists for the construction of the Doors."});
  hint(btnDIYbegin, {"Begin with Defaults:",
                     "  Click this button to reset all values in this section to match those you",
                     "  provided when you defined the Defaults for this Cabinet Project."});
  tabHint(tCutList, {"Cut List:", "  Every part to cut for this cabinet, as stored.",
                     "  Click a row to flag it; flagged rows are yellow."});
  tabHint(tExtras, {"Drawers & More:", "  Separate drawer fronts, drawer boxes and tall units,",
                    "  and the hardware this cabinet needs."});
}

// Names are given in three passes, and a later pass overwrites an earlier one: the captions of
// buttons, group boxes and labels, then label captions for their buddies, then the fixed names at
// the end. Every caption goes through SpokenCaption before it is set.
void Tfm_Input::SetAccessibleNames() {
  // Every control is announced by its own caption, or by the caption of its label.
  for (QWidget* widget : findChildren<QWidget*>()) {
    // A name given earlier is kept, such as a radio button's option text from MakeChoice or the
    // hidden parts list's name from BuildClient.
    if (!widget->accessibleName().isEmpty()) continue;
    QString name;
    // Only these three kinds carry a caption of their own; an edit or the notes editor gets its
    // name from the buddy pass below.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
      name = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
      name = box->title();
    else if (auto* label = qobject_cast<QLabel*>(widget))
      name = label->text();
    // A widget whose caption is empty, such as a page's marker line, gets no name here.
    if (!name.isEmpty()) widget->setAccessibleName(SpokenCaption(name));
  }
  // Set without checking for an existing name, so a label's caption replaces any name its buddy
  // held; edDrawerH, for one, is announced by the three-line caption of lbDrawerH.
  for (QLabel* label : findChildren<QLabel*>()) {
    if (QWidget* buddy = label->buddy()) buddy->setAccessibleName(SpokenCaption(label->text()));
  }
  // The fixed names come last so nothing above can overwrite them.
  ddCabinets->setAccessibleName("Cabinet:");
  for (QLabel* line : lbLines) line->setAccessibleName("Page marker");
  CabDesign->setAccessibleName("Cabinet details");
  // Each page is named by its own tab caption, the name MakePage's resting place for the focus
  // depends on.
  for (int i = 0; i < CabDesign->count(); ++i)
    CabDesign->widget(i)->setAccessibleName(SpokenCaption(CabDesign->tabText(i)));
  client->setAccessibleName("Cabinet Input");
  pDIY->setAccessibleName("Construction Details (for DIY)");
}

// Moves each page's marker line to the horizontal place and width of that page's tab, two pixels
// high at the top of the page. MakePage creates the lines with zero width, so they show nothing
// until this runs, and the loop assumes lbLines holds a line for every tab.
void Tfm_Input::PlaceTabLines() {
  for (int i = 0; i < CabDesign->count(); ++i) {
    const QRect tab = CabDesign->tabBar()->tabRect(i);
    lbLines[i]->setGeometry(tab.x(), 0, tab.width(), 2);
  }
}

}  // namespace bw

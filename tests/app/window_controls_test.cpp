// Reaching every control of the program's windows, on the real windows offscreen: by the
// keyboard (where the Tab key goes from where the focus rests, what Enter on a focused button
// does) and by name (every control has an object name and an accessible name).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "cabinet_input_window.h"
#include "cabinet_name_dialog.h"
#include "defaults_window.h"
#include "materials_window.h"
#include "named_control.h"
#include "project_manager_window.h"
#include "sheet_plan_window.h"
#include "workshop.h"

namespace bw::test {
namespace {

// One of the program's windows, opened on the workshop's project as the program opens it.
struct WindowCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>(Workshop&)> open;
  std::function<void(QWidget*)> then = nullptr;  // a step after opening, e.g. to another page
};

std::unique_ptr<QWidget> OpenProjectManager(Workshop& shop) {
  shop.UseDataFolder();
  return std::make_unique<TfmMain>(*shop.ctx);
}

std::unique_ptr<QWidget> OpenCabinets(Workshop& shop) {
  DefOpen(shop.state);
  GetDefault(shop.state);
  return std::make_unique<Tfm_Input>(*shop.ctx);
}

std::unique_ptr<QWidget> OpenDefaults(Workshop& shop) {
  DefOpen(shop.state);
  GetDefault(shop.state);
  return std::make_unique<Tfm_Default>(*shop.ctx);
}

std::unique_ptr<QWidget> OpenNameDialog(Workshop& shop) {
  shop.state.COM_CABMAINT = "New Cabinet";
  shop.state.COM_NEWCABNAME = "Pantry";
  return std::make_unique<Tfm_Cabinet>(*shop.ctx);
}

std::unique_ptr<QWidget> OpenSheetPlan(Workshop& shop) {
  sheets::SheetPlanProject project{shop.state.COM_DATAPATH,
                                   "Kitchen",
                                   {BuildBaseCabinet(shop.state.DEFDATA, "Sink base")},
                                   shop.state.DEFDATA,
                                   {}};
  auto window = std::make_unique<sheets::SheetPlanWindow>(*shop.ctx, project);
  window->SetEffort(1);
  return window;
}

std::unique_ptr<QWidget> OpenMaterials(Workshop& shop) {
  return std::make_unique<sheets::MaterialsWindow>(*shop.ctx, shop.state.COM_DATAPATH, "Kitchen",
                                                   std::vector<std::string>{"C-Side", "C-Back"});
}

// Shows the window and waits until it has the focus and has finished its first work.
void Show(QWidget* window) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  if (auto* plan = qobject_cast<sheets::SheetPlanWindow*>(window)) {
    QTRY_VERIFY_WITH_TIMEOUT(plan->SheetCount() > 0 && !plan->Planning(), 60000);
  }
  QApplication::processEvents();
}

// What a screen reader says of the focused control; the object name where it has no name of
// its own (a tab bar reads out its current tab).
QString Focused() {
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr) return QStringLiteral("(none)");
  if (auto* bar = qobject_cast<QTabBar*>(focused))
    return QStringLiteral("tab ") + bar->tabText(bar->currentIndex()).replace("&&", "&");
  return focused->accessibleName().isEmpty() ? "<" + focused->objectName() + ">"
                                             : focused->accessibleName();
}

// The stops of the Tab key (or of Shift+Tab) once round, from where the focus rests.
QStringList TabStops(bool back = false) {
  QStringList stops;
  const QWidget* first = nullptr;
  for (int i = 0; i < 80; ++i) {
    QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    if (QApplication::focusWidget() == first) break;
    if (first == nullptr) first = QApplication::focusWidget();
    stops << Focused();
  }
  return stops;
}

TEST(WindowControlsTest, TabKey_VisitsEveryControlOnceInReadingOrder) {
  struct Case {
    WindowCase window;
    QStringList stops;
  };
  const auto secondPage = [](QWidget* window) {
    QTabBar* bar = Named<QTabWidget>(*window, "CabBasic")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  };
  const auto cutListPage = [](QWidget* window) {
    QTabBar* bar = Named<QTabWidget>(*window, "CabDesign")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Tfm_Input::kCutListPage).center());
  };
  const auto changePending = [](QWidget* window) {
    auto* shelves = Named<QLineEdit>(*window, "edShelves");
    shelves->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(shelves, "3");
    Named<QWidget>(*window, "tCabDesign")->setFocus(Qt::MouseFocusReason);
  };
  const Case cases[] = {
      {{"project manager", OpenProjectManager},
       {"Open Project (Kitchen)", "Refresh", "Delete", "Create a New Project (name)", "Create",
        "Projects on File"}},
      // The page's fields, the page tabs, then the top panel row by row.
      {{"cabinet", OpenCabinets},
       {"Base", "Framed", "Pocket Hole", "Height:", "Depth:", "Shelves:", "Drawers:",
        "Distance from top of first Drawer to bottom of last Drawer", "Frame Only",
        "Frame Width:", "tab 1 Cabinet Design", "New Cabinet", "Duplicate Cabinet",
        "Delete Cabinet", "Cabinet:", "Rename Cabinet", "Print Project Cut List", "Sheet Plan...",
        "Edit Defaults for New Cabinets"}},
      // The notes beside the cut list; the selector waits while changes are pending, and the
      // pending panel's buttons follow the top panel.
      {{"cabinet, cut list page", OpenCabinets, cutListPage},
       {"Notes specific to this cabinet:", "tab 5 Cut List", "New Cabinet", "Duplicate Cabinet",
        "Delete Cabinet", "Rename Cabinet", "Print Project Cut List", "Sheet Plan...",
        "Edit Defaults for New Cabinets", "Apply Changes", "Discard Changes"}},
      {{"cabinet, changes pending", OpenCabinets, changePending},
       {"Base", "Framed", "Pocket Hole", "Height:", "Depth:", "Shelves:", "Drawers:",
        "Distance from top of first Drawer to bottom of last Drawer", "Frame Only",
        "Frame Width:", "tab 1 Cabinet Design", "New Cabinet", "Duplicate Cabinet",
        "Delete Cabinet", "Rename Cabinet", "Print Project Cut List", "Sheet Plan...",
        "Edit Defaults for New Cabinets", "Apply Changes", "Discard Changes"}},
      {{"defaults", OpenDefaults},
       {"Pocket-Hole", "Buy", "Gap:", "Overlay:", "Overhang:", "Wall Units:", "Base Units:",
        "Yes, I will be using Veneer Facing Tape", "tab Appearance", "Framed"}},
      {{"defaults, second page", OpenDefaults, secondPage},
       {"Width:", "Depth:", "Height:", "Width:", "Depth:", "Height:", "Height:", "Inset:",
        "Height:", "Thick:", "Back Recess:", "Top:", "Bottom:", "Sides:", "Back:", "Thick:",
        "Frame:", "Panel:", "Left Stile Width:", "Right Stile Width:", "Top Rail Width:",
        "Bottom Rail Width:", "T & G - Groove Depth:", "Width of frame edges:", "tab Dimensions"}},
      {{"name", OpenNameDialog}, {"OK", "Cancel", "Cabinet Name"}},
      {{"sheet plan", OpenSheetPlan},
       {"Sheets", "Next sheet", "Zoom to Fit", "Zoom In", "Sheet drawing", "Parts on this sheet",
        "Saw steps", "Save Shop Packet (PDF)...", "Print...", "Print Labels...",
        "Export Parts (CSV)...", "Materials...", "Keep These Offcuts...", "Mark Plan as Cut...",
        "Close", "Shopping list"}},
      {{"materials", OpenMaterials},
       {"Table saw with a rip fence", "Largest rip", "Shortest edge on the fence", "Blade kerf",
        "Crosscut sled or miter gauge", "Longest cut on the sled", "Guided saw", "Guided saw kerf",
        "Smallest piece held by hand", "Materials", "Add Material", "Remove Material",
        "Name", "Kind", "Thicknesses served", "Stock sizes", "Add Size", "Saw kerf", "Edge trim",
        "Grain matters", "Parts that may turn", "Hinge price", "Shelf pin price", "Pull price",
        "Slide pair price, any length", "Slide pair prices by length",
        "Bought doors and drawer fronts, price per square foot",
        "Bought doors and drawer fronts, least price of a piece", "Save", "Close",
        "Every project in the data folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window.name);
    Workshop shop;
    const std::unique_ptr<QWidget> window = c.window.open(shop);
    Show(window.get());
    if (c.window.then) c.window.then(window.get());
    EXPECT_EQ(TabStops().join(" | ").toStdString(), c.stops.join(" | ").toStdString());
    // Shift+Tab from the first stop goes the same way back.
    const QStringList back(c.stops.crbegin(), c.stops.crend());
    EXPECT_EQ(TabStops(true).join(" | ").toStdString(), back.join(" | ").toStdString());
    window->hide();
  }
}

// On the cabinet window's page tabs the arrow keys go from page to page, the focus staying on
// the tabs.
TEST(WindowControlsTest, ArrowKeysOnTheCabinetTabs_TurnThePages) {
  Workshop shop;
  const std::unique_ptr<QWidget> window = OpenCabinets(shop);
  Show(window.get());
  auto* pages = Named<QTabWidget>(*window, "CabDesign");
  QTabBar* tabs = pages->tabBar();
  tabs->setFocus(Qt::TabFocusReason);
  for (const int page : {Tfm_Input::kDimensionsPage, Tfm_Input::kFaceFramePage}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(pages->currentIndex(), page);
    EXPECT_EQ(QApplication::focusWidget(), tabs);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_EQ(pages->currentIndex(), Tfm_Input::kDimensionsPage);
  // Shift+Tab goes back into the page shown.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(pages->currentWidget()->isAncestorOf(QApplication::focusWidget()))
      << Focused().toStdString();
}

// Enter (or the keypad's Enter) on a focused button does what a click does, in every window
// that has buttons; none of them is a default button that Enter in a field would press.
TEST(WindowControlsTest, EnterOnAFocusedButton_PressesIt) {
  struct Case {
    WindowCase window;
    const char* button;
    Qt::Key key;
    std::function<bool(Workshop&, QWidget*)> pressed;
  };
  const auto closed = [](Workshop&, QWidget* window) { return !window->isVisible(); };
  const Case cases[] = {
      {{"project manager", OpenProjectManager}, "btnOpen", Qt::Key_Return,
       [](Workshop& shop, QWidget*) { return shop.windows.count("cabinet input") == 1; }},
      {{"cabinet", OpenCabinets}, "btnCabDefaults", Qt::Key_Enter,
       [](Workshop& shop, QWidget*) { return shop.windows.count("defaults") == 1; }},
      {{"name", OpenNameDialog}, "pnCancel", Qt::Key_Return,
       [](Workshop&, QWidget* window) {
         return static_cast<QDialog*>(window)->result() == QDialog::Rejected && !window->isVisible();
       }},
      {{"sheet plan", OpenSheetPlan}, "btnClose", Qt::Key_Return, closed},
      {{"materials", OpenMaterials}, "btnAddMaterial", Qt::Key_Enter,
       [](Workshop&, QWidget* window) {
         return Named<QListWidget>(*window, "lsMaterials")->currentItem()->text() == "New material";
       }},
      {{"materials", OpenMaterials}, "btnCloseMaterials", Qt::Key_Return, closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window.name) + " " + c.button);
    Workshop shop;
    const std::unique_ptr<QWidget> window = c.window.open(shop);
    Show(window.get());
    auto* button = Named<QWidget>(*window, c.button);
    ASSERT_NE(button, nullptr);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_FALSE(c.pressed(shop, window.get()));
    QTest::keyClick(button, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_TRUE(c.pressed(shop, window.get()));
    window->hide();
  }
}

// A part the toolkit builds inside one of its own controls (a table's header, a list's scroll
// bar, a combo box's popup), not a control of the window.
bool ToolkitPart(const QWidget* widget, const QWidget* window) {
  if (widget->objectName().startsWith(QLatin1String("qt_")) ||
      qobject_cast<const QHeaderView*>(widget) != nullptr)
    return true;
  for (const QWidget* up = widget->parentWidget(); up != nullptr && up != window;
       up = up->parentWidget()) {
    if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QTabBar*>(up) ||
        qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QMenuBar*>(up))
      return true;
  }
  return false;
}

// Every control (and every widget the Tab key can reach) has an object name, by which tests
// and tools find it, and a name a screen reader reads out.
TEST(WindowControlsTest, EveryControl_HasAnObjectNameAndAnAccessibleName) {
  const WindowCase windows[] = {
      {"project manager", OpenProjectManager}, {"cabinet", OpenCabinets},
      {"defaults", OpenDefaults},              {"name", OpenNameDialog},
      {"sheet plan", OpenSheetPlan},           {"materials", OpenMaterials},
  };
  for (const WindowCase& w : windows) {
    SCOPED_TRACE(w.name);
    Workshop shop;
    const std::unique_ptr<QWidget> window = w.open(shop);
    Show(window.get());
    QStringList unnamed;
    int controls = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      const bool control =
          qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
          qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractScrollArea*>(widget) ||
          qobject_cast<QGroupBox*>(widget) || qobject_cast<QProgressBar*>(widget) ||
          qobject_cast<QTabWidget*>(widget) || (widget->focusPolicy() & Qt::TabFocus) != 0;
      if (!control || ToolkitPart(widget, window.get())) continue;
      ++controls;
      QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
      // A hidden control (a notice with nothing to say yet) is named once it shows.
      const bool unspoken = widget->isVisibleTo(window.get()) &&
                            (spoken == nullptr || spoken->text(QAccessible::Name).isEmpty());
      if (widget->objectName().isEmpty() || unspoken)
        unnamed << QStringLiteral("%1 \"%2\" (%3)")
                       .arg(widget->objectName(),
                            spoken ? spoken->text(QAccessible::Name) : QString(),
                            widget->metaObject()->className());
    }
    EXPECT_GT(controls, 2);
    EXPECT_EQ(unnamed.join("\n").toStdString(), "");
    window->hide();
  }
}

}  // namespace
}  // namespace bw::test

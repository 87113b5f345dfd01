// Reaching every control of the program's windows, on the real windows offscreen: by name
// (every control has an object name and an accessible name).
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
#include <QMenuBar>
#include <QProgressBar>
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

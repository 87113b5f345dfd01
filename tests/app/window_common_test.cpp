/*
 * Tests the shared window helpers. It covers the three-cell status bar (its texts, hints, widths,
 * clicks and focus rules), the global switch for hover hints, and the placement of windows on
 * screen. It also tests where the user guide is looked for. Each status-bar test builds its own
 * `StatusWindow`, so no window carries over between tests. The only state that outlives a test is
 * the hints switch, which the `HintsRestored` fixture resets.
 */
#include "window_common.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "project/app_state.h"
#include "scripted_dialogs.h"

namespace {

// A window laid out as the main windows are: one field, the status bar along the bottom.
struct StatusWindow {
  // Shows the window and waits for it to be exposed so that geometry checks read laid-out sizes.
  // Zero margins let the bar span the full 500-pixel width.
  StatusWindow() {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    field = new QLineEdit(window.get());
    field->setObjectName("edField");
    bar = new bw::StatusBar("myStatusBar", "1.0.0.1", window.get());
    layout->addWidget(field);
    layout->addWidget(bar);
    window->resize(500, 255);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  std::unique_ptr<QWidget> window;
  QLineEdit* field;
  bw::StatusBar* bar;
};

// Hints are program-wide state. Tearing down with hints shown keeps a test that hides them from
// silencing tooltips in later tests.
class HintsRestored : public ::testing::Test {
 protected:
  void TearDown() override { bw::SetHintsShown(true); }
};

TEST(StatusBarTest, Cells_CarryTheirNamesTextsHintsAndPlaces) {
  StatusWindow w;
  auto* cell0 = w.window->findChild<bw::StatusCell*>("Status0");
  auto* cell1 = w.window->findChild<bw::StatusCell*>("Status1");
  auto* cell2 = w.window->findChild<bw::StatusCell*>("Status2");
  ASSERT_TRUE(cell0 && cell1 && cell2);
  EXPECT_EQ(w.bar->objectName(), "myStatusBar");
  EXPECT_EQ(w.bar->height(), 23);
  struct Case {
    bw::StatusCell* cell;
    QString text;
    QString hint;
    QRect place;
  } cases[] = {
      {cell0, "License", QString::fromUtf8(bw::COM_HINT_EULA), QRect(0, 0, 80, 23)},
      {cell1, QString::fromUtf8(bw::COM_COPYRIGHT), QString::fromUtf8(bw::COM_HINT_COPYRIGHT),
       QRect(80, 0, 340, 23)},
      {cell2, "Version", "1.0.0.1", QRect(420, 0, 80, 23)},
  };
  // Each cell's accessible name is its shown text, not its hint.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell->objectName().toStdString());
    EXPECT_EQ(c.cell->text(), c.text);
    EXPECT_EQ(c.cell->accessibleName(), c.text);
    EXPECT_EQ(c.cell->toolTip(), c.hint);
    EXPECT_EQ(c.cell->geometry(), c.place);
    EXPECT_EQ(c.cell->alignment(), Qt::AlignCenter);
  }
}

// Three cells of 80 need at least 240 pixels. A 200-wide window is therefore widened to 240, and
// the middle cell shrinks to 80. At 800 wide it grows back to 800 - 160 = 640, with the version
// cell at 720.
TEST(StatusBarTest, AdjustStatusBar_WidensANarrowWindowToThreeCells) {
  StatusWindow w;
  // Clears the window's minimum size so the resize to 200 is not refused before `AdjustStatusBar`
  // runs.
  w.window->setMinimumSize(0, 0);
  w.window->resize(200, 255);
  bw::AdjustStatusBar(w.window.get(), w.bar);
  EXPECT_EQ(w.window->width(), 240);
  EXPECT_EQ(w.bar->Status1()->geometry(), QRect(80, 0, 80, 23));
  EXPECT_EQ(w.bar->Status2()->geometry(), QRect(160, 0, 80, 23));

  w.window->resize(800, 490);
  bw::AdjustStatusBar(w.window.get(), w.bar);
  EXPECT_EQ(w.bar->Status1()->width(), 640);
  EXPECT_EQ(w.bar->Status2()->x(), 720);
}

TEST(StatusBarTest, Clicks_LicenceAndCopyrightCellsReportVersionCellDoesNot) {
  StatusWindow w;
  QSignalSpy licence(w.bar, &bw::StatusBar::licenceClicked);
  QSignalSpy copyright(w.bar, &bw::StatusBar::copyrightClicked);
  QTest::mouseClick(w.bar->Status0(), Qt::LeftButton);
  EXPECT_EQ(licence.count(), 1);
  EXPECT_EQ(copyright.count(), 0);
  QTest::mouseClick(w.bar->Status1(), Qt::LeftButton);
  QTest::mouseClick(w.bar->Status2(), Qt::LeftButton);
  QTest::mouseClick(w.bar->Status0(), Qt::RightButton);
  EXPECT_EQ(licence.count(), 1);
  EXPECT_EQ(copyright.count(), 1);
}

TEST(StatusBarTest, DisplayOnly_CellsAndFieldsNeverTakeFocusOrTyping) {
  StatusWindow w;
  auto* path = new QLineEdit("/srv/shop", w.window.get());
  path->setObjectName("edPath");
  w.window->layout()->addWidget(path);
  bw::MakeDisplayOnly(path);
  w.field->setFocus();
  // Four Tab presses all land back on the field. This shows that neither the display-only path
  // field nor any status cell is a Tab stop.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.field);
  }
  // Clicking a display-only widget must not take the focus, and typing into it must not change its
  // text.
  QTest::mouseClick(path, Qt::LeftButton);
  QTest::mouseClick(w.bar->Status1(), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), w.field);
  QTest::keyClicks(path, "abc");
  EXPECT_EQ(path->text(), "/srv/shop");
}

TEST_F(HintsRestored, SetHints_TicksTheItemsAndSwitchesTooltipsForEveryWindow) {
  StatusWindow first;
  StatusWindow second;
  QAction show("Show");
  QAction hide("Hide");
  // Sends a tooltip help event straight to the widget instead of moving the mouse. An empty result
  // means no tooltip was shown.
  auto tooltipAfterHover = [](QWidget* widget) {
    QToolTip::hideText();
    const QPoint at = widget->rect().center();
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };

  // One call changes the tooltips of both windows. This shows the switch is global, not per
  // window.
  bw::SetHints(&show, &hide, false);
  EXPECT_FALSE(bw::HintsShown());
  EXPECT_FALSE(show.isChecked());
  EXPECT_TRUE(hide.isChecked());
  EXPECT_EQ(tooltipAfterHover(first.bar->Status0()), "");
  EXPECT_EQ(tooltipAfterHover(second.bar->Status2()), "");

  bw::SetHints(&show, &hide, true);
  EXPECT_TRUE(show.isChecked());
  EXPECT_FALSE(hide.isChecked());
  EXPECT_EQ(tooltipAfterHover(second.bar->Status0()), QString::fromUtf8(bw::COM_HINT_EULA));
  QToolTip::hideText();
}

// The screen is 1024×768. "Half off the right edge" gives x = 1024 - 800 = 224. "Bottom below"
// gives y = 483, so the bottom edge is at 483 + 255 = 738, thirty short of 768. Under that same
// margin, a 750-tall frame cannot fit and goes to the top. Frames larger than the screen are
// pinned to its left or top edge.
TEST(FitFormTest, FitPosition_PullsWindowsBackOnScreenAndSettles) {
  const QRect screen(0, 0, 1024, 768);
  struct Case {
    const char* name;
    QRect frame;
    QPoint expected;
  } cases[] = {
      {"fits", QRect(100, 100, 500, 255), QPoint(100, 100)},
      {"half off the right edge", QRect(700, 100, 800, 490), QPoint(224, 100)},
      {"off the left and top", QRect(-40, -10, 500, 255), QPoint(0, 0)},
      {"bottom below the screen", QRect(100, 600, 500, 255), QPoint(100, 483)},
      {"wider than the screen", QRect(300, 100, 1100, 255), QPoint(0, 100)},
      {"taller than the screen", QRect(100, 50, 500, 900), QPoint(100, 0)},
      {"almost as tall as the screen", QRect(100, 50, 500, 750), QPoint(100, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint first = bw::FitPosition(c.frame, screen);
    EXPECT_EQ(first, c.expected);
    // Fitting an already fitted frame must return the same point, so repeated calls do not creep.
    EXPECT_EQ(bw::FitPosition(QRect(first, c.frame.size()), screen), first) << "does not settle";
  }
}

TEST(FitFormTest, FitForm_MovesARealWindowBackOntoThePrimaryScreen) {
  QWidget window;
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Starts the window 100 pixels short of the right edge and 50 above the top. Its frame therefore
  // overflows both edges and must come back flush.
  window.move(screen.right() - 100, screen.top() - 50);
  bw::FitForm(&window);
  EXPECT_EQ(window.frameGeometry().right(), screen.right());
  EXPECT_EQ(window.frameGeometry().top(), screen.top());
}

}  // namespace

namespace {

// Creates any missing folders, then an empty file. A failed open ends only this helper, not the
// calling test.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A saved place is kept while its top edge lies on some screen. Otherwise the window is centred on
// the first screen. For example, 600×400 gives ((1920 - 600) / 2, (1080 - 400) / 2) = (660, 340).
// A frame larger than the screen becomes that whole screen. An empty rectangle centres the 500×280
// default at (710, 400).
TEST(PlaceRememberedTest, KeepsAReachablePlaceElseCentresOnTheFirstScreen) {
  const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  struct Case {
    const char* what;
    QRect saved;
    QRect expected;
  };
  const Case cases[] = {
      {"on the first screen", QRect(100, 50, 600, 400), QRect(100, 50, 600, 400)},
      {"on the second screen", QRect(2000, 100, 600, 400), QRect(2000, 100, 600, 400)},
      {"partly off, title bar reachable", QRect(1700, 900, 600, 400), QRect(1700, 900, 600, 400)},
      {"the second screen unplugged", QRect(3300, 100, 600, 400), QRect(660, 340, 600, 400)},
      {"title bar above every screen", QRect(100, -200, 600, 400), QRect(660, 340, 600, 400)},
      {"larger than the screen", QRect(-5000, 0, 3000, 2000), QRect(0, 0, 1920, 1080)},
      {"nothing remembered", QRect(), QRect(710, 400, 500, 280)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bw::PlaceRemembered(c.saved, QSize(500, 280), screens), c.expected) << c.what;
}

}  // namespace

TEST(UserGuideTest, OpenUserGuideFrom_ProgramFolderThenInstalledShareThenWorkingFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString bin = root.filePath("usr/bin");
  const QString work = root.filePath("work");
  QDir().mkpath(bin);
  QDir().mkpath(work);
  bw::test::RecordingShell shell;

  // Nowhere yet.
  EXPECT_FALSE(bw::OpenUserGuideFrom(shell, bin, work));
  EXPECT_EQ(shell.count("document"), 0);

  const QString inWork = root.filePath("work/UserGuide.pdf");
  const QString installed = root.filePath("usr/share/boxwright/UserGuide.pdf");
  const QString beside = root.filePath("usr/bin/UserGuide.pdf");
  // Copies are added farthest first and are never removed. Each new copy must therefore take over
  // from the earlier ones. This proves the order of preference: the program folder, then
  // `../share/boxwright`, then the working folder.
  for (const QString& guide : {inWork, installed, beside}) {
    Touch(guide);
    ASSERT_TRUE(bw::OpenUserGuideFrom(shell, bin, work));
    EXPECT_EQ(shell.actions.back().first, guide);  // the nearer copy wins
  }

  // A guide that will not open is reported (the caller shows 9504).
  shell.openDocumentResult = false;
  // A guide that exists but fails to open still yields false.
  EXPECT_FALSE(bw::OpenUserGuideFrom(shell, bin, work));
}

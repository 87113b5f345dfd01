// Every window at every scale: the fit checks (window_fit.h) on each window and page, run in a
// separate process per scale factor and font, since Qt reads the scale factor only at start;
// and the values that labels show, read through the accessibility interface.
#include "window_fit.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>

#include "about_window.h"
#include "app_context.h"
#include "project/app_state.h"
#include "cabinet/cabinet_factory.h"
#include "cabinet_input_window.h"
#include "cabinet_name_dialog.h"
#include "defaults_window.h"
#include "disclaimer_window.h"
#include "services/error_log.h"
#include "files/paths.h"
#include "project/project_files.h"
#include "project_manager_window.h"
#include "project/record_file.h"
#include "project/records.h"
#include "scripted_dialogs.h"
#include "scripted_window_opener.h"
#include "settings_store.h"
#include "support_window.h"
#include "update_window.h"
#include "widget_helpers.h"
#include "workshop.h"

namespace bw::test {

namespace {

void Settle(QWidget* window) {
  window->show();
  (void)QTest::qWaitForWindowExposed(window);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Opens every window and every page in turn; `visit` gets each shown (window, page name).
void ForEachWindowPage(const std::function<void(QWidget*, const QString&)>& visit) {
  {
    Workshop shop;
    TfmMain manager(*shop.ctx);
    Settle(&manager);
    visit(&manager, "folder prompt");
    shop.UseDataFolder();
    shop.windows.whileOpen = nullptr;
    manager.findChild<QAction*>("miAbout")->trigger();  // activation follows the closed window
    Settle(&manager);
    visit(&manager, "project list");
    manager.hide();
  }
  {
    Workshop shop;
    shop.state.COM_CABMAINT = "Rename Cabinet";
    shop.state.COM_NEWCABNAME = "Corner wall unit";
    Tfm_Cabinet name(*shop.ctx);
    Settle(&name);
    visit(&name, "");
  }
  {
    Workshop shop;
    Tfm_About about(*shop.ctx);
    Settle(&about);
    visit(&about, "");
  }
  {
    Workshop shop;
    Tfm_Disclaimer disclaimer(*shop.ctx);
    Settle(&disclaimer);
    visit(&disclaimer, "");
  }
  {
    Workshop shop;
    TFmSupport support(*shop.ctx);
    Settle(&support);
    visit(&support, "instructions");
    support.findChild<QPushButton*>("btnContinue")->click();
    Settle(&support);
    visit(&support, "details");
    support.findChild<QPushButton*>("btnDetail")->click();
    Settle(&support);
    visit(&support, "computer report");
    support.hide();
  }
  {
    Workshop shop;
    UpdateChecker checker(*shop.ctx, QString());
    TfmUpdate update(*shop.ctx, checker);
    Settle(&update);
    visit(&update, "");
  }
  {
    Workshop shop;
    DefOpen(shop.state);
    GetDefault(shop.state);
    Tfm_Input cabinets(*shop.ctx);
    Settle(&cabinets);
    auto* pages = cabinets.findChild<QTabWidget*>("CabDesign");
    for (int page = 0; pages && page < pages->count(); ++page) {
      pages->setCurrentIndex(page);
      Settle(&cabinets);
      visit(&cabinets, pages->tabText(page));
    }
    cabinets.hide();
  }
  {
    Workshop shop;
    DefOpen(shop.state);
    GetDefault(shop.state);
    Tfm_Default defaults(*shop.ctx);
    Settle(&defaults);
    auto* pages = defaults.findChildren<QTabWidget*>().value(0);
    for (int page = 0; pages && page < pages->count(); ++page) {
      pages->setCurrentIndex(page);
      Settle(&defaults);
      visit(&defaults, pages->tabText(page));
    }
    defaults.hide();
  }
}

QString WindowPage(const QWidget* window, const QString& page) {
  return page.isEmpty() ? window->objectName() : window->objectName() + " [" + page + "]";
}

// A value-showing label's accessible name holds its text; labels found through the
// accessibility interface, counted so a walk that reaches none cannot pass.
int CheckAccessibleValues(QWidget* window, QStringList& problems) {
  int checked = 0;
  QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(window)};
  while (!pending.isEmpty()) {
    QAccessibleInterface* node = pending.takeFirst();
    if (!node || !node->isValid()) continue;
    if (auto* label = qobject_cast<QLabel*>(node->object());
        label && label->property(ValueLabel::kProperty).toBool() && label->isVisible()) {
      ++checked;
      const QString name = node->text(QAccessible::Name);
      if (!name.contains(label->text()))
        problems << QStringLiteral("%1: reads \"%2\" but shows \"%3\"")
                        .arg(Describe(label), name, label->text());
    }
    for (int i = 0; i < node->childCount(); ++i) pending << node->child(i);
  }
  return checked;
}

}  // namespace

// Run in its own process by WindowFitTest: prints a "problem:" line for each fault, ends
// non-zero when any window does not fit.
int WindowFitProbe(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const int points = qEnvironmentVariableIntValue("BOXWRIGHT_FIT_FONT_PT");
  if (points > 0) {
    QFont font = QApplication::font();
    font.setPointSize(points);
    QApplication::setFont(font);
  }
  std::printf("scale %.2f, screen %dx%d, font %s %.1f pt (%d px)\n",
              QApplication::primaryScreen()->devicePixelRatio(),
              QApplication::primaryScreen()->geometry().width(),
              QApplication::primaryScreen()->geometry().height(),
              qPrintable(QApplication::font().family()), QApplication::font().pointSizeF(),
              QFontInfo(QApplication::font()).pixelSize());
  int failures = 0;
  ForEachWindowPage([&](QWidget* window, const QString& page) {
    const QStringList problems = FitProblems(window);
    for (const QString& problem : problems)
      std::printf("problem: %s: %s\n", qPrintable(WindowPage(window, page)), qPrintable(problem));
    failures += static_cast<int>(problems.size());
    std::printf("checked %s: %d problems\n", qPrintable(WindowPage(window, page)),
                static_cast<int>(problems.size()));
  });
  std::fflush(stdout);
  return failures == 0 ? 0 : 1;
}

namespace {

TEST(WindowFitTest, EveryWindowFitsAtEveryScaleAndWithALargeFont) {
  struct Setting {
    const char* scale;
    const char* fontPoints;
  };
  const Setting settings[] = {{"1", ""}, {"1.5", ""}, {"2", ""}, {"1", "14"}, {"2", "14"}};
  // The offscreen platform's usual screen (800 x 600) would leave 400 x 300 at scale 2; a
  // screen of 3840 x 2160 pixels is what a user at that scale has.
  QTemporaryDir folder;
  const QString screens = folder.filePath("screens.json");
  {
    QFile config(screens);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 3840,
                     "height": 2160, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  }
  for (const Setting& setting : settings) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screens);
    environment.insert("QT_SCALE_FACTOR", setting.scale);
    environment.insert("BOXWRIGHT_FIT_FONT_PT", setting.fontPoints);
    probe.setProcessEnvironment(environment);
    probe.setStandardErrorFile(QProcess::nullDevice());  // the platform's own notices
    probe.start(QCoreApplication::applicationFilePath(), {"--window-fit-probe"});
    ASSERT_TRUE(probe.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(probe.readAll());
    std::printf("[scale %s, font %s pt] %s", setting.scale,
                *setting.fontPoints ? setting.fontPoints : "system",
                qPrintable(output.split('\n').filter("checked").join("\n    ").prepend("\n    ")));
    std::printf("\n");
    EXPECT_EQ(probe.exitCode(), 0)
        << "scale " << setting.scale << ", font " << setting.fontPoints << "\n"
        << output.toStdString();
    EXPECT_TRUE(output.contains("checked TfmMain [project list]")) << output.toStdString();
  }
}

TEST(AccessibleValuesTest, EveryValueLabelReadsAsItShows) {
  QAccessible::setActive(true);
  int checked = 0;
  QStringList problems;
  ForEachWindowPage([&](QWidget* window, const QString&) {
    checked += CheckAccessibleValues(window, problems);
  });
  EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
  // The about box's copyright and version, the name dialog's title line, the cabinet window's
  // project name and outside dimensions at least.
  EXPECT_GE(checked, 5);
}

}  // namespace
}  // namespace bw::test

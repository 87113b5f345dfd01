// Makes the user guide's pictures: opens each window on a small sample project under the
// offscreen platform and saves what it paints. Run at build time, so the pictures always show
// the program as built.
//
//   guide_screenshots OUTPUT_FOLDER
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "about_window.h"
#include "app_context.h"
#include "project/app_state.h"
#include "cabinet/cabinet_extras.h"
#include "cabinet/cabinet_factory.h"
#include "files/safe_write.h"
#include "cabinet_input_window.h"
#include "cabinet_name_dialog.h"
#include "defaults_window.h"
#include "dialogs.h"
#include "services/error_log.h"
#include "materials_window.h"
#include "project/project_loader.h"
#include "labels_pdf.h"
#include "sheet_drawing.h"
#include "sheets/labels.h"
#include "sheet_plan_window.h"
#include "project/project_files.h"
#include "project_manager_window.h"
#include "qt_window_opener.h"
#include "project/record_file.h"
#include "project/records.h"
#include "settings_store.h"
#include "shell.h"
#include "support_window.h"
#include "window_common.h"

namespace {

// No box may appear while the pictures are taken: one would mean the sample project is wrong.
class RefusingDialogs : public bw::Dialogs {
 public:
  QStringList shown;
  void Message(QWidget*, const QString& text) override { shown << text; }
  void Warning(QWidget*, const QString& title, const QString& text) override {
    shown << title + ": " + text;
  }
  bw::Answer Question(QWidget*, const QString& title, const QString& text,
                      const QList<bw::Choice>&, bw::Answer defaultAnswer) override {
    shown << title + ": " + text;
    return defaultAnswer;
  }
  QString ChooseFolder(QWidget*, const QString& title, const QString&) override {
    shown << title;
    return {};
  }
  QString ChooseSaveFile(QWidget*, const QString& title, const QString&, const QStringList&,
                         QString*) override {
    shown << title;
    return {};
  }
};

// Nothing leaves the sandbox: no browser, no sound, no download.
class InertShell : public bw::Shell {
 public:
  bool OpenAddress(const QString&) override { return false; }
  bool OpenDocument(const QString&) override { return false; }
  void Beep() override {}
  void SetClipboardText(const QString&) override {}
  bool StartProcess(const QString&, const QString&) override { return false; }
  bool FetchToFile(const QString&, const QString&, int, qint64) override { return false; }
};

// Lets layouts, activation and paint events settle.
void Settle(int milliseconds = 150) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

void WriteProject(const std::string& path, const std::vector<bw::PRJ738>& cabinets) {
  bw::RecordFile file(bw::kPrjRecordSize);
  file.Open(path);
  for (const bw::PRJ738& cabinet : cabinets) file.Write(bw::EncodePrj(cabinet));
  file.Close();
}

// The sample job: a kitchen with a sink base and one wall cabinet, and an empty workshop job.
void MakeSampleProjects(bw::AppState& state) {
  state.COM_PRJNAME = "Kitchen";
  bw::FillDefault(state);
  const bw::DEF738& defaults = state.DEFDATA;

  bw::PRJ738 sink = bw::BuildBaseCabinet(defaults, "Sink Base");
  sink.OVWIDE = 36;
  sink.NOTES = "Leave the back open for the drain and the supply lines.";
  sink.NOTEFLAGS = {1, 0, 0};  // the first carcass part is marked

  bw::PRJ738 wall = bw::BuildBaseCabinet(defaults, "Upper Left");
  wall.UNITTYPE = 0;
  wall.OVWIDE = 30;
  wall.OVDEEP = defaults.WALLD;
  wall.OVHIGH = defaults.WALLH;
  wall.TOHIGH = 0;
  wall.TODEEP = 0;
  wall.SHQTY = defaults.SHELVES[0];

  // Three drawers with separate fronts and boxes, for page 6.
  bw::PRJ738 drawers = bw::BuildBaseCabinet(defaults, "Three Drawers");
  drawers.OVWIDE = 18;
  drawers.SHQTY = 0;
  drawers.DOQTY = 0;
  drawers.DWQTY = 3;
  drawers.DWALLHIGH = 27.5f;  // the opening of 26 1/2 and the overlay above and below
  bw::ProjectExtras extras;
  extras.cabinets["Three Drawers"].drawers = bw::DrawerExtras{};
  // In a face frame a box has its front less the overlay above and below, and its clearance.
  extras.cabinets["Three Drawers"].drawers->boxHeightLess = 96;
  bw::WriteFileAtomically(state.COM_DATAPATH + "/" + bw::ExtrasFileName("Kitchen"),
                          bw::ExtrasToJson(extras));

  WriteProject(state.COM_DATAPATH + "/Kitchen.738", {sink, wall, drawers});
  WriteProject(state.COM_DATAPATH + "/Workshop.738", {});

  // Both projects get their defaults record, as creating them in the program would.
  bw::DefOpen(state);
  for (const char* name : {"Kitchen", "Workshop"}) {
    state.COM_PRJNAME = name;
    bw::GetDefault(state);
  }
  bw::DefClose(state);
}

class Camera {
 public:
  explicit Camera(QDir folder) : folder_(std::move(folder)) {}
  bool ok = true;

  void Take(QWidget* window, const QString& name) {
    window->show();
    window->activateWindow();
    Settle();
    const QString path = folder_.filePath(name + ".png");
    if (!window->grab().save(path)) {
      std::fprintf(stderr, "guide_screenshots: cannot write %s\n", qPrintable(path));
      ok = false;
    }
  }
  void Save(const QImage& image, const QString& name) {
    const QString path = folder_.filePath(name + ".png");
    if (!image.save(path)) {
      std::fprintf(stderr, "guide_screenshots: cannot write %s\n", qPrintable(path));
      ok = false;
    }
  }

 private:
  QDir folder_;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: guide_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  // The settings, the error log and the runtime folder of the run live in a scratch folder.
  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    std::fprintf(stderr, "guide_screenshots: no temporary folder\n");
    return 1;
  }
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
    const QString dir = scratch.filePath(QString::fromLatin1(name).toLower());
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(name, dir.toUtf8());
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Boxwright"));
  QApplication::setStyle(QStringLiteral("Fusion"));  // the same look on every build machine

  const QDir output(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(output.path())) {
    std::fprintf(stderr, "guide_screenshots: cannot make %s\n", qPrintable(output.path()));
    return 1;
  }
  const QString data = scratch.filePath(QStringLiteral("Cabinets"));
  QDir().mkpath(data);

  bw::AppState state;
  RefusingDialogs dialogs;
  InertShell shell;
  bw::ErrorLog log(scratch.filePath(QStringLiteral("log.txt")).toStdString());
  bw::SettingsStore settings(scratch.filePath(QStringLiteral("Boxwright.conf")));
  bw::QtWindowOpener opener(state, dialogs, shell, &log, &settings);
  bw::AppContext& context = opener.Context();
  bw::SetHintsShown(true);

  Camera camera{output};
  try {
    state.COM_DATAPATH = data.toStdString();
    state.COM_DEFLOCN = data.toStdString() + "/Proj738.def";
    MakeSampleProjects(state);
    settings.SetRegS(QStringLiteral("Data"), QStringLiteral("Path"), data);

    {
      bw::TfmMain manager(context);
      manager.show();
      Settle();
      // The real folder is a scratch folder; the picture shows a typical one.
      if (auto* path = manager.findChild<QLineEdit*>(QStringLiteral("edPath")))
        path->setText(QStringLiteral("/home/you/Cabinets"));
      camera.Take(&manager, QStringLiteral("project-manager"));
      manager.hide();
    }

    // The manager opens the defaults file and loads the project's record before it opens the
    // other windows; so does this.
    state.COM_PRJNAME = "Kitchen";
    bw::DefOpen(state);
    bw::GetDefault(state);
    {
      bw::Tfm_Default defaults(context);
      camera.Take(&defaults, QStringLiteral("cabinet-defaults"));
      defaults.hide();  // hiding is not closing: nothing is written
    }
    {
      bw::Tfm_Input cabinets(context);
      const char* pages[] = {"cabinet-design", "cabinet-dimensions", "face-frame", "doors",
                             "cut-list"};
      cabinets.show();
      Settle();
      for (int page = 0; page < 5; ++page) {
        cabinets.findChild<QTabWidget*>("CabDesign")->setCurrentIndex(page);
        camera.Take(&cabinets, QString::fromLatin1(pages[page]));
      }
      // Page 6 on the cabinet with drawer fronts and boxes.
      auto* selector = cabinets.findChild<QComboBox*>(QStringLiteral("ddCabinets"));
      const int drawers = selector->findText(QStringLiteral("Three Drawers"));
      selector->setCurrentIndex(drawers);
      emit selector->activated(drawers);
      cabinets.findChild<QTabWidget*>("CabDesign")->setCurrentIndex(bw::Tfm_Input::kExtrasPage);
      camera.Take(&cabinets, QStringLiteral("drawers-and-more"));
      // Page 7, the same cabinet drawn.
      cabinets.findChild<QTabWidget*>("CabDesign")->setCurrentIndex(bw::Tfm_Input::kDrawingPage);
      camera.Take(&cabinets, QStringLiteral("drawing"));
      selector->setCurrentIndex(0);
      emit selector->activated(0);
      cabinets.findChild<QTabWidget*>("CabDesign")->setCurrentIndex(0);

      state.COM_CABMAINT = "New Cabinet";  // as the New Cabinet button hands it over
      bw::Tfm_Cabinet name(context, &cabinets);
      name.show();
      Settle();
      name.findChild<QLineEdit*>(QStringLiteral("edCabinetName"))
          ->setText(QStringLiteral("Pantry"));
      camera.Take(&name, QStringLiteral("cabinet-name"));
      name.hide();
      cabinets.hide();
    }
    {
      // The sheet plan of the sample kitchen, planned for real, and its first sheet as the
      // shop packet prints it.
      bw::sheets::SheetPlanProject project{state.COM_DATAPATH, "Kitchen",
                                           bw::ReadProjectRecords(state.COM_DATAPATH + "/Kitchen.738").cabinets,
                                           state.DEFDATA,
                                           bw::LoadProjectExtras(state.COM_DATAPATH, "Kitchen").extras};
      bw::sheets::SheetPlanWindow plan(context, project);
      plan.resize(1100, 720);
      plan.show();
      QElapsedTimer waited;
      waited.start();
      Settle();
      while ((plan.Planning() || plan.SheetCount() == 0) && waited.elapsed() < 60000) Settle(50);
      if (plan.SheetCount() == 0) throw std::runtime_error("the sample kitchen has no sheet plan");
      plan.SelectPart(0);
      camera.Take(&plan, QStringLiteral("sheet-plan"));
      const bw::sheets::SheetPlan& sheets = plan.Plan();
      // As the packet prints it: black on white, texts of 6.5 point at the picture's 240 dpi.
      QImage diagram(1600, 900, QImage::Format_RGB32);
      diagram.fill(Qt::white);
      {
        QPainter painter(&diagram);
        bw::sheets::SheetDrawingStyle paper;
        paper.colour = false;
        paper.font = QFont(QStringLiteral("DejaVu Sans"));
        paper.minTextPixels = 6.5 * 240 / 72;
        bw::sheets::DrawSheet(painter, QRectF(10, 10, 1580, 880), sheets, sheets.materials.front(),
                              sheets.materials.front().sheets.front(), paper);
      }
      camera.Save(diagram, QStringLiteral("sheet-diagram"));
      // The first six labels of the kitchen on a Letter sheet of 30, at 300 dpi.
      {
        const bw::sheets::LabelSheet& sheet = *bw::sheets::FindLabelSheet("letter-30");
        const auto pixels = [](double mm) { return mm / 25.4 * 300; };
        QImage labels(static_cast<int>(pixels(sheet.pitchX * 3)), static_cast<int>(pixels(sheet.pitchY * 2)),
                      QImage::Format_RGB32);
        labels.setDotsPerMeterX(11811);  // 300 dpi, so millimetres and points come out true
        labels.setDotsPerMeterY(11811);
        labels.fill(Qt::white);
        QPainter painter(&labels);
        const std::vector<bw::sheets::PartLabelText> texts = bw::sheets::PartLabels(sheets, "Kitchen");
        for (int i = 0; i < 6 && i < static_cast<int>(texts.size()); ++i) {
          const QRectF box(pixels(sheet.pitchX * (i % 3) + 1), pixels(sheet.pitchY * (i / 3) + 1),
                           pixels(sheet.labelWidth - 2), pixels(sheet.labelHeight - 2));
          painter.setPen(QColor(0xB0, 0xB0, 0xB0));  // the label's die-cut edge, as on the sheet
          painter.drawRoundedRect(box, pixels(2), pixels(2));
          bw::sheets::PaintLabel(painter, texts[static_cast<std::size_t>(i)], box);
        }
        painter.end();
        camera.Save(labels, QStringLiteral("labels"));
      }
      std::vector<std::string> names;
      for (const bw::sheets::SheetPart& part : sheets.parts) {
        const bool cut = part.kind == bw::sheets::StockKind::SheetGoods ||
                         part.kind == bw::sheets::StockKind::Board;
        if (cut && std::find(names.begin(), names.end(), part.ruleName) == names.end())
          names.push_back(part.ruleName);
      }
      bw::sheets::MaterialsWindow materials(context, state.COM_DATAPATH, "Kitchen", names);
      materials.show();
      Settle();
      // The real folder is a scratch folder; the picture shows a typical one.
      materials.findChild<QLabel*>(QStringLiteral("lbFile"))
          ->setText(QStringLiteral("Not saved yet: /home/you/Cabinets/Materials.json"));
      camera.Take(&materials, QStringLiteral("materials"));
      materials.hide();
      plan.hide();
    }
    {
      bw::Tfm_About about(context);
      camera.Take(&about, QStringLiteral("about"));
      about.hide();
    }
    {
      bw::TFmSupport support(context);
      camera.Take(&support, QStringLiteral("support"));
      support.hide();
    }
    bw::DefClose(state);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "guide_screenshots: %s\n", error.what());
    return 1;
  }
  if (!dialogs.shown.isEmpty()) {
    for (const QString& text : dialogs.shown)
      std::fprintf(stderr, "guide_screenshots: unexpected box: %s\n", qPrintable(text));
    return 1;
  }
  return camera.ok ? 0 : 1;
}

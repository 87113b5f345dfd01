// boxwright-packet: makes the PDFs of a boxwright-cutlist run, the shop packet, the part labels
// and the drawings, and hands them back on standard output (packet_request.h). It is the only
// part of the command that loads Qt, and it runs only for --pdf, --labels and --drawings. It
// prints the plan the command hands it (the plan of record, staged as a file), never planning
// again, and draws the project the command read. Its messages speak for the command the user
// ran; it writes no file.
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QPageSize>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "command_project.h"
#include "drawing_pages.h"
#include "files/bounded_read.h"
#include "files/file_error.h"
#include "labels_pdf.h"
#include "packet_request.h"
#include "sheets/labels.h"
#include "sheets/plan_record.h"
#include "shop_packet.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace bw::cli;

int Fail(int status, const std::string& message) {
  std::cerr << "boxwright-cutlist: " << message << '\n';
  return status;
}

std::string ToStd(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

int Run(const PacketRequest& request) {
  const std::string unchanged = "; no file was changed";
  bw::sheets::SheetPlan plan;
  bw::sheets::MaterialSettings settings;
  bw::drawing::ProjectDrawings drawings;
  const std::string changed = "the project's files changed while the PDFs were made" + unchanged + "; run the command again";
  try {
    const CommandProject project = LoadCommandProject(request.dataFolder, request.project);
    if (!project.extras.Usable()) return Fail(kExitFileError, project.extras.problem + unchanged);
    const std::vector<bw::PRJ738>& cabinets = project.read.project.cabinets;
    if (request.paper || request.drawingsPaper) {
      // The project saved since the command read it: what it asked for is not drawn from it.
      if (ProjectDigest(cabinets, project.read.defaults, project.extras.extras) != request.projectDigest)
        return Fail(kExitFileError, changed);
      drawings = bw::drawing::DrawProject(cabinets, project.read.defaults, project.extras.extras);
    }
    if (request.planFile != kNoPlanFile) {
      PlanInputs inputs = LoadPlanInputs(request.dataFolder, request.project, project);
      const bw::sheets::PlanRecord record =
          bw::sheets::PlanRecordFromJson(bw::ReadWholeFile(request.planFile, bw::sheets::kMaxPlanRecordBytes));
      // The project saved since the command read it: the plan handed over is not its plan now.
      if (record.madeFrom != inputs.fingerprint) return Fail(kExitFileError, changed);
      settings = std::move(inputs.materials.settings);
      plan = bw::sheets::PlanFromRecord(record, inputs.parts, settings, inputs.offcuts.offcuts, inputs.hardware);
    }
  } catch (const bw::FileError& e) {
    return Fail(kExitFileError, "cannot read " + e.path() + ": " + e.reason() + unchanged);
  } catch (const std::bad_alloc&) {
    return Fail(kExitInternal, "out of memory while reading the sheet plan" + unchanged);
  } catch (const std::exception& e) {
    return Fail(kExitInternal, std::string("internal error while reading the sheet plan: ") + e.what() + unchanged);
  }

  std::string output;
  const std::unique_ptr<QGuiApplication> gui = bw::sheets::StartGuiWithoutDisplay();
  if (request.paper) {
    try {
      bw::sheets::ShopPacketContent content{QString::fromStdString(request.project),
                                            QLocale().toString(QDate::currentDate(), QLocale::LongFormat),
                                            &plan, &settings, &drawings};
      // On a terminal: the page it is at, on one line written over.
      if (request.progress) {
        content.progress = [](int done, int total) {
          if (done % 25 != 0 && done != total) return;
          std::cerr << "\rboxwright-cutlist: shop packet, page " << done << " of " << total
                    << (done == total ? "\n" : "") << std::flush;
        };
      }
      const QByteArray pdf = bw::sheets::ShopPacketPdf(
          content, QPageSize(*request.paper == "letter" ? QPageSize::Letter : QPageSize::A4));
      if (pdf.isEmpty()) return Fail(kExitInternal, "the shop packet could not be made" + unchanged);
      AppendDocument(output, ToStd(pdf));
    } catch (const std::bad_alloc&) {
      return Fail(kExitInternal, "out of memory while making the shop packet" + unchanged);
    }
  }
  if (request.labelSheet) {
    const bw::sheets::LabelSheet* sheet = bw::sheets::FindLabelSheet(*request.labelSheet);
    if (sheet == nullptr || request.labelStart > sheet->PerPage())
      return Fail(kExitInternal, "internal error: no label sheet " + *request.labelSheet + unchanged);
    try {
      if (request.progress) std::cerr << "boxwright-cutlist: making the labels...\n";
      const QByteArray pdf =
          bw::sheets::LabelsPdf(bw::sheets::PartLabels(plan, request.project), *sheet, request.labelStart - 1,
                                QString::fromStdString(request.project + " - labels"));
      if (pdf.isEmpty()) return Fail(kExitInternal, "the labels could not be made" + unchanged);
      AppendDocument(output, ToStd(pdf));
    } catch (const std::bad_alloc&) {
      return Fail(kExitInternal, "out of memory while making the labels" + unchanged);
    }
  }
  if (request.drawingsPaper) {
    try {
      if (request.progress) std::cerr << "boxwright-cutlist: making the drawings...\n";
      const QByteArray pdf = bw::drawing::DrawingsPdf(
          QString::fromStdString(request.project), drawings,
          QPageSize(*request.drawingsPaper == "letter" ? QPageSize::Letter : QPageSize::A4));
      if (pdf.isEmpty()) return Fail(kExitInternal, "the drawings could not be made" + unchanged);
      AppendDocument(output, ToStd(pdf));
    } catch (const std::bad_alloc&) {
      return Fail(kExitInternal, "out of memory while making the drawings" + unchanged);
    }
  }
  if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() || std::fflush(stdout) != 0)
    return Fail(kExitFileError, "cannot hand over the PDFs" + unchanged);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace bw::cli;
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  try {
    const std::optional<PacketRequest> request =
        bw::cli::ParsePacketArguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!request) {
      std::cerr << "boxwright-packet: makes the PDFs of boxwright-cutlist, which starts it; "
                   "see boxwright-cutlist --help\n";
      return kExitUsage;
    }
    return Run(*request);
  } catch (const std::bad_alloc&) {
    std::cerr << "boxwright-cutlist: out of memory; no file was changed\n";
  } catch (const std::exception& e) {
    std::cerr << "boxwright-cutlist: internal error: " << e.what() << "; no file was changed\n";
  } catch (...) {
    std::cerr << "boxwright-cutlist: internal error; no file was changed\n";
  }
  return kExitInternal;
}

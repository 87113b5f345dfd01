// boxwright-packet: makes the PDFs of a boxwright-cutlist run, the shop packet, the part
// labels and the drawings, and hands them back on standard output (packet_request.h). It is the only part of the
// command that loads Qt, and it runs only for --pdf, --labels and --drawings. Its messages speak for the
// command the user ran; it writes no file.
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

#include "cabinet/cabinet_extras.h"
#include "drawing_pages.h"
#include "files/file_error.h"
#include "labels_pdf.h"
#include "packet_request.h"
#include "project/project_loader.h"
#include "sheets/labels.h"
#include "sheets/materials.h"
#include "sheets/offcuts.h"
#include "shop_packet.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Exit codes of boxwright-cutlist, which passes them on.
constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInternal = 5;

int Fail(int status, const std::string& message) {
  std::cerr << "boxwright-cutlist: " << message << '\n';
  return status;
}

std::string ToStd(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

int Run(const bw::cli::PacketRequest& request) {
  const std::string unchanged = "; no file was changed";
  bw::sheets::SheetPlan plan;
  bw::sheets::MaterialSettings settings;
  bw::drawing::ProjectDrawings drawings;
  const bool planned = request.paper || request.labelSheet;
  try {
    const bw::ProjectFolderRead read = bw::ReadProjectFolder(request.dataFolder, request.project);
    const bw::LoadedExtras extras = bw::LoadProjectExtras(request.dataFolder, request.project);
    if (!extras.Usable()) return Fail(kExitFileError, extras.problem + unchanged);
    if (request.drawingsPaper &&
        bw::cli::ProjectDigest(read.project.cabinets, read.defaults, extras.extras) != request.projectDigest)
      return Fail(kExitFileError, "the project's files changed while the PDFs were made" + unchanged +
                                      "; run the command again");
    if (request.paper || request.drawingsPaper)
      drawings = bw::drawing::DrawProject(read.project.cabinets, read.defaults, extras.extras);
    if (planned) {
      settings = bw::sheets::LoadMaterials(request.dataFolder, request.project).settings;
      std::vector<bw::sheets::PreviousPlacement> previous;
      if (request.previous) previous = bw::cli::ReadPreviousPlan(*request.previous);
      plan = bw::cli::MakeCommandPlan(read.project.cabinets, read.defaults, extras.extras, settings,
                                      bw::sheets::LoadOffcuts(request.dataFolder).offcuts, std::move(previous));
    }
  } catch (const bw::FileError& e) {
    return Fail(kExitFileError, "cannot read " + e.path() + ": " + e.reason() + unchanged);
  } catch (const std::bad_alloc&) {
    return Fail(kExitInternal, "out of memory while planning the sheets" + unchanged);
  } catch (const std::exception& e) {
    return Fail(kExitInternal, std::string("internal error while planning the sheets: ") + e.what() + unchanged);
  }
  if (planned && bw::cli::PlanDigest(request.project, plan) != request.planDigest)
    return Fail(kExitFileError, "the project's files changed while the PDFs were made" + unchanged +
                                    "; run the command again");

  std::string output;
  const std::unique_ptr<QGuiApplication> gui = bw::sheets::StartGuiWithoutDisplay();
  if (request.paper) {
    try {
      const bw::sheets::ShopPacketContent content{QString::fromStdString(request.project),
                                                  QLocale().toString(QDate::currentDate(), QLocale::LongFormat),
                                                  &plan, &settings, &drawings};
      const QByteArray pdf = bw::sheets::ShopPacketPdf(
          content, QPageSize(*request.paper == "letter" ? QPageSize::Letter : QPageSize::A4));
      if (pdf.isEmpty()) return Fail(kExitInternal, "the shop packet could not be made" + unchanged);
      bw::cli::AppendDocument(output, ToStd(pdf));
    } catch (const std::bad_alloc&) {
      return Fail(kExitInternal, "out of memory while making the shop packet" + unchanged);
    }
  }
  if (request.labelSheet) {
    const bw::sheets::LabelSheet* sheet = bw::sheets::FindLabelSheet(*request.labelSheet);
    if (sheet == nullptr || request.labelStart > sheet->PerPage())
      return Fail(kExitInternal, "internal error: no label sheet " + *request.labelSheet + unchanged);
    try {
      const QByteArray pdf =
          bw::sheets::LabelsPdf(bw::sheets::PartLabels(plan, request.project), *sheet, request.labelStart - 1,
                                QString::fromStdString(request.project + " - labels"));
      if (pdf.isEmpty()) return Fail(kExitInternal, "the labels could not be made" + unchanged);
      bw::cli::AppendDocument(output, ToStd(pdf));
    } catch (const std::bad_alloc&) {
      return Fail(kExitInternal, "out of memory while making the labels" + unchanged);
    }
  }
  if (request.drawingsPaper) {
    try {
      const QByteArray pdf = bw::drawing::DrawingsPdf(
          QString::fromStdString(request.project), drawings,
          QPageSize(*request.drawingsPaper == "letter" ? QPageSize::Letter : QPageSize::A4));
      if (pdf.isEmpty()) return Fail(kExitInternal, "the drawings could not be made" + unchanged);
      bw::cli::AppendDocument(output, ToStd(pdf));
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
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  try {
    const std::optional<bw::cli::PacketRequest> request =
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

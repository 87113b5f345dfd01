// Renders the user guide to PDF at build time.
//
//   guide_pdf GUIDE.md BASE_FOLDER OUTPUT.pdf
//
// Picture names in the guide ("images/...") resolve against BASE_FOLDER.
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "guide_render.h"

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: guide_pdf GUIDE.md BASE_FOLDER OUTPUT.pdf\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Build machines often have no session runtime folder; lend one, owner-only as required.
  QTemporaryDir runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  }
  QGuiApplication app(argc, argv);
  const auto result =
      bw::guide::RenderGuide(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                             QString::fromLocal8Bit(argv[3]));
  if (!result.error.isEmpty()) {
    std::fprintf(stderr, "guide_pdf: %s\n", qPrintable(result.error));
    return 1;
  }
  std::printf("guide_pdf: %s, %d pages\n", argv[3], result.pages);
  return 0;
}

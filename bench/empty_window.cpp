// The yardstick of the start-up benchmark: an empty Qt window of the project manager's size,
// with the same probe as the program.
#include <QApplication>
#include <QWidget>

#include "startup_probe.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(500, 280);
  window.setWindowTitle(QStringLiteral("Empty"));
  bw::StartupProbe::WatchIfAsked(&window);
  window.show();
  return app.exec();
}

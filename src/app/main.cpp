#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Boxwright");
  QMainWindow window;
  window.setWindowTitle("Boxwright - Projects");
  window.show();
  return app.exec();
}

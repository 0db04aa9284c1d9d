// Program entry: starts the application and shows the main window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Fernwise"));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Fernwise (%1)").arg(QStringLiteral(FERNWISE_VERSION)));
  auto *label = new QLabel(QStringLiteral("Fernwise"), &window);
  label->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(label);
  window.resize(900, 600);
  window.show();
  return app.exec();
}

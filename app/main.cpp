// Program entry: every unit is initialised before main runs; the window lives for the event loop, and the
// units are finalised after it is gone.
#include <QApplication>

#include "app/fm_form_main.h"
#include "platform/rtl/Heap.h"

int main(int argc, char **argv) {
  rtl::PrepareHeap();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Fernwise"));
  int result = 0;
  {
    TfmMain fmMain;
    fmMain.show();
    result = QApplication::exec();
  }
  return result;
}

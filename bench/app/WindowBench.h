#pragma once
// What the window's benchmarks share: one offscreen application and one window for the whole program, with
// HOME and the settings in a temporary folder, a way to answer the next file dialog the window opens, and the
// timed loop of a reading benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/fm_form_main.h"
#include "model/ParsedTransaction.h"

namespace bench {

// The next modal file dialog is answered by answer once the event loop runs.
inline void AnswerNextDialog(std::function<void(QFileDialog &)> answer) {
  QTimer::singleShot(0, [answer = std::move(answer)] {
    if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
      answer(*dialog);
  });
}

struct WindowDesktop {
  WindowDesktop() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    // Nothing opened after saving, and no hint for the two targets "Convert" is timed with.
    const QString settings = home.filePath(QStringLiteral("data/Kestrelton/Fernwise.ini"));
    QDir().mkpath(QFileInfo(settings).absolutePath());
    QFile ini(settings);
    if (ini.open(QIODevice::WriteOnly))
      ini.write("[main]\nOpenAfterSave=0\ncsvtargetused=2\n\n[main_csvtargetused]\n0=0\n1=1\n");
    ini.close();
    app = std::make_unique<QApplication>(argc, argv);
    window = std::make_unique<TfmMain>();
    window->show();
    // The open dialog that opens once the window is idle is cancelled.
    AnswerNextDialog([](QFileDialog &dialog) { dialog.reject(); });
    while (window->IsFirstTime())
      QApplication::processEvents();
  }
  QTemporaryDir home;
  int argc = 1;
  char name[9] = "fernwise";
  char *argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  std::unique_ptr<TfmMain> window;
};

// The timed loop of a benchmark that reads a statement of items transactions: read() runs once an iteration
// and says whether it read them all; clear() and the freeing of the accounts found run outside the timing.
template <typename Read, typename Clear>
void TimeReads(benchmark::State &state, int items, const char *wrong, Read read, Clear clear) {
  for (auto _ : state) {
    if (!read()) {
      state.SkipWithError(wrong);
      break;
    }
    state.PauseTiming();
    clear();
    FreeAccounts();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * items);
}

inline WindowDesktop &TheWindowDesktop() {
  static WindowDesktop desktop;
  return desktop;
}

} // namespace bench

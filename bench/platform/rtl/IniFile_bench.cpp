// The settings document through one start and close of the window, with n keys in one section or n sections
// of one key: time must grow linearly with n (each benchmark runs n, 2n and 4n). From and to a file as far as
// the file size limit allows (64,000 keys stay under it); in memory up to a million keys, the file's text
// made and parsed as the file's would be.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "platform/rtl/IniFile.h"

namespace {

// The keys the window reads at start and writes at close.
const QStringList kWindowKeys{
    "pdflib",          "csvtarget", "csvoutpudateformat", "inputdateformat", "payeememoduplicate",
    "CurrentProfile",  "showdates", "loadpath",           "savepath",        "OpenAfterSave",
    "nobodydetection", "encoding",  "formwidth",          "formleft",        "formtop",
    "formheight",      "Maximized"};

// The three shapes of a large settings file.
enum Shape {
  kKeys,     // n keys in [main]
  kSections, // n sections of one key each
  kItems,    // a list of n items in the used targets' section
};

// A settings file of the shape, written once into the temporary folder and left there.
QString SettingsFile(qsizetype n, Shape shape) {
  const char *names[] = {"keys", "sections", "items"};
  const QString path = QDir::temp().filePath(
      QStringLiteral("fernwise-bench-%1-%2.ini").arg(QLatin1String(names[shape])).arg(n));
  if (QFile::exists(path))
    return path;
  QByteArray text = "[main]\n";
  if (shape == kItems)
    text += "csvtargetused=" + QByteArray::number(n) + "\n[main_csvtargetused]\n";
  for (qsizetype i = 0; i < n; ++i) {
    const QByteArray number = QByteArray::number(i);
    text += shape == kKeys    ? "k" + number + "=" + number + "\n"
            : shape == kItems ? number + "=" + number + "\n"
                              : "[s" + number + "]\nk=v\n";
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
    return QString();
  return path;
}

// What the settings store does for the window: load and write back at start, the window's reads, then at
// close one write of each option, each written through, and the list of used targets replaced. flush
// writes the document out.
template <typename Flush> void StartAndCloseOnce(rtl::TIniFile &ini, Flush flush) {
  flush();
  for (const QString &key : kWindowKeys)
    benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("main"), key, QString()));
  // The list of used targets, item by item.
  const QString list = QStringLiteral("main_csvtargetused");
  const int count = ini.ReadInteger(QStringLiteral("main"), QStringLiteral("csvtargetused"), 0);
  QStringList items;
  for (int i = 0; i < count; ++i)
    items << ini.ReadString(list, QString::number(i), QString());
  for (const QString &key : kWindowKeys) {
    ini.WriteString(QStringLiteral("main"), key, QStringLiteral("1"));
    flush();
  }
  // ... written back whole.
  if (!items.isEmpty()) {
    ini.WriteInteger(QStringLiteral("main"), QStringLiteral("csvtargetused"), int(items.size()));
    ini.EraseSection(list);
    for (qsizetype i = 0; i < items.size(); ++i)
      ini.WriteString(list, QString::number(i), items[i]);
    flush();
  }
}

void FileStartAndClose(benchmark::State &state, Shape shape) {
  const QString path = SettingsFile(state.range(0), shape);
  if (path.isEmpty()) {
    state.SkipWithError("cannot write the settings file");
    return;
  }
  for (auto _ : state) {
    rtl::TIniFile ini(path);
    if (!ini.Load()) {
      state.SkipWithError("cannot read the settings file");
      return;
    }
    StartAndCloseOnce(ini, [&] { ini.UpdateFile(); });
  }
}

void MemoryStartAndClose(benchmark::State &state, Shape shape) {
  QFile file(SettingsFile(state.range(0), shape));
  if (!file.open(QIODevice::ReadOnly)) {
    state.SkipWithError("cannot write the settings file");
    return;
  }
  const QString text = QString::fromUtf8(file.readAll());
  for (auto _ : state) {
    rtl::TIniFile ini;
    ini.FromText(text);
    StartAndCloseOnce(ini, [&] { benchmark::DoNotOptimize(ini.ToText()); });
  }
}

void IniFileKeys(benchmark::State &state) { FileStartAndClose(state, kKeys); }
void IniFileSections(benchmark::State &state) { FileStartAndClose(state, kSections); }
void IniFileItems(benchmark::State &state) { FileStartAndClose(state, kItems); }
void IniTextKeys(benchmark::State &state) { MemoryStartAndClose(state, kKeys); }
void IniTextSections(benchmark::State &state) { MemoryStartAndClose(state, kSections); }
void IniTextItems(benchmark::State &state) { MemoryStartAndClose(state, kItems); }

BENCHMARK(IniFileKeys)->Arg(16000)->Arg(32000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(IniFileSections)->Arg(16000)->Arg(32000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(IniFileItems)->Arg(16000)->Arg(32000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(IniTextKeys)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(IniTextSections)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(IniTextItems)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

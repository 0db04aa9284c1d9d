// The window on a big CSV statement, offscreen (bench/app/WindowBench.h): the CSV benchmark's
// 100,000-row file (bench/readers/GeneratedCSV.h) chosen in the window until the grid's model holds it and
// the "Source" tab shows it, beside what the statement dump tool does with the same file
// (TStatementLoader::ReadCSVFile); goal: within 1.5 times.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>

#include "app/fm_form_main.h"
#include "bench/app/WindowBench.h"
#include "bench/readers/GeneratedCSV.h"
#include "model/ParsedTransaction.h"
#include "platform/rtl/Dates.h"
#include "platform/sheets/SheetWriter.h"
#include "readers/StatementLoader.h"

namespace {

constexpr int kRows = bench::kGeneratedCSVRows;

QString CSVFile() { return bench::GeneratedCSVFile(); }

void BM_WindowOpensCSV100k(benchmark::State &state) {
  TfmMain &window = *bench::TheWindowDesktop().window;
  const QString path = CSVFile();
  window.ClearListView(); // another benchmark may have left its statement in the window
  bench::TimeReads(
      state, kRows, "the grid or the Source tab does not hold the file",
      [&] {
        window.ReadChoice({path});
        return window.GridModel()->rowCount() == kRows &&
               window.findChild<QPlainTextEdit *>(QStringLiteral("meSource"))->blockCount() >= kRows;
      },
      [&] { window.ClearListView(); });
}

// What stmtdump does with the file: read, repair, guess, rows to transactions, post-processing.
void BM_DumpToolReadsCSV100k(benchmark::State &state) {
  bench::TheWindowDesktop();
  const QString path = CSVFile();
  TCSVReadOptions options;
  options.Encoding = QStringLiteral("Western (ANSI)");
  options.DateFormat = QStringLiteral("m/d/y");
  TParsedTransactionList list;
  bench::TimeReads(
      state, kRows, "wrong transaction count",
      [&] { return TStatementLoader::ReadCSVFile(path, list, options).Found == kRows; }, [&] { list.Clear(); });
}

BENCHMARK(BM_WindowOpensCSV100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DumpToolReadsCSV100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// Memory of workbooks near the bounds, in the window and in the statement dump tool's road:
// - one long text as the description of many rows, the text just under the bound of a workbook's text
//   (TSheetReadOptions::MaxSheetChars, the CSV road's 64 MiB) or just past it;
// - short rows just under the bound of the transactions a workbook may make
//   (TCSVReadOptions::kMaxTransactions) or past it.
// The window must stay far below 2 GiB on any workbook. Each case reports the peak resident size of its own
// read (peak_MiB: the process's high-water mark, reset before the read), the window's with its source view,
// grid and kept lines. Or run one alone under /usr/bin/time -v:
//   app_bench --benchmark_filter=BM_WindowOpensWorkbook/xls16_long/
// A child process writes the files (BM_WriteLongTextWorkbooks), so that writing them does not count; they
// stay in the temporary folder (fernwise-bench-workbook-*) for stmtdump. FERNWISE_BENCH_WORKBOOK names any
// other workbook to open the same way (the "file" cases; "file_again" then reads it again as a change of
// "Input Dates" does, the old lines and source text still held), such as the one make_wide_workbook.py
// writes: rows of 22 short columns that the layout all maps, near both bounds at once.
namespace {

struct TLongTextWorkbook {
  const char *name;   // of the case, and of its file: fernwise-bench-workbook-<name>.<extension>
  const char *suffix; // xlsx, xls, or xml for XML Spreadsheet 2003 (named .xls)
  int rows;           // below the header
  int textChars;      // of the one description
  bool wide;          // the description holds a character past Latin-1 (16-bit in an XLS file)
};

// Each line: a date (10), the description, an amount (8), two separators and the line break.
constexpr TLongTextWorkbook kLongTextWorkbooks[] = {
    {"xlsx_long", "xlsx", 2090, 32000, false}, {"xls8_long", "xls", 2090, 32000, false},
    {"xls16_long", "xls", 2090, 32000, true},  {"xml_long", "xml", 2090, 32000, false},
    {"xlsx_over", "xlsx", 2200, 32000, false}, {"xls8_over", "xls", 2200, 32000, false},
    {"xls16_over", "xls", 2200, 32000, true},  {"xml_over", "xml", 2200, 32000, false},
    {"xlsx_rows", "xlsx", 499000, 80, false},  {"xlsx_rows_over", "xlsx", 1048000, 40, false},
};

QString LongTextWorkbookPath(const TLongTextWorkbook &w) {
  return QDir::temp().filePath(
      QStringLiteral("fernwise-bench-workbook-%1.%2")
          .arg(QLatin1String(w.name), QLatin1String(qstrcmp(w.suffix, "xml") == 0 ? "xls" : w.suffix)));
}

QString LongText(const TLongTextWorkbook &w) {
  QString text = QStringLiteral("PAYMENT %1 ").arg(w.wide ? QStringLiteral("Ж") : QStringLiteral("é"));
  while (text.size() < w.textChars)
    text += QStringLiteral("LOREM IPSUM DOLOR SIT AMET ");
  text.truncate(w.textChars);
  return text;
}

bool WriteXmlSpreadsheet(const TLongTextWorkbook &w, const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const QByteArray text = LongText(w).toHtmlEscaped().toUtf8();
  file.write(
      "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"S\"><Table>"
      "<Row><Cell><Data ss:Type=\"String\">Date</Data></Cell><Cell><Data ss:Type=\"String\">Description"
      "</Data></Cell><Cell><Data ss:Type=\"String\">Amount</Data></Cell></Row>\n");
  for (int i = 0; i < w.rows; ++i)
    file.write("<Row><Cell><Data ss:Type=\"String\">2024-01-" + QByteArray::number(10 + i % 19) +
               "</Data></Cell><Cell><Data ss:Type=\"String\">" + text +
               "</Data></Cell><Cell><Data ss:Type=\"Number\">-" + QByteArray::number(1000 + i % 9000) +
               ".25</Data></Cell></Row>\n");
  file.write("</Table></Worksheet></Workbook>\n");
  return file.error() == QFileDevice::NoError;
}

bool WriteLongTextWorkbook(const TLongTextWorkbook &w) {
  const QString path = LongTextWorkbookPath(w);
  if (qstrcmp(w.suffix, "xml") == 0)
    return WriteXmlSpreadsheet(w, path);
  sheets::TSheetWriter sheet;
  sheet.SetText(0, 0, QStringLiteral("Date"));
  sheet.SetText(0, 1, QStringLiteral("Description"));
  sheet.SetText(0, 2, QStringLiteral("Amount"));
  const QString text = LongText(w);
  const sheets::TSheetFormat date = sheet.Format(QStringLiteral("yyyy-mm-dd"));
  const sheets::TSheetFormat amount = sheet.Format(QStringLiteral("0.00"));
  for (int i = 1; i <= w.rows; ++i) {
    sheet.SetDate(i, 0, rtl::EncodeDate(2024, 1, 10 + i % 19), date);
    sheet.SetText(i, 1, text);
    sheet.SetNumber(i, 2, -(1000 + i % 9000) - 0.25, amount);
  }
  return sheet.Save(path) == sheets::TSheetSaveFailure::None;
}


// CSV files near the bounds of a delimited file's size (TCSVReadOptions::MaxFileBytes) and of the
// transactions its lines may make (TCSVReadOptions::MaxTransactions), each line as long as the file's size
// allows:
// - plain rows just under the transaction bound, or past it;
// - rows with eight split columns (each line makes nine transactions) just under both bounds at once, the
//   long text in the payee, which every split takes too, or in the description; or past the transactions;
// - rows of 24 short columns, every one the guessed layout maps, each row's texts its own (a security, an
//   address, a reference of its own on every row): the most a transaction holds, at the transaction bound.
struct TBoundCSV {
  const char *name; // of the case, and of its file: fernwise-bench-csv-<name>.csv
  int rows;         // below the caption line
  int splits;       // split columns, Split1 to Split8
  bool longPayee;   // the long text is the payee's, else the description's
  bool wide = false; // 24 short columns in place of the long text
};

constexpr TBoundCSV kBoundCSVs[] = {
    {"csv_rows", 500000, 0, false},          {"csv_rows_over", 500001, 0, false},
    {"csv_splits", 55555, 8, true},          {"csv_splits_memo", 55555, 8, false},
    {"csv_splits_over", 55556, 8, true},     {"csv_wide", 500000, 0, false, true},
};

// A wide row: each column's text made from the row's number, filled out to the line's length in the memo.
QByteArray WideCSVLine(int i, qint64 line) {
  const QByteArray k = QByteArray::number(i, 36).toUpper();
  QByteArray text = QByteArray::number(1 + i % 12) + '/' + QByteArray::number(1 + i % 28) + "/24,P" + k + ',' +
                    QByteArray::number(i % 1000) + ",-" + QByteArray::number(1 + i % 9) + ".25," +
                    QByteArray::number(i % 10) + ".5,C" + k + ",DR,USD,R" + k + ",CHK,A" + k + ",Y,N,BUY,S" + k +
                    ",1.5,2,0.1,0,B" + k + ",T" + k + ",D" + k;
  while (text.size() < line - 1)
    text += char('A' + text.size() % 26);
  return text + '\n';
}

QString BoundCSVPath(const TBoundCSV &c) {
  return QDir::temp().filePath(QStringLiteral("fernwise-bench-csv-%1.csv").arg(QLatin1String(c.name)));
}

// Every line of the same length, the file just under the size bound.
bool WriteBoundCSV(const TBoundCSV &c) {
  QFile file(BoundCSVPath(c));
  if (!file.open(QIODevice::WriteOnly))
    return false;
  QByteArray caption = c.wide ? "Date,Payee,Check,Amount,Balance,Category,Type,Currency,Reference,Account Type,"
                                "Address,Cleared,Reimbursed,Action,Security,Price,Quantity,Commission,Transferred,"
                                "Bank ID,Ticker,Description"
                              : "Date,Payee,Description,Amount";
  QByteArray splits;
  for (int n = 1; n <= c.splits; ++n) {
    caption += ",Split" + QByteArray::number(n);
    splits += ",-1.25";
  }
  caption += '\n';
  file.write(caption);
  const qint64 line = (TCSVReadOptions().MaxFileBytes - 4096 - caption.size()) / c.rows;
  QByteArray filler;
  while (filler.size() < line)
    filler += "LOREM IPSUM DOLOR SIT AMET ";
  for (int i = 0; i < c.rows && c.wide; ++i)
    file.write(WideCSVLine(i, line));
  for (int i = 0; i < c.rows && !c.wide; ++i) {
    const QByteArray date = "01/" + QByteArray::number(10 + i % 19) + "/2024,";
    const QByteArray number = "PAYMENT " + QByteArray::number(1000000 + i) + ' ';
    const QByteArray amount = ",-" + QByteArray::number(1000 + i % 9000) + ".25" + splits + '\n';
    const qint64 room = line - date.size() - amount.size() - 2 * number.size() - 1;
    const QByteArray text = number + filler.left(room);
    file.write(date + (c.longPayee ? text + ',' + number : number + ',' + text) + amount);
  }
  return file.error() == QFileDevice::NoError;
}

void BM_WriteLongTextWorkbooks(benchmark::State &state) {
  for (auto _ : state) {
    for (const TLongTextWorkbook &w : kLongTextWorkbooks)
      if (!QFile::exists(LongTextWorkbookPath(w)) && !WriteLongTextWorkbook(w))
        state.SkipWithError("a workbook could not be written");
    for (const TBoundCSV &c : kBoundCSVs)
      if (!QFile::exists(BoundCSVPath(c)) && !WriteBoundCSV(c))
        state.SkipWithError("a CSV file could not be written");
  }
}
BENCHMARK(BM_WriteLongTextWorkbooks)->Unit(benchmark::kMillisecond)->Iterations(1);

// The case's file, written by a child process when it is not there; FERNWISE_BENCH_WORKBOOK for "file".
QString WorkbookFile(const std::string &name) {
  if (name == "file")
    return qEnvironmentVariable("FERNWISE_BENCH_WORKBOOK");
  for (const TBoundCSV &c : kBoundCSVs)
    if (name == c.name) {
      if (!QFile::exists(BoundCSVPath(c)))
        QProcess::execute(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                          {QStringLiteral("--benchmark_filter=^BM_WriteLongTextWorkbooks/")});
      return BoundCSVPath(c);
    }
  for (const TLongTextWorkbook &w : kLongTextWorkbooks)
    if (name == w.name) {
      if (!QFile::exists(LongTextWorkbookPath(w)))
        QProcess::execute(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                          {QStringLiteral("--benchmark_filter=^BM_WriteLongTextWorkbooks/")});
      return LongTextWorkbookPath(w);
    }
  return QString();
}

// The process's peak resident size from now on is what PeakMiB gives.
void ResetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly))
    clear.write("5");
}

double PeakMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// Opened once; what the window or the tool found, and the peak.
template <typename Read> void MeasureFile(benchmark::State &state, const std::string &name, Read read) {
  bench::TheWindowDesktop();
  const QString path = WorkbookFile(name);
  if (!QFile::exists(path)) {
    state.SkipWithError("no workbook (FERNWISE_BENCH_WORKBOOK for \"file\")");
    return;
  }
  int found = 0;
  ResetPeak();
  for (auto _ : state)
    found = read(path);
  state.counters["peak_MiB"] = PeakMiB();
  state.counters["rows"] = found;
}

// A file the window refuses shows its message, which is answered (and given as the label).
void WindowOpens(benchmark::State &state, const std::string &name, bool again) {
  TfmMain &window = *bench::TheWindowDesktop().window;
  window.ReadChoice({});
  QString message;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      message = box->text();
      box->accept();
    }
  });
  answer.start(20);
  MeasureFile(state, name, [&](const QString &path) {
    window.ReadChoice({path});
    if (again) {
      auto *dates = window.findChild<QComboBox *>(QStringLiteral("InputDateFormat"));
      dates->setCurrentIndex(1 - dates->currentIndex());
    }
    return window.GridModel()->rowCount();
  });
  state.SetLabel(message.toStdString());
}

void BM_WindowOpensWorkbook(benchmark::State &state, const std::string &name, bool again) {
  WindowOpens(state, name, again);
}

void BM_WindowOpensCSV(benchmark::State &state, const std::string &name, bool again) {
  WindowOpens(state, name, again);
}

void BM_DumpToolReadsCSV(benchmark::State &state, const std::string &name) {
  TParsedTransactionList list;
  MeasureFile(state, name, [&](const QString &path) {
    list.Clear();
    return TStatementLoader::ReadCSVFile(path, list, {}).Found;
  });
}

void BM_DumpToolReadsWorkbook(benchmark::State &state, const std::string &name) {
  TParsedTransactionList list;
  MeasureFile(state, name, [&](const QString &path) {
    list.Clear();
    return TStatementLoader::ReadExcelFile(path, list, {}).Found;
  });
}

} // namespace

#define FERNWISE_WORKBOOK_BENCH(name)                                                                        \
  BENCHMARK_CAPTURE(BM_WindowOpensWorkbook, name, #name, false)                                              \
      ->Unit(benchmark::kMillisecond)                                                                        \
      ->Iterations(1);                                                                                       \
  BENCHMARK_CAPTURE(BM_DumpToolReadsWorkbook, name, #name)->Unit(benchmark::kMillisecond)->Iterations(1)
FERNWISE_WORKBOOK_BENCH(xlsx_long);
FERNWISE_WORKBOOK_BENCH(xls8_long);
FERNWISE_WORKBOOK_BENCH(xls16_long);
FERNWISE_WORKBOOK_BENCH(xml_long);
FERNWISE_WORKBOOK_BENCH(xlsx_over);
FERNWISE_WORKBOOK_BENCH(xls8_over);
FERNWISE_WORKBOOK_BENCH(xls16_over);
FERNWISE_WORKBOOK_BENCH(xml_over);
FERNWISE_WORKBOOK_BENCH(xlsx_rows);
FERNWISE_WORKBOOK_BENCH(xlsx_rows_over);
FERNWISE_WORKBOOK_BENCH(file);
BENCHMARK_CAPTURE(BM_WindowOpensWorkbook, file_again, "file", true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

#define FERNWISE_CSV_BENCH(name)                                                                             \
  BENCHMARK_CAPTURE(BM_WindowOpensCSV, name, #name, false)->Unit(benchmark::kMillisecond)->Iterations(1);    \
  BENCHMARK_CAPTURE(BM_DumpToolReadsCSV, name, #name)->Unit(benchmark::kMillisecond)->Iterations(1)
FERNWISE_CSV_BENCH(csv_rows);
FERNWISE_CSV_BENCH(csv_rows_over);
FERNWISE_CSV_BENCH(csv_splits);
FERNWISE_CSV_BENCH(csv_splits_memo);
FERNWISE_CSV_BENCH(csv_splits_over);
FERNWISE_CSV_BENCH(csv_wide);
BENCHMARK_CAPTURE(BM_WindowOpensCSV, csv_splits_again, "csv_splits", true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_WindowOpensCSV, csv_wide_again, "csv_wide", true)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading a generated 100,000-row XLSX statement into lines, and a 65,000-row XLS written by our own writer.
// The generated files stay in the temporary folder (fernwise-bench-100k.xlsx, fernwise-bench-65k.xls) so that
// other readers can be timed on the same input, e.g. openpyxl's load_workbook(read_only=True), or xlrd
// reading every cell of the XLS file: /usr/bin/python3 bench/platform/sheets/xlrd_read.py
// /tmp/fernwise-bench-65k.xls (set a single run of this benchmark, --benchmark_filter=Read65kRowXls
// --benchmark_min_time=0.0001, or stmtdump on that file beside it, to time whole processes).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

#include "platform/rtl/Dates.h"
#include "platform/sheets/SheetReader.h"
#include "platform/sheets/SheetWriter.h"

namespace {

// Date, description, reference, debit, credit, balance.
QString Generate(const QString &name, int rows) {
  const QString path = QDir::temp().filePath(name);
  if (QFileInfo::exists(path))
    return path;
  sheets::TSheetWriter sheet;
  const QStringList header = {QStringLiteral("Date"),      QStringLiteral("Description"),
                              QStringLiteral("Reference"), QStringLiteral("Debit"),
                              QStringLiteral("Credit"),    QStringLiteral("Balance")};
  for (int c = 0; c < header.size(); ++c)
    sheet.SetText(0, c, header[c]);
  double balance = 10000;
  for (int i = 1; i <= rows; ++i) {
    const double amount = ((i * 7919) % 500000 - 250000) / 100.0;
    balance += amount;
    sheet.SetDate(i, 0, rtl::EncodeDate(2024, 1, 1) + i % 366, QStringLiteral("dd/mm/yyyy"));
    sheet.SetText(i, 1, QStringLiteral("CARD PURCHASE %1 HILLSIDE GROCERY, SPRINGFIELD").arg(i % 5000));
    sheet.SetText(i, 2, QStringLiteral("RF%1").arg(qint64(i) * 31, 10, 10, QLatin1Char('0')));
    sheet.SetNumber(i, amount < 0 ? 3 : 4, qAbs(amount), QStringLiteral("#,##0.00"));
    sheet.SetNumber(i, 5, balance, QStringLiteral("#,##0.00"));
  }
  if (sheet.Save(path) != sheets::TSheetSaveFailure::None)
    return QString();
  return path;
}

void Read(benchmark::State &state, const QString &path) {
  if (path.isEmpty()) {
    state.SkipWithError("the workbook could not be generated");
    return;
  }
  qsizetype lines = 0;
  for (auto _ : state) {
    const sheets::TSheetReadResult result = sheets::ReadSheetLines(path, {});
    if (result.Failure != sheets::TSheetReadFailure::None) {
      state.SkipWithError("the workbook could not be read");
      return;
    }
    lines = result.Lines.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_Read100kRowXlsx(benchmark::State &state) {
  Read(state, Generate(QStringLiteral("fernwise-bench-100k.xlsx"), 100000));
}
BENCHMARK(BM_Read100kRowXlsx)->Unit(benchmark::kMillisecond);

void BM_Read65kRowXls(benchmark::State &state) {
  Read(state, Generate(QStringLiteral("fernwise-bench-65k.xls"), 65000));
}
BENCHMARK(BM_Read65kRowXls)->Unit(benchmark::kMillisecond);

void BM_Write65kRowXls(benchmark::State &state) {
  for (auto _ : state) {
    QFile::remove(QDir::temp().filePath(QStringLiteral("fernwise-bench-65k-write.xls")));
    benchmark::DoNotOptimize(Generate(QStringLiteral("fernwise-bench-65k-write.xls"), 65000));
  }
}
BENCHMARK(BM_Write65kRowXls)->Unit(benchmark::kMillisecond);

} // namespace

// An XML Spreadsheet whose one cell has n attributes (the XML reader's time grows with their square, so such
// a file is refused before it is parsed): linear in n.
void BM_XmlSpreadsheetManyAttributes(benchmark::State &state) {
  const qint64 attributes = state.range(0);
  const QString path =
      QDir::temp().filePath(QStringLiteral("fernwise-bench-attributes-%1.xls").arg(attributes));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    state.SkipWithError("cannot write the input");
    return;
  }
  QByteArray cell = "<Cell";
  for (qint64 i = 0; i < attributes; ++i)
    cell += " a" + QByteArray::number(i) + "=\"1\"";
  file.write(
      "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet>"
      "<Table><Row>" +
      cell + "><Data Type=\"String\">x</Data></Cell></Row></Table></Worksheet></Workbook>");
  file.close();
  for (auto _ : state)
    benchmark::DoNotOptimize(sheets::ReadSheetLines(path, {}).Failure);
  state.SetComplexityN(attributes);
  QFile::remove(path);
}
BENCHMARK(BM_XmlSpreadsheetManyAttributes)
    ->Unit(benchmark::kMillisecond)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Complexity(benchmark::oN);

// An XML Spreadsheet of n namespace declarations: one on each of n rich-text cells, as office programs write
// them (read, linear in n), or on n elements nested in one cell (refused before it is parsed, as are n on one
// element; the XML reader's time grows with the square of the declarations in scope).
void BM_XmlSpreadsheetNamespaces(benchmark::State &state, bool nested) {
  const qint64 declarations = state.range(0);
  const QString path = QDir::temp().filePath(
      QStringLiteral("fernwise-bench-namespaces-%1-%2.xls").arg(nested).arg(declarations));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    state.SkipWithError("cannot write the input");
    return;
  }
  file.write("<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
             "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet><Table>");
  if (nested)
    file.write("<Row><Cell><Data ss:Type=\"String\">" +
               QByteArray("<Font xmlns:p=\"u\">").repeated(declarations) + "x" +
               QByteArray("</Font>").repeated(declarations) + "</Data></Cell></Row>");
  else
    for (qint64 i = 0; i < declarations; ++i)
      file.write("<Row><Cell><ss:Data xmlns=\"http://www.w3.org/TR/REC-html40\" ss:Type=\"String\">Pay <B>" +
                 QByteArray::number(i) + "</B></ss:Data></Cell></Row>");
  file.write("</Table></Worksheet></Workbook>");
  file.close();
  const sheets::TSheetReadFailure expected =
      nested ? sheets::TSheetReadFailure::Damaged : sheets::TSheetReadFailure::None;
  for (auto _ : state)
    if (sheets::ReadSheetLines(path, {}).Failure != expected) {
      state.SkipWithError("read otherwise than expected");
      break;
    }
  state.SetComplexityN(declarations);
  QFile::remove(path);
}
BENCHMARK_CAPTURE(BM_XmlSpreadsheetNamespaces, siblings, false)
    ->Unit(benchmark::kMillisecond)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_XmlSpreadsheetNamespaces, nested, true)
    ->Unit(benchmark::kMillisecond)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Complexity(benchmark::oN);

// An XLSX whose n rows each hold one number in the last column (XFD): linear in n.
void BM_XlsxCellsInTheLastColumn(benchmark::State &state) {
  const int rows = static_cast<int>(state.range(0));
  const QString path = QDir::temp().filePath(QStringLiteral("fernwise-bench-xfd-%1.xlsx").arg(rows));
  sheets::TSheetWriter sheet;
  for (int row = 0; row < rows; ++row)
    sheet.SetNumber(row, 16383, row);
  if (sheet.Save(path) != sheets::TSheetSaveFailure::None) {
    state.SkipWithError("the workbook could not be written");
    return;
  }
  Read(state, path);
  state.SetComplexityN(rows);
  QFile::remove(path);
}
BENCHMARK(BM_XlsxCellsInTheLastColumn)
    ->Unit(benchmark::kMillisecond)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Complexity(benchmark::oN);

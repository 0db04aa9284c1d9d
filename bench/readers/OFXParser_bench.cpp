// Reading a generated OFX statement of 100,000 transactions (about 30 MB), line by line and as one line.
// The generated files stay in the temporary folder (fernwise-bench-100k*.ofx) so that other readers can be
// timed on the same input, e.g. `time ofxdump FILE >/dev/null` or ofxparse's OfxParser.parse in python3.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "model/ParsedTransaction.h"
#include "readers/OFXParser.h"
#include "readers/StatementLoader.h"

namespace {

constexpr int TransactionCount = 100000;

QString Transaction(int i) {
  const int cents = (i * 7919) % 500000 - 250000;
  const QString id = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
  const QString reference = QStringLiteral("RF%1").arg(qint64(i) * 31, 10, 10, QLatin1Char('0'));
  const QString month = QStringLiteral("%1").arg(1 + i % 12, 2, 10, QLatin1Char('0'));
  const QString day = QStringLiteral("%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
  return QStringLiteral("<STMTTRN>\n<TRNTYPE>") +
         (cents < 0 ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT")) +
         QStringLiteral("\n<DTPOSTED>2024") + month + day +
         QStringLiteral("120000.000[-5:EST]\n<DTUSER>2024") + month + day +
         QStringLiteral("083000.000[-5:EST]\n<TRNAMT>") + (cents < 0 ? QStringLiteral("-") : QString()) +
         QString::number(qAbs(cents) / 100) + QLatin1Char('.') +
         QStringLiteral("%1").arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0')) +
         QStringLiteral("\n<FITID>2024") + month + day + id + QStringLiteral("\n<CHECKNUM>") +
         QString::number(1000 + i % 9000) + QStringLiteral("\n<REFNUM>") + reference +
         QStringLiteral("\n<NAME>") +
         (i % 3 == 0 ? QStringLiteral("HILLSIDE GROCERY &amp; DELI ") : QStringLiteral("RIVER CAFE ")) + id +
         QStringLiteral("\n<MEMO>Card purchase at store number ") + id +
         QStringLiteral(" in Springfield, IL; reference ") + reference + QStringLiteral("\n</STMTTRN>\n");
}

QString Statement() {
  QString text = QStringLiteral(
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
      "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n<"
      "CODE>0\n"
      "<SEVERITY>INFO\n</STATUS>\n<DTSERVER>20250101120000\n<LANGUAGE>ENG\n</SONRS>\n</SIGNONMSGSRSV1>\n"
      "<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>1\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<STMTRS>\n"
      "<CURDEF>USD\n<BANKACCTFROM>\n<BANKID>021000021\n<ACCTID>123456789\n<ACCTTYPE>CHECKING\n</"
      "BANKACCTFROM>\n"
      "<BANKTRANLIST>\n<DTSTART>20240101\n<DTEND>20241231\n");
  for (int i = 0; i < TransactionCount; ++i)
    text += Transaction(i);
  text += QStringLiteral("</BANKTRANLIST>\n<LEDGERBAL>\n<BALAMT>1000.00\n<DTASOF>20241231\n</LEDGERBAL>\n"
                         "</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n");
  return text;
}

// The header lines as they are, the body joined onto one line.
QString OneLine(const QString &text) {
  const qsizetype root = text.indexOf(QLatin1String("<OFX>"));
  QString body = text.mid(root);
  body.remove(QLatin1Char('\n'));
  return text.left(root) + body + QLatin1Char('\n');
}

QString GeneratedFile(bool oneLine) {
  const QString path = QDir::temp().filePath(oneLine ? QStringLiteral("fernwise-bench-100k-oneline.ofx")
                                                     : QStringLiteral("fernwise-bench-100k.ofx"));
  if (!QFile::exists(path)) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write((oneLine ? OneLine(Statement()) : Statement()).toLatin1());
  }
  return path;
}

void FreeEverything(TParsedTransactionList &list) {
  list.Clear();
  FreeAccounts();
}

void ParseLines(benchmark::State &state, bool oneLine) {
  QStringList lines;
  TStatementLoader::LoadLines(GeneratedFile(oneLine), lines);
  for (auto _ : state) {
    TParsedTransactionList list;
    benchmark::DoNotOptimize(TOFXParser::ParseStrings(lines, list, {}));
    state.PauseTiming();
    FreeEverything(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * TransactionCount);
}

// The whole path of the dump tool: read and decode the file, parse, post-process.
void ReadFile(benchmark::State &state, bool oneLine) {
  const QString path = GeneratedFile(oneLine);
  for (auto _ : state) {
    TParsedTransactionList list;
    benchmark::DoNotOptimize(TStatementLoader::ReadStatementFile(path, list, {}).Found);
    state.PauseTiming();
    FreeEverything(list);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_OFXParseLines(benchmark::State &state) { ParseLines(state, false); }
void BM_OFXParseOneLine(benchmark::State &state) { ParseLines(state, true); }
void BM_OFXReadFileWhole(benchmark::State &state) { ReadFile(state, false); }
void BM_OFXReadFileWholeOneLine(benchmark::State &state) { ReadFile(state, true); }

BENCHMARK(BM_OFXParseLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OFXParseOneLine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OFXReadFileWhole)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OFXReadFileWholeOneLine)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

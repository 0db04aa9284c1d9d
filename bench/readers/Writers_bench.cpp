// Writing 100,000 transactions as an OFX file and as a QIF file (goal: under 0.5 s each), and the OFX
// benchmark's 100,000-transaction file read and written as QIF, to set beside `ofx2qif` on the same file:
//   time ofx2qif /tmp/fernwise-bench-100k.ofx > /tmp/out.qif
// (the OFX reading benchmark in this program leaves that file in the temporary folder).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "model/ParsedTransaction.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/StringList.h"
#include "readers/OFXParser.h"
#include "readers/QIFParser.h"
#include "readers/StatementLoader.h"

namespace {

constexpr int TransactionCount = 100000;

// One checking account with 100,000 transactions: payees, memos, check numbers and references as a bank
// statement has them.
struct Book {
  Book() : account(new TParsedAccount()) {
    account->SetAccountRawType(QStringLiteral("CHECKING"));
    account->SetAccountID(QStringLiteral("123-456-789"));
    account->SetAccountName(QStringLiteral("Everyday Checking"));
    for (int i = 0; i < TransactionCount; ++i) {
      auto t = std::make_unique<TParsedTransaction>(account);
      const QString id = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
      t->SetDate(rtl::EncodeDate(2024, 1 + i % 12, 1 + i % 28) + 13.0 / 24.0);
      t->SetAmount(double((i * 7919) % 500000 - 250000) / 100.0);
      t->SetPayee((i % 3 == 0 ? QStringLiteral("HILLSIDE GROCERY & DELI ") : QStringLiteral("RIVER CAFE ")) +
                  id);
      t->SetMemo(QStringLiteral("Card purchase at store number ") + id +
                 QStringLiteral(" in Springfield, IL"));
      if (i % 10 == 0)
        t->SetCheckNum(QString::number(1000 + i % 9000));
      t->SetReference(QStringLiteral("2024") + id);
      list.Add(std::move(t));
    }
  }
  ~Book() {
    list.Clear();
    FreeAccounts();
  }
  TParsedAccount *account;
  TParsedTransactionList list;
};

Book &TheBook() {
  static Book book;
  return book;
}

// The records of a list as a caller composes a QIF file: the account's header, then one record each.
void ComposeQIF(const TParsedTransactionList &list, TParsedAccount &account, rtl::TStringList &file) {
  rtl::TStringList lines, accountLines;
  QStringList &items = file.Items();
  items.reserve(list.Count() * 7 + 4);
  items += TQIFParser::QIFAccountInfo(account, lines, accountLines, 0, 1).Items();
  for (const auto &t : list)
    items += TQIFParser::TransactionToQIF(*t, lines, false, 2, 4, false, 0).Items();
}

void BM_WriteOFX100k(benchmark::State &state) {
  Book &book = TheBook();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.ofx"));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        TOFXParser::CreateOFXFile(path, QStringLiteral("UTF8"), 0, book.list, {}, {}, {}));
  state.SetItemsProcessed(state.iterations() * TransactionCount);
}

void BM_WriteQIF100k(benchmark::State &state) {
  Book &book = TheBook();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.qif"));
  for (auto _ : state) {
    rtl::TStringList file;
    ComposeQIF(book.list, *book.account, file);
    benchmark::DoNotOptimize(file.SaveToFile(path, 65001, false));
  }
  state.SetItemsProcessed(state.iterations() * TransactionCount);
}

// Read as the statement dump tool reads, then written as QIF: what `ofx2qif` does with the same file.
void BM_ReadOFXWriteQIF100k(benchmark::State &state) {
  const QString source = QDir::temp().filePath(QStringLiteral("fernwise-bench-100k.ofx"));
  if (!QFile::exists(source)) {
    state.SkipWithError("run the OFX reading benchmark first: it generates the file");
    return;
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.qif"));
  const qsizetype accountsBefore = Accounts().size();
  for (auto _ : state) {
    TParsedTransactionList list;
    TStatementLoader::ReadStatementFile(source, list, {});
    rtl::TStringList file;
    if (!list.IsEmpty())
      ComposeQIF(list, *list.First()->Account(), file);
    benchmark::DoNotOptimize(file.SaveToFile(path, 65001, false));
    state.PauseTiming();
    list.Clear();
    while (Accounts().size() > accountsBefore)
      delete Accounts().last();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * TransactionCount);
}

BENCHMARK(BM_WriteOFX100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteQIF100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadOFXWriteQIF100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

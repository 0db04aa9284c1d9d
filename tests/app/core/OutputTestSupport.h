#pragma once
// What the writers' tests share: one list of transactions that touches every rule of the output layouts,
// a clipboard that can refuse, and reading files whole.
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <functional>
#include <vector>

#include "app/core/CSVHelper.h"
#include "model/ParsedTransaction.h"
#include "platform/rtl/CodePages.h"
#include "readers/StatementLoader.h"
#include "tests/app/core/ViewTestSupport.h"

class FakeClipboard final : public TClipboardService {
public:
  TClipboardPut answer = TClipboardPut::Taken;
  QString text;
  int puts = 0;

  TClipboardPut PutText(const QString &t) override {
    ++puts;
    if (answer == TClipboardPut::Taken)
      text = t;
    return answer;
  }
};

inline QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString FixturePath(const QString &name) {
  return QStringLiteral(FERNWISE_FIXTURES "/app/core/outputs/") + name;
}

class OutputTest : public ViewTest {
protected:
  void SetUp() override {
    ViewTest::SetUp();
    rtl::SetAnsiCodePage(1252);
  }
  void TearDown() override {
    rtl::ResetAnsiCodePage();
    ViewTest::TearDown();
  }

  // Bank and card rows; a check numbered past 32 bits; a deposit without payee and with a 12-digit
  // reference; a memo with a comma, a quote and a line break; a memo with a TAB; é, € and letters outside
  // code page 1252; a zero amount; a split parent with two splits.
  void AddFixtureList() {
    auto *bank = new TParsedAccount();
    bank->SetAccountName(QStringLiteral("Everyday"));
    bank->SetAccountRawType(QStringLiteral("Checking"));
    bank->SetBankID(QStringLiteral("021000021"));
    bank->SetAccountID(QStringLiteral("12345678"));
    auto *card = new TParsedAccount();
    card->SetAccountName(QStringLiteral("Visa Gold"));
    card->SetAccountRawType(QStringLiteral("CreditCard"));

    TParsedTransaction &lunch = Add(bank);
    lunch.SetRow(1);
    lunch.SetDate(Day(2020, 12, 31));
    lunch.SetSettleDate(Day(2021, 1, 2));
    lunch.SetAmountOut(42.1);
    lunch.SetMappedPayee(QStringLiteral("River Cafe"));
    lunch.SetMemo(QStringLiteral("Lunch, with \"Sam\"\nand team"));
    lunch.SetMappedCategory(QStringLiteral("Dining"));
    lunch.SetReference(QStringLiteral("FITID-1"));
    lunch.SetReference2(QStringLiteral("R-7"));

    TParsedTransaction &check = Add(bank);
    check.SetRow(2);
    check.SetDate(Day(2021, 1, 4));
    check.SetAmountOut(1500);
    check.SetCheckNum(QStringLiteral("3000000001"));
    check.SetMappedPayee(QStringLiteral("Acme Rentals"));
    check.SetMemo(QStringLiteral("Rent\tJanuary"));
    check.SetMappedCategory(QStringLiteral("Rent"));

    TParsedTransaction &payroll = Add(bank);
    payroll.SetRow(3);
    payroll.SetDate(Day(2021, 1, 5));
    payroll.SetAmountIn(2500);
    payroll.SetCheckNum(QStringLiteral("1001"));
    payroll.SetMemo(QStringLiteral("Payroll"));
    payroll.SetReference2(QStringLiteral("123456789012"));
    payroll.SetMappedCategory(QStringLiteral("Salary"));

    TParsedTransaction &cafe = Add(card);
    cafe.SetRow(4);
    cafe.SetDate(Day(2021, 1, 6));
    cafe.SetAmountOut(12.34);
    cafe.SetCheckNum(QStringLiteral("A12"));
    cafe.SetMappedPayee(QStringLiteral("Café Łódź €"));
    cafe.SetMemo(QStringLiteral("Crème brûlée"));
    cafe.SetMappedCategory(QStringLiteral("Dining"));

    TParsedTransaction &waiver = Add(card);
    waiver.SetRow(5);
    waiver.SetDate(Day(2021, 1, 7));
    waiver.SetMappedPayee(QStringLiteral("Fee waiver"));

    TParsedTransaction &market = Add(card);
    market.SetRow(6);
    market.SetDate(Day(2021, 1, 8));
    market.SetAmountOut(100);
    market.SetMappedPayee(QStringLiteral("Market"));
    market.SetMemo(QStringLiteral("Weekly shop"));
    market.SetMappedCategory(QStringLiteral("Groceries"));
    const struct {
      double out;
      const char *category;
      const char *memo;
    } splits[] = {{60, "Groceries", "Food"}, {40, "Household", "Soap"}};
    for (const auto &s : splits) {
      auto split = std::make_unique<TParsedTransaction>();
      split->SetAmountOut(s.out);
      split->SetMappedCategory(QString::fromUtf8(s.category));
      split->SetMemo(QString::fromUtf8(s.memo));
      market.AddSplitTransaction(std::move(split));
    }
  }

  // The list as the window passes it: not owning.
  std::vector<const TParsedTransaction *> Refs() const {
    std::vector<const TParsedTransaction *> refs;
    for (const auto &T : list_)
      refs.push_back(T.get());
    return refs;
  }
};

// Every file in the given folders of the real-statement corpus that a reader takes, read as the window reads
// it (workbooks, CSV and TXT with a guessed layout, the QIF and OFX families), each handed over as the
// window's non-owning list. Returns how many files were read.
inline int ForEachCorpusStatement(
    const QStringList &folders,
    const std::function<void(const QString &path, const std::vector<const TParsedTransaction *> &)> &visit) {
  int files = 0;
  QStringList paths;
  for (const QString &folder : folders) {
    QDirIterator it(QStringLiteral(FERNWISE_CORPUS "/") + folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      paths.append(it.next());
  }
  for (const QString &path : paths) {
    TParsedTransactionList transactions;
    if (TStatementLoader::IsExcelFile(path))
      TStatementLoader::ReadExcelFile(path, transactions, TCSVReadOptions());
    else if (TStatementLoader::IsDelimitedFile(path))
      TStatementLoader::ReadCSVFile(path, transactions, TCSVReadOptions());
    else if (TStatementLoader::IsStatementFile(path))
      TStatementLoader::ReadStatementFile(path, transactions, TStatementReadOptions());
    else
      continue;
    std::vector<const TParsedTransaction *> refs;
    for (const auto &T : transactions)
      refs.push_back(T.get());
    visit(path, refs);
    ++files;
  }
  return files;
}

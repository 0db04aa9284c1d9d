#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

#include "platform/rtl/StringList.h"
#include "platform/rtl/UnitState.h"
#include "readers/QIFParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WriterFixtures.h"

namespace {

QString Golden(const QString &name) {
  return QStringLiteral(FERNWISE_FIXTURES "/readers/qif-writer/") + name;
}

quint8 Target(const QString &name) {
  rtl::TStringList targets;
  FillQIFTargets(&targets);
  const int index = targets.IndexOf(name);
  if (index < 0)
    throw std::invalid_argument("no QIF target " + name.toStdString());
  return quint8(index);
}

struct RecordOptions {
  QString target = QStringLiteral("Quicken 2018+ Win");
  bool decimalComma = false;
  bool alwaysCleared = false;
};

QStringList Record(TParsedTransaction &T, const RecordOptions &options = {}) {
  rtl::TStringList lines;
  lines.Add(QStringLiteral("left over from before"));
  TQIFParser::TransactionToQIF(T, lines, options.decimalComma, 2, 4, options.alwaysCleared,
                               Target(options.target));
  return lines.Items();
}

TParsedTransaction &BankTransaction(WriterBook &book, double amount,
                                    const QString &payee = QStringLiteral("ACME")) {
  return book.Add(book.Account(QStringLiteral("Bank"), QString(), QStringLiteral("Checking")),
                  At13(2024, 1, 31), amount, payee);
}

struct QIFCase {
  const char *name;
  std::function<QStringList(WriterBook &)> write;
  QStringList expected;
};

const std::vector<QIFCase> &EdgeCases() {
  static const std::vector<QIFCase> cases = {
      {"date and amount for Quicken 2018+",
       [](WriterBook &b) { return Record(BankTransaction(b, -12.5)); },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-12.50"), QStringLiteral("PACME"),
        QStringLiteral("^")}},
      {"date for MYOB",
       [](WriterBook &b) {
         RecordOptions o;
         o.target = QStringLiteral("MYOB");
         return Record(BankTransaction(b, -12.5), o);
       },
       {QStringLiteral("D31/01/24"), QStringLiteral("T-12.50"), QStringLiteral("PACME"),
        QStringLiteral("^")}},
      {"decimal comma",
       [](WriterBook &b) {
         RecordOptions o;
         o.decimalComma = true;
         return Record(BankTransaction(b, -12.5), o);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-12,50"), QStringLiteral("PACME"),
        QStringLiteral("^")}},
      {"check number for Quicken 4 keeps its last four characters",
       [](WriterBook &b) {
         TParsedTransaction &t = BankTransaction(b, -1);
         t.SetCheckNum(QStringLiteral("100234"));
         RecordOptions o;
         o.target = QStringLiteral("Quicken 4");
         return Record(t, o);
       },
       {QStringLiteral("D01/31/24"), QStringLiteral("N0234"), QStringLiteral("T-1.00"),
        QStringLiteral("PACME"), QStringLiteral("^")}},
      {"one split line with an amount writes no split lines",
       [](WriterBook &b) {
         TParsedTransaction &t = BankTransaction(b, -10);
         WriterBook::AddSplit(t, QStringLiteral("Food"), -10, QStringLiteral("bread"));
         WriterBook::AddSplit(t, QStringLiteral("Fuel"), 0);
         return Record(t);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-10.00"), QStringLiteral("LFood"),
        QStringLiteral("PACME"), QStringLiteral("^")}},
      {"two split lines with amounts: every split line as S, E and $",
       [](WriterBook &b) {
         TParsedTransaction &t = BankTransaction(b, -10);
         WriterBook::AddSplit(t, QStringLiteral("Food"), -6, QStringLiteral("bread"));
         WriterBook::AddSplit(t, QStringLiteral("Fuel"), -4);
         WriterBook::AddSplit(t, QString(), 0, QStringLiteral("note"));
         return Record(t);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-10.00"), QStringLiteral("LFood"),
        QStringLiteral("PACME"), QStringLiteral("SFood"), QStringLiteral("Ebread"), QStringLiteral("$-6.00"),
        QStringLiteral("SFuel"), QStringLiteral("$-4.00"), QStringLiteral("S"), QStringLiteral("Enote"),
        QStringLiteral("$0.00"), QStringLiteral("^")}},
      {"a transfer names the account of its payee",
       [](WriterBook &b) {
         TParsedTransaction &t = BankTransaction(b, -50, QStringLiteral("TRANSFER TO Savings"));
         t.SetRawCategory(QStringLiteral("TRANSFER"));
         return Record(t);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-50.00"), QStringLiteral("LSavings"),
        QStringLiteral("PTRANSFER TO Savings"), QStringLiteral("^")}},
      {"tags follow the category",
       [](WriterBook &b) {
         TParsedTransaction &t = BankTransaction(b, -50);
         t.SetRawCategory(QStringLiteral("Travel"));
         t.SetRawTag(QStringLiteral("Trip, Work"));
         return Record(t);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-50.00"), QStringLiteral("LTravel /Trip /Work"),
        QStringLiteral("PACME"), QStringLiteral("^")}},
      {"always mark cleared",
       [](WriterBook &b) {
         RecordOptions o;
         o.alwaysCleared = true;
         return Record(BankTransaction(b, -1), o);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-1.00"), QStringLiteral("C*"),
        QStringLiteral("PACME"), QStringLiteral("^")}},
      {"no cleared line for NetSuite",
       [](WriterBook &b) {
         RecordOptions o;
         o.alwaysCleared = true;
         o.target = QStringLiteral("NetSuite");
         return Record(BankTransaction(b, -1), o);
       },
       {QStringLiteral("D31/01/2024"), QStringLiteral("T-1.00"), QStringLiteral("PACME"),
        QStringLiteral("^")}},
      {"no date line without a date",
       [](WriterBook &b) {
         return Record(b.Add(b.Account(QStringLiteral("Bank")), 0, -1, QStringLiteral("ACME")));
       },
       {QStringLiteral("T-1.00"), QStringLiteral("PACME"), QStringLiteral("^")}},
      {"the first split line's category stands for a transaction without one",
       [](WriterBook &b) {
         TParsedTransaction &t = BankTransaction(b, -10);
         WriterBook::AddSplit(t, QStringLiteral("Food"), -6);
         WriterBook::AddSplit(t, QStringLiteral("Fuel"), -4);
         return Record(t);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-10.00"), QStringLiteral("LFood"),
        QStringLiteral("PACME"), QStringLiteral("SFood"), QStringLiteral("$-6.00"), QStringLiteral("SFuel"),
        QStringLiteral("$-4.00"), QStringLiteral("^")}},
      {"Quicken 2018+ with one account writes only the type line",
       [](WriterBook &b) {
         rtl::TStringList lines, accountLines;
         TQIFParser::QIFAccountInfo(*b.Account(QStringLiteral("CCard"), {}, QStringLiteral("Visa")), lines,
                                    accountLines, Target(QStringLiteral("Quicken 2018+ Win")), 1);
         return lines.Items() + accountLines.Items();
       },
       {QStringLiteral("!Type:CCard")}},
      {"Quicken 2018+ with two accounts writes the account block too",
       [](WriterBook &b) {
         rtl::TStringList lines, accountLines;
         TQIFParser::QIFAccountInfo(*b.Account(QStringLiteral("CCard"), {}, QStringLiteral("Visa")), lines,
                                    accountLines, Target(QStringLiteral("Quicken 2018+ Win")), 2);
         return lines.Items() + accountLines.Items();
       },
       {QStringLiteral("!ACCOUNT"), QStringLiteral("NVisa"), QStringLiteral("TCCard"), QStringLiteral("^"),
        QStringLiteral("!Type:CCard"), QStringLiteral("!ACCOUNT"), QStringLiteral("NVisa"),
        QStringLiteral("TCCard"), QStringLiteral("^")}},
      {"clean-up of a payee",
       [](WriterBook &) { return QStringList{TQIFParser::Cleanup(QStringLiteral("Bob's*Store!"))}; },
       {QStringLiteral("Bob s-Store.")}},
  };
  return cases;
}

class QIFWriterEdgeCases : public ::testing::TestWithParam<WriterLocale> {};

TEST_P(QIFWriterEdgeCases, WritesTheRecordEachCaseCallsForAndGivesTheSeparatorBack) {
  for (const QIFCase &c : EdgeCases()) {
    rtl::ResetAllUnitState();
    FixWriterSettings(GetParam());
    const QChar separator = rtl::FormatSettings().DecimalSeparator;
    WriterBook book;
    EXPECT_EQ(c.write(book), c.expected) << c.name;
    EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, separator) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, QIFWriterEdgeCases,
                         ::testing::Values(WriterLocale::English, WriterLocale::German),
                         [](const auto &p) { return std::string(LocaleName(p.param)); });

// The accounts of the list's transactions, in the order they first appear.
QList<TParsedAccount *> AccountsOf(const TParsedTransactionList &list) {
  QList<TParsedAccount *> accounts;
  for (const auto &t : list)
    if (!accounts.contains(t->Account()))
      accounts << t->Account();
  return accounts;
}

// A file composed as a caller does: the account list, then each account's header and its records.
rtl::TStringList ComposeQIF(const TParsedTransactionList &list, quint8 target, bool decimalComma = false) {
  const QList<TParsedAccount *> accounts = AccountsOf(list);
  rtl::TStringList file, lines, accountLines;
  TQIFParser::QIFAccountListInfo(accounts, file);
  for (TParsedAccount *account : accounts) {
    if (account)
      file.Items() +=
          TQIFParser::QIFAccountInfo(*account, lines, accountLines, target, int(accounts.size())).Items();
    for (const auto &t : list)
      if (t->Account() == account)
        file.Items() += TQIFParser::TransactionToQIF(*t, lines, decimalComma, 2, 4, false, target).Items();
  }
  return file;
}

constexpr const char *kGoldenTargets[][2] = {
    {"Quicken 2018+ Win", "quicken2018.qif"},
    {"MYOB", "myob.qif"},
    {"Quicken 4", "quicken4.qif"},
    {"NetSuite", "netsuite.qif"},
};

TEST(QIFWriter, WritesTheFixedListAsTheGoldenFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const auto &[target, golden] : kGoldenTargets) {
    SCOPED_TRACE(target);
    rtl::ResetAllUnitState();
    FixWriterSettings(WriterLocale::English);
    WriterBook book;
    AddFixedList(book);
    const QString path = dir.filePath(QStringLiteral("out.qif"));
    ASSERT_TRUE(
        ComposeQIF(book.List, Target(QString::fromLatin1(target))).SaveToFile(path, rtl::CP_UTF8, false));
    ExpectGolden(path, Golden(QString::fromLatin1(golden)));
  }
}

} // namespace

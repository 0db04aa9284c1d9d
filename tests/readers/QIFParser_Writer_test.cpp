/*
 * Checks the QIF writer from three sides: single records and headers against expected lines, whole
 * files against stored golden files, and corpus statements written out and read back by two
 * readers. The case tables pair a function that writes from a fresh book with the lines it should
 * give, and ExpectCases runs them under each locale. Whole files go through ComposeQIF, which
 * groups the transactions by account; ExpectedRecord predicts, in that same order, what a reader
 * should find. Parser and format settings are shared by the process, so the case runner and the
 * file loops reset them before setting their own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "model/ParserCommons.h"
#include "model/utils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"
#include "readers/QIFParser.h"
#include "tests/support/ProcessUmask.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WriterFixtures.h"

namespace {

// FERNWISE_FIXTURES has to be a string literal, because it is joined to the rest of the path at
// compile time.
QString Golden(const QString &name) {
  return QStringLiteral(FERNWISE_FIXTURES "/readers/qif-writer/") + name;
}

// The writer takes a target as its position in the list FillQIFTargets gives, so tests look the
// position up by name and survive a reordering. An unknown name throws, because casting the -1 of
// a failed search to quint8 would pass 255 on as a target.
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

// Writes one transaction and returns its lines. The list starts with a stray line that no expected
// record contains, so each case also proves that the writer clears its output first. The 2 and the
// 4 are decimal places: amounts come out as T-12.50, prices, quantities and commissions as
// I12.5000. The transaction is passed as non-const because writing can change it, as the case on
// the transaction identifier shows.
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

// The write function runs only when the case is checked, so it sees the settings in force at that
// moment and not those from when the table was built.
struct QIFCase {
  const char *name;
  std::function<QStringList(WriterBook &)> write;
  QStringList expected;
};

// The expected lines hold for both locales: a point or comma in an amount follows the decimalComma
// argument, not the locale's separator.
const std::vector<QIFCase> &EdgeCases() {
  static const std::vector<QIFCase> cases = {
      {"date and amount for Quicken 2018+",
       [](WriterBook &b) { return Record(BankTransaction(b, -12.5)); },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-12.50"), QStringLiteral("PACME"),
        QStringLiteral("^")}},
      {"date for MYOB",
       [](WriterBook &b) {
         // This target puts the day first and writes a two-digit year: 31 January 2024 becomes
         // 31/01/24.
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
         // 100234 is cut from the left, leaving 0234. The date also changes with this target, to a
         // two-digit year after a slash.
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
         // Two split lines exist, but only those with an amount other than zero count towards the
         // two needed for a split block; here that is one. The category Food still reaches the L
         // line, as the transaction has none of its own.
         TParsedTransaction &t = BankTransaction(b, -10);
         WriterBook::AddSplit(t, QStringLiteral("Food"), -10, QStringLiteral("bread"));
         WriterBook::AddSplit(t, QStringLiteral("Fuel"), 0);
         return Record(t);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-10.00"), QStringLiteral("LFood"),
        QStringLiteral("PACME"), QStringLiteral("^")}},
      {"two split lines with amounts: every split line as S, E and $",
       [](WriterBook &b) {
         // Food and Fuel make two non-zero amounts, which opens the block; from then on the zero
         // line is written too, as a bare S, its memo and $0.00. Fuel has no memo and therefore no
         // E line.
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
         // The category TRANSFER itself is not written: the L line takes the part of the payee
         // after "TRANSFER TO ", while the P line keeps the payee whole.
         TParsedTransaction &t = BankTransaction(b, -50, QStringLiteral("TRANSFER TO Savings"));
         t.SetRawCategory(QStringLiteral("TRANSFER"));
         return Record(t);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-50.00"), QStringLiteral("LSavings"),
        QStringLiteral("PTRANSFER TO Savings"), QStringLiteral("^")}},
      {"tags follow the category",
       [](WriterBook &b) {
         // The comma-separated tags are taken apart and trimmed, and each is added to the L line
         // behind a space and a slash.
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
         // The option is the same as in the case before, which gave C*; here the target wins and
         // the line is left out.
         RecordOptions o;
         o.alwaysCleared = true;
         o.target = QStringLiteral("NetSuite");
         return Record(BankTransaction(b, -1), o);
       },
       {QStringLiteral("D31/01/2024"), QStringLiteral("T-1.00"), QStringLiteral("PACME"),
        QStringLiteral("^")}},
      {"no date line without a date",
       [](WriterBook &b) {
         // A date of 0 stands for no date, and the record then starts directly with its amount.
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
         // The last argument is the number of accounts in the file. Both output lists are joined
         // in the result, so this also shows that accountLines stays empty for a single account.
         rtl::TStringList lines, accountLines;
         TQIFParser::QIFAccountInfo(*b.Account(QStringLiteral("CCard"), {}, QStringLiteral("Visa")), lines,
                                    accountLines, Target(QStringLiteral("Quicken 2018+ Win")), 1);
         return lines.Items() + accountLines.Items();
       },
       {QStringLiteral("!Type:CCard")}},
      {"Quicken 2018+ with two accounts writes the account block too",
       [](WriterBook &b) {
         // With two accounts the block appears twice in the result: once in lines, ahead of the
         // type line, and once in accountLines, which holds blocks without type lines.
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

// The parameter is the locale; each test runs its whole table once for each.
class QIFWriterEdgeCases : public ::testing::TestWithParam<WriterLocale> {};

// The settings, investment records and account headers, each case on its own.
const std::vector<QIFCase> &SettingCases() {
  // Several cases change static settings of the parser and do not set them back. They rely on
  // ExpectCases to reset that state before the next case.
  static const std::vector<QIFCase> cases = {
      {"limit memo cuts payee and memo to 64, limit category the category to 32",
       [](WriterBook &b) {
         // Each text is longer than its limit, so the cut shows: 70 characters of payee and of
         // memo become 64, and 40 of category become 32.
         TQIFParser::SetLimitMemo(true);
         TQIFParser::SetLimitCategory(true);
         TParsedTransaction &t = BankTransaction(b, -1, QString(70, u'p'));
         t.SetMemo(QString(70, u'm'));
         t.SetRawCategory(QString(40, u'c'));
         return Record(t);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-1.00"), QStringLiteral("L") + QString(32, u'c'),
        QStringLiteral("M") + QString(64, u'm'), QStringLiteral("P") + QString(64, u'p'),
        QStringLiteral("^")}},
      {"a target without its own date format takes the setting, separators as they stand",
       [](WriterBook &b) {
         // The hyphens of YYYY-MM-DD come through unchanged and are not turned into slashes.
         TQIFParser::SetDateFormat(QStringLiteral("YYYY-MM-DD"));
         RecordOptions o;
         o.target = QStringLiteral("Banktivity");
         return Record(BankTransaction(b, -1), o);
       },
       {QStringLiteral("D2024-01-31"), QStringLiteral("T-1.00"), QStringLiteral("PACME"),
        QStringLiteral("^")}},
      {"the transaction identifier as number, without its plus signs",
       [](WriterBook &b) {
         TQIFParser::SetPassTransactionID(true);
         TParsedTransaction &t = BankTransaction(b, -1);
         t.SetReference(QStringLiteral("AB+12+"));
         // The record has to be written before the reference is read, because writing is what
         // strips the plus signs from the transaction itself. Joining both in one expression would
         // leave the order of the two calls open.
         const QStringList record = Record(t);
         return record + QStringList{t.Reference()};
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("NAB12"), QStringLiteral("T-1.00"),
        QStringLiteral("PACME"), QStringLiteral("^"), QStringLiteral("AB12")}},
      {"address, reimbursed and cleared status",
       [](WriterBook &b) {
         // A cleared status of the transaction's own is written as it stands, c giving Cc, unlike
         // the C* of the option that marks everything cleared.
         TParsedTransaction &t = BankTransaction(b, -1);
         t.SetAddress(QStringLiteral("12 Main St"));
         t.SetReimbursed(QStringLiteral("R"));
         t.SetCleared(QStringLiteral("c"));
         return Record(t);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-1.00"), QStringLiteral("A12 Main St"),
        QStringLiteral("Cc"), QStringLiteral("FR"), QStringLiteral("PACME"), QStringLiteral("^")}},
      {"a buy of a security: no check number, the amount positive, the investment lines",
       [](WriterBook &b) {
         // The figures agree: 10 at 12.50 plus 4.95 commission is 129.95, stored as negative and
         // written without its sign. The N line holds the action BUY, so check number 9 is
         // dropped, and the blanks around the security name are trimmed.
         TParsedTransaction &t = b.Add(b.Account(QStringLiteral("Invst")), At13(2024, 1, 31), -129.95,
                                       QStringLiteral("ACME Corp"), QStringLiteral("Monthly plan"));
         t.SetCheckNum(QStringLiteral("9"));
         t.SetSecurityName(QStringLiteral(" ACME Corp "));
         t.SetInvestmentAction(QStringLiteral("Buy"));
         t.SetQuantity(10);
         t.SetPrice(12.5);
         t.SetCommission(4.95);
         return Record(t);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T129.95"), QStringLiteral("YACME Corp"),
        QStringLiteral("NBUY"), QStringLiteral("I12.5000"), QStringLiteral("Q10.0000"),
        QStringLiteral("O4.9500"), QStringLiteral("MMonthly plan"), QStringLiteral("PACME Corp"),
        QStringLiteral("^")}},
      {"a buy that is a change in market value is a reinvested dividend; interest income is INTINC",
       [](WriterBook &b) {
         // BuyStock alone would give BUY; the memo turns it into ReinvDiv. Neither transaction has
         // a security name, yet the action is enough to get investment lines: price and quantity
         // are written even as 0.0000, while a commission of zero leaves no O line.
         TParsedTransaction &t = b.Add(b.Account(QStringLiteral("Invst")), At13(2024, 1, 31), 5,
                                       QStringLiteral("Fund"), QStringLiteral("Change in market value"));
         t.SetInvestmentAction(QStringLiteral("BuyStock"));
         TParsedTransaction &u =
             b.Add(b.Account(QStringLiteral("Invst")), At13(2024, 1, 31), 2, QStringLiteral("Bank"));
         u.SetInvestmentAction(QStringLiteral("interest income"));
         return Record(t) + Record(u);
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T5.00"), QStringLiteral("NReinvDiv"),
        QStringLiteral("I0.0000"), QStringLiteral("Q0.0000"), QStringLiteral("MChange in market value"),
        QStringLiteral("PFund"), QStringLiteral("^"), QStringLiteral("D01/31'2024"), QStringLiteral("T2.00"),
        QStringLiteral("NINTINC"), QStringLiteral("I0.0000"), QStringLiteral("Q0.0000"),
        QStringLiteral("PBank"), QStringLiteral("^")}},
      {"an invoice account marks each record",
       [](WriterBook &b) {
         // The marker line comes after the payee, just before the closing caret.
         return Record(
             b.Add(b.Account(QStringLiteral("Invoice")), At13(2024, 1, 31), -7, QStringLiteral("ACME")));
       },
       {QStringLiteral("D01/31'2024"), QStringLiteral("T-7.00"), QStringLiteral("PACME"),
        QStringLiteral("XI3"), QStringLiteral("^")}},
      {"account headers of the French targets",
       [](WriterBook &b) {
         // The same two lists go through all three calls. The returned lines start afresh each
         // time, whereas accountLines keeps growing, so it ends with the blocks of the first and
         // the third call. The second call, a bank account for the 2015-16 target, gives just its
         // type line and adds no block.
         rtl::TStringList lines, accountLines;
         QStringList all;
         // An investment account gets an !ACCOUNT block from the 2015-16 target, where a bank
         // account gets none; the older target introduces its bank account with !COMPTE.
         TParsedAccount &invest = *b.Account(QStringLiteral("Invst"), {}, QStringLiteral("Titres"));
         TParsedAccount &bank = *b.Account(QStringLiteral("Bank"), {}, QStringLiteral("Courant"));
         all += TQIFParser::QIFAccountInfo(bank, lines, accountLines,
                                           Target(QStringLiteral("Quicken French before 2015-16")), 1)
                    .Items();
         all += TQIFParser::QIFAccountInfo(bank, lines, accountLines,
                                           Target(QStringLiteral("Quicken French 2015-16")), 1)
                    .Items();
         all += TQIFParser::QIFAccountInfo(invest, lines, accountLines,
                                           Target(QStringLiteral("Quicken French 2015-16")), 1)
                    .Items();
         return all + accountLines.Items();
       },
       {QStringLiteral("!COMPTE"), QStringLiteral("NCourant"), QStringLiteral("TBank"), QStringLiteral("^"),
        QStringLiteral("!Type:Bank"), QStringLiteral("!Type:Bank"), QStringLiteral("!ACCOUNT"),
        QStringLiteral("NTitres"), QStringLiteral("TInvst"), QStringLiteral("^"),
        QStringLiteral("!Type:Invst"), QStringLiteral("!COMPTE"), QStringLiteral("NCourant"),
        QStringLiteral("TBank"), QStringLiteral("^"), QStringLiteral("!ACCOUNT"), QStringLiteral("NTitres"),
        QStringLiteral("TInvst"), QStringLiteral("^")}},
      {"the account list goes before what the lines held",
       [](WriterBook &b) {
         // The type line put in beforehand ends up last, so the account list is inserted ahead of
         // existing content. The null entry between the two accounts is skipped without leaving a
         // line.
         rtl::TStringList lines;
         lines.Add(QStringLiteral("!Type:Bank"));
         TQIFParser::QIFAccountListInfo({b.Account(QStringLiteral("Bank"), {}, QStringLiteral("Checking")),
                                         nullptr,
                                         b.Account(QStringLiteral("CCard"), {}, QStringLiteral("Visa"))},
                                        lines);
         return lines.Items();
       },
       {QStringLiteral("!OPTION:AUTOSWITCH"), QStringLiteral("NChecking"), QStringLiteral("TBank"),
        QStringLiteral("^"), QStringLiteral("NVisa"), QStringLiteral("TCCard"), QStringLiteral("^"),
        QStringLiteral("!CLEAR:AUTOSWITCH"), QStringLiteral("!OPTION:AUTOSWITCH"),
        QStringLiteral("!Type:Bank")}},
  };
  return cases;
}

// Runs a table under one locale, giving each case its own book and settings. The checks do not
// abort, so one failing case does not hide those after it.
void ExpectCases(const std::vector<QIFCase> &cases, WriterLocale locale) {
  for (const QIFCase &c : cases) {
    // The reset comes first, so that the locale's settings are laid over a clean state; it also
    // removes whatever the case before set in the parser.
    rtl::ResetAllUnitState();
    FixWriterSettings(locale);
    // Read after the locale is in place and compared again after the write: a writer that switches
    // the shared separator for its own use has to put it back, or later number formatting in the
    // process would change.
    const QChar separator = rtl::FormatSettings().DecimalSeparator;
    WriterBook book;
    EXPECT_EQ(c.write(book), c.expected) << c.name;
    EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, separator) << c.name;
  }
}

TEST_P(QIFWriterEdgeCases, WritesTheRecordEachCaseCallsForAndGivesTheSeparatorBack) {
  ExpectCases(EdgeCases(), GetParam());
}

TEST_P(QIFWriterEdgeCases, WritesTheLinesEachSettingCallsFor) { ExpectCases(SettingCases(), GetParam()); }

// The locale's name becomes part of the test name, so it must be unique and made of characters
// that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Locales, QIFWriterEdgeCases,
                         ::testing::Values(WriterLocale::English, WriterLocale::German),
                         [](const auto &p) { return std::string(LocaleName(p.param)); });

TEST(QIFWriter, NamesTargetsAccountTypesAndActions) {
  rtl::TStringList list;
  // With this line kept the count would be 17, so the 16 below also proves that the list is
  // cleared before it is filled.
  list.Add(QStringLiteral("left over"));
  FillQIFTargets(&list);
  ASSERT_EQ(list.Count(), 16);
  EXPECT_EQ(list[0], QStringLiteral("Quicken 2018+ Win"));
  EXPECT_EQ(list[15], QStringLiteral("Quicken French before 2015-16"));
  // A null list must be accepted quietly; the test passes this point only if the call does nothing
  // harmful.
  FillQIFTargets(nullptr);
  // The list still holds the 16 targets here, and the comparison below expects them to be gone.
  TQIFParser::FillAccountTypes(list);
  EXPECT_EQ(list.Items(), QStringList({"Bank", "CCard", "Cash", "Invst", "Invoice"}));
  // The word credit alone does not make a card, as CREDITLINE maps to Bank. Bills gives Bill, a
  // type missing from the list above, and unknown or empty names fall back to Bank.
  const std::pair<const char *, const char *> types[] = {{"CHECKING", "Bank"},   {"Credit Card", "CCard"},
                                                         {"Cash", "Cash"},       {"401k", "Invst"},
                                                         {"CREDITLINE", "Bank"}, {"SAVINGS", "Bank"},
                                                         {"Invoice", "Invoice"}, {"Bills", "Bill"},
                                                         {"Oth A", "Bank"},      {"", "Bank"}};
  for (const auto &[raw, type] : types)
    EXPECT_EQ(TQIFParser::QIFAccountType(QString::fromLatin1(raw)), QString::fromLatin1(type)) << raw;
  // Blanks and letter case are ignored, and buystock is shortened to BUY. The actions ending in X
  // keep that letter and are not folded into the plain buy or sell.
  EXPECT_EQ(TQIFParser::GetInvestmentAction(QStringLiteral(" buystock ")), QStringLiteral("BUY"));
  EXPECT_EQ(TQIFParser::GetInvestmentAction(QStringLiteral("BuyX")), QStringLiteral("BUYX"));
  EXPECT_EQ(TQIFParser::GetInvestmentAction(QStringLiteral("SellX")), QStringLiteral("SELLX"));
  // The ellipsis character becomes a single point, the apostrophe a blank, each asterisk a hyphen
  // and the exclamation mark a point.
  EXPECT_EQ(TQIFParser::Cleanup(QString::fromUtf16(u"Wait… it's *here*!")),
            QStringLiteral("Wait. it s -here-."));
}

// The list's transactions as a file gives them: grouped by account, accounts in the order they first appear.
std::vector<std::pair<TParsedAccount *, std::vector<TParsedTransaction *>>>
ByAccount(const TParsedTransactionList &list) {
  // A vector searched from the front keeps the order of first appearance, which a map keyed by
  // pointer would lose. Transactions of one account that are scattered over the list come together
  // but stay in their own order. The groups only borrow their pointers, so the list must outlive
  // them.
  std::vector<std::pair<TParsedAccount *, std::vector<TParsedTransaction *>>> groups;
  for (const auto &t : list) {
    auto group =
        std::find_if(groups.begin(), groups.end(), [&t](const auto &g) { return g.first == t->Account(); });
    // Transactions without an account compare equal on the null pointer and share one group of
    // their own.
    if (group == groups.end())
      group = groups.insert(groups.end(), {t->Account(), {}});
    group->second.push_back(t.get());
  }
  return groups;
}

// A file composed as a caller does: the account list, then each account's header and its records.
rtl::TStringList ComposeQIF(const TParsedTransactionList &list, quint8 target, bool decimalComma = false) {
  const auto groups = ByAccount(list);
  QList<TParsedAccount *> accounts;
  for (const auto &group : groups)
    accounts << group.first;
  rtl::TStringList file, lines, accountLines;
  // The account list goes in while the file is still empty, because this call places its lines
  // ahead of whatever the list already holds.
  TQIFParser::QIFAccountListInfo(accounts, file);
  for (const auto &[account, transactions] : groups) {
    // The group without an account gets no header, but its records are still written, and it
    // counts in the number of accounts handed to the writer.
    if (account)
      file.Items() +=
          TQIFParser::QIFAccountInfo(*account, lines, accountLines, target, int(groups.size())).Items();
    // The lines list can be used again for each record because the writer clears it first; its
    // content is copied to the file before the next call.
    for (TParsedTransaction *t : transactions)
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
    // Settings and book are made anew for each target, since writing can alter a transaction and
    // one target's output must not depend on the target before it.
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

TEST(QIFWriter, MakesANewFileByTheUmaskAndKeepsAReplacedFilesBits) {
  FixWriterSettings(WriterLocale::English);
  WriterBook book;
  AddFixedList(book);
  QTemporaryDir dir;
  // Composed once, so that each save the helper asks for writes the same content and only the
  // handling of the file differs.
  const rtl::TStringList file = ComposeQIF(book.List, Target(QStringLiteral("Quicken 2018+ Win")));
  ExpectSavesHonourTheUmask(dir.path(), QStringLiteral("out.qif"),
                            [&](const QString &path) { return file.SaveToFile(path, rtl::CP_UTF8, false); });
}

// ---------------------------------------------------------------------------------------------------------
// Every corpus file read, written for "Quicken 2018+ Win" (with transaction identifiers as numbers), and read
// back: by our reader and by Finance::QIF.

// What one written record should read back as. An empty payee is not compared (a reader takes one from the
// memo); the number is compared only outside investment records.
struct QIFRecord {
  // All values are kept as text in a normal form, so that records from either reader can be
  // compared by plain string equality.
  QString date, amount, payee, memo, number;
  bool investment = false;
  QStringList splits; // "category|memo|amount"
};

// The records stand in the order in which the file holds them; the tests match them by position.
struct QIFWrittenFile {
  QString source, path;
  std::vector<QIFRecord> records;
};

// Predicts how a text looks after writing and reading back. The steps run in this order because a
// cut can leave a blank at the new end, which only a trim after it removes.
QString AsWritten(const QString &s, int length) {
  return rtl::Trim(CleanupText(CutText(TQIFParser::Cleanup(s), length)));
}

// Uses the same order and the same bar as the Perl script's join, so one expected text serves both
// readers.
QString SplitText(const QString &category, const QString &memo, const QString &amount) {
  return category + u'|' + memo + u'|' + amount;
}

// Works out from the transaction what a reader should get back, following the writer's rules as
// the cases above show them. It must run after the transaction has been written, as writing may
// strip plus signs from the reference used here.
QIFRecord ExpectedRecord(const TParsedTransaction &T) {
  QIFRecord r;
  const QString action = TQIFParser::GetInvestmentAction(T.InvestmentAction());
  const bool holding = !T.SecurityName().isEmpty() && T.Quantity() != 0;
  // A security name, a known action or account type 4 is each enough on its own to make it an
  // investment record.
  r.investment = !rtl::Trim(T.SecurityName()).isEmpty() || !action.isEmpty() || T.FinalAccountType() == 4;
  r.date = DayText(T.Date());
  // Only a plain BUY with both a security name and a quantity loses its sign: -129.95 is expected
  // as 129.95. BUYX does not match and keeps the sign it has.
  r.amount = CentsText(holding && action == u"BUY" ? std::abs(T.Amount()) : T.Amount());
  r.payee = AsWritten(T.MappedPayee(), 255);
  r.memo = AsWritten(T.Memo(), 255);
  if (r.investment && r.memo == r.payee)
    r.memo.clear(); // an investment record writes no memo equal to its payee
  // The reference stands in for a missing check number because WriteCorpusAsQIF turns on the
  // passing of transaction identifiers.
  r.number = T.CheckNum().isEmpty() ? T.Reference() : T.CheckNum();
  int withAmount = 0;
  for (const auto &split : T.Splits())
    withAmount += split->Amount() != 0 ? 1 : 0;
  // Mirrors the writer's threshold: amounts of -10 and 0 count as one and give no split lines,
  // while -6, -4 and 0 count as two and give all three.
  if (withAmount >= 2)
    for (const auto &split : T.Splits())
      r.splits << SplitText(AsWritten(split->MappedCategory(), 40), AsWritten(split->Memo(), 64),
                            CentsText(split->Amount()));
  return r;
}

std::vector<QIFWrittenFile> WriteCorpusAsQIF(const QString &folder) {
  std::vector<QIFWrittenFile> files;
  for (const QString &source : CorpusStatementFiles()) {
    rtl::ResetAllUnitState();
    FixRoundTripSettings();
    // Has to follow the reset above, which would otherwise switch it off again.
    TQIFParser::SetPassTransactionID(true);
    TParsedTransactionList list;
    // A fatal assertion can't be used in a function that returns a value, so a failed read is
    // recorded here and the loop goes on.
    EXPECT_TRUE(ReadStatement(source, list)) << source.toStdString();
    // The suffix is added to the full source name, so that a.ofx and a.qfx become a.ofx.qif and
    // a.qfx.qif and do not overwrite each other.
    QIFWrittenFile file{
        source, QDir(folder).filePath(QFileInfo(source).fileName() + QStringLiteral(".qif")), {}};
    EXPECT_TRUE(ComposeQIF(list, Target(QStringLiteral("Quicken 2018+ Win")))
                    .SaveToFile(file.path, rtl::CP_UTF8, false));
    // Goes through the same grouping that ComposeQIF used, so that record i here is the i-th
    // record in the file even where the source mixes its accounts.
    for (const auto &group : ByAccount(list))
      for (const TParsedTransaction *t : group.second)
        file.records.push_back(ExpectedRecord(*t));
    files.push_back(file);
    list.Clear();
  }
  return files;
}

TEST(QIFWriter, EveryCorpusFileReadsBackAsWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<QIFWrittenFile> files = WriteCorpusAsQIF(dir.path());
  // Guards against an empty or shortened corpus, with which the loops below would pass without
  // checking much.
  ASSERT_GE(files.size(), 40u);
  size_t written = 0, split = 0;
  for (const QIFWrittenFile &file : files) {
    SCOPED_TRACE(file.source.toStdString());
    TParsedTransactionList back;
    // The written dates have the month first, as in 01/31'2024, so the reader is told to expect
    // that order.
    ASSERT_TRUE(ReadStatement(file.path, back, QStringLiteral("m/d/y")));
    // Fatal, because the loop below uses the position in one list as an index into the other.
    ASSERT_EQ(back.Count(), int(file.records.size()));
    written += file.records.size();
    for (int i = 0; i < back.Count(); ++i) {
      const QIFRecord &want = file.records[size_t(i)];
      const TParsedTransaction &got = *back[i];
      SCOPED_TRACE("record " + std::to_string(i));
      EXPECT_EQ(DayText(got.Date()), want.date);
      EXPECT_EQ(CentsText(got.Amount()), want.amount);
      if (!want.payee.isEmpty()) {
        EXPECT_EQ(got.Payee(), want.payee);
      }
      EXPECT_EQ(rtl::Trim(got.Memo()), want.memo);
      if (!want.investment) {
        // A number written as N/A is expected to come back as no number at all.
        EXPECT_EQ(got.CheckNum(), want.number == u"N/A" ? QString() : want.number);
      }
      QStringList splits;
      for (const auto &s : got.Splits())
        splits << SplitText(s->MappedCategory(), rtl::Trim(s->Memo()), CentsText(s->Amount()));
      EXPECT_EQ(splits, want.splits);
      split += size_t(want.splits.size());
    }
    back.Clear();
  }
  // Totals over all files, so that the comparison can't pass on files that hold hardly any records
  // or no split lines.
  EXPECT_GE(written, 300u);
  EXPECT_GE(split, 4u);
}

// The headers as Finance::QIF spells them (it compares them exactly).
QString InFinanceQIFSpelling(QString text) {
  // The line break in the last pattern limits it to a line that ends right after the word, and the
  // new text puts the break back. The text is taken by value, so the replacements work on a copy.
  return text.replace(QStringLiteral("!OPTION:AUTOSWITCH"), QStringLiteral("!Option:AutoSwitch"))
      .replace(QStringLiteral("!CLEAR:AUTOSWITCH"), QStringLiteral("!Clear:AutoSwitch"))
      .replace(QStringLiteral("!ACCOUNT\n"), QStringLiteral("!Account\n"));
}

// Each transaction record of each file: file, date as written, amount, payee, memo, split lines.
constexpr const char *kFinanceQIFScript = R"(
use strict; use warnings; use Finance::QIF;
for my $path (@ARGV) {
  my $qif = Finance::QIF->new(file => $path); # bytes in, the same bytes out
  # next() gives nothing for an entry of the account list (no field it keeps): go on to the end of the file.
  while (1) {
    my $r = $qif->next;
    last if !$r && $qif->_filehandle->eof;
    next unless $r && $r->{header} =~ /^Type:/;
    my @splits = map { join('|', $_->{category} // '', $_->{memo} // '', $_->{amount} // '') } @{$r->{splits} // []};
    print join("\t", $path, $r->{date} // '', $r->{transaction} // '', $r->{payee} // $r->{text} // '',
               $r->{memo} // '', join(';', @splits)), "\n";
  }
}
)";

TEST(QIFWriter, WrittenCorpusFilesReadTheSameInFinanceQIF) {
  const QString perl = QStandardPaths::findExecutable(QStringLiteral("perl"));
  QProcess probe;
  if (!perl.isEmpty())
    probe.start(perl, {QStringLiteral("-MFinance::QIF"), QStringLiteral("-e1")});
  // The empty path is tested first, since no probe was started in that case. A missing module is a
  // reason to skip and not a failure.
  if (perl.isEmpty() || !probe.waitForFinished(30000) || probe.exitCode() != 0)
    GTEST_SKIP() << "perl with Finance::QIF is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<QIFWrittenFile> files = WriteCorpusAsQIF(dir.path());
  // With -e the script comes from the command line, and the paths appended below reach it as
  // @ARGV.
  QStringList args{QStringLiteral("-e"), QString::fromUtf8(kFinanceQIFScript)};
  QStringList want;
  for (const QIFWrittenFile &file : files) {
    // The respelled text goes to a second file. The script prints the path it was given, so the
    // expected lines have to carry this name and not that of the original.
    const QString respelled = file.path + QStringLiteral(".fq.qif");
    QFile out(respelled);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(InFinanceQIFSpelling(QString::fromUtf8(ReadBytes(file.path))).toUtf8());
    // Closing flushes the data to disk before the Perl process opens the file.
    out.close();
    args << respelled;
    for (const QIFRecord &r : file.records) {
      QStringList splits;
      for (const QString &split : r.splits)
        splits << split;
      // The fields have the order of the script's print statement: path, date, amount, payee, memo
      // and splits, separated by tabs.
      want << QStringList{respelled, r.date, r.amount, r.payee, r.memo, splits.join(u';')}.join(u'\t');
    }
  }
  QProcess process;
  process.start(perl, args);
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  QStringList got;
  for (const QString &line :
       QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
    // The date as the target writes it (MM/DD'YYYY), the amount with "." as separator.
    QStringList fields = line.split(u'\t');
    // A record without split lines ends in a tab, and splitting keeps the empty sixth field.
    // Another count would mean a tab inside a text, which would shift the fields changed below.
    ASSERT_EQ(fields.size(), 6) << line.toStdString();
    // 01/31'2024 becomes 01/31/2024, is parsed and then given as 2024-01-31, the form of the
    // expected records. A date that fails to parse stays as printed, so the mismatch shows the
    // original text.
    const QDate date =
        QDate::fromString(QString(fields[1]).replace(u'\'', u'/'), QStringLiteral("MM/dd/yyyy"));
    fields[1] = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : fields[1];
    bool ok = false;
    // This conversion uses the C locale whatever the format settings say. An amount it can't read
    // is left as it is and shows up in the comparison.
    const double amount = fields[2].toDouble(&ok);
    fields[2] = ok ? CentsText(amount) : fields[2];
    // The expected payee and memo went through the same clean-up and trim in AsWritten, so the
    // text from the script gets both as well.
    fields[3] = rtl::Trim(CleanupText(fields[3]));
    fields[4] = rtl::Trim(CleanupText(fields[4]));
    got << fields.join(u'\t');
  }
  // Both lists follow the order of the files on the command line and, within each file, the order
  // of its records.
  ExpectSameLines(got, want);
}

} // namespace

/*
 * Checks the OFX writer from single lines up to whole files. Tables of small cases each build a
 * book under fresh settings, write it and look for exact lines; other tests compare saved files
 * with golden ones. The last part reads a corpus of statements, writes each as OFX and compares
 * what the project's own reader, libofx and ofxparse find with records taken from the written
 * list. Writer settings are shared state, so a table case resets them, fixes them and then applies
 * its own before writing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

#include "model/ParserCommons.h"
#include "model/utils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"
#include "readers/OFXParser.h"
#include "tests/support/ProcessUmask.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WriterFixtures.h"

namespace {

QString Golden(const QString &name) {
  // The path is joined from adjacent string literals at compile time, so the macro must expand to
  // a string literal.
  return QStringLiteral(FERNWISE_FIXTURES "/readers/ofx-writer/") + name;
}

// Chooses a target by its name, as a settings screen does after filling its list.
void ChooseTarget(const QString &name) {
  // The writer is told a position and not a name, and it accepts one only after its list has been
  // filled. Looking the name up here also keeps the tests independent of the order of the targets.
  // A failed assertion leaves just this helper, so the caller goes on.
  rtl::TStringList targets;
  TOFXParser::FillOFXVersions(targets);
  ASSERT_GE(targets.IndexOf(name), 0) << name.toStdString();
  TOFXParser::SetOFXVersion(targets.IndexOf(name));
}

// Gives the lines as CreateOFX makes them, before encoding or saving, so that tests can compare
// whole lines.
QStringList Write(const WriterBook &book) {
  rtl::TStringList lines;
  TOFXParser::CreateOFX(0, book.List, lines, QString(), QString(), QString());
  return lines.Items();
}

// "{.}" stands for the locale's decimal separator.
QString InLocale(QString line) {
  // The line is a copy, so the text in the case table keeps its placeholder and can be used again
  // under the next locale. With a comma as separator, "-12{.}50" becomes "-12,50".
  return line.replace(QStringLiteral("{.}"), rtl::FormatSettings().DecimalSeparator);
}

// One row of a table: what to set up, and what the written file must and must not contain. Lines
// are compared whole, so "<TRNTYPE>CHECK" does not match a longer line that starts the same way.
struct WriterCase {
  const char *name;
  std::function<void(WriterBook &)> build; // settings and transactions
  QStringList present;                     // lines the file holds
  QStringList absent;                      // lines it must not hold
  // For cases that a plain list of lines cannot express, such as one line being expected twice.
  // Left null, it is skipped.
  std::function<void(const QStringList &)> check = nullptr;
};

// Keeps order and duplicates, which the test of repeated identifiers relies on.
QStringList LinesStartingWith(const QStringList &lines, const QString &start) {
  QStringList found;
  for (const QString &line : lines)
    if (line.startsWith(start))
      found << line;
  return found;
}

TParsedTransaction &CheckingTransaction(WriterBook &book, double amount,
                                        const QString &payee = QStringLiteral("ACME")) {
  // The date is fixed, so expected dates and hashes can be written out in the cases. The returned
  // reference lets a case chain one more setter.
  return book.Add(book.Account(QStringLiteral("CHECKING")), At13(2024, 1, 31), amount, payee);
}

const std::vector<WriterCase> &EdgeCases() {
  // Built once, but the functions inside run only when a case is carried out. Settings must
  // therefore be changed inside them: a change made while the table is built would be lost at the
  // next reset.
  static const std::vector<WriterCase> cases = {
      {"check in a checking account",
       [](WriterBook &b) { CheckingTransaction(b, -12.50).SetCheckNum(QStringLiteral("1042")); },
       {QStringLiteral("<TRNTYPE>CHECK"), QStringLiteral("<TRNAMT>-12{.}50"),
        QStringLiteral("<CHECKNUM>1042")},
       {}},
      {"a check for Xero is a debit",
       [](WriterBook &b) {
         // The same transaction as in the case before, so the target alone turns CHECK into DEBIT.
         // The number itself is still written.
         ChooseTarget(QStringLiteral("Xero"));
         CheckingTransaction(b, -12.50).SetCheckNum(QStringLiteral("1042"));
       },
       {QStringLiteral("<TRNTYPE>DEBIT"), QStringLiteral("<CHECKNUM>1042")},
       {QStringLiteral("<TRNTYPE>CHECK")}},
      {"a text check number with non-numeric checks off is no check",
       [](WriterBook &b) {
         // Both halves matter: the type falls back to DEBIT and the text number is left out
         // altogether. The next case shows the opposite with the setting untouched.
         TOFXParser::SetNonNumericChecks(false);
         CheckingTransaction(b, -12.50).SetCheckNum(QStringLiteral("ABC"));
       },
       {QStringLiteral("<TRNTYPE>DEBIT")},
       {QStringLiteral("<CHECKNUM>ABC")}},
      {"a text check number is a check while non-numeric checks are on",
       [](WriterBook &b) { CheckingTransaction(b, -12.50).SetCheckNum(QStringLiteral("ABC")); },
       {QStringLiteral("<TRNTYPE>CHECK"), QStringLiteral("<CHECKNUM>ABC")},
       {}},
      {"a payee of 40 characters is cut to 32",
       [](WriterBook &b) {
         // The words and blanks up to the digits take 29 characters, so three digits still fit: 29
         // + 3 = 32.
         CheckingTransaction(b, -1, QStringLiteral("ABCDEFGHIJ KLMNOPQRST UVWXYZ 0123456789"));
       },
       {QStringLiteral("<NAME>ABCDEFGHIJ KLMNOPQRST UVWXYZ 012")},
       {}},
      {"an ampersand in a payee becomes a blank",
       [](WriterBook &b) { CheckingTransaction(b, -1, QStringLiteral("Smith & Sons")); },
       {QStringLiteral("<NAME>Smith   Sons")},
       {}},
      {"without a reference the identifier is generated",
       [](WriterBook &b) { CheckingTransaction(b, -1); },
       {QStringLiteral("<FITID>R202406301200000001")},
       {}},
      {"a deterministic identifier is the same for the same transaction twice",
       [](WriterBook &b) {
         // Such an identifier comes from the content of the transaction and not from a counter, so
         // two equal transactions get the same one.
         TOFXParser::SetDeterministicReference(true);
         CheckingTransaction(b, -1);
         CheckingTransaction(b, -1);
       },
       {},
       {},
       [](const QStringList &lines) {
         // The hash covers the posted date, the amount as written and the payee, run together
         // without separators. The amount holds the decimal separator of the locale, so the
         // expected identifier differs between the two locales.
         const QString id =
             QStringLiteral("<FITID>R") + StringHash(InLocale("20240131130000.000[-5]-1{.}00ACME"));
         EXPECT_EQ(LinesStartingWith(lines, QStringLiteral("<FITID>")), QStringList({id, id}));
       }},
      {"amount 0 is not written; a split parent is written as its splits",
       [](WriterBook &b) {
         CheckingTransaction(b, 0, QStringLiteral("ZERO"));
         // The splits add up to the parent, -20 + -10 = -30, so writing the parent as well would
         // count the money twice. The category goes in front of the payee, and the third split
         // shows that an amount of 0 is left out among splits too.
         TParsedTransaction &parent = CheckingTransaction(b, -30, QStringLiteral("SHOP"));
         WriterBook::AddSplit(parent, QStringLiteral("Food"), -20);
         WriterBook::AddSplit(parent, QStringLiteral("Fuel"), -10);
         WriterBook::AddSplit(parent, QStringLiteral("Nothing"), 0);
       },
       {QStringLiteral("<NAME>Food /- SHOP"), QStringLiteral("<TRNAMT>-20{.}00"),
        QStringLiteral("<NAME>Fuel /- SHOP"), QStringLiteral("<TRNAMT>-10{.}00")},
       {QStringLiteral("<NAME>ZERO"), QStringLiteral("<NAME>SHOP"), QStringLiteral("<TRNAMT>-30{.}00"),
        QStringLiteral("<NAME>Nothing /- SHOP")}},
      {"close all tags closes each tag with a value and writes no empty one",
       [](WriterBook &b) {
         TOFXParser::SetCloseAllTags(true);
         // A reference made up of blanks counts as empty. Without trimming, it would be written as
         // a tag around blanks.
         CheckingTransaction(b, -1).SetReference2(QStringLiteral("   "));
       },
       {QStringLiteral("<NAME>ACME</NAME>"), QStringLiteral("<CODE>0</CODE>")},
       {QStringLiteral("<REFNUM></REFNUM>"), QStringLiteral("<MEMO></MEMO>")}},
      {"a bank identifier that is no number keeps the previous one",
       [](WriterBook &b) {
         TOFXParser::SetDefaultBankID(QStringLiteral("021000021"));
         // The second call must change nothing, so the number set before it is the one written.
         TOFXParser::SetDefaultBankID(QStringLiteral("abc"));
         CheckingTransaction(b, -1);
       },
       {QStringLiteral("<BANKID>021000021")},
       {}},
      {"an empty bank identifier restores the default",
       [](WriterBook &b) {
         TOFXParser::SetDefaultBankID(QStringLiteral("021000021"));
         // Unlike text that is no number, an empty value is a command here: it brings back the
         // built-in identifier.
         TOFXParser::SetDefaultBankID(QString());
         CheckingTransaction(b, -1);
       },
       {QStringLiteral("<BANKID>122000661")},
       {}},
  };
  return cases;
}

// The parameter is the locale, so both tables run once with each decimal separator.
class OFXWriterEdgeCases : public ::testing::TestWithParam<WriterLocale> {};

// Writes each case's file from a fresh state under the locale, and checks its lines.
void ExpectCases(const std::vector<WriterCase> &cases, WriterLocale locale) {
  for (const WriterCase &c : cases) {
    // The order matters: the reset drops what the case before changed, the fixed settings give a
    // known start, and then the case adds its own. Resetting after the build would undo the very
    // settings under test.
    rtl::ResetAllUnitState();
    FixWriterSettings(locale);
    WriterBook book;
    c.build(book);
    const QStringList lines = Write(book);
    for (const QString &line : c.present)
      EXPECT_TRUE(lines.contains(InLocale(line))) << c.name << ": missing " << InLocale(line).toStdString();
    for (const QString &line : c.absent)
      EXPECT_FALSE(lines.contains(InLocale(line))) << c.name << ": unwanted " << InLocale(line).toStdString();
    // The trace puts the case name on failures inside the function, which does not know it.
    if (c.check) {
      SCOPED_TRACE(c.name);
      c.check(lines);
    }
  }
}

TEST_P(OFXWriterEdgeCases, WritesTheLinesEachCaseCallsFor) { ExpectCases(EdgeCases(), GetParam()); }

// The generated names tell the locale in the test output instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Locales, OFXWriterEdgeCases,
                         ::testing::Values(WriterLocale::English, WriterLocale::German),
                         [](const auto &p) { return std::string(LocaleName(p.param)); });

// The settings and the targets that change a line, each case on its own.
const std::vector<WriterCase> &SettingCases() {
  static const std::vector<WriterCase> cases = {
      {"branch identifier: a number is kept, other text ignored",
       [](WriterBook &b) {
         // The outer blanks go and the leading zeros stay, so the identifier is handled as text
         // even though it must be a number.
         TOFXParser::SetBranchID(QStringLiteral(" 0042 "));
         TOFXParser::SetBranchID(QStringLiteral("main"));
         CheckingTransaction(b, -1);
       },
       {QStringLiteral("<BRANCHID>0042")},
       {}},
      {"an empty default account identifier restores 10000001; dashes leave the account identifier",
       [](WriterBook &b) {
         TOFXParser::SetDefaultAccountID(QStringLiteral("555"));
         // Blanks alone count as empty, so 555 is given up for the built-in identifier.
         TOFXParser::SetDefaultAccountID(QStringLiteral("  "));
         CheckingTransaction(b, -1);
         // A second account in the same book: its own identifier is used without the dashes, while
         // the first account falls back to the default.
         b.Add(b.Account(QStringLiteral("SAVINGS"), QStringLiteral("12-34-5")), At13(2024, 1, 2), -2, {});
       },
       {QStringLiteral("<ACCTID>10000001"), QStringLiteral("<ACCTID>12345"),
        QStringLiteral("<ACCTTYPE>SAVINGS")},
       {}},
      {"forced currency wins over the account's",
       [](WriterBook &b) {
         // The code is given in small letters and written in capitals.
         TOFXParser::SetForceCurrency(true, QStringLiteral("eur"));
         CheckingTransaction(b, -1).Account()->SetCurrency(QStringLiteral("CAD"));
       },
       {QStringLiteral("<CURDEF>EUR")},
       {QStringLiteral("<CURDEF>CAD")}},
      {"the account's bank identifier only when kept as in the source",
       [](WriterBook &b) {
         // With this setting on, the account's own identifier, trimmed, takes the place of the
         // default one.
         TOFXParser::SetKeepAsInSource(true);
         CheckingTransaction(b, -1).Account()->SetBankID(QStringLiteral(" 021000021 "));
       },
       {QStringLiteral("<BANKID>021000021")},
       {QStringLiteral("<BANKID>122000661")}},
      {"description added to the payee, then cut to 32",
       [](WriterBook &b) {
         TOFXParser::SetAddDescriptionToPayee(true);
         // The payee, a blank and the memo make 4 + 1 + 25 = 30 characters, which fits within 32.
         // The memo is still written on its own line as well.
         CheckingTransaction(b, -1).SetMemo(QStringLiteral("Monthly rent for the flat"));
       },
       {QStringLiteral("<NAME>ACME Monthly rent for the flat"),
        QStringLiteral("<MEMO>Monthly rent for the flat")},
       {}},
      {"memo length",
       [](WriterBook &b) {
         // The length applies although the first argument is false: "Monthly rent" keeps its first
         // 7 characters.
         TOFXParser::SetLimitMemo(false, 7);
         CheckingTransaction(b, -1).SetMemo(QStringLiteral("Monthly rent"));
       },
       {QStringLiteral("<MEMO>Monthly")},
       {}},
      {"Sage cuts the memo to 99",
       [](WriterBook &b) {
         ChooseTarget(QStringLiteral("Sage"));
         CheckingTransaction(b, -1).SetMemo(QString(120, u'm'));
       },
       {QStringLiteral("<MEMO>") + QString(99, u'm')},
       {}},
      {"YNAB keeps a long payee",
       [](WriterBook &b) {
         // Forty characters pass uncut here, where the regular target stops at 32.
         ChooseTarget(QStringLiteral("YNAB"));
         CheckingTransaction(b, -1, QString(40, u'p'));
       },
       {QStringLiteral("<NAME>") + QString(40, u'p')},
       {}},
      {"the QFX version YNAB keeps a long payee too",
       [](WriterBook &b) {
         // As with the OFX targets, the list is filled first and the position looked up by name.
         rtl::TStringList versions;
         TOFXParser::FillQFXVersions(versions);
         TOFXParser::SetQFXVersion(versions.IndexOf(QStringLiteral("YNAB")));
         CheckingTransaction(b, -1, QString(40, u'p'));
       },
       {QStringLiteral("<NAME>") + QString(40, u'p')},
       {}},
      {"MS Money 99 dates carry no fraction and no zone",
       [](WriterBook &b) {
         // Regular dates end in ".000[-5]"; this target stops after the seconds.
         ChooseTarget(QStringLiteral("MS Money 99"));
         CheckingTransaction(b, -1);
       },
       {QStringLiteral("<DTPOSTED>20240131130000")},
       {}},
      {"a unique reference is generated even where the transaction has one",
       [](WriterBook &b) {
         TOFXParser::SetGenerateUniqueReference(true);
         // Two transactions show that the number at the end counts up, so generated references
         // stay different within a file.
         CheckingTransaction(b, -1).SetReference(QStringLiteral("BANK-1"));
         CheckingTransaction(b, -1).SetReference(QStringLiteral("BANK-2"));
       },
       {QStringLiteral("<FITID>R202406301200000001"), QStringLiteral("<FITID>R202406301200000002")},
       {QStringLiteral("<FITID>BANK-1")}},
      {"no check number in a card account",
       [](WriterBook &b) {
         // Two effects are checked: the number is dropped, and the type is DEBIT where a checking
         // account would give CHECK.
         b.Add(b.Account(QStringLiteral("CREDITCARD")), At13(2024, 1, 31), -1, QStringLiteral("ACME"))
             .SetCheckNum(QStringLiteral("77"));
       },
       {QStringLiteral("<TRNTYPE>DEBIT")},
       {QStringLiteral("<CHECKNUM>77")}},
      {"Western keeps 7-bit ASCII: a question mark for each other character, blanks for control characters",
       [](WriterBook &b) {
         // The last character of the payee takes two UTF-16 units but must give one question mark,
         // so the replacement has to go by whole characters and not by units.
         CheckingTransaction(b, -1, QString::fromUtf16(u"Caf\u00e9 \U0001F600"))
             .SetMemo(QStringLiteral("a\tb"));
       },
       {QStringLiteral("<NAME>Caf? ?"), QStringLiteral("<MEMO>a b")},
       {}},
  };
  return cases;
}

TEST_P(OFXWriterEdgeCases, WritesTheLinesEachSettingCallsFor) { ExpectCases(SettingCases(), GetParam()); }

TEST(OFXWriter, FillsTheListsOfASettingsScreen) {
  rtl::TStringList list;
  // An entry from before shows that filling replaces the content of a list and does not add to it.
  list.Add(QStringLiteral("left over"));
  TOFXParser::FillOFXVersions(list);
  EXPECT_EQ(list.Items(),
            QStringList({"Regular OFX", "QB Online", "Xero", "Sage", "YNAB", "iBank", "Ariett", "MS Money 99",
                         "GoDaddy Outright", "PeachTree", QString::fromUtf16(u"Dom\u00EDnio Cont\u00E1bil"),
                         "Simply Accounting"}));
  TOFXParser::FillQFXVersions(list);
  EXPECT_EQ(list.Items(),
            QStringList({"Quicken 2018+", "Quicken 2017", "Quicken 2016", "YNAB", "As regular QFX"}));
  TOFXParser::FillOFXEncoding(list);
  EXPECT_EQ(list.Items(), QStringList({"Western", "UTF8", "Polish", "Hebrew", "Japanese"}));
  TOFXParser::FillAccountTypes(list);
  EXPECT_EQ(list.Items(), QStringList({"CHECKING", "SAVINGS", "CREDITCARD", "CREDITLINE", "INVESTMENT"}));
}

TEST(OFXWriter, ChoosesNoTargetBeforeItsListIsFilled) {
  FixWriterSettings(WriterLocale::English);
  TOFXParser::SetOFXVersion(2); // Xero's place in the list, not yet filled
  WriterBook book;
  // Xero would write this check as DEBIT, so a CHECK below shows that the position was ignored.
  CheckingTransaction(book, -1).SetCheckNum(QStringLiteral("12"));
  EXPECT_TRUE(Write(book).contains(QStringLiteral("<TRNTYPE>CHECK")));
}

TEST(OFXWriter, NamesAccountTypesAndInvestmentActions) {
  // The text need not be one of the OFX names: "401k" is taken as an investment account. CASH and
  // an empty text fall back to CHECKING.
  const std::pair<const char *, const char *> types[] = {
      {"Credit Card", "CREDITCARD"}, {"401k", "INVESTMENT"}, {"CREDITLINE", "CREDITLINE"},
      {"Savings", "SAVINGS"},        {"CASH", "CHECKING"},   {"", "CHECKING"}};
  for (const auto &[raw, type] : types)
    EXPECT_EQ(TOFXParser::OFXAccountType(QString::fromLatin1(raw)), QString::fromLatin1(type)) << raw;
  // Blanks and case do not matter, and longer names come down to the base action: " buyx " gives
  // BUY and "SellStock" gives SELL.
  EXPECT_EQ(TOFXParser::GetInvestmentAction(QStringLiteral(" buyx ")), QStringLiteral("BUY"));
  EXPECT_EQ(TOFXParser::GetInvestmentAction(QStringLiteral("SellStock")), QStringLiteral("SELL"));
  EXPECT_EQ(TOFXParser::GetInvestmentAction(QStringLiteral("div")), QStringLiteral("DIV"));
}

TEST(OFXWriter, WritesABuyOrSellOfASecurity) {
  FixWriterSettings(WriterLocale::English);
  WriterBook book;
  TParsedAccount *account = book.Account(QStringLiteral("INVESTMENT"));
  TParsedTransaction &sell = book.Add(account, At13(2024, 3, 1), 1500, QStringLiteral("SELL ACME"));
  // The signs go separate ways in the output: the units keep their minus, -10.0000, while the
  // commission of -4.95 is written as 4.95. Units and unit price have four decimals, money amounts
  // two.
  sell.SetQuantity(-10);
  sell.SetPrice(150);
  sell.SetCommission(-4.95);
  sell.SetSecurityID(QStringLiteral("000123456"));
  sell.SetSecurityType(QStringLiteral("CUSIP"));
  rtl::TStringList lines;
  // Called directly and not through CreateOFX, so the lines hold this one transaction without
  // header or statement around it.
  TOFXParser::AddInvestmentTransaction(lines, sell);
  EXPECT_EQ(lines.Items(), QStringList({"<SELLMF>",
                                        "<INVSELL>",
                                        "<INVTRAN>",
                                        "<FITID>R202403011300001",
                                        "<DTTRADE>20240301130000.000[-5]",
                                        "<DTSETTLE>20240301130000.000[-5]",
                                        "</INVTRAN>",
                                        "<SECID>",
                                        "<UNIQUEID>000123456",
                                        "<UNIQUEIDTYPE>CUSIP",
                                        "</SECID>",
                                        "<UNITS>-10.0000",
                                        "<UNITPRICE>150.0000",
                                        "<COMMISSION>4.95",
                                        "<TOTAL>1500.00",
                                        "<SUBACCTSEC>CASH",
                                        "<SUBACCTFUND>CASH",
                                        "</INVSELL>",
                                        "<SELLTYPE>SELL</SELLTYPE>",
                                        "</SELLMF>"}));
  // No quantity, price or security is set here, and nothing may be written, not even an empty
  // frame.
  TParsedTransaction &nothing = book.Add(account, At13(2024, 3, 2), 10, QStringLiteral("NO ACTION"));
  lines.Clear();
  TOFXParser::AddInvestmentTransaction(lines, nothing);
  EXPECT_EQ(lines.Count(), 0);
}

TEST(OFXWriter, WritesTheSecurityListWithEscapedNames) {
  // The values are, in order, the identifier, its kind and the name; the last one stays empty.
  // Names in this list are escaped, so "&" becomes "&amp;", whereas a payee gets a blank in its
  // place.
  TSecurityList securities;
  *securities.Add(QStringLiteral("CUSIP:1")) = {QStringLiteral("1"), QStringLiteral("CUSIP"),
                                                QStringLiteral("Smith & <Co>"), QString()};
  rtl::TStringList lines;
  TOFXParser::OFXSecurities(lines, securities);
  EXPECT_EQ(lines.Items(),
            QStringList({"<SECLISTMSGSRSV1>", "<SECLIST>", "<MFINFO>", "<SECINFO>", "<SECID>", "<UNIQUEID>1",
                         "<UNIQUEIDTYPE>CUSIP", "</SECID>", "<SECNAME>Smith &amp; &lt;Co&gt;", "</SECINFO>",
                         "<MFTYPE>OTHER", "</MFINFO>", "</SECLIST>", "</SECLISTMSGSRSV1>"}));
}

// One target and encoding with the file expected from them. Several rows may share a golden file,
// which shows that their encodings give the same output.
struct GoldenCase {
  const char *target;
  const char *encoding;
  const char *golden;
};

// Targets in UTF-8; every encoding for the regular target ("Polish" and "Unicode" are written as "UTF8").
constexpr GoldenCase kGoldenCases[] = {
    {"Regular OFX", "UTF8", "regular-utf8.ofx"},
    {"Xero", "UTF8", "xero-utf8.ofx"},
    {"Dom\u00EDnio Cont\u00E1bil", "UTF8", "dominio-utf8.ofx"},
    {"PeachTree", "UTF8", "peachtree-utf8.ofx"},
    {"Regular OFX", "Western", "regular-western.ofx"},
    {"Regular OFX", "Unicode", "regular-utf8.ofx"},
    {"Regular OFX", "Polish", "regular-utf8.ofx"},
    {"Regular OFX", "Hebrew", "regular-hebrew.ofx"},
    {"Regular OFX", "Japanese", "regular-japanese.ofx"},
};

TEST(OFXWriter, WritesTheFixedListAsTheGoldenFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const GoldenCase &c : kGoldenCases) {
    SCOPED_TRACE(std::string(c.target) + " / " + c.encoding);
    // Target and encoding must not carry over from the row before, or the result would depend on
    // the order of the table.
    rtl::ResetAllUnitState();
    FixWriterSettings(WriterLocale::English);
    ChooseTarget(QString::fromUtf8(c.target));
    WriterBook book;
    AddFixedList(book);
    // The same path serves each row, so from the second row on the writer also replaces a file
    // that exists.
    const QString path = dir.filePath(QStringLiteral("out.ofx"));
    ASSERT_TRUE(TOFXParser::CreateOFXFile(path, QString::fromLatin1(c.encoding), 0, book.List, {}, {}, {}));
    ExpectGolden(path, Golden(QString::fromLatin1(c.golden)));
  }
}

// Only the aggregate lines that tell the structure of a file.
QStringList Structure(const QStringList &lines) {
  // The anchors let through a tag that stands alone on its line, opening or closing. Lines with a
  // value after the tag, such as amounts and names, do not match.
  static const QRegularExpression aggregate(
      QStringLiteral("^</?(\\w+MSGSRSV1|\\w*STMTTRNRS|\\w*STMTRS|INVBANKTRAN|STMTTRN)>$"));
  QStringList found;
  for (const QString &line : lines)
    if (aggregate.match(line).hasMatch())
      found << line;
  return found;
}

TEST(OFXWriter, GivesEachKindOfAccountItsOwnMessageSetInTheOrderOFXRequires) {
  FixWriterSettings(WriterLocale::English);
  WriterBook book;
  TParsedAccount *card = book.Account(QStringLiteral("CREDITCARD"), QStringLiteral("4111"));
  TParsedAccount *bank = book.Account(QStringLiteral("CHECKING"), QStringLiteral("1001"));
  TParsedAccount *invest = book.Account(QStringLiteral("INVESTMENT"), QStringLiteral("7001"));
  // The accounts are mixed on purpose: card, bank, investment, card. The file must have bank
  // before card before investment, with both card entries inside one card message set although
  // they stand apart in the list.
  book.Add(card, At13(2024, 1, 1), -1, QStringLiteral("CARD ONE"));
  book.Add(bank, At13(2024, 1, 2), -2, QStringLiteral("BANK"));
  book.Add(invest, At13(2024, 1, 3), 3, QStringLiteral("DIVIDEND"));
  book.Add(card, At13(2024, 1, 4), -4, QStringLiteral("CARD TWO"));
  // The first two matching lines open and close the sign-on message set, which comes before the
  // account data.
  const QStringList afterSignOn = Structure(Write(book)).mid(2);
  EXPECT_EQ(afterSignOn, QStringList({"<BANKMSGSRSV1>",
                                      "<STMTTRNRS>",
                                      "<STMTRS>",
                                      "<STMTTRN>",
                                      "</STMTTRN>",
                                      "</STMTRS>",
                                      "</STMTTRNRS>",
                                      "</BANKMSGSRSV1>",
                                      "<CREDITCARDMSGSRSV1>",
                                      "<CCSTMTTRNRS>",
                                      "<CCSTMTRS>",
                                      "<STMTTRN>",
                                      "</STMTTRN>",
                                      "</CCSTMTRS>",
                                      "</CCSTMTTRNRS>",
                                      "<CCSTMTTRNRS>",
                                      "<CCSTMTRS>",
                                      "<STMTTRN>",
                                      "</STMTTRN>",
                                      "</CCSTMTRS>",
                                      "</CCSTMTTRNRS>",
                                      "</CREDITCARDMSGSRSV1>",
                                      "<INVSTMTMSGSRSV1>",
                                      "<INVSTMTTRNRS>",
                                      "<INVSTMTRS>",
                                      "<INVBANKTRAN>",
                                      "<STMTTRN>",
                                      "</STMTTRN>",
                                      "</INVBANKTRAN>",
                                      "</INVSTMTRS>",
                                      "</INVSTMTTRNRS>",
                                      "</INVSTMTMSGSRSV1>"}));
}

TEST(OFXWriter, WritesOnlyTheSignOnForAListWithNothingToWrite) {
  FixWriterSettings(WriterLocale::English);
  WriterBook book;
  // The list is not empty, but its one amount is 0, so no message set may be opened for the
  // account.
  book.Add(book.Account(QStringLiteral("CHECKING")), At13(2024, 1, 1), 0, QStringLiteral("ZERO"));
  const QStringList lines = Write(book);
  EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("</SIGNONMSGSRSV1>"))),
            QStringList({QStringLiteral("</SIGNONMSGSRSV1>"), QStringLiteral("</OFX>")}));
}

TEST(OFXWriter, ReportsAFileItCannotSave) {
  FixWriterSettings(WriterLocale::English);
  WriterBook book;
  AddFixedList(book);
  // The folder does not exist, and the failure must come back as false.
  EXPECT_FALSE(TOFXParser::CreateOFXFile(QStringLiteral("/nonexistent-folder/out.ofx"),
                                         QStringLiteral("UTF8"), 0, book.List, {}, {}, {}));
}

TEST(OFXWriter, MakesANewFileByTheUmaskAndKeepsAReplacedFilesBits) {
  FixWriterSettings(WriterLocale::English);
  WriterBook book;
  AddFixedList(book);
  QTemporaryDir dir;
  // The helper decides when and where to save; the function passed in writes the same book to
  // whichever path it is given and reports success.
  ExpectSavesHonourTheUmask(dir.path(), QStringLiteral("out.ofx"), [&](const QString &path) {
    return TOFXParser::CreateOFXFile(path, QStringLiteral("UTF8"), 0, book.List, {}, {}, {});
  });
}

// ---------------------------------------------------------------------------------------------------------
// Every corpus file read, written as "Regular OFX" in UTF-8, and read back: by our reader, by libofx and by
// ofxparse.

// What one written transaction should read back as. An empty payee or reference is not compared (a
// generated reference starts with "R").
struct WrittenRecord {
  // Kept as text, so dates and amounts compare exactly as day and cents, without time of day or
  // rounding noise.
  QString date, amount, reference, payee, memo, checkNumber;
};

struct WrittenFile {
  QString source, path;
  std::vector<WrittenRecord> records;
};

// A text as the writer cuts it: markup out, trimmed, cut, "&" as a blank; then as a reader stores it.
QString AsWritten(const QString &s, int length) {
  static const QRegularExpression br(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption);
  QString text = s;
  // The break tags must go before the brackets: otherwise "a<br>b" would lose its brackets first
  // and leave "abrb".
  text.remove(br).remove(u'<').remove(u'>');
  // Trimming comes before cutting, so leading blanks do not use up the length. Replacing "&"
  // changes no lengths, and the last trim takes off a blank that the cut may have left at the end.
  text = CutText(rtl::Trim(text), length).replace(u'&', u' ');
  return rtl::Trim(CleanupText(text));
}

// 0 bank, 1 card, 2 investment: the order of the message sets.
int MessageSetOf(const TParsedTransaction &T) {
  // Kinds other than 2 and 4 count as bank accounts.
  const quint8 kind = T.FinalAccountType();
  return kind == 2 ? 1 : kind == 4 ? 2 : 0;
}

WrittenRecord ExpectedRecord(const TParsedTransaction &P) {
  WrittenRecord r;
  // A transaction without a date is expected under today's date, which works only while the clock
  // gives the same day here as it did during writing.
  r.date = DayText(P.Date() == 0 ? rtl::Today() : P.Date());
  r.amount = CentsText(P.Amount());
  r.reference = P.Reference();
  r.payee = AsWritten(P.MappedPayee(), 32);
  r.memo = AsWritten(P.Memo(), 255);
  // Card accounts carry no check number in the file, so the expected one stays empty for them.
  if (!P.CheckNum().isEmpty() && P.FinalAccountType() != 2)
    r.checkNumber = AsWritten(CutText(P.CheckNum(), 12), 12);
  return r;
}

// The records of a written list, in the order of the file (taken after writing: split lines then carry the
// payee and memo they were written with).
std::vector<WrittenRecord> ExpectedRecords(const TParsedTransactionList &list) {
  std::vector<WrittenRecord> records;
  // One pass for each message set gives the order of the file and keeps the order of the list
  // within a set.
  for (int set = 0; set < 3; ++set)
    for (const auto &T : list) {
      // This comes before the look at the splits, so a parent with amount 0 drops out together
      // with them.
      if (T->Amount() == 0 || MessageSetOf(*T) != set)
        continue;
      if (!T->SplitParent()) {
        records.push_back(ExpectedRecord(*T));
        continue;
      }
      for (const auto &S : T->Splits())
        if (S->Amount() != 0)
          records.push_back(ExpectedRecord(*S));
    }
  return records;
}

std::vector<WrittenFile> WriteCorpusAsOFX(const QString &folder,
                                          const QStringList &sources = CorpusStatementFiles()) {
  std::vector<WrittenFile> files;
  for (const QString &source : sources) {
    // Each source starts from the same state, so what one file teaches the reader cannot affect
    // the next.
    rtl::ResetAllUnitState();
    FixRoundTripSettings();
    TParsedTransactionList list;
    EXPECT_TRUE(ReadStatement(source, list)) << source.toStdString();
    // The name of the new file is the source's file name with ".ofx" added, without its folder.
    // The sources of one call must therefore differ in file name, or a later one would replace an
    // earlier one.
    WrittenFile file{
        source, QDir(folder).filePath(QFileInfo(source).fileName() + QStringLiteral(".ofx")), {}};
    EXPECT_TRUE(TOFXParser::CreateOFXFile(file.path, QStringLiteral("UTF8"), 0, list, {}, {}, {}));
    file.records = ExpectedRecords(list);
    files.push_back(file);
    list.Clear();
  }
  return files;
}

TEST(OFXWriter, EveryCorpusFileReadsBackAsWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<WrittenFile> files = WriteCorpusAsOFX(dir.path());
  // Without these lower bounds, a corpus that is missing or yields nothing would pass, as the
  // loops below would have little or nothing to compare.
  ASSERT_GE(files.size(), 40u);
  size_t written = 0;
  for (const WrittenFile &file : files)
    written += file.records.size();
  EXPECT_GE(written, 300u);
  for (const WrittenFile &file : files) {
    SCOPED_TRACE(file.source.toStdString());
    TParsedTransactionList back;
    ASSERT_TRUE(ReadStatement(file.path, back));
    // Asserted and not merely expected, because the loop uses the position to pair records with
    // transactions.
    ASSERT_EQ(back.Count(), int(file.records.size()));
    for (int i = 0; i < back.Count(); ++i) {
      const WrittenRecord &want = file.records[size_t(i)];
      const TParsedTransaction &got = *back[i];
      SCOPED_TRACE("transaction " + std::to_string(i));
      EXPECT_EQ(DayText(got.Date()), want.date);
      EXPECT_EQ(CentsText(got.Amount()), want.amount);
      if (want.reference.isEmpty()) {
        EXPECT_TRUE(got.Reference().startsWith(u'R')) << got.Reference().toStdString();
      } else {
        EXPECT_EQ(got.Reference(), want.reference);
      }
      if (!want.payee.isEmpty()) {
        EXPECT_EQ(got.Payee(), want.payee);
      }
      // Memo and check number are compared even when empty, so a value that turns up from nowhere
      // fails too.
      EXPECT_EQ(got.Memo(), want.memo);
      EXPECT_EQ(got.CheckNum(), want.checkNumber);
    }
    back.Clear();
  }
}

QProcessEnvironment UtcEnvironment() {
  // Starts from the environment of the test, so the program still finds its paths. The fixed zone
  // keeps printed dates from moving to another day on a machine with a different zone.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
  return env;
}

// Runs a program with TZ=UTC once per argument list, a few at a time; each run's standard output and error
// together, or nothing for a run that did not finish.
std::vector<std::optional<QString>> RunEach(const QString &program,
                                            const std::vector<QStringList> &argLists) {
  constexpr size_t kAtOnce = 8;
  // One empty place for each run, so results line up with the argument lists and a run that fails
  // leaves its place empty.
  std::vector<std::optional<QString>> outputs(argLists.size());
  // A whole group is started before any of it is waited for, and the next group starts when the
  // last one is done: 20 lists run as 8, 8 and 4.
  for (size_t first = 0; first < argLists.size(); first += kAtOnce) {
    std::vector<std::unique_ptr<QProcess>> running;
    for (size_t i = first; i < std::min(argLists.size(), first + kAtOnce); ++i) {
      // Held by pointer because a QProcess can be neither copied nor moved, which a vector that
      // grows would need.
      running.push_back(std::make_unique<QProcess>());
      running.back()->setProcessEnvironment(UtcEnvironment());
      // With both channels merged, error messages end up in the text that the callers check.
      running.back()->setProcessChannelMode(QProcess::MergedChannels);
      running.back()->start(program, argLists[i]);
    }
    // Each wait lasts up to 60 seconds. The exit code is not looked at, so a program that ends
    // with an error still counts as finished and has to be judged by its output.
    for (size_t i = 0; i < running.size(); ++i)
      if (running[i]->waitForFinished(60000))
        outputs[first + i] = QString::fromUtf8(running[i]->readAll());
  }
  return outputs;
}

std::optional<QString> RunProgram(const QString &program, const QStringList &args) {
  return RunEach(program, {args}).front();
}

// "Date posted: Fri Sep  5 10:59:00 2008 UTC" gives 2008-09-05.
QString OfxDumpDay(const QString &line) {
  // Takes what follows the first colon, so the colons of the time survive, and folds the double
  // blank before a one-digit day into one.
  const QString text = line.section(u':', 1).simplified();
  const QDateTime at =
      QDateTime::fromString(text.section(u' ', 0, 4), QStringLiteral("ddd MMM d HH:mm:ss yyyy"));
  // A date that cannot be read comes back as its text, so the comparison fails and shows what the
  // program printed.
  return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

// The outside readers take the files written from each corpus folder in a test of its own.
class OFXWriterCorpusFolder : public ::testing::TestWithParam<const char *> {
protected:
  // The parameter names one corpus folder, so a failure points to the folder and the folders can
  // run as separate tests.
  QStringList Sources() const { return CorpusStatementFiles({GetParam()}); }
};

TEST_P(OFXWriterCorpusFolder, WrittenFilesReadTheSameInLibofx) {
  const QString ofxdump = QStandardPaths::findExecutable(QStringLiteral("ofxdump"));
  // The program is optional: where it is not on the path, the test is skipped and does not fail.
  if (ofxdump.isEmpty())
    GTEST_SKIP() << "ofxdump is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<WrittenFile> files = WriteCorpusAsOFX(dir.path(), Sources());
  std::vector<QStringList> argLists;
  for (const WrittenFile &file : files)
    argLists.push_back({file.path});
  // One run for each file, so that output and errors can be traced to their source.
  const std::vector<std::optional<QString>> outputs = RunEach(ofxdump, argLists);
  for (size_t f = 0; f < files.size(); ++f) {
    const WrittenFile &file = files[f];
    SCOPED_TRACE(file.source.toStdString());
    const std::optional<QString> &output = outputs[f];
    ASSERT_TRUE(output.has_value());
    QStringList dates, amounts;
    // The dump is read by the labels of its lines. An error message fails the test even where the
    // values still agree.
    for (const QString &line : output->split(u'\n')) {
      EXPECT_FALSE(line.contains(QStringLiteral("LibOFX ERROR"))) << line.toStdString();
      const QString trimmed = line.trimmed();
      if (trimmed.startsWith(QStringLiteral("Date posted:")))
        dates << OfxDumpDay(trimmed);
      else if (trimmed.startsWith(QStringLiteral("Total money amount:")))
        amounts << trimmed.section(u':', 1).trimmed();
    }
    QStringList wantDates, wantAmounts;
    for (const WrittenRecord &r : file.records)
      wantDates << r.date, wantAmounts << r.amount;
    // Dates and amounts are compared as two lists in file order, so a lost or added transaction
    // shows as well as a changed one.
    EXPECT_EQ(dates, wantDates);
    EXPECT_EQ(amounts, wantAmounts);
  }
}

TEST_P(OFXWriterCorpusFolder, WrittenFilesReadTheSameInOfxparse) {
  const QString python = QStringLiteral("/usr/bin/python3");
  // A successful import prints nothing. A missing module leaves a message in the merged output,
  // and a run that did not finish gives no text; both differ from the empty string and lead to the
  // skip.
  if (!QFileInfo::exists(python) ||
      RunProgram(python, {QStringLiteral("-c"), QStringLiteral("import ofxparse")}) != QString())
    GTEST_SKIP() << "Debian's python3 with ofxparse is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<WrittenFile> files = WriteCorpusAsOFX(dir.path(), Sources());
  // One run reads all the files. With "-c" the first entry of sys.argv is "-c" itself, so the
  // paths begin at the second.
  QStringList args{QStringLiteral("-c"), QStringLiteral(R"(
import sys, ofxparse
for path in sys.argv[1:]:
    with open(path, 'rb') as f:
        ofx = ofxparse.OfxParser.parse(f)
    for account in ofx.accounts:
        for t in account.statement.transactions:
            print(path, t.date.strftime('%Y-%m-%d'), '%.2f' % t.amount, sep='\t')
)")};
  // Built in the form the script prints: path, day and amount with two decimals, separated by
  // tabs. The path tells which file a differing line belongs to.
  QStringList want;
  for (const WrittenFile &file : files) {
    args << file.path;
    for (const WrittenRecord &r : file.records)
      want << QStringList{file.path, r.date, r.amount}.join(u'\t');
  }
  const std::optional<QString> output = RunProgram(python, args);
  ASSERT_TRUE(output.has_value());
  ExpectSameLines(output->split(u'\n', Qt::SkipEmptyParts), want);
}

// The folder names double as test names, so they must consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Corpus, OFXWriterCorpusFolder, ::testing::Values("ofx", "qif"),
                         [](const auto &p) { return std::string(p.param); });

} // namespace

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "model/utils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnitState.h"
#include "readers/OFXParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WriterFixtures.h"

namespace {

QString Golden(const QString &name) {
  return QStringLiteral(FERNWISE_FIXTURES "/readers/ofx-writer/") + name;
}

// Chooses a target by its name, as a settings screen does after filling its list.
void ChooseTarget(const QString &name) {
  rtl::TStringList targets;
  TOFXParser::FillOFXVersions(targets);
  ASSERT_GE(targets.IndexOf(name), 0) << name.toStdString();
  TOFXParser::SetOFXVersion(targets.IndexOf(name));
}

QStringList Write(const WriterBook &book) {
  rtl::TStringList lines;
  TOFXParser::CreateOFX(0, book.List, lines, QString(), QString(), QString());
  return lines.Items();
}

// "{.}" stands for the locale's decimal separator.
QString InLocale(QString line) {
  return line.replace(QStringLiteral("{.}"), rtl::FormatSettings().DecimalSeparator);
}

struct WriterCase {
  const char *name;
  std::function<void(WriterBook &)> build; // settings and transactions
  QStringList present;                     // lines the file holds
  QStringList absent;                      // lines it must not hold
  std::function<void(const QStringList &)> check = nullptr;
};

QStringList LinesStartingWith(const QStringList &lines, const QString &start) {
  QStringList found;
  for (const QString &line : lines)
    if (line.startsWith(start))
      found << line;
  return found;
}

TParsedTransaction &CheckingTransaction(WriterBook &book, double amount,
                                        const QString &payee = QStringLiteral("ACME")) {
  return book.Add(book.Account(QStringLiteral("CHECKING")), At13(2024, 1, 31), amount, payee);
}

const std::vector<WriterCase> &EdgeCases() {
  static const std::vector<WriterCase> cases = {
      {"check in a checking account",
       [](WriterBook &b) { CheckingTransaction(b, -12.50).SetCheckNum(QStringLiteral("1042")); },
       {QStringLiteral("<TRNTYPE>CHECK"), QStringLiteral("<TRNAMT>-12{.}50"),
        QStringLiteral("<CHECKNUM>1042")},
       {}},
      {"a check for Xero is a debit",
       [](WriterBook &b) {
         ChooseTarget(QStringLiteral("Xero"));
         CheckingTransaction(b, -12.50).SetCheckNum(QStringLiteral("1042"));
       },
       {QStringLiteral("<TRNTYPE>DEBIT"), QStringLiteral("<CHECKNUM>1042")},
       {QStringLiteral("<TRNTYPE>CHECK")}},
      {"a text check number with non-numeric checks off is no check",
       [](WriterBook &b) {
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
         TOFXParser::SetDeterministicReference(true);
         CheckingTransaction(b, -1);
         CheckingTransaction(b, -1);
       },
       {},
       {},
       [](const QStringList &lines) {
         const QString id =
             QStringLiteral("<FITID>R") + StringHash(InLocale("20240131130000.000[-5]-1{.}00ACME"));
         EXPECT_EQ(LinesStartingWith(lines, QStringLiteral("<FITID>")), QStringList({id, id}));
       }},
      {"amount 0 is not written; a split parent is written as its splits",
       [](WriterBook &b) {
         CheckingTransaction(b, 0, QStringLiteral("ZERO"));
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
         CheckingTransaction(b, -1).SetReference2(QStringLiteral("   "));
       },
       {QStringLiteral("<NAME>ACME</NAME>"), QStringLiteral("<CODE>0</CODE>")},
       {QStringLiteral("<REFNUM></REFNUM>"), QStringLiteral("<MEMO></MEMO>")}},
      {"a bank identifier that is no number keeps the previous one",
       [](WriterBook &b) {
         TOFXParser::SetDefaultBankID(QStringLiteral("021000021"));
         TOFXParser::SetDefaultBankID(QStringLiteral("abc"));
         CheckingTransaction(b, -1);
       },
       {QStringLiteral("<BANKID>021000021")},
       {}},
      {"an empty bank identifier restores the default",
       [](WriterBook &b) {
         TOFXParser::SetDefaultBankID(QStringLiteral("021000021"));
         TOFXParser::SetDefaultBankID(QString());
         CheckingTransaction(b, -1);
       },
       {QStringLiteral("<BANKID>122000661")},
       {}},
  };
  return cases;
}

class OFXWriterEdgeCases : public ::testing::TestWithParam<WriterLocale> {};

TEST_P(OFXWriterEdgeCases, WritesTheLinesEachCaseCallsFor) {
  for (const WriterCase &c : EdgeCases()) {
    rtl::ResetAllUnitState();
    FixWriterSettings(GetParam());
    WriterBook book;
    c.build(book);
    const QStringList lines = Write(book);
    for (const QString &line : c.present)
      EXPECT_TRUE(lines.contains(InLocale(line))) << c.name << ": missing " << InLocale(line).toStdString();
    for (const QString &line : c.absent)
      EXPECT_FALSE(lines.contains(InLocale(line))) << c.name << ": unwanted " << InLocale(line).toStdString();
    if (c.check) {
      SCOPED_TRACE(c.name);
      c.check(lines);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, OFXWriterEdgeCases,
                         ::testing::Values(WriterLocale::English, WriterLocale::German),
                         [](const auto &p) { return std::string(LocaleName(p.param)); });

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
    rtl::ResetAllUnitState();
    FixWriterSettings(WriterLocale::English);
    ChooseTarget(QString::fromUtf8(c.target));
    WriterBook book;
    AddFixedList(book);
    const QString path = dir.filePath(QStringLiteral("out.ofx"));
    ASSERT_TRUE(TOFXParser::CreateOFXFile(path, QString::fromLatin1(c.encoding), 0, book.List, {}, {}, {}));
    ExpectGolden(path, Golden(QString::fromLatin1(c.golden)));
  }
}

} // namespace

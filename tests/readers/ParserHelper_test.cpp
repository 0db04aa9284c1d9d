// Dispatch of statement lines to the OFX or QIF reader by the file name's last extension.
#include <gtest/gtest.h>

#include "model/ParsedTransaction.h"
#include "platform/rtl/FormatSettings.h"
#include "readers/ParserHelper.h"

namespace {

// A complete statement with a single transaction, spread over two list entries: the name and the
// closing tags stand apart from the date and the amount, so a reader has to carry its state across
// lines.
const QStringList OFXLines = {QStringLiteral("OFXHEADER:100"),
                              QStringLiteral("<OFX><STMTRS><STMTTRN><DTPOSTED>20240105<TRNAMT>-5.00"),
                              QStringLiteral("<NAME>Shop</STMTTRN></STMTRS></OFX>")};

class ParserHelperTest : public ::testing::Test {
protected:
  // The format settings are shared by the whole process, so each test starts from the invariant
  // ones whatever an earlier test left behind.
  void SetUp() override { rtl::FormatSettings() = rtl::TFormatSettings::Invariant(); }

  int Dispatch(const QString &filename, const QStringList &lines,
               const QString &dateFormat = QStringLiteral("m/d/y"), const QString &currency = QString()) {
    return TParserHelper::GetImportTransactions(
        filename, lines, list,
        [this](int, int) {
          ++calls;
          return true;
        },
        dateFormat, currency);
  }

  TParsedTransactionList list;
  int calls = 0;
};

TEST_F(ParserHelperTest, SendsOFXFamilyNamesToTheOFXReaderInAnyLetterCase) {
  for (const char *name :
       {"statement.qbo", "STATEMENT.QBO", "dir.x/statement.Qbo", "a.ofx", "a.QFX", "a.ofc", "a.aso"}) {
    SCOPED_TRACE(name);
    // The list is a fixture member that outlives the loop round; clearing it ties the count of 1
    // to the current name.
    list.Clear();
    EXPECT_EQ(Dispatch(QString::fromLatin1(name), OFXLines), 1);
    EXPECT_EQ(list.Count(), 1);
  }
}

TEST_F(ParserHelperTest, SendsQIFNamesToTheQIFReaderWithDateFormatAndCurrency) {
  const QStringList qif = {QStringLiteral("!Type:Bank"), QStringLiteral("D03/04/2024"),
                           QStringLiteral("T-5.00"), QStringLiteral("PShop"), QStringLiteral("^")};
  for (const char *name : {"export.qmtf", "EXPORT.QIF"}) {
    SCOPED_TRACE(name);
    list.Clear();
    ASSERT_EQ(Dispatch(QString::fromLatin1(name), qif, QStringLiteral("d/m/y"), QStringLiteral("EUR")), 1);
    // 03/04 is valid in either order: d/m/y gives 3 April, while the helper's default m/d/y would
    // give 4 March, so this shows that the format arrived.
    EXPECT_EQ(rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), list[0]->Date()),
              QStringLiteral("2024-04-03"));
    EXPECT_EQ(list[0]->Currency(), QStringLiteral("EUR"));
  }
}

TEST_F(ParserHelperTest, OtherNamesReadNothingAndLeaveListAndCallbackAlone) {
  // The lines are the same readable OFX as above, so a result of 0 can come only from the name. In
  // archive.ofx.bak the last extension is bak, and in dir.ofx/file the dot belongs to the folder.
  for (const char *name :
       {"data.csv", "data.pdf", "noextension", "archive.ofx.bak", "dir.ofx/file", "a.fx", "a."}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Dispatch(QString::fromLatin1(name), OFXLines), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(calls, 0);
  }
}

TEST_F(ParserHelperTest, DateFormatAndCurrencyDoNotReachTheOFXReader) {
  ASSERT_EQ(Dispatch(QStringLiteral("a.ofx"), OFXLines, QStringLiteral("d/m/y"), QStringLiteral("EUR")), 1);
  EXPECT_EQ(list[0]->Currency(), QString());
  // 20240105 stays 5 January although d/m/y was passed.
  EXPECT_EQ(rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), list[0]->Date()), QStringLiteral("2024-01-05"));
}

TEST_F(ParserHelperTest, ExtensionIsTheLastOneUpperCased) {
  const struct {
    const char *name, *ext;
  } cases[] = {{"a.qbo", "QBO"}, {"a.b.Qmtf", "QMTF"}, {"a", ""}, {"dir.ofx/file", ""}, {"a.", ""}};
  for (const auto &c : cases)
    EXPECT_EQ(TParserHelper::FileExtension(QString::fromLatin1(c.name)), QString::fromLatin1(c.ext))
        << c.name;
}

} // namespace

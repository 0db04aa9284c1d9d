// The header walk of pdfwalk --headers: accepted headers with their titles' places, rejections with why.
#include <gtest/gtest.h>

#include "pdf/PDFExtractorFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"
#include "tools/HeaderWalk.h"

namespace {

QString Walk(const char *fixture) {
  TPDFExtractorFixture extractor;
  TPageList pages;
  extractor.Process(QStringLiteral(FERNWISE_FIXTURES "/pdf/") + QString::fromUtf8(fixture), pages);
  QString out;
  QTextStream s(&out);
  THeaderWalk::Print(pages, s);
  return out;
}

} // namespace

TEST(HeaderWalk, PrintsAcceptedHeadersAndWhyOthersWereTurnedDown) {
  FixStatementReadingSettings();
  const QString out = Walk("headers.pagefix");
  EXPECT_TRUE(out.startsWith(u"bank 0\n")) << out.toStdString();
  // Page 1's block is followed by a date, so it starts no header; page 2's titles do.
  EXPECT_FALSE(out.contains(u"page 1 ")) << out.toStdString();
  EXPECT_TRUE(out.contains(u"page 2 text 0 \"Date\": header\n"
                           "  \"Date\" left 0 width 40\n"
                           "  \"DESCRIPTION\" left 100 width 110\n"
                           "  \"Withdrawals\" left 300 width 110\n"
                           "  \"Deposits\" left 450 width 80\n"
                           "  \"Balance\" left 560 width 70\n"))
      << out.toStdString();
  EXPECT_TRUE(out.contains(u"page 5 text 0 \"Date\": rejected: false header detection, section name\n"));
  EXPECT_TRUE(out.contains(u"page 6 text 0 \"Date\": rejected: false header detection, continued\n"));
  EXPECT_TRUE(out.contains(u"page 8 text 0 \"Particulars\": rejected: header incomplete (map 15): "
                           "Particulars | Debits | Credits | Balance\n"))
      << out.toStdString();
}

TEST(HeaderWalk, KeepsTheBankAFixtureForces) {
  FixStatementReadingSettings();
  const QString out = Walk("header-bank8.pagefix");
  EXPECT_TRUE(out.startsWith(u"bank 8\n")) << out.toStdString();
  EXPECT_FALSE(out.contains(u"\"Reference\" left")) << out.toStdString(); // the header ends at Deposits
}

// The table walk of pdfwalk --tables: the page walk over multi-page fixtures, each with the tables it must
// print (tests/fixtures/pdf/walk/NAME.tables, worked out by hand from the fixture).
#include <gtest/gtest.h>

#include <QFile>

#include "model/DateHelper.h"
#include "pdf/PDFExtractorFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"
#include "tools/TableWalk.h"

namespace {

const QString Folder = QStringLiteral(FERNWISE_FIXTURES "/pdf/walk/");

QString Walk(const QString &name) {
  TPDFExtractorFixture extractor;
  TPageList pages;
  extractor.Process(Folder + name + QStringLiteral(".pagefix"), pages);
  QString out;
  QTextStream s(&out);
  TTableWalk::Print(pages, s);
  return out;
}

QString Expected(const QString &name) {
  QFile f(Folder + name + QStringLiteral(".tables"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(missing)");
}

} // namespace

TEST(TableWalk, PrintsTheTablesOfEachFixture) {
  const char *fixtures[] = {
      "register-2p",             // a register over two pages, its header repeated
      "register-2p-web",         // the same printed from a browser: the old header is kept
      "barclays-register-2p",    // the same for a bank that keeps it
      "sections",                // deposits, checks, withdrawals
      "sections-after-register", // the same sections after a register: skipped
      "card-new-year",           // a card statement whose period crosses New Year
      "no-header",               // rows without a header, checks three and two to a line
      "period-from-to",          // the period forms, the year rule, the date-label year
      "period-dates",
      "period-future",
      "year-rule",
      "year-label",
      "bank-lower-half", // bank detection: the upper half of page 1, the tenth date, the last pages
      "bank-tenth-date",
      "bank-last-pages",
      "check-year",      // mended: a check number is no year
      "capitalone-card", // mended: bank 5 keeps the statement type it found
  };
  for (const char *fixture : fixtures) {
    FixStatementReadingSettings();
    TDateHelper::SetCurrentYear(2024);
    TDateHelper::SetDefaultYear(2024);
    const QString name = QString::fromUtf8(fixture);
    EXPECT_EQ(Walk(name).toStdString(), Expected(name).toStdString()) << fixture;
  }
}

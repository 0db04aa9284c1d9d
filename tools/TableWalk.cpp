// The table walk of pdfwalk --tables.
#include "tools/TableWalk.h"

#include <QStringList>

#include "model/DateHelper.h"
#include "platform/rtl/Dates.h"

namespace {

// Pads each part with zeros, so 5 March 2024 prints as 2024-03-05 and the days sort as text.
QString Day(rtl::TDateTime d) {
  int y = 0, m = 0, day = 0;
  rtl::DecodeDate(d, y, m, day);
  return QStringLiteral("%1-%2-%3")
      .arg(y, 4, 10, QLatin1Char('0'))
      .arg(m, 2, 10, QLatin1Char('0'))
      .arg(day, 2, 10, QLatin1Char('0'));
}

// Flags that are on keep the order of the list, so a reversed debit table gives "debits reversed";
// "-" stands for none.
QString Flags(const TCompleteTable &t) {
  QStringList flags;
  const std::pair<bool, const char *> all[] = {
      {t.debits, "debits"}, {t.credits, "credits"},          {t.checks, "checks"},
      {t.skip, "skip"},     {t.alltransactions, "register"}, {t.reversed, "reversed"}};
  for (const auto &[on, name] : all)
    if (on)
      flags << QString::fromLatin1(name);
  return flags.isEmpty() ? QStringLiteral("-") : flags.join(u' ');
}

QString Texts(const TLine &line) {
  QStringList texts;
  for (const TTextElement *e : line.Texts)
    texts << u'"' + e->Value() + u'"';
  return texts.join(QStringLiteral(" | "));
}

} // namespace

void TTableWalk::Print(const TPageList &pages, QTextStream &out) {
  // The parser owns the tables, so they are printed before it goes out of scope.
  TPDFStatementParser parser;
  parser.WalkPages(pages);
  PrintTables(parser, out);
}

void TTableWalk::PrintTables(const TPDFStatementParser &parser, QTextStream &out) {
  // These three values come from outside the parser passed in, so they show the state at the time
  // of the call, not one stored with the tables.
  out << "bank " << BankOption() << " type " << StatementType() << " year " << TDateHelper::DefaultYear()
      << '\n';
  int number = 0, withRows = 0, rows = 0;
  for (const std::unique_ptr<TCompleteTable> &owned : parser.CompleteTables) {
    const TCompleteTable &t = *owned;
    out << "table " << ++number << " \"" << t.HeaderText << "\" " << Flags(t) << '\n';
    // One known date is enough to print the period, and the other is then printed from its unset
    // value.
    if (t.fromdate > 0 || t.todate > 0)
      out << "  period " << Day(t.fromdate) << ' ' << Day(t.todate) << '\n';
    if (!t.Header.Texts.IsEmpty())
      out << "  header" << (t.IsHeaderArtificial ? " (made up) " : " ") << Texts(t.Header) << '\n';
    for (const TLine *line : t.Lines)
      out << "  row " << Texts(*line) << '\n';
    rows += t.Lines.Count();
    // Counts tables, not rows: tables with 3, 0 and 2 rows end as "tables 3, with rows 2, rows 5".
    withRows += t.Lines.IsEmpty() ? 0 : 1;
  }
  out << "tables " << number << ", with rows " << withRows << ", rows " << rows << '\n';
}

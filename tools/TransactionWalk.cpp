// The transaction walk of pdfwalk --tx.
#include "tools/TransactionWalk.h"

#include <QStringList>
#include <utility>

#include "model/ParsedTransaction.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"

namespace {

// The named columns of a table as "name=position", in the order the rows are read; "2." and "3." name the
// columns of the second and third transaction of a line.
QString Columns(const TTableColumns &c) {
  QStringList named;
  const auto add = [&named](const QString &name, int position) {
    // Position 0 is a real column, so only negative positions count as not found and are left out.
    if (position >= 0)
      named << name + u'=' + QString::number(position);
  };
  const std::pair<const char *, int> first[] = {
      {"date", c.date},       {"postdate", c.postdate},   {"credit", c.credit},           {"debit", c.debit},
      {"amount", c.amount},   {"check", c.check},         {"description", c.description}, {"type", c.type},
      {"balance", c.balance}, {"reference", c.reference}, {"currency", c.currency}};
  for (const auto &[name, position] : first)
    add(QLatin1String(name), position);
  // The groups are held by pointer to avoid copying them; a second date at position 4 prints as
  // "2.date=4".
  for (const auto &[group, g] : {std::pair{"2.", &c.second}, std::pair{"3.", &c.third}}) {
    const std::pair<const char *, int> columns[] = {
        {"date", g->date},           {"check", g->check},
        {"reference", g->reference}, {"description", g->description},
        {"type", g->type},           {"amount", g->amount},
        {"balance", g->balance}};
    for (const auto &[name, position] : columns)
      add(QLatin1String(group) + QLatin1String(name), position);
  }
  return named.join(u' ');
}

// The skip flag is not listed here because Print deals with skipped tables before it asks for the
// flags.
QString Flags(const TCompleteTable &t) {
  QStringList f;
  for (const auto &[name, on] :
       {std::pair{"reversed", t.reversed}, std::pair{"debits", t.debits}, std::pair{"credits", t.credits},
        std::pair{"checks", t.checks}, std::pair{"alltransactions", t.alltransactions}})
    if (on)
      f << QLatin1String(name);
  return f.isEmpty() ? QStringLiteral("-") : f.join(u',');
}

// date, amount, memo, check number, reference: tab-separated.
QString Line(const TParsedTransaction &t) {
  // A transaction without a date gives an empty first field, so the other fields keep their
  // places.
  const QString date = t.Date() > 0 ? rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), t.Date()) : QString();
  // The invariant settings keep the amount independent of the user's locale: 1234.5 prints as
  // 1234.50.
  return QStringList{date,
                     rtl::FormatFloat(QStringLiteral("0.00"), t.Amount(), rtl::TFormatSettings::Invariant()),
                     t.RawMemo(), t.CheckNum(), t.Reference2()}
      .join(u'\t');
}

} // namespace

void TTransactionWalk::Print(const TPageList &pages, QTextStream &out) {
  TPDFStatementParser parser;
  TParsedTransactionList transactions;
  // Fills both the transaction list and the parser's tables, which the loop below reads, so it
  // must come first.
  parser.Run(pages, transactions);
  out << "bank " << BankOption() << " type " << StatementType() << '\n';
  int n = 0;
  for (const std::unique_ptr<TCompleteTable> &table : parser.CompleteTables) {
    // Counted before the skip test, so a skipped table still uses up its number and later tables
    // keep their place in creation order.
    ++n;
    out << "table " << n << " \"" << table->HeaderText << "\" ";
    if (table->skip) {
      out << "skipped\n";
      continue;
    }
    // The columns are worked out here from the table as the run left it.
    out << Flags(*table) << " columns " << Columns(FindTableColumns(*table)) << '\n';
    // A table without an account prints its heading line only.
    if (table->Account)
      for (const TParsedTransaction *t : table->Account->Transactions())
        out << "  " << Line(*t) << '\n';
  }
  // The total is the size of the list filled by the run, not a count of the lines printed above.
  out << "# " << transactions.Count() << " transactions\n";
}

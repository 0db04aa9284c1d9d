// How the lines of a ".txt" file split into fields: at their delimiter, or at the columns they align with
// blanks, read as a fixed-width file is read: the character positions that the file's rows leave blank (its
// gutters) part its columns, and every line of the table is cut there, so that an empty cell stays an empty
// field of its own column.
#include <algorithm>
#include <optional>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "platform/rtl/FormatSettings.h"
#include "readers/StatementLoader.h"

namespace {

// Every occurrence of pattern whose preceding character is neither a blank nor a TAB gets its first
// character (a blank) replaced by a TAB.
void TabBefore(QString &line, QStringView pattern) {
  qsizetype from = 0;
  for (qsizetype at = line.indexOf(pattern, from); at >= 0; at = line.indexOf(pattern, from)) {
    if (at > 0 && line[at - 1] != u' ' && line[at - 1] != u'\t') {
      line[at] = u'\t';
      from = at + 2;
    } else {
      from = at + 1;
    }
  }
}

// The fields read, each whole, as a date in one column and as an amount in another.
bool HasDateAndAmount(const QStringList &fields) {
  qsizetype amounts = 0;
  qsizetype amountAt = -1;
  for (qsizetype k = 0; k < fields.size(); ++k)
    if (TAmountHelper::isThisAmount(fields[k])) {
      ++amounts;
      amountAt = k;
    }
  if (amounts == 0)
    return false;
  for (qsizetype k = 0; k < fields.size(); ++k)
    if ((amounts > 1 || k != amountAt) && !fields[k].isEmpty() && TDateHelper::IsWholeDate(fields[k]))
      return true;
  return false;
}

constexpr qsizetype kTabStop = 8;
constexpr int kDateWords = 3;           // "May 3, 2023", "3 May 2023"
constexpr qsizetype kMaxDateChars = 30; // longer word groups are no date
// Of every this many rows, one may run into a gutter (a text longer than its column) without closing it.
constexpr qsizetype kRowsPerIntruder = 10;

struct TSpan {
  qsizetype from = 0; // first character
  qsizetype to = 0;   // one past the last
  qsizetype Overlap(const TSpan &o) const {
    return std::max<qsizetype>(0, std::min(to, o.to) - std::max(from, o.from));
  }
  qsizetype Distance(const TSpan &o) const {
    return o.from >= to ? o.from - to : from >= o.to ? from - o.to : 0;
  }
};

QString ExpandTabs(const QString &line) {
  if (!line.contains(u'\t'))
    return line;
  QString expanded;
  for (const QChar c : line) {
    if (c == u'\t')
      expanded.append(QString(kTabStop - expanded.size() % kTabStop, u' '));
    else
      expanded.append(c);
  }
  return expanded;
}

// The runs of non-blanks of a line.
QList<TSpan> Words(const QString &line) {
  QList<TSpan> words;
  for (qsizetype i = 0; i < line.size();) {
    if (line[i] == u' ') {
      ++i;
      continue;
    }
    TSpan w{i, i};
    while (w.to < line.size() && line[w.to] != u' ')
      ++w.to;
    words.append(w);
    i = w.to;
  }
  return words;
}

QString Text(const QString &line, const TSpan &s) { return line.mid(s.from, s.to - s.from); }

bool HasDigit(QStringView s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

// A row of the table: a date of one to three words, each after the one before by a single blank, and an
// amount in a word of its own.
struct TRow {
  qsizetype line = 0;
  TSpan date;
  QList<TSpan> whole; // the date and the quoted fields: their blanks are no gutter
};

bool Within(const QList<TSpan> &spans, qsizetype p) {
  return std::any_of(spans.cbegin(), spans.cend(), [p](const TSpan &s) { return p >= s.from && p < s.to; });
}

// The fields of a line quoted as a delimited file quotes them: from a quote at its start or after a comma,
// semicolon or bar to the next quote.
QList<TSpan> QuotedFields(const QString &line) {
  QList<TSpan> quoted;
  QChar previous; // the last character that is not a blank
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == u'"' && (previous.isNull() || previous == u',' || previous == u';' || previous == u'|')) {
      const qsizetype close = line.indexOf(u'"', i + 1);
      if (close < 0)
        break;
      quoted.append({i, close + 1});
      i = close;
    }
    if (line[i] != u' ')
      previous = line[i];
  }
  return quoted;
}

std::optional<TRow> FindRow(const QString &line, qsizetype index) {
  const QList<TSpan> words = Words(line);
  std::optional<TSpan> date;
  // The longest date at the first word that starts one: "13 May 2023", not "13 May".
  for (qsizetype k = 0; k < words.size() && !date; ++k) {
    int joined = 1; // words after words[k], each one blank after the one before
    while (joined < kDateWords && k + joined < words.size() &&
           words[k + joined].from == words[k + joined - 1].to + 1)
      ++joined;
    for (int n = joined; n >= 1 && !date; --n) {
      const TSpan group{words[k].from, words[k + n - 1].to};
      const QString text = Text(line, group);
      if (text.size() <= kMaxDateChars && HasDigit(text) && TDateHelper::IsWholeDate(text))
        date = group;
    }
  }
  if (!date)
    return std::nullopt;
  for (const TSpan &w : words)
    if (w.Overlap(*date) == 0 && TAmountHelper::isThisAmount(Text(line, w)))
      return TRow{index, *date, QList<TSpan>{*date} + QuotedFields(line)};
  return std::nullopt;
}

// The rows whose dates stand where most rows have theirs: a date printed elsewhere (a title's period, a
// closing line) makes no row of the table.
QList<TRow> TableRows(const QStringList &lines) {
  QList<TRow> found;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (const auto row = FindRow(lines[i], i))
      found.append(*row);
  if (found.isEmpty())
    return found;
  QHash<qsizetype, qsizetype> starts;
  for (const TRow &r : found)
    ++starts[r.date.from];
  qsizetype modal = found.front().date.from;
  for (const TRow &r : found)
    if (starts[r.date.from] > starts[modal])
      modal = r.date.from;
  TSpan place{modal, modal};
  for (const TRow &r : found)
    if (r.date.from == modal)
      place.to = std::max(place.to, r.date.to);
  QList<TRow> rows;
  for (const TRow &r : found)
    if (r.date.Overlap(place) > 0)
      rows.append(r);
  return rows;
}

enum class TCellKind {
  Text,  // words, or nothing read
  Date,  // every cell a date
  Money, // every cell that holds something an amount, one at least with a fraction
};

bool HasFraction(const QString &s) {
  const qsizetype dot = std::max(s.lastIndexOf(u'.'), s.lastIndexOf(u','));
  return dot >= 0 && dot + 3 <= s.size() && s[dot + 1].isDigit() && s[dot + 2].isDigit();
}

// The pieces of a line: its words, those after each other by a single blank joined, unless that blank is a
// gutter one blank wide (the blank after a date).
QList<TSpan> Pieces(const QString &line, const QList<bool> &gutter) {
  QList<TSpan> pieces;
  for (const TSpan &w : Words(line)) {
    const bool joins = !pieces.isEmpty() && w.from == pieces.back().to + 1 &&
                       !(pieces.back().to < gutter.size() && gutter[pieces.back().to] &&
                         (pieces.back().to == 0 || !gutter[pieces.back().to - 1]) &&
                         (pieces.back().to + 1 >= gutter.size() || !gutter[pieces.back().to + 1]));
    if (joins)
      pieces.back().to = w.to;
    else
      pieces.append(w);
  }
  return pieces;
}

class TColumnFinder {
public:
  TColumnFinder(const QStringList &lines, const QList<TRow> &rows) : lines_(lines), rows_(rows) {}

  // The columns: the spans between the gutters that part them.
  QList<TSpan> Columns() {
    FindGutters();
    QList<TSpan> columns;
    qsizetype p = 0;
    while (p < gutter_.size()) {
      if (gutter_[p]) {
        ++p;
        continue;
      }
      TSpan c{p, p};
      while (c.to < gutter_.size() && !gutter_[c.to])
        ++c.to;
      columns.append(c);
      p = c.to;
    }
    return JoinTextColumns(columns);
  }
  const QList<bool> &Gutter() const { return gutter_; }

  // What a column holds in the rows that keep within it.
  TCellKind Kind(const TSpan &c) const {
    bool dates = true, amounts = true, fraction = false, any = false;
    for (const TRow &r : rows_) {
      const QString &line = lines_[r.line];
      const bool cutsWord = (c.from > 0 && c.from <= line.size() && line[c.from - 1] != u' ') ||
                            (c.to < line.size() && line[c.to] != u' ');
      const QString cell = line.mid(c.from, c.to - c.from).trimmed();
      if (cutsWord || cell.isEmpty())
        continue;
      any = true;
      dates = dates && TDateHelper::IsWholeDate(cell);
      amounts = amounts && TAmountHelper::isThisAmount(cell);
      fraction = fraction || HasFraction(cell);
    }
    if (any && dates)
      return TCellKind::Date;
    return any && amounts && fraction ? TCellKind::Money : TCellKind::Text;
  }

private:
  // A position is a gutter where every row holds a blank (or ends before it); a date's own blanks are no
  // gutter. A text that runs on from its column past where every other row has ended it (a description
  // longer than its column) closes no gutter, for one row in ten at most; when it runs over where the next
  // column starts, the rest of its row is pushed right and makes no column either.
  void FindGutters() {
    qsizetype width = 0;
    for (const TRow &r : rows_)
      width = std::max(width, lines_[r.line].size());
    QList<TSpan> counted(rows_.size(), TSpan{0, width});
    const QList<qsizetype> all = Filled(width, counted, {});
    QList<std::optional<TSpan>> tails(rows_.size());
    qsizetype runOn = 0;
    const qsizetype limit = std::max<qsizetype>(1, rows_.size() / kRowsPerIntruder);
    for (qsizetype k = 0; k < rows_.size() && runOn < limit; ++k)
      if ((tails[k] = RunOn(rows_[k], lines_[rows_[k].line], all)))
        ++runOn;
    const QList<qsizetype> filled = Filled(width, counted, tails);
    bool pushed = false;
    for (qsizetype k = 0; k < rows_.size(); ++k)
      if (tails[k] && Pushes(*tails[k], filled)) {
        counted[k].to = tails[k]->from;
        pushed = true;
      }
    const QList<qsizetype> kept = pushed ? Filled(width, counted, tails) : filled;
    gutter_.resize(width);
    for (qsizetype p = 0; p < width; ++p)
      gutter_[p] = kept[p] == 0;
  }

  // How many rows fill each position, each within its counted span and outside its tail.
  QList<qsizetype> Filled(qsizetype width, const QList<TSpan> &counted,
                          const QList<std::optional<TSpan>> &tails) const {
    QList<qsizetype> filled(width, 0);
    for (qsizetype k = 0; k < rows_.size(); ++k) {
      const TRow &r = rows_[k];
      const QString &line = lines_[r.line];
      for (qsizetype p = counted[k].from; p < std::min(line.size(), counted[k].to); ++p)
        if ((line[p] != u' ' || Within(r.whole, p)) &&
            !(!tails.isEmpty() && tails[k] && p >= tails[k]->from && p < tails[k]->to))
          ++filled[p];
    }
    return filled;
  }

  // The part of a row's text that runs on from a column other rows share into positions no other row fills;
  // a date longer than the others' runs on nowhere.
  static std::optional<TSpan> RunOn(const TRow &row, const QString &line, const QList<qsizetype> &filled) {
    for (const TSpan &piece : Pieces(line, {})) {
      if (filled[piece.from] < 2)
        continue;
      for (qsizetype p = piece.from; p < piece.to; ++p)
        if (line[p] != u' ' && filled[p] == 1 && !Within(row.whole, p))
          return TSpan{p, piece.to};
    }
    return std::nullopt;
  }

  // A tail that runs over where a column of the other rows starts.
  static bool Pushes(const TSpan &tail, const QList<qsizetype> &filled) {
    return std::any_of(filled.begin() + tail.from, filled.begin() + tail.to,
                       [](qsizetype n) { return n > 0; });
  }

  // A gutter one blank wide parts a column of dates or amounts from its neighbour; between two columns of
  // words it is the blank between two words of one text.
  QList<TSpan> JoinTextColumns(const QList<TSpan> &columns) {
    QList<TSpan> joined;
    for (const TSpan &c : columns) {
      if (!joined.isEmpty() && c.from - joined.back().to == 1 && Kind(joined.back()) == TCellKind::Text &&
          Kind(c) == TCellKind::Text) {
        for (qsizetype p = joined.back().to; p < c.from; ++p)
          gutter_[p] = false;
        joined.back().to = c.to;
      } else {
        joined.append(c);
      }
    }
    return joined;
  }

  const QStringList &lines_;
  const QList<TRow> &rows_;
  QList<bool> gutter_;
};

// The column a piece of text belongs to: the one it overlaps most, else the nearest (the one before on a
// tie), never one before the column of the piece before it.
qsizetype ColumnOf(const TSpan &piece, const QList<TSpan> &columns, qsizetype atLeast) {
  qsizetype best = atLeast;
  for (qsizetype k = atLeast; k < columns.size(); ++k) {
    const qsizetype o = piece.Overlap(columns[k]), bo = piece.Overlap(columns[best]);
    if (o > bo || (o == bo && bo == 0 && piece.Distance(columns[k]) < piece.Distance(columns[best])))
      best = k;
  }
  return best;
}

// A piece that runs over where the next column starts: its last words that read as amounts go on to the
// columns they stand in (a description one blank before its amount); the words left, when they still run
// over, push the rest of the line right by as much.
QList<TSpan> SplitOffAmounts(const QString &line, const TSpan &piece) {
  QList<TSpan> words = Words(Text(line, piece));
  for (TSpan &w : words)
    w = {piece.from + w.from, piece.from + w.to};
  QList<TSpan> parts;
  while (words.size() > 1 && TAmountHelper::isThisAmount(Text(line, words.back())) &&
         HasFraction(Text(line, words.back())))
    parts.prepend(words.takeLast());
  parts.prepend({piece.from, words.back().to});
  return parts;
}

// A line cut at the columns; the text of a field keeps its inner blanks.
QStringList CutLine(const QString &line, const QList<TSpan> &columns, const QList<bool> &gutter) {
  QList<std::optional<TSpan>> fields(columns.size());
  qsizetype at = 0, push = 0;
  for (const TSpan &piece : Pieces(line, gutter)) {
    const TSpan moved{piece.from - push, piece.to - push};
    const qsizetype k = ColumnOf(moved, columns, at);
    const bool runsOver = k + 1 < columns.size() && moved.to >= columns[k + 1].from;
    for (const TSpan &part : runsOver ? SplitOffAmounts(line, piece) : QList<TSpan>{piece}) {
      at = ColumnOf({part.from - push, part.to - push}, columns, at);
      auto &field = fields[at];
      field = field ? TSpan{field->from, part.to} : part;
    }
    const TSpan &last = *fields[at];
    if (at + 1 < columns.size() && last.to - push >= columns[at + 1].from)
      push = last.to - columns[at + 1].from + 1;
  }
  QStringList texts;
  for (const auto &field : fields)
    texts.append(field ? Text(line, *field) : QString());
  return texts;
}

// Fields of a line that is no row that stand in a column of dates or amounts as such: else the line is no
// part of the table (a page's title and number between its rows).
bool FitsColumns(const QStringList &fields, const QList<TCellKind> &kinds) {
  for (qsizetype k = 0; k < fields.size(); ++k) {
    if (fields[k].isEmpty())
      continue;
    if (kinds[k] == TCellKind::Date && !TDateHelper::IsWholeDate(fields[k]))
      return false;
    if (kinds[k] == TCellKind::Money && !(HasDigit(fields[k]) && TAmountHelper::isThisAmount(fields[k])))
      return false;
  }
  return true;
}

bool IsRule(const QString &line) {
  return std::all_of(line.cbegin(), line.cend(),
                     [](QChar c) { return c == u' ' || c == u'-' || c == u'=' || c == u'_'; });
}

// The caption above the rows: the first line above them that is not blank or a rule, when its words name
// columns (no date or amount among them).
std::optional<qsizetype> CaptionLine(const QStringList &lines, qsizetype firstRow) {
  for (qsizetype i = firstRow - 1; i >= 0; --i) {
    if (IsRule(lines[i]))
      continue;
    const QList<TSpan> words = Words(lines[i]);
    if (words.size() < 2)
      return std::nullopt;
    for (const TSpan &w : words) {
      const QString text = Text(lines[i], w);
      if (TDateHelper::IsWholeDate(text) || (HasDigit(text) && TAmountHelper::isThisAmount(text)))
        return std::nullopt;
    }
    return i;
  }
  return std::nullopt;
}

// The caption's titles go to the columns they stand over; a title over a gutter between two titled columns
// names a column that no row fills, which is added.
QList<bool> AddCaptionColumns(const QString &caption, QList<TSpan> &columns) {
  QList<bool> titled(columns.size(), false);
  QList<TSpan> between;
  for (const TSpan &piece : Pieces(caption, {})) {
    qsizetype over = 0;
    for (const TSpan &c : columns)
      over += piece.Overlap(c) > 0 ? 1 : 0;
    if (over == 0) {
      between.append(piece);
      continue;
    }
    const QList<TSpan> parts = over == 1 ? QList<TSpan>{piece} : Words(Text(caption, piece));
    for (TSpan part : parts) {
      if (over > 1)
        part = {piece.from + part.from, piece.from + part.to};
      titled[ColumnOf(part, columns, 0)] = true;
    }
  }
  for (const TSpan &piece : between) {
    const qsizetype next =
        std::find_if(columns.cbegin(), columns.cend(), [&](const TSpan &c) { return c.from >= piece.to; }) -
        columns.cbegin();
    const qsizetype before = next - 1;
    QList<qsizetype> near;
    if (before >= 0)
      near.append(before);
    if (next < columns.size())
      near.insert(
          before >= 0 && piece.Distance(columns[next]) < piece.Distance(columns[before]) ? 0 : near.size(),
          next);
    const auto untitled = std::find_if(near.cbegin(), near.cend(), [&](qsizetype k) { return !titled[k]; });
    if (untitled != near.cend()) {
      titled[*untitled] = true;
    } else {
      columns.insert(next, piece);
      titled.insert(next, true);
    }
  }
  return titled;
}

// Under a caption, a column of words without a title of its own is part of the text before it (two blanks
// inside the texts of a few rows that happen to stand in the same place).
void JoinUntitledTexts(QList<TSpan> &columns, QList<bool> titled, const TColumnFinder &finder) {
  for (qsizetype k = 1; k < columns.size();) {
    if (!titled[k] && finder.Kind(columns[k]) == TCellKind::Text &&
        finder.Kind(columns[k - 1]) == TCellKind::Text) {
      columns[k - 1].to = columns[k].to;
      columns.removeAt(k);
      titled.removeAt(k);
    } else {
      ++k;
    }
  }
}

// A caption names two columns at least, one of amounts among them (a title above the rows, such as
// "CHECKING ACCOUNT ACTIVITY", names none of those): its titles then go to the columns.
bool TakeCaption(const QString &caption, QList<TSpan> &columns, const TColumnFinder &finder) {
  QList<TSpan> titledColumns = columns;
  const QList<bool> titled = AddCaptionColumns(caption, titledColumns);
  qsizetype named = 0;
  bool amounts = false;
  for (qsizetype k = 0; k < titledColumns.size(); ++k)
    if (titled[k]) {
      ++named;
      amounts = amounts || finder.Kind(titledColumns[k]) == TCellKind::Money;
    }
  if (named < 2 || !amounts)
    return false;
  columns = std::move(titledColumns);
  JoinUntitledTexts(columns, titled, finder);
  return true;
}

// The table of the lines (their TABs expanded) cut at its columns in place, each line's fields joined by
// TABs: from the caption (or the first row) to the last row, the lines that fit the columns. Which lines were
// cut; none in a file without rows, or in one whose columns read fewer rows than its runs of blanks (lines
// that align nothing, a text one blank before its amount whatever its place).
QList<bool> CutTable(QStringList &lines) {
  for (QString &line : lines)
    line = ExpandTabs(line);
  const QList<TRow> rows = TableRows(lines);
  if (rows.isEmpty())
    return {};
  TColumnFinder finder(lines, rows);
  QList<TSpan> columns = finder.Columns();
  const QList<bool> gutter = finder.Gutter();
  // The caption's line, or -1 for a table without one.
  qsizetype caption = CaptionLine(lines, rows.front().line).value_or(-1);
  if (caption >= 0 && !TakeCaption(lines[caption], columns, finder))
    caption = -1;
  QList<TCellKind> kinds;
  for (const TSpan &c : columns)
    kinds.append(finder.Kind(c));
  QList<bool> isRow(lines.size(), false);
  for (const TRow &r : rows)
    isRow[r.line] = true;
  qsizetype byColumns = 0, byRuns = 0;
  QStringList fields;
  QList<std::pair<qsizetype, QString>> cuts;
  for (qsizetype i = caption >= 0 ? caption : rows.front().line; i <= rows.back().line; ++i) {
    if (lines[i].trimmed().isEmpty())
      continue;
    const QStringList cut = CutLine(lines[i], columns, gutter);
    if (!isRow[i] && i != caption && !FitsColumns(cut, kinds))
      continue;
    SplitCSVFields(TStatementLoader::SplitAlignedColumns(lines[i]), fields, u'\t');
    byRuns += HasDateAndAmount(fields) ? 1 : 0;
    byColumns += HasDateAndAmount(cut) ? 1 : 0;
    cuts.append({i, cut.join(u'\t')});
  }
  if (byColumns < byRuns)
    return {};
  QList<bool> done(lines.size(), false);
  for (auto &[i, cut] : cuts) {
    lines[i] = std::move(cut);
    done[i] = true;
  }
  return done;
}

} // namespace

QString TStatementLoader::SplitAlignedColumns(const QString &line) {
  if (line.contains(u'\t'))
    return line;
  QString split = line;
  TabBefore(split, u"  ");
  TabBefore(split, u" $");
  return split;
}

TTxtSplit TStatementLoader::ChooseTxtSplit(const QStringList &lines, QStringList &aligned) {
  const QChar delimiter = FindFieldSeparator(lines, rtl::FormatSettings().ListSeparator);
  const TDateVotesKept votes; // the dates are looked at here, and read when the file is
  aligned = SplitAlignedFile(lines);
  qsizetype byDelimiter = 0, byBlanks = 0;
  QStringList delimitedFields, alignedFields;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Settled once the lines left cannot turn the lead (a tie goes to the delimiter).
    const qsizetype left = lines.size() - i;
    if (byDelimiter - byBlanks >= left || byBlanks - byDelimiter > left)
      break;
    SplitCSVFields(lines[i], delimitedFields, delimiter);
    SplitCSVFields(aligned[i], alignedFields, u'\t');
    if (delimitedFields == alignedFields)
      continue; // the same fields both ways count the same
    byDelimiter += HasDateAndAmount(delimitedFields) ? 1 : 0;
    byBlanks += HasDateAndAmount(alignedFields) ? 1 : 0;
  }
  return byBlanks > byDelimiter ? TTxtSplit::Blanks : TTxtSplit::Delimiter;
}

TTxtSplit TStatementLoader::ChooseTxtSplit(const QStringList &lines) {
  QStringList aligned;
  return ChooseTxtSplit(lines, aligned);
}

QStringList TStatementLoader::SplitAlignedFile(const QStringList &lines) {
  const TDateVotesKept votes; // the dates are looked at here, and read when the file is
  QStringList split = lines;
  const QList<bool> cut = CutTable(split);
  for (qsizetype i = 0; i < split.size(); ++i)
    if (cut.isEmpty() || !cut[i])
      split[i] = SplitAlignedColumns(lines[i]);
  return split;
}

// Line repair, separator detection, splitting, row signatures, the header line search and column names.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/utils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"
#include "readers/CSVParser.h"
#include "readers/StatementColumnMatches.h"

namespace {

constexpr QChar kQuote = u'"';

std::unique_ptr<QStringList> fieldSeparators;

void ResetCSVParserLines() { fieldSeparators.reset(); }
FERNWISE_UNIT_RESET(ResetCSVParserLines);

bool IsBlank(QChar c) { return c.unicode() <= u' '; }

// The line without leading and trailing blanks; a TAB separator is kept, so a TAB line keeps its empty
// first and last fields.
QString TrimLine(const QString &line, QChar separator) {
  qsizetype from = 0;
  qsizetype to = line.size();
  while (from < to && IsBlank(line[from]) && line[from] != separator)
    ++from;
  while (to > from && IsBlank(line[to - 1]) && line[to - 1] != separator)
    --to;
  return from == 0 && to == line.size() ? line : line.mid(from, to - from);
}

// s without the blanks and control characters at either end, as rtl::Trim cuts them.
QStringView TrimmedView(QStringView s) {
  qsizetype from = 0, to = s.size();
  while (from < to && IsBlank(s[from]))
    ++from;
  while (to > from && IsBlank(s[to - 1]))
    --to;
  return s.sliced(from, to - from);
}

// The field's final form: trimmed, enclosing quote pairs removed, trimmed again. A field that is a date with
// slashes or dashes turns the date parser's dot rule off when watchDates.
void FinishField(QStringView f, QStringList &fields, bool watchDates) {
  QStringView field = TrimmedView(f);
  // Every enclosing pair at once: a field of a million quotes is not copied half a million times.
  qsizetype from = 0, to = field.size();
  while (to - from >= 3 && field[from] == kQuote && field[to - 1] == kQuote) {
    ++from;
    --to;
  }
  field = field.sliced(from, to - from);
  // A file that writes its dates with slashes or dashes does not separate dates with dots; a memo that only
  // starts with such a date says nothing of the file's dates.
  if (watchDates && !field.isEmpty() && TDateHelper::IsDotConsideredAsSeparator() &&
      TDateHelper::IsWholeDate(field.toString()) && (field.contains(u'/') || field.contains(u'-')))
    TDateHelper::ConsiderDotAsSeparator(false);
  const QStringView kept = TrimmedView(field);
  fields.append(kept.isEmpty() ? QString() : kept.toString());
}

// The whole line is one quoted field: an opening quote, inner quotes only in doubled pairs, a closing quote.
bool IsOneQuotedField(const QString &line) {
  if (line.size() < 2 || line.front() != kQuote || line.back() != kQuote)
    return false;
  for (qsizetype i = 1; i < line.size() - 1; ++i) {
    if (line[i] != kQuote)
      continue;
    if (i + 1 >= line.size() - 1 || line[i + 1] != kQuote)
      return false;
    ++i;
  }
  return true;
}

// A field is data, not a caption, when it starts like a number and ends like one.
bool LooksNumeric(const QString &field) {
  static const QString firsts = QStringLiteral("(-0123456789");
  static const QString lasts = QStringLiteral("()-0123456789");
  return firsts.contains(field.front()) && lasts.contains(field.back());
}

// The field is a date or an amount, or holds one after its first ":".
bool IsValueField(const QString &field) {
  if (TDateHelper::IsDate(field) || TAmountHelper::isThisAmount(field))
    return true;
  const qsizetype colon = field.indexOf(u':');
  if (colon < 0)
    return false;
  const QString rest = rtl::Trim(field.mid(colon + 1));
  return TDateHelper::IsDate(rest) || TAmountHelper::isThisAmount(rest);
}

// The number of fields holding a caption word; -1000 once a field holds a value.
int CaptionScore(const QStringList &fields) {
  int count = 0;
  for (const QString &field : fields) {
    if (field.isEmpty())
      continue;
    if (IsValueField(field))
      return -1000;
    if (TMatchHelper::Match(field, CSVHeaderMatches, false, false))
      ++count;
  }
  return count;
}

bool HasNonBlankField(const QStringList &fields) {
  for (const QString &field : fields)
    if (!rtl::Trim(field).isEmpty())
      return true;
  return false;
}

// Equal names (trimmed, any case) further right get their 0-based position appended; renamed columns take
// part in the later comparisons under their new names.
void NumberDuplicateNames(QStringList &names) {
  const auto key = [&names](qsizetype k) { return rtl::UpperCase(rtl::Trim(names[k])); };
  std::vector<QString> keys;
  keys.reserve(size_t(names.size()));
  for (qsizetype k = 0; k < names.size(); ++k)
    keys.push_back(key(k));
  QSet<QString> distinct;
  distinct.reserve(names.size());
  for (const QString &k : keys)
    distinct.insert(k);
  if (distinct.size() == names.size())
    return;                                         // the usual case: nothing to rename
  QHash<QString, std::vector<qsizetype>> positions; // ascending
  for (qsizetype k = 0; k < names.size(); ++k)
    positions[keys[size_t(k)]].push_back(k);
  for (qsizetype i = 0; i < names.size(); ++i) {
    std::vector<qsizetype> &same = positions[keys[size_t(i)]];
    const auto later = std::upper_bound(same.begin(), same.end(), i);
    const std::vector<qsizetype> renamed(later, same.end());
    same.erase(later, same.end());
    for (const qsizetype j : renamed) {
      names[j] += QString::number(j);
      keys[size_t(j)] = key(j);
      std::vector<qsizetype> &target = positions[keys[size_t(j)]];
      target.insert(std::upper_bound(target.begin(), target.end(), j), j);
    }
  }
}

} // namespace

QString UnquoteLine(const QString &line) {
  if (line.size() < 4 || !line.endsWith(QStringLiteral("\"\"\"")) || !IsOneQuotedField(line))
    return line;
  QString inner;
  inner.reserve(line.size());
  for (qsizetype i = 1; i < line.size() - 1; ++i) {
    inner += line[i];
    if (line[i] == kQuote && line[i + 1] == kQuote)
      ++i;
  }
  return inner;
}

bool HasOpenQuote(const QString &line, QChar separator) {
  if (!line.contains(kQuote))
    return false;
  bool open = false;
  QChar previous;
  for (const QChar c : line) {
    if (c == kQuote && (open || previous.isNull() || previous == separator))
      open = !open;
    if ((c != u' ' && c != u'\t') || c == separator)
      previous = c;
  }
  return open;
}

void NormalizeCSVLines(QStringList &Lines, QChar separator) {
  QStringList repaired;
  repaired.reserve(Lines.size());
  for (qsizetype i = 0; i < Lines.size(); ++i) {
    QString t = CleanControlChars(UnquoteLine(Lines[i]));
    int joined = 1;
    while (HasOpenQuote(t, separator) && i + 1 < Lines.size() && joined < kMaxJoinedLines &&
           t.size() < kMaxJoinedLength) {
      t = CleanControlChars(UnquoteLine(t + u' ' + Lines[++i]));
      ++joined;
    }
    repaired.append(t);
  }
  Lines = std::move(repaired);
}

void DeleteLeadingEmptyLines(QStringList &Lines) {
  qsizetype empty = 0;
  while (empty < Lines.size() && rtl::Trim(Lines[empty]).isEmpty())
    ++empty;
  Lines.remove(0, empty);
}

const QStringList &SeparatorCandidates(QChar def) {
  if (!fieldSeparators)
    fieldSeparators = std::make_unique<QStringList>(
        QStringList{QStringLiteral(","), QStringLiteral("\t"), QStringLiteral(";"), QStringLiteral("|")});
  const qsizetype at = fieldSeparators->indexOf(QString(def));
  if (at > 0)
    fieldSeparators->move(at, 0);
  else if (at < 0)
    fieldSeparators->prepend(QString(def));
  return *fieldSeparators;
}

namespace {

void SplitLine(const QString &line, QStringList &fields, QChar separator, bool watchDates);

QChar DetectSeparator(const QStringList &Lines, QChar def, bool watchDates) {
  if (Lines.isEmpty())
    return def;
  const QStringList candidates = SeparatorCandidates(def);
  QChar best = def;
  qsizetype bestTotal = 0;
  QStringList fields;
  for (const QString &candidate : candidates) {
    qsizetype total = 0;
    for (qsizetype i = 0; i < qMin<qsizetype>(20, Lines.size()); ++i) {
      QString line = Lines[i];
      line.remove(QStringLiteral("; ; ; ; ,"));
      SplitLine(line, fields, candidate[0], watchDates);
      total += fields.size();
    }
    if (total > bestTotal) {
      bestTotal = total;
      best = candidate[0];
    }
  }
  return best;
}

} // namespace

QChar DetectFieldSeparator(const QStringList &Lines, QChar def) { return DetectSeparator(Lines, def, true); }

QChar FindFieldSeparator(const QStringList &Lines, QChar def) { return DetectSeparator(Lines, def, false); }

namespace {

// The pieces of one field: most fields are one run of the line, read in place; a field that skips a
// quote inside it is gathered in a buffer.
class TFieldPieces {
public:
  explicit TFieldPieces(QStringView line) : line_(line) {}
  void Add(qsizetype from, qsizetype length) {
    if (!buffered_ && (length_ == 0 || from == from_ + length_)) {
      if (length_ == 0)
        from_ = from;
      length_ += length;
      return;
    }
    if (!buffered_) {
      buffer_.append(line_.sliced(from_, length_));
      buffered_ = true;
    }
    buffer_.append(line_.sliced(from, length));
  }
  void Finish(QStringList &fields, bool watchDates) {
    FinishField(buffered_ ? QStringView(buffer_) : line_.sliced(from_, length_), fields, watchDates);
    buffer_.truncate(0);
    buffered_ = false;
    length_ = 0;
  }

private:
  QStringView line_;
  QString buffer_;
  bool buffered_ = false;
  qsizetype from_ = 0, length_ = 0;
};

void SplitLine(const QString &line, QStringList &fields, QChar separator, bool watchDates) {
  fields.clear();
  if (line.isEmpty())
    return;
  const QString trimmed = TrimLine(line, separator);
  QStringView s(trimmed);
  if (s.size() >= 2 && s.front() == kQuote && s.back() == kQuote) {
    const QStringView inner = s.sliced(1, s.size() - 2);
    if (inner.contains(separator) && !inner.contains(kQuote))
      s = inner;
  }
  TFieldPieces f(s);
  bool inQuote = false;
  QChar previous; // the last non-blank character, or the separator
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == kQuote && inQuote) {
      if (i + 1 < s.size() && s[i + 1] == kQuote) {
        f.Add(i, 1); // a doubled quote inside quotes
        ++i;
      } else {
        inQuote = false;
      }
    } else if (c == kQuote && (previous.isNull() || previous == separator)) {
      inQuote = true;
    } else if (c == separator && !inQuote) {
      f.Finish(fields, watchDates);
    } else {
      // A run of ordinary characters up to the next quote or (outside quotes) separator; a quote that does
      // not open a field is an ordinary character.
      qsizetype end = i + 1;
      while (end < s.size() && s[end] != kQuote && (inQuote || s[end] != separator))
        ++end;
      f.Add(i, end - i);
      for (qsizetype k = end - 1; k >= i; --k)
        if (!IsBlank(s[k])) {
          previous = s[k];
          break;
        }
      i = end - 1;
      continue;
    }
    if (!IsBlank(c) || c == separator)
      previous = c;
  }
  f.Finish(fields, watchDates); // the last field; empty after a final separator
}

} // namespace

void SplitCSVLine(const QString &line, QStringList &fields, QChar separator) {
  SplitLine(line, fields, separator, true);
}

void SplitCSVFields(const QString &line, QStringList &fields, QChar separator) {
  SplitLine(line, fields, separator, false);
}

qsizetype CSVFieldCount(const QString &line, QChar separator) {
  QStringList fields;
  SplitCSVFields(line, fields, separator);
  return fields.size();
}

QString RowTypeSignature(const QStringList &fields, const QString &emptyLetter) {
  const QString format = TDateHelper::GetCurrentDateFormat();
  const QChar decimal = rtl::FormatSettings().DecimalSeparator;
  QString signature;
  for (const QString &field : fields) {
    const QString t = rtl::Trim(field);
    rtl::TDateTime date = 0;
    double v = 0;
    if (t.isEmpty())
      signature += emptyLetter;
    else if (TDateHelper::ConvertDate(t, date, format, 0))
      signature += u'D';
    else if (!TAmountHelper::TryConvertAmount(t, v, true))
      signature += u'S';
    else if (std::floor(v) != v || t.contains(u'.') || (decimal != u'.' && t.contains(decimal)))
      signature += u'F';
    else
      signature += u'N';
  }
  return signature;
}

int FindHeaderLine(const QStringList &Lines, QChar separator) {
  if (ProcessAsIs())
    return 0;
  static const QString openingBalance = QStringLiteral("\"OPENING BALANCE\"");
  static const QString total = QStringLiteral("\"TOTAL\"");
  int best = 0;
  int bestCount = 0;
  QString r;
  QStringList a;
  QStringList b;
  for (int i = 0; i < Lines.size(); ++i) {
    const QString &s = Lines[i];
    if (TMatchHelper::Match(s, openingBalance, false, true))
      continue;
    if (TMatchHelper::Match(s, total, false, true) && s.size() > 5 && (s[5] == u' ' || s[5] == u':'))
      continue;
    SplitCSVLine(s, a, separator);
    if (i > 0 && r.isEmpty()) {
      // A title and a date above a first dated row: the data start there.
      SplitCSVLine(Lines[i - 1], b, separator);
      r = RowTypeSignature(a, QStringLiteral("E"));
      const QString q = RowTypeSignature(b, QStringLiteral("E"));
      if ((q.startsWith(u"ND") || q.startsWith(u"SD") || q.startsWith(u"SSSD")) && r.startsWith(u'D')) {
        best = i;
        continue;
      }
    }
    const int count = HasNonBlankField(a) ? CaptionScore(a) : 0;
    if (count > bestCount && count >= 3) {
      bestCount = count;
      best = i;
    }
    if (i > 1000)
      break;
  }
  return best;
}

bool IsHeaderLine(const QStringList &Lines, QChar separator, int lineNo) {
  if (lineNo < 1 || Lines.size() < lineNo)
    return false;
  const QString &s = Lines[lineNo - 1];
  if (rtl::Trim(QString(s).remove(separator)).isEmpty())
    return false;
  QStringList fields;
  SplitCSVLine(s, fields, separator);
  for (const QString &field : fields)
    if (!field.isEmpty() && LooksNumeric(field))
      return false;
  return true;
}

void BuildCSVHeader(const QStringList &Lines, QStringList &Header, const TCSVConfig &config) {
  Header.clear();
  const qint64 startLine = config.StartLine;
  if (startLine < 0 || (startLine > 0 && Lines.size() < startLine))
    return;
  if (startLine > 0)
    SplitCSVLine(Lines[qsizetype(startLine - 1)], Header, config.CFieldSeparator);
  for (qsizetype k = 0; k < Header.size(); ++k)
    if (!config.CHasHeader || Header[k].isEmpty())
      Header[k] = QStringLiteral("Field") + QString::number(k + 1);
  if (Lines.size() > startLine + 1) {
    QStringList next;
    SplitCSVLine(Lines[qsizetype(startLine)], next, config.CFieldSeparator);
    while (Header.size() < next.size())
      Header.append(QStringLiteral("Field") + QString::number(Header.size() + 1));
  }
  NumberDuplicateNames(Header);
}

/*
 * Keeps a list of strings in memory and moves it to and from text, delimited text, NAME=VALUE
 * items and encoded files. Loading checks the file, picks a code page in loadBytes and passes the
 * decoded text to SetText, while failures empty the list and set lastLoadError_. Saving hands the
 * items to TLineFileWriter, which must be opened, then given lines, then committed. A failed write
 * clears its written_ flag, after which lines are ignored and Commit returns false.
 */
#include "platform/rtl/StringList.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <stdexcept>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"

namespace rtl {

namespace {
// Outside quotes, blanks and control characters end an item and are skipped; NUL is one of them.
bool isBlank(QChar c) { return c.unicode() <= 0x20; }

void checkIndex(int index, int count, const char *what) {
  if (index < 0 || index >= count)
    throw std::out_of_range(std::string(what) + ": list index out of bounds");
}

// A quoted item starting at text[i] (the opening quote): doubled quotes stand for one; an item without
// its closing quote runs to the end. i ends after the closing quote.
QString extractQuoted(const QString &text, qsizetype &i, QChar quote) {
  QString item;
  ++i;
  while (i < text.size()) {
    if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) {
        item += quote;
        i += 2;
        continue;
      }
      ++i;
      return item;
    }
    item += text[i++];
  }
  return item;
}
} // namespace

int TStringList::Add(const QString &s) {
  items_.append(s);
  return Count() - 1;
}

void TStringList::Insert(int index, const QString &s) {
  // An index equal to Count() appends, so it bypasses the check, which would refuse it. Any other
  // index outside the list, a negative one included, still throws.
  if (index != Count())
    checkIndex(index, Count(), "Insert");
  items_.insert(index, s);
}

void TStringList::Delete(int index) {
  checkIndex(index, Count(), "Delete");
  items_.removeAt(index);
}

int TStringList::IndexOf(const QString &s) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(items_[i], s))
      return i;
  return -1;
}

QString TStringList::Text() const {
  qsizetype size = 0;
  for (const QString &item : items_)
    size += item.size() + LineBreak.size();
  QString text;
  text.reserve(size);
  for (const QString &item : items_) {
    text += item;
    text += LineBreak;
  }
  return text;
}

// A CR directly followed by LF is taken as one break, but LF followed by CR counts as two. So
// "a\r\n\r\nb" gives three items: a, an empty one and b.
void TStringList::SetText(const QString &text) {
  items_.clear();
  qsizetype start = 0;
  const qsizetype n = text.size();
  while (start < n) {
    qsizetype end = start;
    while (end < n && text[end] != u'\n' && text[end] != u'\r')
      ++end;
    items_.append(text.mid(start, end - start));
    if (end < n && text[end] == u'\r')
      ++end;
    if (end < n && text[end] == u'\n')
      ++end;
    start = end;
  }
}

QString TStringList::DelimitedText() const {
  // A single empty item would otherwise give empty text, which SetDelimitedText reads back as no
  // items at all.
  if (Count() == 1 && items_[0].isEmpty())
    return QString(2, QuoteChar);
  QString text;
  for (int i = 0; i < Count(); ++i) {
    const QString &item = items_[i];
    // NUL forces quotes even with StrictDelimiter on, where other blanks do not: the item a b is
    // then written bare, but quoted when it is off.
    const bool needsQuotes = std::any_of(item.begin(), item.end(), [this](QChar c) {
      return c == QuoteChar || c == Delimiter || c.isNull() || (!StrictDelimiter && isBlank(c));
    });
    if (i > 0)
      text += Delimiter;
    if (needsQuotes) {
      QString doubled = item;
      // Quotes inside the item are doubled so that extractQuoted can tell them from the closing
      // one.
      doubled.replace(QuoteChar, QString(2, QuoteChar));
      text += QuoteChar + doubled + QuoteChar;
    } else {
      text += item;
    }
  }
  return text;
}

void TStringList::SetDelimitedText(const QString &text) {
  items_.clear();
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skipBlanks = [&] {
    if (!StrictDelimiter)
      while (i < n && isBlank(text[i]))
        ++i;
  };
  skipBlanks();
  // With StrictDelimiter off, a blank ends an item just as a delimiter does: "a b,c" gives a, b
  // and c. In "a,,b" the second comma is met at the start of an item, so an empty item is added
  // before it is consumed.
  while (i < n) {
    if (text[i] == QuoteChar) {
      items_.append(extractQuoted(text, i, QuoteChar));
    } else {
      const qsizetype start = i;
      while (i < n && (StrictDelimiter || text[i].unicode() > 0x20) && text[i] != Delimiter)
        ++i;
      items_.append(text.mid(start, i - start));
    }
    skipBlanks();
    if (i < n && text[i] == Delimiter) {
      // A delimiter as the very last character stands for one more empty item, which the loop
      // would not reach: "a," gives a and an empty item.
      if (i + 1 == n)
        items_.append(QString());
      ++i;
      skipBlanks();
    }
  }
}

namespace {
// Runs f with the comma-text settings in place and puts the list's own back afterwards.
template <typename F> auto withCommaSettings(TStringList &list, F f) {
  const QChar delimiter = list.Delimiter, quote = list.QuoteChar;
  const bool strict = list.StrictDelimiter;
  list.Delimiter = u',';
  list.QuoteChar = u'"';
  list.StrictDelimiter = false;
  auto result = f();
  list.Delimiter = delimiter;
  list.QuoteChar = quote;
  list.StrictDelimiter = strict;
  return result;
}
} // namespace

QString TStringList::CommaText() const {
  // withCommaSettings changes the settings of the list it is given, so this const method works on
  // a copy that needs only the items.
  TStringList copy;
  copy.items_ = items_;
  return withCommaSettings(copy, [&] { return copy.DelimitedText(); });
}

void TStringList::SetCommaText(const QString &text) {
  withCommaSettings(*this, [&] {
    SetDelimitedText(text);
    // withCommaSettings stores the result of the call, so the lambda has to return some value; it
    // is ignored.
    return 0;
  });
}

QString TStringList::Names(int index) const {
  checkIndex(index, Count(), "Names");
  // Only the first separator splits an item: "a=b=c" has the name a and the value b=c.
  const qsizetype at = items_[index].indexOf(NameValueSeparator);
  return at < 0 ? QString() : items_[index].left(at);
}

QString TStringList::ValueFromIndex(int index) const {
  checkIndex(index, Count(), "ValueFromIndex");
  const qsizetype at = items_[index].indexOf(NameValueSeparator);
  return at < 0 ? QString() : items_[index].mid(at + 1);
}

int TStringList::IndexOfName(const QString &name) const {
  for (int i = 0; i < Count(); ++i) {
    const qsizetype at = items_[i].indexOf(NameValueSeparator);
    if (at >= 0 && AnsiSameText(items_[i].left(at), name))
      return i;
  }
  return -1;
}

QString TStringList::Values(const QString &name) const {
  const int i = IndexOfName(name);
  return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValue(const QString &name, const QString &value) {
  int i = IndexOfName(name);
  // An empty value removes the first item of that name, or does nothing when there is none, so no
  // item NAME= is ever stored here.
  if (value.isEmpty()) {
    if (i >= 0)
      items_.removeAt(i);
    return;
  }
  if (i < 0)
    i = Add(QString());
  items_[i] = name + NameValueSeparator + value;
}

bool TStringList::loadBytes(const QByteArray &bytes, std::optional<int> codePage, bool strictUtf8) {
  int bomLength = 0;
  // A byte-order mark wins over the caller's codePage, and UTF-8 is used when neither is given.
  const int used = DetectBOM(bytes, &bomLength).value_or(codePage.value_or(CP_UTF8));
  const QByteArray body = bytes.mid(bomLength);
  loadedCodePage_ = used;
  if (strictUtf8 && used == CP_UTF8) {
    const std::optional<QString> text = TryDecode(body, used);
    if (!text) {
      items_.clear();
      lastLoadError_ = LoadError::Encoding;
      return false;
    }
    SetText(*text);
  } else {
    SetText(Decode(body, used));
  }
  lastLoadError_ = LoadError::None;
  return true;
}

bool TStringList::LoadFromFile(const QString &path, std::optional<int> codePage) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    items_.clear();
    lastLoadError_ = LoadError::Read;
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    items_.clear();
    lastLoadError_ = LoadError::Read;
    return false;
  }
  return loadBytes(bytes, codePage, true);
}

bool TStringList::LoadFromSmallFile(const QString &path, qint64 maxBytes, std::optional<int> codePage) {
  const auto fail = [this](LoadError error) {
    items_.clear();
    lastLoadError_ = error;
    return false;
  };
  const QFileInfo info(path);
  // The type is checked before opening because opening a FIFO could block until a writer appears.
  if (!info.isFile())
    return fail(info.exists() ? LoadError::NotRegular : LoadError::Read);
  if (info.size() > maxBytes)
    return fail(LoadError::TooLarge);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return fail(LoadError::Read);
  // The one byte beyond the limit tells a file of exactly maxBytes, which is accepted, from a
  // longer one.
  const QByteArray bytes = file.read(maxBytes + 1); // it may have grown since
  if (file.error() != QFileDevice::NoError)
    return fail(LoadError::Read);
  if (bytes.size() > maxBytes)
    return fail(LoadError::TooLarge);
  return loadBytes(bytes, codePage, true);
}

void TStringList::LoadFromBytes(const QByteArray &bytes, int codePage) { loadBytes(bytes, codePage, false); }

bool TStringList::SaveToFile(const QString &path, int codePage, bool writeBOM) const {
  TLineFileWriter file(path, codePage, LineBreak);
  if (!file.Open(writeBOM))
    return false;
  // Results are not checked per line, as Commit returns false if any write failed.
  for (const QString &item : items_)
    file.AddLine(item);
  return file.Commit();
}

namespace {
// Counted in UTF-16 units of the gathered text, not in encoded bytes.
constexpr qsizetype kBlock = 1 << 20;
}

TLineFileWriter::TLineFileWriter(const QString &path, int codePage, const QString &lineBreak)
    : path_(path), codePage_(codePage), lineBreak_(lineBreak) {}

TLineFileWriter::~TLineFileWriter() = default;

bool TLineFileWriter::Open(bool writeBOM) {
  file_ = std::make_unique<TFileReplacement>(path_);
  failure_ = file_->Failure();
  if (!file_->IsOpen())
    return false;
  // If the mark cannot be written, Open still returns true, but written_ stays false and Commit
  // fails.
  written_ = !writeBOM || write(Preamble(codePage_));
  block_.reserve(kBlock + 1024);
  return true;
}

bool TLineFileWriter::write(const QByteArray &bytes) {
  QFile *file = file_ ? file_->File() : nullptr;
  if (file == nullptr)
    return false;
  if (file->write(bytes) == bytes.size())
    return true;
  file_->FailWrite(errno);
  failure_ = file_->Failure();
  return false;
}

bool TLineFileWriter::flush() {
  written_ = written_ && write(Encode(block_, codePage_));
  // Truncating keeps the reserved capacity for the next block.
  block_.truncate(0);
  return written_;
}

void TLineFileWriter::AddLine(QStringView line) {
  if (!written_)
    return;
  // The shortcut needs an empty block, as lines gathered earlier must reach the file first.
  // Otherwise the long line joins the block, which is then flushed at once.
  if (line.size() >= kBlock && block_.isEmpty()) { // a long line as it is
    written_ = write(Encode(line.toString(), codePage_)) && write(Encode(lineBreak_, codePage_));
    return;
  }
  block_ += line;
  block_ += lineBreak_;
  if (block_.size() >= kBlock)
    flush();
}

bool TLineFileWriter::Commit() {
  if (!file_ || !file_->IsOpen())
    return false;
  if (!block_.isEmpty())
    flush();
  // failure_ keeps the reason recorded by write, and a second Commit returns false because file_
  // is gone.
  if (!written_) {
    file_.reset(); // the temporary file goes, the old file stays
    return false;
  }
  const bool committed = file_->Commit();
  failure_ = file_->Failure();
  return committed;
}

} // namespace rtl

#include "readers/StatementLoader.h"

#include <QFile>
#include <algorithm>
#include <utility>

#include "model/DateHelper.h"
#include "model/ParserCommons.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileAccess.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "readers/ParserHelper.h"

const QString TStatementLoader::CouldNotLoadText = QStringLiteral("Could not load file ");

namespace {

std::optional<QString> DecodeStatementBytes(const QByteArray &bytes) {
  int bomLength = 0;
  const int codePage = rtl::DetectBOM(bytes, &bomLength).value_or(rtl::CP_UTF8);
  if (auto text = rtl::TryDecode(bytes.mid(bomLength), codePage))
    return text;
  return rtl::TryDecode(bytes, rtl::AnsiCodePage());
}

constexpr qint64 kBlockSize = 1 << 18;

// A decoder that keeps its state from block to block, so that the blocks decode as the whole would.
std::optional<QStringDecoder> BlockDecoder(int codePage) {
  QStringDecoder decoder(rtl::CodePageName(codePage).toLatin1().constData(),
                         QStringConverter::Flag::ConvertInitialBom);
  if (!decoder.isValid())
    return std::nullopt;
  return decoder;
}

// Decodes into the text's own room: a new string a block would cost fresh pages each time.
void DecodeAppending(QStringDecoder &decoder, QByteArrayView bytes, QString &text) {
  const qsizetype kept = text.size();
  text.resize(kept + decoder.requiredSpace(bytes.size()));
  const QChar *end = decoder.appendToBuffer(text.data() + kept, bytes);
  text.truncate(end - text.constData());
}

bool IsAscii(QByteArrayView bytes) {
  unsigned char any = 0;
  for (const char c : bytes)
    any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

} // namespace

TStatementLoad TStatementLines::Open(const QString &path) {
  decoder_.reset();
  text_.clear();
  pos_ = 0;
  file_.close();
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return TStatementLoader::OpenFailure(path);
  int bomLength = 0;
  const std::optional<int> bom = rtl::DetectBOM(file_.read(4), &bomLength);
  if (!file_.seek(0))
    return TStatementLoad::Unreadable;
  if (bom == rtl::CP_UTF16LE || bom == rtl::CP_UTF16BE) {
    // Rare, and a byte left over at the end must fail as a whole decoding fails: decoded at once.
    const QByteArray bytes = file_.readAll();
    if (file_.error() != QFileDevice::NoError)
      return TStatementLoad::Unreadable;
    std::optional<QString> text = DecodeStatementBytes(bytes);
    if (!text)
      return TStatementLoad::Undecodable;
    text_ = std::move(*text);
    return TStatementLoad::Loaded;
  }
  const int codePage = bom.value_or(rtl::CP_UTF8);
  qint64 start = bomLength;
  if (!Decodes(codePage, start)) {
    if (file_.error() != QFileDevice::NoError)
      return TStatementLoad::Unreadable;
    start = 0;
    if (!Decodes(rtl::AnsiCodePage(), start))
      return file_.error() != QFileDevice::NoError ? TStatementLoad::Unreadable : TStatementLoad::Undecodable;
    decoder_ = BlockDecoder(rtl::AnsiCodePage());
  } else {
    decoder_ = BlockDecoder(codePage);
  }
  if (!file_.seek(start))
    return TStatementLoad::Unreadable;
  return TStatementLoad::Loaded;
}

// True when the bytes from `from` on decode in the code page without a fault. UTF-8 text is only decoded
// from its first byte outside ASCII on; a line feed after the end shows a sequence cut off there.
bool TStatementLines::Decodes(int codePage, qint64 from) {
  std::optional<QStringDecoder> decoder = BlockDecoder(codePage);
  if (!decoder || !file_.seek(from))
    return false;
  bool ascii = codePage == rtl::CP_UTF8;
  QString scratch;
  for (;;) {
    block_.resize(kBlockSize);
    const qint64 read = file_.read(block_.data(), kBlockSize);
    if (read < 0)
      return false;
    if (read == 0)
      break;
    const QByteArrayView bytes(block_.constData(), read);
    ascii = ascii && IsAscii(bytes);
    if (!ascii) {
      scratch.truncate(0); // keeps its room
      DecodeAppending(*decoder, bytes, scratch);
    }
    if (decoder->hasError())
      return false;
  }
  DecodeAppending(*decoder, QByteArrayView("\n", 1), scratch);
  return !decoder->hasError();
}

bool TStatementLines::ReadBlock() {
  if (!decoder_)
    return false;
  block_.resize(kBlockSize);
  const qint64 read = file_.read(block_.data(), kBlockSize);
  if (read <= 0) {
    decoder_.reset();
    return false;
  }
  // The unfinished line moves to the front by hand: QString::remove would give up the room before it.
  std::copy(text_.cbegin() + pos_, text_.cend(), text_.begin());
  text_.truncate(text_.size() - pos_);
  pos_ = 0;
  DecodeAppending(*decoder_, QByteArrayView(block_.constData(), read), text_);
  return true;
}

bool TStatementLines::NextLine(QStringView &line) {
  for (;;) {
    const QStringView rest = QStringView(text_).sliced(pos_);
    const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
    const auto found = std::find_if(rest.begin() + searched_, rest.end(), isBreak);
    const qsizetype end = found == rest.end() ? -1 : found - rest.begin();
    const qsizetype cr = end >= 0 && rest[end] == u'\r' ? end : -1;
    // A CR at the end of what is decoded may have its LF in the next block.
    if (end >= 0 && (end + 1 < rest.size() || cr < 0 || !decoder_)) {
      qsizetype next = end + 1;
      if (cr >= 0 && next < rest.size() && rest[next] == u'\n')
        ++next;
      line = rest.first(end);
      pos_ += next;
      searched_ = 0;
      return true;
    }
    searched_ = end >= 0 ? end : rest.size(); // what is searched is not searched again
    if (ReadBlock() || end >= 0)
      continue; // with no block left, a CR at the end ends its line
    if (rest.isEmpty())
      return false;
    line = rest; // the last line, with no line break after it
    pos_ = text_.size();
    searched_ = 0;
    return true;
  }
}

bool TStatementLoader::IsStatementFile(const QString &path) { return TParserHelper::HasReader(path); }

TStatementLoad TStatementLoader::OpenFailure(const QString &path) {
  return rtl::ReadAccess(path) == rtl::TReadAccess::NoPermission ? TStatementLoad::NoPermission
                                                                 : TStatementLoad::Unreadable;
}

TStatementLoad TStatementLoader::LoadLines(const QString &path, QStringList &lines) {
  lines.clear();
  TStatementLines file;
  const TStatementLoad load = file.Open(path);
  for (QStringView line; file.NextLine(line);)
    lines.append(line.toString());
  return load;
}

std::optional<int> TStatementLoader::InputEncodingCodePage(const QString &choice) {
  const QString name = choice.isEmpty() ? QStringLiteral("UTF8") : rtl::UpperCase(choice);
  if (name.contains(QLatin1String("UTF8")))
    return rtl::CP_UTF8;
  if (name.contains(QLatin1String("WEST")))
    return rtl::AnsiCodePage();
  if (name.contains(QLatin1String("UNICODE")))
    return rtl::CP_UTF16LE;
  if (name.contains(QLatin1String("HEBREW")))
    return 1255;
  if (name.contains(QLatin1String("JAPAN")))
    return 932;
  if (name.contains(QLatin1String("POL")))
    return 1250;
  return std::nullopt;
}

void TStatementLoader::PopulateMoreTransactionDetails(const TParsedTransactionList &transactions, int from) {
  const bool reconvert = TDateHelper::RescanNeeded();
  if (reconvert)
    TDateHelper::SetConfirmedAsPreferredDateFormat();
  for (int k = qMax(from, 0); k < transactions.Count(); ++k) {
    TParsedTransaction *t = transactions[k];
    if ((!t->SecurityName().isEmpty() || !t->SecurityID().isEmpty()) && t->Ticker().isEmpty())
      t->PopulateSecurityByName();
    rtl::TDateTime date = 0;
    if (reconvert && TDateHelper::ConvertDate(t->RawDate(), date, 0))
      t->CorrectDate(date); // its split lines with it
  }
}

void TStatementLoader::PostParse(const TParsedTransactionList &transactions, bool getMissingNameFromMemo,
                                 const std::function<void(TParsedTransaction &)> &adjustColumnWidths) {
  PostParse(transactions, 0, getMissingNameFromMemo, adjustColumnWidths);
}

void TStatementLoader::PostParse(const TParsedTransactionList &transactions, int from,
                                 bool getMissingNameFromMemo,
                                 const std::function<void(TParsedTransaction &)> &adjustColumnWidths) {
  for (int k = qMax(from, 0); k < transactions.Count(); ++k) {
    TParsedTransaction *t = transactions[k];
    t->SetMemo(t->RawMemo());
    if (!t->RawName().isEmpty() || !getMissingNameFromMemo)
      t->SetPayee(t->RawName());
    else
      t->SetPayee(DescriptionToPayee(t->Memo()));
    if (adjustColumnWidths && t->Row() <= 99)
      adjustColumnWidths(*t);
  }
}

TStatementReadResult TStatementLoader::ReadStatementFile(const QString &path,
                                                         TParsedTransactionList &transactions,
                                                         const TStatementReadOptions &options) {
  TStatementReadResult result;
  TStatementLines file;
  result.Load = file.Open(path);
  if (result.Load != TStatementLoad::Loaded)
    return result;
  // What tells why a file gave nothing: any text at all, and the mark of its kind (a QIF header line, the
  // OFX header or markup).
  const QString extension = TParserHelper::FileExtension(path);
  const bool qif = extension == u"QIF" || extension == u"QMTF";
  bool anyText = false;
  bool marked = false;
  const auto look = [&](QStringView line) {
    const QStringView text = line.trimmed();
    anyText = anyText || !text.isEmpty();
    marked = marked || (qif ? text.startsWith(u'!')
                            : text.contains(u"<OFX", Qt::CaseInsensitive) ||
                                  text.startsWith(u"OFXHEADER", Qt::CaseInsensitive));
  };
  bool firstLine = true;
  const TLineSource lines = [&](QStringView &line) {
    if (!file.NextLine(line))
      return false;
    if (!marked)
      look(line);
    if (result.Source.size() < options.SourceLimit) {
      if (!std::exchange(firstLine, false))
        result.Source += u'\n';
      result.Source += line;
    }
    return true;
  };
  const int before = transactions.Count();
  // The date order and votes of files read before this one do not count (PopulateMoreTransactionDetails).
  TDateHelper::ResetDateOrder(options.DateFormat);
  result.Found = TParserHelper::GetImportTransactions(path, lines, transactions, options.LoadCallback,
                                                      options.DateFormat, options.Currency);
  const bool nothing = transactions.Count() == before;
  // Lines a reader left unread still show; a file that gave nothing is looked at whole to tell why.
  for (QStringView line; (nothing && !marked) || result.Source.size() < options.SourceLimit;)
    if (!lines(line))
      break;
  result.Source.truncate(options.SourceLimit);
  PopulateMoreTransactionDetails(transactions, before);
  if (result.Found > 0)
    PostParse(transactions, before, options.GetMissingNameFromMemo, options.AdjustColumnWidths);
  if (nothing)
    result.Nothing = !anyText ? TNothingFound::Empty
                     : marked ? TNothingFound::NoTransactions
                              : TNothingFound::NotAStatement;
  return result;
}

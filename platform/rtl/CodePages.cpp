/*
 * Converts between bytes and text by turning a code page number into a converter name and handing
 * that to a Qt converter made afresh for each call. Strict and lenient decoding share one helper,
 * which yields text in either case and reports trouble through a flag; only the strict caller acts
 * on that flag. Encoding tries the whole text first and goes character by character only when that
 * fails. The ANSI code page comes from the system locale unless a process-wide override is set.
 */
#include "platform/rtl/CodePages.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/rtl/UnitState.h"

namespace rtl {

namespace {
// Stateless makes a sequence cut off at the end of the input an error instead of something kept
// for the next call. ConvertInitialBom keeps a leading byte-order mark as U+FEFF in the decoded
// text.
constexpr auto kConverterFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

struct CodePageEntry {
  int codePage;
  const char *name;
};

// Converter names of the code pages in use; other numbers are tried as "windows-N".
constexpr CodePageEntry kCodePageNames[] = {
    {CP_UTF8, "UTF-8"},
    {CP_UTF16LE, "UTF-16LE"},
    {CP_UTF16BE, "UTF-16BE"},
    {932, "Shift_JIS"},
    {936, "GBK"},
    {949, "windows-949"},
    {950, "Big5"},
    {437, "IBM437"},
    {850, "IBM850"},
    {10000, "macintosh"},
    {20127, "US-ASCII"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28605, "ISO-8859-15"},
};

struct LanguagePage {
  QLocale::Language language;
  int codePage;
};

// Windows ANSI code pages of the languages that do not use 1252.
constexpr LanguagePage kLanguagePages[] = {
    {QLocale::Polish, 1250},     {QLocale::Czech, 1250},       {QLocale::Slovak, 1250},
    {QLocale::Hungarian, 1250},  {QLocale::Slovenian, 1250},   {QLocale::Croatian, 1250},
    {QLocale::Romanian, 1250},   {QLocale::Albanian, 1250},    {QLocale::Bosnian, 1250},
    {QLocale::Russian, 1251},    {QLocale::Ukrainian, 1251},   {QLocale::Belarusian, 1251},
    {QLocale::Bulgarian, 1251},  {QLocale::Macedonian, 1251},  {QLocale::Serbian, 1251},
    {QLocale::Kazakh, 1251},     {QLocale::Kyrgyz, 1251},      {QLocale::Tatar, 1251},
    {QLocale::Mongolian, 1251},  {QLocale::Tajik, 1251},       {QLocale::Greek, 1253},
    {QLocale::Turkish, 1254},    {QLocale::Azerbaijani, 1254}, {QLocale::Uzbek, 1254},
    {QLocale::Hebrew, 1255},     {QLocale::Arabic, 1256},      {QLocale::Persian, 1256},
    {QLocale::Urdu, 1256},       {QLocale::Estonian, 1257},    {QLocale::Latvian, 1257},
    {QLocale::Lithuanian, 1257}, {QLocale::Vietnamese, 1258},  {QLocale::Thai, 874},
    {QLocale::Japanese, 932},    {QLocale::Chinese, 936},      {QLocale::Korean, 949},
};

} // namespace

int AnsiCodePageForLocale(const QLocale &locale) {
  // The language table holds a single page for Chinese, 936, so the traditional variants must be
  // caught before it is asked. Either the script or one of the three territories is enough.
  if (locale.language() == QLocale::Chinese &&
      (locale.script() == QLocale::TraditionalHanScript || locale.territory() == QLocale::Taiwan ||
       locale.territory() == QLocale::HongKong || locale.territory() == QLocale::Macao))
    return 950;
  return AnsiCodePageForLanguage(locale.language());
}

namespace {
// Empty means that the system locale decides. As a function-local static it is set up at its first
// use, whichever unit asks first.
std::optional<int> &ansiOverride() {
  static std::optional<int> codePage;
  return codePage;
}

QByteArray nameBytes(int codePage) { return CodePageName(codePage).toLatin1(); }

// Encodes one code point at a time where the whole text did not encode: each one the code page cannot
// hold becomes "?". ASCII is the same in every code page that can fail.
QByteArray encodeEachCodePoint(const QString &text, const QByteArray &name) {
  QByteArray out;
  out.reserve(text.size());
  // Remembers the bytes of each distinct non-ASCII character, "?" included, so that a repeated one
  // does not need another converter.
  QHash<char32_t, QByteArray> seen;
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair is encoded as one unit. A lone surrogate gets length 1 and goes to the
    // converter by itself, so it cannot spoil its neighbours.
    const qsizetype length =
        (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    const QStringView unit = QStringView(text).mid(i, length);
    i += length;
    if (length == 1 && unit[0].unicode() < 0x80) {
      out += char(unit[0].unicode());
      continue;
    }
    // A lone surrogate's key lies below 0x10000 and a pair's at or above it, so the two cannot
    // collide in the cache.
    const char32_t key = length == 2 ? QChar::surrogateToUcs4(unit[0], unit[1]) : unit[0].unicode();
    auto found = seen.constFind(key);
    if (found == seen.constEnd()) {
      // A new encoder for each character, so that hasError speaks of this character alone and not
      // of an earlier one.
      QStringEncoder encoder(name.constData(), kConverterFlags);
      QByteArray bytes = encoder.encode(unit);
      found = seen.insert(key, encoder.hasError() ? QByteArray("?") : bytes);
    }
    out += *found;
  }
  return out;
}

QString decode(const QByteArray &bytes, int codePage, bool &failed) {
  QStringDecoder decoder(nameBytes(codePage).constData(), kConverterFlags);
  if (!decoder.isValid()) {
    failed = true;
    // The flag is already set, so TryDecode will discard this text; Decode returns it as the
    // lenient result.
    decoder = QStringDecoder(QStringConverter::Utf8, kConverterFlags);
  }
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) {
    failed = true;
    // A multi-byte sequence cut off at the end can vanish without a trace; a line feed after it makes
    // the converter report it in the text.
    QStringDecoder again(nameBytes(codePage).constData(), kConverterFlags);
    // UTF-16 is left out because a single line-feed byte is only half a code unit there. For the
    // other pages the chop below takes the added line feed off again.
    if (again.isValid() && codePage != CP_UTF16LE && codePage != CP_UTF16BE) {
      text = again.decode(bytes + '\n');
      text.chop(1);
    }
    // Some converters put U+001A for a byte they cannot read; show it as the replacement character
    // unless the bytes held that control character themselves.
    if (!bytes.contains('\x1a'))
      text.replace(QChar(0x1a), QChar(QChar::ReplacementCharacter));
  }
  return text;
}
} // namespace

QString CodePageName(int codePage) {
  for (const CodePageEntry &entry : kCodePageNames)
    if (entry.codePage == codePage)
      return QString::fromLatin1(entry.name);
  // The name is built without asking whether such a converter exists: 1252 gives "windows-1252",
  // and any unlisted number is treated alike. IsCodePageAvailable answers that question.
  return QStringLiteral("windows-%1").arg(codePage);
}

bool IsCodePageAvailable(int codePage) { return QStringEncoder(nameBytes(codePage).constData()).isValid(); }

int AnsiCodePageForLanguage(QLocale::Language language) {
  for (const LanguagePage &entry : kLanguagePages)
    if (entry.language == language)
      return entry.codePage;
  return 1252;
}

int AnsiCodePage() { return ansiOverride() ? *ansiOverride() : AnsiCodePageForLocale(QLocale::system()); }
void SetAnsiCodePage(int codePage) { ansiOverride() = codePage; }
void ResetAnsiCodePage() { ansiOverride().reset(); }

FERNWISE_UNIT_RESET(ResetAnsiCodePage);

std::optional<QString> TryDecode(const QByteArray &bytes, int codePage) {
  bool failed = false;
  QString text = decode(bytes, codePage, failed);
  if (failed)
    return std::nullopt;
  return text;
}

QString Decode(const QByteArray &bytes, int codePage) {
  bool failed = false;
  return decode(bytes, codePage, failed);
}

QByteArray Encode(const QString &text, int codePage) {
  const QByteArray name = nameBytes(codePage);
  QStringEncoder encoder(name.constData(), kConverterFlags);
  if (!encoder.isValid())
    return encodeEachCodePoint(text, "US-ASCII");
  QByteArray bytes = encoder.encode(text);
  if (!encoder.hasError())
    return bytes;
  // The whole text is encoded again from the start. With page 28591, "a€" fails as a whole and
  // then becomes "a?": the letter is copied as ASCII and the euro sign is replaced.
  return encodeEachCodePoint(text, name);
}

QByteArray Preamble(int codePage) {
  switch (codePage) {
  case CP_UTF8:
    return QByteArray("\xEF\xBB\xBF", 3);
  case CP_UTF16LE:
    return QByteArray("\xFF\xFE", 2);
  case CP_UTF16BE:
    return QByteArray("\xFE\xFF", 2);
  default:
    return QByteArray();
  }
}

std::optional<int> DetectBOM(const QByteArray &bytes, int *bomLength) {
  // None of the three marks begins with another, so the order of the tests does not affect the
  // result. Bytes EF BB BF 41 give CP_UTF8 and length 3.
  for (int codePage : {CP_UTF8, CP_UTF16LE, CP_UTF16BE}) {
    const QByteArray mark = Preamble(codePage);
    if (bytes.startsWith(mark)) {
      if (bomLength)
        *bomLength = int(mark.size());
      return codePage;
    }
  }
  if (bomLength)
    *bomLength = 0;
  return std::nullopt;
}

} // namespace rtl

#pragma once
// Text encodings by code page number or name through Qt's converters; characters a code page
// cannot hold are written as "?". AnsiCodePage is the user's language's Windows code page.
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <optional>

namespace rtl {

constexpr int CP_UTF8 = 65001;
constexpr int CP_UTF16LE = 1200;
constexpr int CP_UTF16BE = 1201;

// The converter name of a code page ("windows-1252", "Shift_JIS", "UTF-8", "UTF-16LE", ...).
QString CodePageName(int codePage);
bool IsCodePageAvailable(int codePage);

// Windows code page of a language: 1252 unless the language calls for another.
int AnsiCodePageForLanguage(QLocale::Language language);
// As above, telling traditional from simplified Chinese (950 / 936) by script or territory.
int AnsiCodePageForLocale(const QLocale &locale);
// The process's ANSI code page (from the system locale; settable for tests).
int AnsiCodePage();
void SetAnsiCodePage(int codePage);
void ResetAnsiCodePage();

// Bytes are taken as they are: a byte-order mark at the start stays in the text (see DetectBOM).
// A code page without a converter (IsCodePageAvailable) fails TryDecode, decodes leniently as UTF-8
// and encodes as ASCII with "?".
// Strict decoding: std::nullopt when the bytes are not valid in that code page.
std::optional<QString> TryDecode(const QByteArray &bytes, int codePage);
// Lenient decoding: invalid bytes become U+FFFD.
QString Decode(const QByteArray &bytes, int codePage);
// Characters the code page cannot hold become "?".
QByteArray Encode(const QString &text, int codePage);

// Byte-order marks.
QByteArray Preamble(int codePage);
// Code page named by a byte-order mark at the start of bytes, with the mark's length; nullopt without one.
std::optional<int> DetectBOM(const QByteArray &bytes, int *bomLength = nullptr);

} // namespace rtl

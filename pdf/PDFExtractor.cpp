// TPDFExtractor: Process, and PostParse (reading order, line forming, word joining).
#include "pdf/PDFExtractor.h"

#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/applog.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"

QString ExtractFailureText(TExtractFailure failure) {
  switch (failure) {
  case TExtractFailure::None:
    return QStringLiteral("opened");
  case TExtractFailure::FileMissing:
    return QStringLiteral("file not found");
  case TExtractFailure::NoPermission:
    return QStringLiteral("no permission to read the file");
  case TExtractFailure::KitMissing:
    return QStringLiteral("PDF kit not loaded");
  case TExtractFailure::Damaged:
    return QStringLiteral("file damaged or not a PDF");
  case TExtractFailure::PasswordNeeded:
    return QStringLiteral("password needed");
  case TExtractFailure::PasswordRefused:
    return QStringLiteral("password refused");
  case TExtractFailure::PasswordCancelled:
    return QStringLiteral("password cancelled");
  }
  return QString();
}

void TPDFExtractor::Parse(const QString &, TPageList &, const TPDFVisualParseCallback &) {
  Log(QStringLiteral("no PDFExtractor descendent defined"));
}

void TPDFExtractor::Process(const QString &fileName, TPageList &pages,
                            const TPDFVisualParseCallback &visualparsecallback) {
  // The classifier changes these flags as it reads; without this a file read after one with dotted dates
  // would read differently ("12.05" could become a date).
  TDateHelper::ConsiderDotAsSeparator(true);
  TDateHelper::DateDotSeparatorConfirmed(false);
  FFailure = TExtractFailure::None;
  Log(QStringLiteral("parse"));
  Parse(fileName, pages, visualparsecallback);
  Log(QStringLiteral("post parse"));
  PostParse(pages, visualparsecallback, FRawElements);
}

namespace {

// A new line starts below the current line's middle, or where an element is more than half again as high
// as the line (or the line as the element) and lies lower.
bool StartsNewLine(const TLine *L, const TTextElement *e) {
  if (!L || e->Top > L->Middle)
    return true;
  const double lh = L->Height(), eh = e->Height;
  if (e->Height > 0 && lh / eh > 1.5 && e->Top > L->Top)
    return true;
  return L->Height() > 0 && eh / lh > 1.5 && e->Top > L->Top;
}

void FormLines(TPage &page) {
  SortTexts(page.Chars, TextElementCharComparer);
  TLine *L = nullptr;
  int d = 0;
  for (TTextElement *e : page.Chars) {
    if (StartsNewLine(L, e)) {
      L = page.NewLine();
      L->LineNumber = ++d;
      page.Lines.Add(L);
    }
    L->AddText(e);
    e->LineNumber = d;
  }
}

// A raw element begins a text: a copy of it, or (once raw elements are not kept) the element itself, given
// its text again as the copy would be given it, so that it is classified, and casts its date votes, as the
// copy.
TTextElement *CopyToTexts(TPage &page, TTextElement *e, TPDFExtractor::TRawElements raw) {
  TTextElement *text = e;
  if (raw == TPDFExtractor::TRawElements::Keep)
    text = page.NewElement(e->Value(), e->Top, e->Left, e->Height, e->Width);
  else
    e->SetValue(e->Value());
  page.Texts.Add(text);
  return text;
}

// The same text drawn twice at one place is read once, from the page's third text on.
TTextElement *DropDuplicate(TPage &page, TTextElement *prev) {
  const int n = page.Texts.Count();
  if (n < 3)
    return prev;
  TTextElement *a = page.Texts[n - 1];
  TTextElement *b = page.Texts[n - 2];
  if (a->Top == b->Top && a->Left == b->Left && TMatchHelper::Match(a->Value(), b->Value(), true, false)) {
    page.Texts.Delete(n - 1);
    return b;
  }
  return prev;
}

// Neighbouring texts of one line closer than the gap are joined without a blank (letters of one word),
// closer than four times the gap with one (a word space); the gap is a fifth of the joined elements'
// average height, at least 3.
void JoinLineWords(TPage &page, TLine &line, TPDFExtractor::TRawElements raw) {
  SortTexts(line.Texts, TextElementStrictLeftComparer);
  TTextElement *prev = nullptr;
  qint64 sum = 0;
  int count = 0;
  int gap = 3;
  for (TTextElement *e : line.Texts) {
    e->SetValue(QString(e->Value()).replace(QChar(0x2013), u'-'));
    e->SetValue(QString(e->Value()).replace(QChar(0x2014), u'-'));
    if (!prev) {
      prev = CopyToTexts(page, e, raw);
    } else {
      const qint64 dist = qint64(e->Left) - prev->Right();
      const bool bothText = e->isText() && prev->isText();
      if (bothText && dist >= 0 && dist < gap) {
        prev->SetValue(prev->Value() + e->Value());
        prev->Width = e->Right() - prev->Left + 1;
      } else if (bothText && dist >= 0 && dist < 4 * gap) {
        prev->SetValue(rtl::Trim(prev->Value()) + u' ' + e->Value());
        prev->Width = e->Right() - prev->Left + 1;
      } else {
        prev = CopyToTexts(page, e, raw);
        sum = 0;
        count = 0;
      }
    }
    prev = DropDuplicate(page, prev);
    sum += e->Height;
    ++count;
    gap = std::max(static_cast<int>(rtl::Round(static_cast<double>(sum) / count * 20 / 100)), 3);
  }
}

} // namespace

void TPDFExtractor::PostParse(TPageList &pages, const TPDFVisualParseCallback &, TRawElements raw) {
  for (const std::unique_ptr<TPage> &page : pages) {
    Log(QStringLiteral("final page:") + rtl::IntToStr(page->Number));
    FormLines(*page);
    for (TLine *line : page->Lines)
      JoinLineWords(*page, *line, raw);
    if (raw == TRawElements::BecomeTexts)
      page->DropLines();
  }
}

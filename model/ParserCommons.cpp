#include "model/ParserCommons.h"

#include "platform/rtl/Strings.h"

namespace {

QString RemoveEvery(QString s, const QString &what, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  return s.remove(what, cs);
}

bool NeedsCleanup(const QString &s) {
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u == u'&' || u == 0x00B7 || u == 0x2022 || u == 0x2018)
      return true;
  }
  return false;
}

} // namespace

QString CleanupText(const QString &s) {
  if (!NeedsCleanup(s))
    return s;
  const int flags = rtl::rfReplaceAll | rtl::rfIgnoreCase;
  QString r = rtl::StringReplace(s, QStringLiteral(u"\u00B7"), QStringLiteral("-"), flags);
  r = rtl::StringReplace(r, QStringLiteral(" &amp; "), QStringLiteral(" and "), flags);
  r = rtl::StringReplace(r, QStringLiteral("&amp;"), QStringLiteral("and"), flags);
  r = rtl::StringReplace(r, QStringLiteral(u"\u2022"), QStringLiteral("-"), flags);
  r = rtl::StringReplace(r, QStringLiteral(u"\u2018"), QStringLiteral("'"), flags);
  return r;
}

QString RemoveNumberChars(const QString &s) {
  QString r;
  r.reserve(s.size());
  for (QChar c : s) {
    const char16_t u = c.unicode();
    const bool numberChar = (u >= u'0' && u <= u'9') || u == u'-' || u == u'/' || u == u',' || u == u'.' ||
                            u == u' ';
    if (!numberChar)
      r.append(c);
  }
  return r;
}

QString RemoveMarks(const QString &s) {
  QString r = rtl::Trim(s);
  r = RemoveEvery(r, QStringLiteral("*"));
  r = RemoveEvery(r, QStringLiteral(" T"), Qt::CaseInsensitive);
  for (const QString &mark : {QStringLiteral("^"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("|"),
                              QStringLiteral(u"\u2022")})
    r = RemoveEvery(r, mark);
  return rtl::Trim(r);
}

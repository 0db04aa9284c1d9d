#include "model/MatchHelper.h"

#include <QHash>
#include <QSet>
#include <memory>

#include "platform/rtl/Strings.h"

namespace {

// The characters that a compared text loses: brackets, separators, currency and trade marks, "Â".
constexpr std::u16string_view kRemovedFromText = u"():/$\u20AC\u00A3\u00A5\u00C2\u2122\u00AE*&\\|.=-#'`";

bool IsRemovedFromText(char16_t c) { return kRemovedFromText.find(c) != std::u16string_view::npos; }

// Comma text: items separated by commas; a quoted item runs to its closing quote ("" stands for one
// quote); outside quotes, control characters end an item and are skipped; a final comma adds "".
QStringList SplitCommaText(const QString &text) {
  QStringList items;
  const qsizetype n = text.size();
  auto isControl = [&](qsizetype i) {
    return i < n && text.at(i).unicode() >= 1 && text.at(i).unicode() <= 0x20;
  };
  qsizetype i = 0;
  while (isControl(i))
    ++i;
  while (i < n) {
    QString item;
    if (text.at(i) == u'"') {
      ++i;
      while (i < n) {
        if (text.at(i) == u'"') {
          if (i + 1 < n && text.at(i + 1) == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text.at(i++);
      }
    } else {
      const qsizetype start = i;
      while (i < n && text.at(i).unicode() > 0x20 && text.at(i) != u',')
        ++i;
      item = text.mid(start, i - start);
    }
    items.append(item);
    while (isControl(i))
      ++i;
    if (i < n && text.at(i) == u',') {
      if (i + 1 == n)
        items.append(QString());
      ++i;
      while (isControl(i))
        ++i;
    }
  }
  return items;
}

// One keyword list as Match tests it, built once per distinct list text.
struct ParsedKeywordList {
  QString text; // a copy of its own of the list text
  QStringList items;
  QSet<QString> itemSet;
  QSet<QString> foldedItems;
};

using ParsedKeywordListPtr = std::shared_ptr<const ParsedKeywordList>;

ParsedKeywordListPtr BuildKeywordList(const QString &text) {
  auto list = std::make_shared<ParsedKeywordList>();
  list->text = QString(text.constData(), text.size());
  QString upper = rtl::AnsiUpperCase(text);
  upper.remove(u' ');
  upper.remove(u'.');
  list->items = SplitCommaText(upper);
  for (const QString &item : std::as_const(list->items)) {
    list->itemSet.insert(item);
    list->foldedItems.insert(item.toCaseFolded());
  }
  return list;
}

// The readers hand the same few constants over for every caption and every text element of a page, so
// the parsed lists are kept. The look-up goes first by the address of the text's characters, confirmed
// by comparing the text with the kept copy (cheaper than hashing a long list), then by the text itself.
// The cache only saves time: dropping it changes no result.
class KeywordListCache {
public:
  const ParsedKeywordList &Get(const QString &text) {
    const auto byAddress = byAddress_.constFind(text.constData());
    if (byAddress != byAddress_.cend() && (*byAddress)->text == text)
      return **byAddress;
    auto byText = byText_.constFind(text);
    if (byText == byText_.cend()) {
      if (byText_.size() >= kMaxLists) {
        byText_.clear();
        byAddress_.clear();
      }
      ParsedKeywordListPtr list = BuildKeywordList(text);
      byText = byText_.insert(list->text, list);
    }
    if (byAddress_.size() >= kMaxLists)
      byAddress_.clear();
    byAddress_.insert(text.constData(), *byText);
    return **byText;
  }

private:
  static constexpr qsizetype kMaxLists = 4096;
  QHash<const QChar *, ParsedKeywordListPtr> byAddress_;
  QHash<QString, ParsedKeywordListPtr> byText_;
};

const ParsedKeywordList &CachedKeywordList(const QString &text) {
  thread_local KeywordListCache cache;
  return cache.Get(text);
}

bool MatchesItem(const QString &t, const QString &item, bool HasToBeExact, bool HastoStartWith) {
  if (HasToBeExact)
    return item == t;
  if (item.isEmpty())
    return false;
  return HastoStartWith ? t.startsWith(item) : t.contains(item);
}

} // namespace

QString TMatchHelper::NormalizeText(const QString &sValue) {
  QString t;
  t.reserve(sValue.size());
  for (const QChar c : sValue)
    if (!IsRemovedFromText(c.unicode()))
      t.append(c);
  if (t.size() >= 6)
    t = rtl::StringReplace(t, QStringLiteral("payment s"), QStringLiteral("payment_s"),
                           rtl::rfReplaceAll | rtl::rfIgnoreCase);
  t.remove(u' ');
  return rtl::AnsiUpperCase(t);
}

QString TMatchHelper::KeywordList(std::initializer_list<TKeywordItems> parts) {
  QString text;
  bool first = true;
  for (const TKeywordItems &part : parts)
    for (const std::u16string_view item : part) {
      if (!first)
        text += u',';
      first = false;
      text += u'"';
      text += QString::fromUtf16(item.data(), qsizetype(item.size())).replace(u'"', QStringLiteral("\"\""));
      text += u'"';
    }
  return text;
}

QStringList TMatchHelper::KeywordItems(const QString &MatchesAsString) {
  return CachedKeywordList(MatchesAsString).items;
}

bool TMatchHelper::Match(const QString &sValue, const QString &MatchesAsString, bool HasToBeExact,
                         bool HastoStartWith, const QString &ExtraValue) {
  const QString t = NormalizeText(sValue);
  const ParsedKeywordList &list = CachedKeywordList(MatchesAsString);
  if (HasToBeExact) {
    if (list.itemSet.contains(t))
      return true;
  } else {
    for (const QString &item : list.items)
      if (MatchesItem(t, item, false, HastoStartWith))
        return true;
  }
  if (ExtraValue.isEmpty())
    return false;
  const QString extra = rtl::AnsiUpperCase(ExtraValue);
  if (list.foldedItems.contains(extra.toCaseFolded()))
    return false; // already in the list, and tested above
  return MatchesItem(t, extra, HasToBeExact, HastoStartWith);
}

int TMatchHelper::MatchList(const QStringList &list, const QString &MatchesAsString, bool HasToBeExact,
                            bool HastoStartWith, const QString &ExtraValue, QStringList *ExcludeList,
                            const QString &NegativeMatch, bool NegativeMatchStart,
                            const QString &AdditionalMatch, bool dry) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString candidate = rtl::AnsiUpperCase(list.at(i));
    if (ExcludeList && ExcludeList->contains(candidate, Qt::CaseInsensitive))
      continue;
    if (!AdditionalMatch.isEmpty() && !candidate.contains(AdditionalMatch))
      continue;
    if (!NegativeMatch.isEmpty() && Match(candidate, NegativeMatch, false, NegativeMatchStart))
      continue;
    // A second column of the same name, numbered after "#", is matched by its name alone.
    QString words = candidate;
    const qsizetype hash = candidate.indexOf(u'#');
    int number = 0;
    if (hash >= 0 && rtl::TryStrToInt(candidate.mid(hash + 1), number))
      words = rtl::Trim(candidate.left(hash));
    if (!Match(words, MatchesAsString, HasToBeExact, HastoStartWith, ExtraValue))
      continue;
    if (ExcludeList && !candidate.isEmpty() && !dry)
      ExcludeList->append(candidate);
    return int(i);
  }
  return -1;
}

#include "model/MatchHelper.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include "platform/rtl/Strings.h"
#include "platform/rtl/UnitState.h"

namespace {

// The characters that a compared text loses: brackets, separators, currency and trade marks, "Â".
constexpr std::u16string_view kRemovedFromText = u"():/$\u20AC\u00A3\u00A5\u00C2\u2122\u00AE*&\\|.=-#'`";

constexpr auto kAsciiRemovedFromText = [] {
  std::array<bool, 128> removed{};
  for (const char16_t c : kRemovedFromText)
    if (c < 128)
      removed[c] = true;
  return removed;
}();

bool IsRemovedFromText(char16_t c) {
  return c < 128 ? kAsciiRemovedFromText[c] : kRemovedFromText.find(c) != std::u16string_view::npos;
}

// The capital of one character as the locale-aware upper-casing gives it, ASCII without a call.
char16_t UpperOf(QChar c) {
  const char16_t u = c.unicode();
  if (u < 128)
    return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
  return c.isSurrogate() ? u : c.toUpper().unicode();
}

// Comma text: items separated by commas; a quoted item runs to its closing quote ("" stands for one
// quote); outside quotes, blanks and control characters (NUL included) end an item and are skipped; a
// final comma adds "".
QStringList SplitCommaText(const QString &text) {
  QStringList items;
  const qsizetype n = text.size();
  auto isControl = [&](qsizetype i) { return i < n && text.at(i).unicode() <= 0x20; };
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
      while (i < n && !isControl(i) && text.at(i) != u',')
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
  // For contains and starts-with: the non-empty items by their first two characters, and the
  // one-character items.
  QHash<quint32, QList<QString>> byLeadingPair;
  QSet<char16_t> singleCharItems;
  // A bit per leading pair's filter value, set for every pair of byLeadingPair: most positions of a text
  // end at the bit, without a look-up.
  std::bitset<4096> leadingPairFilter;
};

quint32 LeadingPair(QChar first, QChar second) { return quint32(first.unicode()) << 16 | second.unicode(); }
std::size_t PairFilterBit(quint32 pair) { return (pair * 0x9e3779b1u) >> 20; }

// True when a non-empty item stands in t (at its start only, when startOnly).
bool ContainsAnItem(const ParsedKeywordList &list, const QString &t, bool startOnly) {
  const qsizetype n = t.size();
  const qsizetype lastStart = startOnly ? std::min<qsizetype>(n, 1) : n;
  for (qsizetype p = 0; p < lastStart; ++p) {
    if (!list.singleCharItems.isEmpty() && list.singleCharItems.contains(t.at(p).unicode()))
      return true;
    if (p + 1 == n)
      break;
    const quint32 pair = LeadingPair(t.at(p), t.at(p + 1));
    if (!list.leadingPairFilter.test(PairFilterBit(pair)))
      continue;
    const auto items = list.byLeadingPair.constFind(pair);
    if (items == list.byLeadingPair.cend())
      continue;
    const QStringView rest = QStringView(t).sliced(p);
    for (const QString &item : *items)
      if (rest.startsWith(item))
        return true;
  }
  return false;
}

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
    if (item.size() == 1)
      list->singleCharItems.insert(item.at(0).unicode());
    else if (item.size() > 1) {
      const quint32 pair = LeadingPair(item.at(0), item.at(1));
      list->byLeadingPair[pair].append(item);
      list->leadingPairFilter.set(PairFilterBit(pair));
    }
  }
  return list;
}

// The readers hand the same few constants over for every caption and every text element of a page, so
// the parsed lists are kept. The look-up goes first by the address of the text's characters. A list text
// in an allocated, shared block is kept referenced by the entry, so that block can neither be freed nor
// changed and an equal address and length mean the same text; any other text is compared with the kept
// copy. Failing that, the look-up goes by the text itself. Dropping the cache changes no result. In front of
// the look-up by address stands a small table whose slot the address alone chooses: most look-ups end there.
class KeywordListCache {
public:
  const ParsedKeywordList &Get(const QString &text) {
    AddressEntry &front = front_[FrontSlot(text.constData())];
    if (front.list && IsSameText(front, text))
      return *front.list;
    front = Find(text);
    return *front.list;
  }

private:
  struct AddressEntry {
    QString held; // shares the caller's block when that block is allocated
    ParsedKeywordListPtr list;
  };

  static std::size_t FrontSlot(const QChar *address) {
    return (reinterpret_cast<std::uintptr_t>(address) >> 4) % kFrontSlots;
  }

  AddressEntry Find(const QString &text) {
    const auto byAddress = byAddress_.constFind(text.constData());
    if (byAddress != byAddress_.cend() && IsSameText(*byAddress, text))
      return *byAddress;
    auto byText = byText_.constFind(text);
    if (byText == byText_.cend()) {
      if (byText_.size() >= kMaxLists) {
        byText_.clear();
        byAddress_.clear();
      }
      ParsedKeywordListPtr list = BuildKeywordList(text);
      byText = byText_.insert(list->text, list);
    }
    if (byAddress_.size() >= kMaxAddresses)
      byAddress_.clear();
    return *byAddress_.insert(text.constData(), AddressEntry{text, *byText});
  }

  static bool IsSameText(const AddressEntry &entry, const QString &text) {
    if (entry.held.size() != text.size())
      return false;
    if (entry.held.data_ptr().isMutable() && entry.held.constData() == text.constData())
      return true;
    return entry.list->text == text;
  }

  // A program uses a few dozen list texts; the bounds only keep texts built at run time from piling up.
  static constexpr qsizetype kMaxLists = 256;
  static constexpr qsizetype kMaxAddresses = 256;
  static constexpr std::size_t kFrontSlots = 512;
  std::array<AddressEntry, kFrontSlots> front_;
  QHash<const QChar *, AddressEntry> byAddress_;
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

// Whether "payment s" stands in t, letter case aside (a quick look before the replacement).
bool HasPaymentS(const QString &t) {
  static constexpr std::u16string_view kPaymentS = u"PAYMENT S";
  const qsizetype last = t.size() - qsizetype(kPaymentS.size());
  for (qsizetype p = 0; p <= last; ++p) {
    qsizetype i = 0;
    while (i < qsizetype(kPaymentS.size()) && UpperOf(t.at(p + i)) == kPaymentS[static_cast<std::size_t>(i)])
      ++i;
    if (i == qsizetype(kPaymentS.size()))
      return true;
  }
  return false;
}

// A whole decimal number, optionally signed. The run-time reading also takes hexadecimal ("$1F", "x1F",
// "0x1F"), which is no number of a column here.
bool IsWholeNumber(const QString &text) {
  int number = 0;
  return rtl::TryStrToInt(text, number) && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
           return (c >= u'0' && c <= u'9') || c == u' ' || c == u'+' || c == u'-';
         });
}

} // namespace

QString TMatchHelper::NormalizeText(const QString &sValue) {
  QString t(sValue.size(), Qt::Uninitialized);
  QChar *out = t.data();
  qsizetype length = 0;
  bool ascii = true;
  for (const QChar c : sValue) {
    if (IsRemovedFromText(c.unicode()))
      continue;
    out[length++] = c;
    ascii = ascii && c.unicode() < 128;
  }
  t.truncate(length);
  if (ascii && !(length >= 6 && HasPaymentS(t))) {
    // The usual case in one pass: blanks out, capitals in.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < length; ++i)
      if (out[i] != u' ')
        out[kept++] = QChar(UpperOf(out[i]));
    t.truncate(kept);
    return t;
  }
  if (t.size() >= 6 && HasPaymentS(t))
    t = rtl::StringReplace(t, QStringLiteral("payment s"), QStringLiteral("payment_s"),
                           rtl::rfReplaceAll | rtl::rfIgnoreCase);
  t.remove(u' ');
  if (!ascii)
    return rtl::AnsiUpperCase(t);
  for (QChar &c : t)
    c = QChar(UpperOf(c));
  return t;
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

namespace {

// A reader matches one text against list after list, the texts of a row and its header's titles in turn: the
// normalised forms of the last few texts are kept. In front of them stands a table of texts in allocated
// blocks, whose slot the address of the characters chooses: an entry keeps its text's block referenced, so
// that block can neither be freed nor changed in place (a change detaches its owner's copy), and an equal
// address and length mean the same text. The page walk comes back to the same element texts that way.
struct TRecentNormalized {
  struct TEntry {
    QString text;
    QString normalized;
  };
  std::array<TEntry, 4> entries;
  std::size_t next = 0;
  std::size_t used = 0;
  static constexpr std::size_t kAddressSlots = 256;
  std::array<TEntry, kAddressSlots> byAddress;

  static std::size_t AddressSlot(const QChar *address) {
    return (reinterpret_cast<std::uintptr_t>(address) >> 4) % kAddressSlots;
  }
};

TRecentNormalized &RecentNormalized() {
  static TRecentNormalized recent;
  return recent;
}

void ForgetRecentNormalized() { RecentNormalized() = TRecentNormalized(); }

QString NormalizedRecent(const QString &s) {
  TRecentNormalized &recent = RecentNormalized();
  TRecentNormalized::TEntry *slot = nullptr;
  if (s.data_ptr().isMutable()) {
    slot = &recent.byAddress[TRecentNormalized::AddressSlot(s.constData())];
    if (slot->text.constData() == s.constData() && slot->text.size() == s.size() &&
        slot->text.data_ptr().isMutable())
      return slot->normalized;
  }
  for (std::size_t i = 0; i < recent.used; ++i)
    if (recent.entries[i].text == s) {
      if (slot)
        *slot = {s, recent.entries[i].normalized};
      return recent.entries[i].normalized;
    }
  QString normalized = TMatchHelper::NormalizeText(s);
  if (slot)
    *slot = {s, normalized};
  recent.entries[recent.next] = {s, normalized};
  recent.next = (recent.next + 1) % recent.entries.size();
  recent.used = std::min(recent.used + 1, recent.entries.size());
  return normalized;
}

} // namespace

FERNWISE_UNIT_RESET(ForgetRecentNormalized);

bool TMatchHelper::Match(const QString &sValue, const QString &MatchesAsString, bool HasToBeExact,
                         bool HastoStartWith, const QString &ExtraValue) {
  return MatchNormalized(NormalizedRecent(sValue), MatchesAsString, HasToBeExact, HastoStartWith, ExtraValue);
}

bool TMatchHelper::MatchNormalized(const QString &t, const QString &MatchesAsString, bool HasToBeExact,
                                   bool HastoStartWith, const QString &ExtraValue) {
  const ParsedKeywordList &list = CachedKeywordList(MatchesAsString);
  if (HasToBeExact) {
    if (list.itemSet.contains(t))
      return true;
  } else if (ContainsAnItem(list, t, HastoStartWith)) {
    return true;
  }
  if (ExtraValue.isEmpty())
    return false;
  const QString extra = rtl::AnsiUpperCase(ExtraValue);
  if (list.foldedItems.contains(extra.toCaseFolded()))
    return false; // already in the list, and tested above
  return MatchesItem(t, extra, HasToBeExact, HastoStartWith);
}

const QString &TMatchHelper::TCandidates::Upper(qsizetype i) const {
  Entry &e = entries_[size_t(i)];
  if (!e.hasUpper) {
    e.upper = rtl::AnsiUpperCase(list_.at(i));
    e.hasUpper = true;
  }
  return e.upper;
}

const QString &TMatchHelper::TCandidates::Normalized(qsizetype i) const {
  Entry &e = entries_[size_t(i)];
  if (!e.hasNormalized) {
    e.normalized = NormalizeText(Upper(i));
    e.hasNormalized = true;
  }
  return e.normalized;
}

// A second column of the same name, numbered after "#", is matched by its name alone.
const QString &TMatchHelper::TCandidates::NormalizedName(qsizetype i) const {
  Entry &e = entries_[size_t(i)];
  if (!e.hasName) {
    const QString &candidate = Upper(i);
    const qsizetype hash = candidate.indexOf(u'#');
    if (hash >= 0 && IsWholeNumber(candidate.mid(hash + 1)))
      e.name = NormalizeText(rtl::Trim(candidate.left(hash)));
    else
      e.name = Normalized(i);
    e.hasName = true;
  }
  return e.name;
}

int TMatchHelper::MatchList(const QStringList &list, const QString &MatchesAsString, bool HasToBeExact,
                            bool HastoStartWith, const QString &ExtraValue, QStringList *ExcludeList,
                            const QString &NegativeMatch, bool NegativeMatchStart,
                            const QString &AdditionalMatch, bool dry) {
  return MatchList(TCandidates(list), MatchesAsString, HasToBeExact, HastoStartWith, ExtraValue, ExcludeList,
                   NegativeMatch, NegativeMatchStart, AdditionalMatch, dry);
}

int TMatchHelper::MatchList(const TCandidates &list, const QString &MatchesAsString, bool HasToBeExact,
                            bool HastoStartWith, const QString &ExtraValue, QStringList *ExcludeList,
                            const QString &NegativeMatch, bool NegativeMatchStart,
                            const QString &AdditionalMatch, bool dry) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString &candidate = list.Upper(i);
    if (ExcludeList && ExcludeList->contains(candidate, Qt::CaseInsensitive))
      continue;
    if (!AdditionalMatch.isEmpty() && !candidate.contains(AdditionalMatch))
      continue;
    if (!NegativeMatch.isEmpty() &&
        MatchNormalized(list.Normalized(i), NegativeMatch, false, NegativeMatchStart))
      continue;
    if (!MatchNormalized(list.NormalizedName(i), MatchesAsString, HasToBeExact, HastoStartWith, ExtraValue))
      continue;
    if (ExcludeList && !candidate.isEmpty() && !dry)
      ExcludeList->append(candidate);
    return int(i);
  }
  return -1;
}

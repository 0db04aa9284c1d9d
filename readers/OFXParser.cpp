#include "readers/OFXParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"

namespace {

// ---------------------------------------------------------------------------------------------------------
// Cutting the text into tag/value pairs.
//
// Lines are trimmed and joined without a separator, starting after the root element. Every tag is paired with
// the text that follows it up to the next "<", which serves SGML leaves (no closing tag) and XML alike; a
// CDATA section in a value gives the text inside it, whatever markup it holds, up to its "]]>". A section
// closes only within its own element: when a tag of the reader's vocabulary (a name it knows, in any letter
// case, as "<NAME>" or "</NAME>") comes first, or the text ends, it never closed, and the value ends at that
// tag; the rest of the file reads as usual. The text is walked by offset in one buffer that keeps its
// capacity: consumed text is dropped only when a line is appended and at least as much was consumed as is
// left, so a file on one line or on a million lines reads in linear time without allocating per line. The
// upper-cased tag and the value are kept in buffers of their own as well.

// Position of c in text, -1 when absent. A plain loop: the texts searched here are a line or two long, too
// short for a library search to pay off.
qsizetype FindChar(QStringView text, char16_t c) {
  const char16_t *const begin = text.utf16();
  const char16_t *const end = begin + text.size();
  const char16_t *const at = std::find(begin, end, c);
  return at == end ? -1 : at - begin;
}

constexpr char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c; }

// Whether an upper-cased tag ("<NAME>" or "</NAME>") is of the reader's vocabulary; the tag table below.
bool KnownTag(QStringView tag);

constexpr QStringView kCDataOpen = u"<![CDATA[";
constexpr QStringView kCDataClose = u"]]>";

class PairCutter {
public:
  explicit PairCutter(const TLineSource &lines) : lines_(lines), linesRemain_(lines_(next_)) {}

  bool HasText() const { return linesRemain_ || pos_ < Size(); }
  bool PairReady() const { return tagHeld_ && valueHeld_; }
  // Valid until the next Cut.
  QStringView Tag() const { return tag_; }
  QStringView Value() const { return value_; }
  void ReleasePair() {
    tagHeld_ = false;
    valueHeld_ = false;
  }
  // At the end of the text, a tag with nothing after it pairs with an empty value, so that a file cut off
  // right after a closing tag keeps what that tag closes.
  bool PairLastTag() {
    if (HasText() || !tagHeld_ || valueHeld_)
      return false;
    value_.clear();
    valueHeld_ = true;
    return true;
  }

  // Takes lines while one is needed: before the root is found, at the start and when the text ran out.
  void TakeLines() {
    while (linesRemain_ && (lineNeeded_ || !rootFound_)) {
      const QStringView line = next_;
      if (rootFound_) {
        AppendTrimmed(line);
      } else {
        qsizetype marker = line.indexOf(QLatin1String("<OFX"));
        if (marker < 0)
          marker = line.indexOf(QLatin1String("<OFC"));
        if (marker >= 0) {
          rootFound_ = true;
          const qsizetype close = line.indexOf(QLatin1Char('>'), marker + 4);
          AppendTrimmed(line.mid(close >= 0 ? close + 1 : marker + 4));
        }
      }
      linesRemain_ = lines_(next_); // the line is copied: its view may end here
    }
  }

  // Cuts at most one tag or one value from the text.
  void Cut() {
    const qsizetype size = Size();
    if (pos_ >= size) {
      lineNeeded_ = true;
      return;
    }
    if (tagHeld_) {
      const qsizetype end = ValueEnd();
      if (end < 0)
        return;
      SetValue(Text().sliced(pos_, end - pos_));
      valueHeld_ = true;
      valueSearched_ = 0;
      inCData_ = false;
      Advance(end);
      return;
    }
    const qsizetype p = FindFrom(u'<', ltSearched_);
    const qsizetype q = FindFrom(u'>', gtSearched_);
    if (p < 0 || q < 0)
      return;
    if (q > p) {
      SetTag(Text().sliced(p, std::min(q, size - 1) - p + 1));
      tagHeld_ = true;
      Advance(q + 1);
    } else if (q < p) {
      Advance(q + 1);
    } else {
      // Neither "<" nor ">" is left and no line remains: the rest is text outside any tag.
      Advance(size);
    }
  }

private:
  QStringView Text() const { return QStringView(buffer_); }
  qsizetype Size() const { return qsizetype(buffer_.size()); }
  qsizetype IndexOf(QStringView what, qsizetype from) const { return Text().indexOf(what, from); }
  qsizetype IndexOf(char16_t c, qsizetype from) const {
    if (from >= Size())
      return -1;
    const qsizetype at = FindChar(Text().sliced(from), c);
    return at < 0 ? -1 : from + at;
  }

  void AppendTrimmed(QStringView text) {
    const QStringView trimmed = TrimView(text);
    if (trimmed.isEmpty())
      return;
    if (pos_ > 0 && pos_ * 2 >= Size())
      DropConsumed();
    buffer_.append(trimmed.utf16(), size_t(trimmed.size()));
    lineNeeded_ = false;
  }

  void DropConsumed() {
    buffer_.erase(0, size_t(pos_));
    for (qsizetype *memo : {&ltSearched_, &gtSearched_, &valueSearched_})
      *memo = std::max<qsizetype>(0, *memo - pos_);
    pos_ = 0;
  }

  static QStringView TrimView(QStringView s) {
    qsizetype first = 0, last = s.size();
    while (first < last && s[first].unicode() <= 0x20)
      ++first;
    while (last > first && s[last - 1].unicode() <= 0x20)
      --last;
    return s.sliced(first, last - first);
  }

  // "<" up to ">" inclusive, ASCII letters upper-cased.
  void SetTag(QStringView text) {
    tag_.assign(text.utf16(), size_t(text.size()));
    for (char16_t &c : tag_)
      c = UpperAscii(c);
  }

  // The value with each CDATA section replaced by the text inside it, trimmed.
  void SetValue(QStringView text) {
    value_.clear();
    if (FindChar(text, u'<') >= 0) { // a value holds "<" only from where a CDATA section opens
      for (qsizetype open = text.indexOf(kCDataOpen); open >= 0; open = text.indexOf(kCDataOpen)) {
        Append(value_, text.first(open));
        text = text.sliced(open + kCDataOpen.size());
        const qsizetype close = text.indexOf(kCDataClose);
        Append(value_, close < 0 ? text : text.first(close));
        text = close < 0 ? QStringView() : text.sliced(close + kCDataClose.size());
      }
    }
    Append(value_, text);
    const QStringView trimmed = TrimView(value_);
    const auto first = size_t(trimmed.utf16() - value_.data());
    value_.resize(first + size_t(trimmed.size()));
    value_.erase(0, first);
  }

  static void Append(std::u16string &to, QStringView text) { to.append(text.utf16(), size_t(text.size())); }

  // The end of the value that starts at the offset: the first "<" that opens no CDATA section. -1 means: wait
  // for the next line; with no line left, an unfinished value runs to the end of the text.
  qsizetype ValueEnd() {
    qsizetype from = std::max(pos_, valueSearched_);
    for (;;) {
      if (inCData_) {
        const CDataEnd end = FindCDataEnd(from);
        if (end.close >= 0) {
          inCData_ = false;
          from = end.close + kCDataClose.size();
          continue;
        }
        if (end.resumeAt >= 0 && linesRemain_)
          return WaitForLine(end.resumeAt);
        return end.tag >= 0 ? end.tag : Size(); // never closed: the value ends at the tag
      }
      const qsizetype p = IndexOf(u'<', from);
      if (p < 0)
        return WaitForLine(Size());
      const QStringView rest = Text().sliced(p);
      if (rest.size() > 1 && rest[1] == u'!' && rest.startsWith(kCDataOpen)) {
        inCData_ = true;
        from = p + kCDataOpen.size();
        continue;
      }
      if (linesRemain_ && rest.size() < kCDataOpen.size() && kCDataOpen.startsWith(rest))
        return WaitForLine(p); // the line may end inside "<![CDATA["
      return p;
    }
  }

  // Inside a CDATA section from the offset: close is where its "]]>" stands, when that comes before any tag
  // of the vocabulary; tag is where such a tag stands when it comes first, so the section never closes.
  // Otherwise both are -1, and resumeAt is where the search goes on once a line is added.
  struct CDataEnd {
    qsizetype close = -1;
    qsizetype tag = -1;
    qsizetype resumeAt = -1;
  };
  CDataEnd FindCDataEnd(qsizetype from) const {
    const QStringView text = Text();
    for (qsizetype i = from; i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      if (c != u']' && c != u'<')
        continue;
      const QStringView rest = text.sliced(i);
      if (c == u']') {
        if (rest.startsWith(kCDataClose))
          return {i, -1, -1};
        if (kCDataClose.startsWith(rest))
          return {-1, -1, i}; // "]]>" may be broken over two lines
        continue;
      }
      switch (VocabularyTagAt(rest)) {
      case TagShape::Known:
        return {-1, i, -1};
      case TagShape::Unfinished:
        return {-1, -1, i};
      case TagShape::Other:
        break;
      }
    }
    return {-1, -1, text.size()};
  }

  // Whether text starts with a tag of the vocabulary: "<" or "</", a letter, then letters, digits, "." or
  // "_" (a name of at most kMaxTagName characters), then ">", the name one the reader knows. Unfinished: the
  // text ends before that is known.
  enum class TagShape { Known, Other, Unfinished };
  static constexpr qsizetype kMaxTagName = 40;
  static TagShape VocabularyTagAt(QStringView text) {
    std::array<char16_t, kMaxTagName + 3> tag{u'<', u'/'};
    qsizetype i = text.size() > 1 && text[1] == u'/' ? 2 : 1;
    const qsizetype nameStart = i;
    for (; i < text.size() && i - nameStart <= kMaxTagName; ++i) {
      const char16_t c = UpperAscii(text[i].unicode());
      if (c == u'>') {
        tag[std::size_t(i)] = c;
        return i > nameStart && KnownTag(QStringView(tag.data(), i + 1)) ? TagShape::Known : TagShape::Other;
      }
      const bool letter = c >= u'A' && c <= u'Z';
      if (!letter && (i == nameStart || !((c >= u'0' && c <= u'9') || c == u'.' || c == u'_')))
        return TagShape::Other;
      tag[std::size_t(i)] = c;
    }
    return i < text.size() || i - nameStart > kMaxTagName ? TagShape::Other : TagShape::Unfinished;
  }

  qsizetype WaitForLine(qsizetype resumeAt) {
    valueSearched_ = resumeAt;
    lineNeeded_ = true;
    return linesRemain_ ? -1 : Size();
  }

  // Position of c at or after the current offset. When it is absent, a line is needed; with no line left the
  // position is one past the end. -1 means: wait for the next line. searched remembers how far a failed
  // search went, so text waiting for more lines is not searched again.
  qsizetype FindFrom(char16_t c, qsizetype &searched) {
    const qsizetype found = IndexOf(c, std::max(pos_, searched));
    if (found >= 0)
      return found;
    searched = Size();
    lineNeeded_ = true;
    return linesRemain_ ? -1 : Size();
  }

  void Advance(qsizetype to) {
    pos_ = to;
    if (pos_ >= Size()) {
      buffer_.clear();
      pos_ = ltSearched_ = gtSearched_ = valueSearched_ = 0;
    }
  }

  const TLineSource &lines_;
  QStringView next_; // the next line, drawn ahead to know whether one is left
  bool linesRemain_;
  bool rootFound_ = false;
  bool lineNeeded_ = true;
  std::u16string buffer_;
  qsizetype pos_ = 0;
  qsizetype ltSearched_ = 0;
  qsizetype gtSearched_ = 0;
  qsizetype valueSearched_ = 0; // where the search for the end of a value goes on
  bool inCData_ = false;        // valueSearched_ stands inside a CDATA section
  std::u16string tag_, value_;
  bool tagHeld_ = false;
  bool valueHeld_ = false;
};

// ---------------------------------------------------------------------------------------------------------
// Tags.

// The collected values of one transaction, one per field tag.
enum Field {
  fTrnType,
  fDtPosted,
  fDtSettle,
  fDtUser,
  fDtTrade,
  fTrnAmt,
  fFitId,
  fName,
  fMemo,
  fCheckNum,
  fRefNum,
  fCurRate,
  fCurSym,
  fUniqueId,
  fUniqueIdType,
  fUnits,
  fUnitPrice,
  fMarkup,
  fCommission,
  fOptSellType,
  fOptBuyType,
  fFees,
  FieldCount
};

// Field tags of a transaction; "<TOTAL>" shares the amount field, the later of the two wins.
struct FieldTag {
  std::u16string_view tag;
  Field field;
};
constexpr std::array<FieldTag, 23> kFieldTags{{
    {u"<TRNTYPE>", fTrnType},
    {u"<DTPOSTED>", fDtPosted},
    {u"<DTSETTLE>", fDtSettle},
    {u"<DTUSER>", fDtUser},
    {u"<DTTRADE>", fDtTrade},
    {u"<TRNAMT>", fTrnAmt},
    {u"<TOTAL>", fTrnAmt},
    {u"<FITID>", fFitId},
    {u"<NAME>", fName},
    {u"<MEMO>", fMemo},
    {u"<CHECKNUM>", fCheckNum},
    {u"<REFNUM>", fRefNum},
    {u"<CURRATE>", fCurRate},
    {u"<CURSYM>", fCurSym},
    {u"<UNIQUEID>", fUniqueId},
    {u"<UNIQUEIDTYPE>", fUniqueIdType},
    {u"<UNITS>", fUnits},
    {u"<UNITPRICE>", fUnitPrice},
    {u"<MARKUP>", fMarkup},
    {u"<COMMISSION>", fCommission},
    {u"<OPTSELLTYPE>", fOptSellType},
    {u"<OPTBUYTYPE>", fOptBuyType},
    {u"<FEES>", fFees},
}};

// Tags that steer the statement state machine.
enum Rule {
  rNone,
  // security list
  rSecListOpen,
  rSecInfoClose,
  rSecListClose,
  rSecUniqueId,
  rSecUniqueIdType,
  rSecName,
  rSecTicker,
  // statement aggregates
  rStatementBank,
  rStatementCard,
  rStatementInvestment,
  rBankTranList,
  rStatementClose,
  // inside a statement
  rAcctId,
  rCardTargetOpen,
  rCardTargetClose,
  rBankTargetOpen,
  rBankTargetClose,
  rBankId,
  rBranchId,
  rIntuBid,
  rOrg,
  rFid,
  rAcctType,
  rCurDef,
  rLedgerBalOpen,
  rLedgerBalEnd,
  rBalAmt,
  rBankTrnOpen,
  rBankTrnClose,
  rInvestmentTrnOpen, // "<BUYSTOCK>", "<INCOME>", ...: the name is the transaction's kind
  rInvestmentTrnClose
};

// Investment transaction aggregates; a tag names one only with the whole name.
constexpr std::array<std::u16string_view, 20> kInvestmentTransactionNames = {
    u"BUYDEBT",    u"BUYMF",    u"BUYOPT",    u"BUYOTHER",       u"BUYSTOCK", u"CLOSUREOPT", u"INCOME",
    u"INVEXPENSE", u"JRNLFUND", u"JRNLSEC",   u"MARGININTEREST", u"REINVEST", u"RETOFCAP",   u"SELLDEBT",
    u"SELLMF",     u"SELLOPT",  u"SELLOTHER", u"SELLSTOCK",      u"SPLIT",    u"TRANSFER",
};

struct RuleTag {
  std::u16string_view tag;
  Rule rule;
};
constexpr std::array<RuleTag, 32> kRuleTags{{
    {u"<SECLIST>", rSecListOpen},
    {u"</SECINFO>", rSecInfoClose},
    {u"</SECLIST>", rSecListClose},
    {u"<UNIQUEID>", rSecUniqueId},
    {u"<UNIQUEIDTYPE>", rSecUniqueIdType},
    {u"<SECNAME>", rSecName},
    {u"<TICKER>", rSecTicker},
    {u"<STMTRS>", rStatementBank},
    {u"<CCSTMTRS>", rStatementCard},
    {u"<INVSTMTRS>", rStatementInvestment},
    {u"<BANKTRANLIST>", rBankTranList},
    {u"</STMTRS>", rStatementClose},
    {u"</CCSTMTRS>", rStatementClose},
    {u"</INVSTMTRS>", rStatementClose},
    {u"<ACCTID>", rAcctId},
    {u"<CCACCTTO>", rCardTargetOpen},
    {u"</CCACCTTO>", rCardTargetClose},
    {u"<BANKACCTTO>", rBankTargetOpen},
    {u"</BANKACCTTO>", rBankTargetClose},
    {u"<BANKID>", rBankId},
    {u"<BRANCHID>", rBranchId},
    {u"<INTU.BID>", rIntuBid},
    {u"<ORG>", rOrg},
    {u"<FID>", rFid},
    {u"<ACCTTYPE>", rAcctType},
    {u"<CURDEF>", rCurDef},
    {u"<LEDGERBAL>", rLedgerBalOpen},
    {u"<AVAILBAL>", rLedgerBalEnd},
    {u"</LEDGERBAL>", rLedgerBalEnd},
    {u"<BALAMT>", rBalAmt},
    {u"<STMTTRN>", rBankTrnOpen},
    {u"</STMTTRN>", rBankTrnClose},
}};

// What a tag means: its rule, and the transaction field it fills (FieldCount for none).
struct TagMeaning {
  Rule rule = rNone;
  Field field = FieldCount;
};

// Names the reader knows though no rule takes them: the root, and the statement's period.
constexpr std::array<std::u16string_view, 4> kPassedOverNames = {u"OFX", u"OFC", u"DTSTART", u"DTEND"};

// Every tag the reader knows, upper-cased as the cutter gives them, in an open-addressed table: a tag is
// looked up for every pair, and most tags of a file are not in it. Each name is there in both forms, "<NAME>"
// and "</NAME>", the one without a rule or field meaning nothing.
class TagTable {
public:
  TagTable() {
    for (const RuleTag &r : kRuleTags)
      InsertBothForms(r.tag).rule = r.rule;
    for (const FieldTag &f : kFieldTags)
      InsertBothForms(f.tag).field = f.field;
    for (const std::u16string_view name : kInvestmentTransactionNames) {
      Insert(Tagged(name, true)).rule = rInvestmentTrnOpen;
      Insert(Tagged(name, false)).rule = rInvestmentTrnClose;
    }
    for (const std::u16string_view name : kPassedOverNames) {
      Insert(Tagged(name, true));
      Insert(Tagged(name, false));
    }
  }

  TagMeaning Find(QStringView tag) const {
    const Entry *entry = Lookup(tag);
    return entry ? entry->meaning : TagMeaning{};
  }
  bool Knows(QStringView tag) const { return Lookup(tag) != nullptr; }

private:
  static constexpr std::size_t kSlots = 1024; // at most a quarter full

  struct Entry {
    std::u16string tag; // empty: a free slot
    TagMeaning meaning;
  };

  const Entry *Lookup(QStringView tag) const {
    const std::u16string_view key(tag.utf16(), std::size_t(tag.size()));
    for (std::size_t i = Slot(key);; i = (i + 1) % kSlots) {
      if (slots_[i].tag.empty())
        return nullptr;
      if (Same(slots_[i].tag, key))
        return &slots_[i];
    }
  }

  // From the length and three characters: tags differ early, in the middle or at the end.
  static std::size_t Slot(std::u16string_view tag) {
    if (tag.size() < 2)
      return 0;
    const std::size_t n = tag.size();
    return (n * 7 + tag[1] * 31u + tag[n / 2] * 131u + tag[n - 2]) % kSlots;
  }

  static bool Same(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
  }

  static std::u16string Tagged(std::u16string_view name, bool opening) {
    std::u16string tag(opening ? u"<" : u"</");
    tag.append(name);
    tag.push_back(u'>');
    return tag;
  }

  // The tag as it is listed, and its name in the other form; the meaning is the listed one's.
  TagMeaning &InsertBothForms(std::u16string_view tag) {
    const bool opening = tag[1] != u'/';
    const std::u16string_view name = tag.substr(opening ? 1 : 2, tag.size() - (opening ? 2 : 3));
    Insert(Tagged(name, !opening));
    return Insert(tag);
  }

  TagMeaning &Insert(std::u16string_view tag) {
    std::size_t i = Slot(tag);
    while (!slots_[i].tag.empty() && !Same(slots_[i].tag, tag))
      i = (i + 1) % kSlots;
    slots_[i].tag = tag;
    return slots_[i].meaning;
  }

  std::array<Entry, kSlots> slots_;
};

const TagTable &Tags() {
  static const TagTable table;
  return table;
}

TagMeaning MeaningOf(QStringView tag) { return Tags().Find(tag); }

bool KnownTag(QStringView tag) { return Tags().Knows(tag); }

// The text with every "&amp;" (in any letter case) turned into "&", read from left to right.
QString DecodeAmpersands(QStringView s) {
  constexpr std::u16string_view rest = u"amp;"; // after the "&"
  const auto isEntity = [rest](QStringView after) {
    if (after.size() < qsizetype(rest.size()))
      return false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      const char16_t c = after[qsizetype(i)].unicode();
      if ((c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c) != rest[i])
        return false;
    }
    return true;
  };
  QString out;
  out.reserve(s.size());
  for (qsizetype amp = FindChar(s, u'&'); amp >= 0; amp = FindChar(s, u'&')) {
    out.append(s.first(amp + 1));
    s = s.sliced(amp + 1);
    if (isEntity(s))
      s = s.sliced(qsizetype(rest.size()));
  }
  out.append(s);
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// The statement state machine.

class StatementReader {
public:
  explicit StatementReader(const TLoadCallback &callback) : callback_(callback) {}

  int Count() const { return count_; }

  // Processes one pair; true asks for the same pair again.
  bool Process(QStringView tag, QStringView value) {
    const TagMeaning meaning = MeaningOf(tag);
    const Rule rule = meaning.rule;
    ProcessSecurityList(rule, value);
    if (IsStatementOpening(rule) || (rule == rBankTranList && !inStatement_))
      return OpenStatement(rule);
    if (rule == rStatementClose)
      CloseStatement();
    if (!inStatement_) {
      DropEmptyCurrentAccount();
      return false;
    }
    return ProcessInStatement(meaning, tag, value);
  }

  // End phase: balances, security names, payee improvement, then the transactions go to the caller's list.
  void Finish(TParsedTransactionList &transactions) {
    for (TParsedAccount *account : accounts_) {
      const auto &listed = account->Transactions();
      const bool newestFirst = listed.size() >= 2 && listed.front()->Date() > listed.back()->Date();
      account->ApplyBalance(newestFirst, newestFirst);
      account->PopulateSecurities();
      const std::vector<TParsedTransaction *> own(listed.begin(), listed.end());
      for (std::size_t i = 0; i < own.size(); ++i) {
        own[i]->EnhanceMemo();
        transactions.Add(std::unique_ptr<TParsedTransaction>(own[i]));
        if (!Call(kLoadProgress, int(i)))
          break;
      }
    }
    DropEmptyCurrentAccount();
  }

  // What still runs when a called operation fails in the middle: the current account's end steps only.
  void FinishAfterFailure() {
    if (current_ == nullptr)
      return;
    if (!current_->HasTransactions()) {
      DropEmptyCurrentAccount();
      return;
    }
    const auto &listed = current_->Transactions();
    const bool newestFirst = listed.size() >= 2 && listed.front()->Date() > listed.back()->Date();
    current_->ApplyBalance(newestFirst, newestFirst);
    current_->PopulateSecurities();
  }

  bool Call(int mode, int progress) const { return !callback_ || callback_(mode, progress); }

private:
  static bool IsStatementOpening(Rule rule) {
    return rule == rStatementBank || rule == rStatementCard || rule == rStatementInvestment;
  }

  void ProcessSecurityList(Rule rule, QStringView value) {
    switch (rule) {
    case rSecListOpen:
      inSecurityList_ = true;
      ClearSecurity();
      return;
    case rSecInfoClose:
      RegisterCurrentSecurity();
      return;
    case rSecListClose:
      inSecurityList_ = false;
      RegisterCurrentSecurity();
      return;
    default:
      break;
    }
    if (!inSecurityList_)
      return;
    switch (rule) {
    case rSecUniqueId:
      security_[0] = value.toString();
      break;
    case rSecUniqueIdType:
      security_[1] = value.toString();
      break;
    case rSecName:
      security_[2] = value.toString();
      break;
    case rSecTicker:
      security_[3] = value.toString();
      break;
    default:
      break;
    }
  }

  void RegisterCurrentSecurity() {
    if (!security_[0].isEmpty())
      RegisterSecurity(security_[0], security_[1], security_[2], security_[3]);
    ClearSecurity();
  }

  void ClearSecurity() {
    for (QString &s : security_)
      s.clear();
  }

  // "<STMTRS>", "<CCSTMTRS>", "<INVSTMTRS>", or "<BANKTRANLIST>" outside a statement. An opening tag inside
  // an open statement first ends it and asks for the same pair again.
  bool OpenStatement(Rule rule) {
    if (inStatement_) {
      CloseStatement();
      DropEmptyCurrentAccount();
      return true;
    }
    inStatement_ = true;
    current_ = new TParsedAccount();
    accounts_.push_back(current_);
    switch (rule) {
    case rStatementCard:
      current_->SetAccountRawType(QStringLiteral("CREDITCARD"));
      break;
    case rStatementInvestment:
      current_->SetAccountRawType(QStringLiteral("INVESTMENT"));
      break;
    default:
      current_->SetAccountRawType(QStringLiteral("CHECKING"));
      break;
    }
    inLedgerBalance_ = false;
    return false;
  }

  void CloseStatement() {
    if (inStatement_) {
      if (inTransaction_)
        FinishTransaction();
      inTransaction_ = false;
      inStatement_ = false;
    }
    inCardTarget_ = false;
    inBankTarget_ = false;
    inLedgerBalance_ = false;
  }

  // An account whose statement held no transaction leaves no trace in the file's accounts.
  void DropEmptyCurrentAccount() {
    if (current_ == nullptr || current_->HasTransactions())
      return;
    accounts_.erase(std::find(accounts_.begin(), accounts_.end(), current_));
    FreeAccountIfEmpty(std::exchange(current_, nullptr));
  }

  bool ProcessInStatement(TagMeaning meaning, QStringView tag, QStringView text) {
    const auto value = [text] { return text.toString(); };
    switch (meaning.rule) {
    case rAcctId:
      if (inCardTarget_)
        SwitchToCardTarget(value());
      else if (!inBankTarget_)
        current_->SetAccountID(value());
      break;
    case rCardTargetOpen:
      inCardTarget_ = true;
      break;
    case rCardTargetClose:
      inCardTarget_ = false;
      break;
    case rBankTargetOpen:
      inBankTarget_ = true;
      break;
    case rBankTargetClose:
      inBankTarget_ = false;
      break;
    case rBankId:
      if (!inBankTarget_)
        current_->SetBankID(value());
      break;
    case rBranchId:
      if (!inBankTarget_)
        current_->SetBranchID(value());
      break;
    case rIntuBid:
      current_->SetIntuBID(value());
      break;
    case rOrg:
      current_->SetFinancialOrganization(value());
      break;
    case rFid:
      current_->SetFinancialOrganizationID(value());
      break;
    case rAcctType:
      if (!inBankTarget_)
        current_->SetAccountRawType(value());
      break;
    case rCurDef:
      current_->SetCurrency(value());
      break;
    case rLedgerBalOpen:
      inLedgerBalance_ = true;
      break;
    case rLedgerBalEnd:
      inLedgerBalance_ = false;
      break;
    case rBalAmt:
      if (inLedgerBalance_)
        current_->SetRawBalance(BalanceInLocaleForm(value()));
      break;
    case rBankTrnOpen:
      return OpenTransaction(QString());
    case rBankTrnClose:
      CloseTransaction();
      break;
    case rInvestmentTrnOpen:
      return OpenTransaction(tag.sliced(1, tag.size() - 2).toString());
    case rInvestmentTrnClose:
      CloseTransaction();
      return false;
    default:
      break;
    }
    if (inTransaction_ && meaning.field != FieldCount)
      SetField(meaning.field, text);
    return false;
  }

  // Fields read into numbers or dates reuse their buffer; a text the transaction keeps is shared with the
  // field's previous value when it is the same (a few kinds, currencies and types over a whole file).
  void SetField(Field f, QStringView text) {
    QString &field = fields_[f];
    if (IsReadIntoNumber(f)) {
      field.resize(text.size());
      std::copy(text.begin(), text.end(), field.begin());
    } else if (f == fName || f == fMemo) {
      field = DecodeAmpersands(text);
    } else if (text == previous_[f]) {
      field = previous_[f];
    } else {
      field = previous_[f] = text.toString();
    }
  }

  static bool IsReadIntoNumber(Field f) {
    switch (f) {
    case fDtPosted:
    case fDtSettle:
    case fDtUser:
    case fDtTrade:
    case fTrnAmt:
    case fCurRate:
    case fUnits:
    case fUnitPrice:
    case fMarkup:
    case fCommission:
    case fFees:
      return true;
    default:
      return false;
    }
  }

  // The balance text with its first "." turned into the locale's decimal separator.
  static QString BalanceInLocaleForm(const QString &value) {
    const QChar separator = rtl::FormatSettings().DecimalSeparator;
    if (separator == QLatin1Char('.'))
      return value;
    QString result = value;
    const qsizetype dot = result.indexOf(QLatin1Char('.'));
    if (dot >= 0)
      result[dot] = separator;
    return result;
  }

  // "<ACCTID>" inside "<CCACCTTO>": a change of target account starts a new account, a copy of the current
  // one.
  void SwitchToCardTarget(const QString &id) {
    if (current_->SubAccountID().isEmpty()) {
      current_->SetSubAccountID(id);
      return;
    }
    if (current_->SubAccountID() == id)
      return;
    TParsedAccount *previous = current_;
    current_ = new TParsedAccount();
    accounts_.push_back(current_);
    current_->SetAccountID(previous->AccountID());
    current_->SetAccountName(previous->AccountName());
    current_->SetAccountRawType(previous->AccountRawType());
    current_->SetAccountType(previous->AccountType());
    current_->SetCurrency(previous->Currency());
    current_->SetBankID(previous->BankID());
    current_->SetBranchID(previous->BranchID());
    current_->SetIntuBID(previous->IntuBID());
    current_->SetSubAccountID(id);
  }

  bool OpenTransaction(const QString &kind) {
    if (inTransaction_) {
      FinishTransaction();
      inTransaction_ = false;
      return true;
    }
    inTransaction_ = true;
    kind_ = kind;
    ClearFields();
    return false;
  }

  void CloseTransaction() {
    if (!inTransaction_)
      return;
    FinishTransaction();
    inTransaction_ = false;
  }

  void ClearFields() {
    for (std::size_t f = 0; f < fields_.size(); ++f) {
      if (IsReadIntoNumber(Field(f)))
        fields_[f].truncate(0); // keeps its buffer
      else
        fields_[f].clear(); // shared with a transaction
    }
  }

  const QString &F(Field f) const { return fields_[f]; }

  static double AmountOf(const QString &s) { return s.isEmpty() ? 0.0 : TAmountHelper::ConvertAmount(s); }

  // The date of a field, or fallback when the field is empty.
  rtl::TDateTime DateOr(Field f, rtl::TDateTime fallback) const {
    return F(f).isEmpty() ? fallback : TOFXParser::OFXStrToDate(F(f));
  }

  void FinishTransaction() {
    auto t = std::make_unique<TParsedTransaction>(nullptr);
    for (Field f : {fDtPosted, fDtUser, fDtSettle, fDtTrade}) {
      if (!F(f).isEmpty()) {
        t->SetDate(TOFXParser::OFXStrToDate(F(f)));
        break;
      }
    }
    t->SetInitiatedDate(DateOr(fDtUser, t->Date()));
    t->SetSettleDate(DateOr(fDtSettle, t->Date()));
    t->SetTradeDate(DateOr(fDtTrade, t->Date()));
    if (!F(fOptSellType).isEmpty())
      t->SetOptionSellType(F(fOptSellType));
    if (!F(fOptBuyType).isEmpty())
      t->SetOptionBuyType(F(fOptBuyType));
    if (!F(fTrnAmt).isEmpty())
      t->SetAmount(AmountOf(F(fTrnAmt)));
    if (!F(fCurSym).isEmpty())
      t->SetCurrency(F(fCurSym));
    if (!F(fCurRate).isEmpty()) {
      const double rate = AmountOf(F(fCurRate));
      if (rate > 0)
        t->SetRate(rate);
    }
    if (!F(fMemo).isEmpty()) {
      t->SetRawMemo(F(fMemo));
      t->SetMemo(F(fMemo));
    }
    if (!F(fName).isEmpty()) {
      t->SetRawName(F(fName));
      t->SetPayee(F(fName));
    }
    if (!F(fCheckNum).isEmpty())
      t->SetCheckNum(F(fCheckNum));
    if (!F(fRefNum).isEmpty())
      t->SetReference2(F(fRefNum));
    if (!F(fFitId).isEmpty())
      t->SetReference(F(fFitId));
    if (!kind_.isEmpty())
      t->SetInvestmentAction(kind_);
    if (!F(fTrnType).isEmpty())
      t->SetTransType(F(fTrnType));
    if (!F(fUniqueId).isEmpty()) {
      t->SetSecurityID(F(fUniqueId));
      t->SetSecurityType(F(fUniqueIdType));
    }
    if (!F(fUnitPrice).isEmpty())
      t->SetPrice(AmountOf(F(fUnitPrice)));
    if (!F(fCommission).isEmpty())
      t->SetCommission(AmountOf(F(fCommission)));
    if (!F(fUnits).isEmpty())
      t->SetQuantity(AmountOf(F(fUnits)));
    if (!F(fFees).isEmpty())
      t->SetFees(AmountOf(F(fFees)));
    if (!F(fMarkup).isEmpty())
      t->SetMarkup(AmountOf(F(fMarkup)));
    ++count_;
    t->SetRow(count_);
    current_->AddTransaction(t.release()); // the account frees it unless a list takes it over
    ClearFields();
    inBankTarget_ = false;
  }

  const TLoadCallback &callback_;
  std::vector<TParsedAccount *> accounts_;
  TParsedAccount *current_ = nullptr;
  bool inStatement_ = false;
  bool inTransaction_ = false;
  bool inCardTarget_ = false;
  bool inBankTarget_ = false;
  bool inLedgerBalance_ = false;
  bool inSecurityList_ = false;
  QString kind_;
  std::array<QString, FieldCount> fields_;
  std::array<QString, FieldCount> previous_; // the last text of each field that transactions keep
  std::array<QString, 4> security_;          // identifier, identifier type, name, ticker
  int count_ = 0;
};

} // namespace

int TOFXParser::ParseStrings(const QStringList &list, TParsedTransactionList &transactions,
                             const TLoadCallback &LoadCallback) {
  qsizetype next = 0;
  return ParseLines(
      [&list, &next](QStringView &line) {
        if (next >= list.size())
          return false;
        line = list[next++];
        return true;
      },
      transactions, LoadCallback);
}

int TOFXParser::ParseLines(const TLineSource &lines, TParsedTransactionList &transactions,
                           const TLoadCallback &LoadCallback) {
  StatementReader reader(LoadCallback);
  reader.Call(kLoadStart, 0);
  PairCutter cutter(lines);
  try {
    while (cutter.HasText() && reader.Call(kLoadProgress, reader.Count())) {
      cutter.TakeLines();
      if (!cutter.PairReady())
        cutter.Cut();
      if (cutter.PairReady() && !reader.Process(cutter.Tag(), cutter.Value()))
        cutter.ReleasePair();
    }
    if (cutter.PairLastTag())
      reader.Process(cutter.Tag(), cutter.Value());
    reader.Finish(transactions);
  } catch (...) {
    reader.FinishAfterFailure();
    reader.Call(kLoadEnd, 0);
    throw;
  }
  reader.Call(kLoadEnd, 0);
  return reader.Count();
}

namespace {

bool AllDigits(QStringView s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The number that the digits at 1-based position index, count long, make; 0 when they are missing. The fast
// road of StrToIntDef(Copy(text, index, count), 0) for a text of ASCII digits.
int DigitsAt(QStringView digits, qsizetype index, qsizetype count) {
  int value = 0;
  for (qsizetype i = index - 1; i < std::min(index - 1 + count, digits.size()); ++i)
    value = value * 10 + (digits[i].unicode() - u'0');
  return value;
}

// Milliseconds of a fraction of a second (".250"); -1 when out of range.
qint64 FractionMilliseconds(QStringView fraction) {
  if (std::all_of(fraction.begin() + 1, fraction.end(), [](QChar c) { return c == u'0'; }))
    return 0; // what the general reading below gives too, without its copy
  const double value = rtl::StrToFloatDef(fraction.toString(), 0.0, rtl::TFormatSettings::Invariant());
  return rtl::TryTrunc(value * 1000).value_or(-1);
}

} // namespace

rtl::TDateTime TOFXParser::OFXStrToDate(const QString &s) {
  QStringView text = s;
  const qsizetype zone = FindChar(text, u'[');
  if (zone >= 0)
    text.truncate(zone);
  qint64 msec = 0;
  const qsizetype dot = FindChar(text, u'.');
  if (dot >= 0) {
    msec = FractionMilliseconds(text.sliced(dot));
    text.truncate(dot);
  }
  const bool digits = AllDigits(text);
  const auto part = [text, digits](int index, int count) {
    return digits ? DigitsAt(text, index, count)
                  : rtl::StrToIntDef(rtl::Copy(text.toString(), index, count), 0);
  };
  const int year = part(1, 4), month = part(5, 2), day = part(7, 2);
  const int hour = part(9, 2), minute = part(11, 2), second = part(13, 2);
  rtl::TDateTime date = 0, time = 0;
  if (year >= 1 && year <= 9999 && rtl::TryEncodeDate(year, month, day, date) && hour >= 0 && hour <= 23 &&
      minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && msec >= 0 && msec <= 999 &&
      rtl::TryEncodeTime(hour, minute, second, int(msec), time))
    return date + time;
  rtl::TDateTime converted = 0;
  return TDateHelper::ConvertDate(text.toString(), converted, 0) ? converted : 0;
}

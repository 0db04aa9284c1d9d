#pragma once
// Keyword matching: tests a text against a keyword list written as comma text of quoted words, after
// both sides lose blanks, most punctuation and currency signs and are upper-cased; lists are split once.
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "platform/rtl/StringList.h"

// The items of a keyword list as data, one per entry, in stored order.
using TKeywordItems = std::span<const std::u16string_view>;

class TMatchHelper {
public:
  TMatchHelper() = delete;

  // True when the normalised sValue equals (HasToBeExact), starts with (HastoStartWith) or contains a
  // keyword of MatchesAsString; ExtraValue, when not empty, is one more keyword at the end of the list.
  static bool Match(const QString &sValue, const QString &MatchesAsString, bool HasToBeExact,
                    bool HastoStartWith, const QString &ExtraValue = QString());
  // Match for a text already given by NormalizeText (one text tested against several lists or ways).
  static bool MatchNormalized(const QString &normalized, const QString &MatchesAsString, bool HasToBeExact,
                              bool HastoStartWith, const QString &ExtraValue = QString());

  // 0-based position of the first candidate of list that matches, or -1. Candidates held by ExcludeList
  // (nullptr allowed), containing a NegativeMatch keyword or lacking AdditionalMatch (given in capitals)
  // are skipped; the chosen candidate, upper-cased, is added to ExcludeList unless dry.
  static int MatchList(const QStringList &list, const QString &MatchesAsString, bool HasToBeExact,
                       bool HastoStartWith, const QString &ExtraValue = QString(),
                       QStringList *ExcludeList = nullptr, const QString &NegativeMatch = QString(),
                       bool NegativeMatchStart = false, const QString &AdditionalMatch = QString(),
                       bool dry = false);

  // Candidates searched by many MatchList calls in turn (a header line against every column's words):
  // each is upper-cased and normalised once, when first needed, rather than on every search.
  class TCandidates {
  public:
    explicit TCandidates(const QStringList &list) : list_(list), entries_(size_t(list.size())) {}
    qsizetype size() const { return list_.size(); }
    const QString &Upper(qsizetype i) const;
    const QString &Normalized(qsizetype i) const;     // the whole candidate
    const QString &NormalizedName(qsizetype i) const; // without a "#N" numbering a second column

  private:
    struct Entry {
      QString upper, normalized, name;
      bool hasUpper = false, hasNormalized = false, hasName = false;
    };
    const QStringList &list_;
    mutable std::vector<Entry> entries_;
  };
  static int MatchList(const TCandidates &list, const QString &MatchesAsString, bool HasToBeExact,
                       bool HastoStartWith, const QString &ExtraValue = QString(),
                       QStringList *ExcludeList = nullptr, const QString &NegativeMatch = QString(),
                       bool NegativeMatchStart = false, const QString &AdditionalMatch = QString(),
                       bool dry = false);
  static int MatchList(const rtl::TStringList &list, const QString &MatchesAsString, bool HasToBeExact,
                       bool HastoStartWith, const QString &ExtraValue = QString(),
                       rtl::TStringList *ExcludeList = nullptr, const QString &NegativeMatch = QString(),
                       bool NegativeMatchStart = false, const QString &AdditionalMatch = QString(),
                       bool dry = false) {
    return MatchList(list.Items(), MatchesAsString, HasToBeExact, HastoStartWith, ExtraValue,
                     ExcludeList ? &ExcludeList->Items() : nullptr, NegativeMatch, NegativeMatchStart,
                     AdditionalMatch, dry);
  }

  // A keyword list text: the items of the parts in order, each quoted (inner quotes doubled),
  // comma-separated.
  static QString KeywordList(std::initializer_list<TKeywordItems> parts);

  // The text as Match compares it: punctuation and currency signs removed, "payment s" kept apart,
  // blanks removed, upper-cased.
  static QString NormalizeText(const QString &sValue);
  // The items of a keyword list as Match tests them (upper-cased, blanks and dots removed, split).
  static QStringList KeywordItems(const QString &MatchesAsString);
};

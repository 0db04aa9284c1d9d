#pragma once
// Date recognition: dates with digits or month names (six languages) in month-, day- or year-first order.
// Conversions are not pure: each date that proves its order votes, and the votes settle a file's order.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "platform/rtl/Dates.h"

class TDateHelper {
public:
  TDateHelper() = delete;

  // --- Conversion ---

  // True with aDate set to the day at 13:00 when s holds a date; False with aDate 0 otherwise.
  // aDateFormat: "m/d/y", "d/m/y" or "y/m/d" in any case (tried first), empty for the preferred order.
  // YearToUse: year for a date written without one; 0 means DefaultYear, negative refuses such dates.
  static bool ConvertDate(const QString &s, rtl::TDateTime &aDate, const QString &aDateFormat, int YearToUse);
  // The same in the current order (GetCurrentDateFormat).
  static bool ConvertDate(const QString &s, rtl::TDateTime &aDate, int YearToUse);
  // Whether ConvertDate turns a text away by the parts it splits into before it is cleaned of words and
  // signs (on by default). Tests switch it off to compare the answers with the whole conversion.
  static void SetEarlyPartCount(bool on);
  // ConvertDate in the current order with DefaultYear; votes like any conversion.
  static bool IsDate(const QString &s);
  // IsDate, and the date is the whole text: at most a clock time follows it ("2018-03-30T17:47",
  // "01/02/2019 10:30 PM"). A date at the start of a longer text ("2018-03-30T17:47 card payment") is not.
  static bool IsWholeDate(const QString &s);

  // --- Month names ---

  // 1 to 12 for a month name or the start of one (at least three letters, any of six languages), else 0.
  static int LocateMonth(const QString &s);
  static bool HasMonth(const QString &s);
  // Foreign month names and abbreviations replaced by English ones (first occurrence each, any case).
  static QString MonthToEnglish(const QString &s);
  // The text, after MonthToEnglish, matched by TMatchHelper::Match against the English month keywords.
  static bool MonthMatch(const QString &sValue, bool HasToBeExact, bool HastoStartWith,
                         const QString &ExtraValue = QString());

  // --- Formats and separators ---

  // "m/d/y", "d/m/y", "y/m/d": month first, day first, year first.
  static const QStringList &GetDefaultDateFormats();
  // The system date separator, then "/", "-", "." (while dots separate dates) and "'".
  static const QStringList &GetDateSeparators();
  // Item i of list (of the default formats when list is null); negative i counts as 0; "" past the end.
  static QString GetDateFormatByIndex(int i, const QStringList *list = nullptr);
  // Index of the default format whose first letter is the argument's first letter (lower-cased);
  // an empty argument stands for the preferred format; -1 when none matches.
  static int GetDateFormatIndex(const QString &aShortDateFormat);
  // A display format in which only D, M and Y act; every other character is quoted to print literally.
  static QString NormalizeDateFormat(const QString &s);

  static void ConsiderDotAsSeparator(bool value);
  static void DateDotSeparatorConfirmed(bool value);
  static bool IsDotConsideredAsSeparator();

  // --- Years ---

  // The calendar year at start: bounds accepted two-digit years.
  static int CurrentYear();
  static void SetCurrentYear(int y);
  static void InitCurrentYear();
  // The year given to dates written without one (set by the year box and the PDF reader).
  static int DefaultYear();
  static void SetDefaultYear(int y);

  // --- Date order and votes ---

  // The default format in the preferred order ("m/d/y" when none matches).
  static QString GetCurrentDateFormat();
  // The order preferred at start: the system's short date format's, month first for a year-first or unknown
  // one ("m/d/y" or "d/m/y").
  static QString SystemDateFormat();
  // The order of s becomes preferred and confirmed (month first when s names none); votes are cleared.
  static void SetPreferredDateFormat(const QString &s);
  // Where every read of a file starts, so that a file reads the same whatever was read before it:
  // SetPreferredDateFormat(s) (an empty s keeps the preferred order), and dots separate dates again with no
  // dotted date confirmed, as at start.
  static void ResetDateOrder(const QString &s);
  // s becomes the confirmed order and, when it is one of "M/D/Y", "D/M/Y", "Y/M/D", gets one vote.
  static void SetConfirmedDateFormat(const QString &s);
  // The confirmed order differs from the preferred one.
  static bool RescanNeeded();
  // The best-voted order (ties to month first, then day first) becomes preferred and confirmed.
  static void SetConfirmedAsPreferredDateFormat();
  static void ResetDateFormatWeights();
  static QString PreferredDateFormat();
  static QString ConfirmedDateFormat();
  // Votes for month first, day first, year first.
  static std::array<int, 3> DateFormatWeights();

  // --- Dates inside longer texts ---

  // A date with a year at the end of s, after leading words that cannot start a date.
  static bool FindDate(const QString &s, rtl::TDateTime &d1);
  // A from-to range in a statement heading (FROM/TO, DU/AU, THROUGH, THRU, "-", DE/ATÉ); a single
  // date found on one side stands for both. False with both dates 0 when none is found.
  static bool FindDateRange(const QString &s, rtl::TDateTime &d1, rtl::TDateTime &d2);
  // Four words "12 JAN 15 JAN": two dates side by side; d1 and d2 untouched on False.
  static bool TwoDatesTogether(const QString &s, QString &d1, QString &d2);
};

// The confirmed order and the votes as they stand, put back when this goes unless Keep() was called: dates
// read only to look at a text (which way a file's lines split, a dash that might join two dates) leave no
// votes behind.
class TDateVotesKept {
public:
  TDateVotesKept();
  ~TDateVotesKept();
  TDateVotesKept(const TDateVotesKept &) = delete;
  TDateVotesKept &operator=(const TDateVotesKept &) = delete;
  // The votes cast since stand.
  void Keep() { restore_ = false; }

private:
  QString confirmed_;
  std::array<int, 3> weights_{};
  bool restore_ = true;
};

// TDateHelper::ConvertDate for the texts of one column of one file, which repeat (dates, amounts): a text met
// before gets the date it got then and casts again the votes it cast then, without being read again. A
// conversion depends on its arguments and on the preferred order, the dot rule, the separators, the current,
// default and today's years; when any of these changed, everything remembered is dropped. A column whose
// texts seldom come back (descriptions, balances) is no longer remembered after its first rows.
class TDateConversionMemo {
public:
  // What a full memo does with a new text: remember no more (a column), or forget all and start again (a
  // reader that meets each text a few times in a row, as the PDF reader's classifier does).
  enum class TWhenFull { KeepFirst, StartAgain };
  explicit TDateConversionMemo(TWhenFull whenFull = TWhenFull::KeepFirst) : whenFull_(whenFull) {}

  bool ConvertDate(const QString &s, rtl::TDateTime &aDate, const QString &aDateFormat, int YearToUse);

private:
  // What a conversion reads besides its arguments.
  struct TContext {
    unsigned generation = 0; // unit resets
    QString preferred;
    QStringList separators;
    bool dots = false;
    int currentYear = 0;
    int defaultYear = 0;
    int todaysYear = 0;
  };
  struct TOutcome {
    QString format;
    int yearToUse = 0;
    bool found = false;
    rtl::TDateTime date = 0;
    std::array<int, 3> votes{}; // cast for month first, day first, year first
    bool setsConfirmed = false; // the conversion voted (or otherwise set the confirmed order) ...
    QString confirmed;          // ... to this
  };

  TContext context_;
  QHash<QString, std::vector<TOutcome>> outcomes_;
  int lookups_ = 0;
  int hits_ = 0;
  bool off_ = false;
  TWhenFull whenFull_ = TWhenFull::KeepFirst;
};

#pragma once
// Reads statement amounts: currency signs and codes, parentheses, trailing minus, DR/CR-style markers,
// guessed decimal separators. Results follow rtl::FormatSettings(); values above 999999999999.99 are refused.
#include <QString>

#include "platform/rtl/StringList.h"

// Which way a debit or credit marker written beside an amount says the money went.
enum class TAmountMarker : unsigned char {
  None,   // no marker
  Debit,  // DR, DB, DEBIT, DEBITED, a D after the number: money out
  Credit, // CR, CREDIT, CREDITED, a C after the number: money in
};

class TAmountHelper {
public:
  TAmountHelper() = delete;

  // The largest positive amount accepted; negative amounts of any size pass.
  static constexpr double MaxAmount = 999999999999.99;

  // The amount in s, stray text around the number ignored; 0 when s holds no amount.
  static double ConvertAmount(const QString &s);
  // True with d set when sValue is an amount. With keepalphas, stray letters make it no amount.
  // On failure d becomes 0, except for a text of 121 characters or more and for a text with two
  // decimal points ("1.234.56"), which leave d untouched. A zero amount is always +0.0.
  static bool TryConvertAmount(const QString &sValue, double &d, bool keepalphas);
  // The strict test: s is not empty and reads as an amount with nothing else in it.
  static bool isThisAmount(const QString &s);
  // s is a number in exponent form ("1E15") too large to be an amount.
  static bool isThisEAmount(const QString &s);
  // Upper-cases s and strips currency signs and codes, turning parentheses and debit markers into "-"
  // and a trailing ",dd" into ".dd".
  static QString AmountCleanup(const QString &sAmount);
  // Takes a debit or credit marker off the amount text s and tells which it was: "3,400.00 CR",
  // "12.35 Dr", "25.00Cr", "45.00 Debit", "1.234,56 D", "CR 45.00". The marker is a word of its own
  // ("45.00 FOOD" holds none), in any letter case, and what is left is an amount with nothing else in
  // it; s is then that amount's text. A lone letter counts only after the number. Otherwise s stays as
  // it is and the result is None. TryConvertAmount reads every such marker as a minus but for C and the
  // words CREDIT and CREDITED; a reader that knows the markers' meaning takes them off first.
  static TAmountMarker TakeMarker(QString &s);
  // The currency codes stripped by AmountCleanup, in the order they are tried.
  static const rtl::TStringList &Currencies();
  // A FormatFloat format with Decimals decimals (at most 13): 2 gives "0.00;-0.00".
  static QString PrepareAmountFormat(quint8 Decimals);
};

#pragma once
// Reads statement amounts: currency signs and codes, parentheses, trailing minus, DR/CR-style markers,
// guessed decimal separators. Results follow rtl::FormatSettings(); values above 999999999999.99 are refused.
#include <QString>

#include "platform/rtl/StringList.h"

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
  // The currency codes stripped by AmountCleanup, in the order they are tried.
  static const rtl::TStringList &Currencies();
  // A FormatFloat format with Decimals decimals (at most 13): 2 gives "0.00;-0.00".
  static QString PrepareAmountFormat(quint8 Decimals);
};

#pragma once
// The settings tests of statement reading run under: invariant number formats, a fixed clock, the
// Western ANSI code page and month-first dates. Call from a fixture's SetUp.
#include <QDateTime>

#include "model/DateHelper.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FormatSettings.h"

inline void FixStatementReadingSettings() {
  rtl::FormatSettings() = rtl::TFormatSettings::Invariant();
  rtl::SetClock(QDateTime(QDate(2024, 6, 30), QTime(12, 0)));
  rtl::SetAnsiCodePage(1252);
  TDateHelper::SetPreferredDateFormat(QStringLiteral("m/d/y"));
}

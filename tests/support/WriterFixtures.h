#pragma once
// What the OFX and QIF writer tests share: the settings they run under (a fixed clock five hours behind UTC,
// a locale's number formats), a small book of accounts and transactions built as the readers build them, and
// the one fixed list the golden files are written from.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Numbers.h"
#include "readers/ParserHelper.h"
#include "readers/StatementLoader.h"

enum class WriterLocale { English, German };

inline const char *LocaleName(WriterLocale locale) {
  return locale == WriterLocale::English ? "English" : "German";
}

inline void FixWriterSettings(WriterLocale locale) {
  const QLocale qlocale = locale == WriterLocale::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                          : QLocale(QLocale::German, QLocale::Germany);
  QLocale::setDefault(qlocale);
  rtl::FormatSettings() = rtl::TFormatSettings::FromLocale(qlocale);
  rtl::SetClock(QDateTime(QDate(2024, 6, 30), QTime(12, 0), QTimeZone(-5 * 3600)));
  rtl::SetAnsiCodePage(1252);
  TDateHelper::SetPreferredDateFormat(QStringLiteral("m/d/y"));
}

// A date as the readers give it: the day at 13:00.
inline rtl::TDateTime At13(int y, int m, int d) { return rtl::EncodeDate(y, m, d) + 13.0 / 24.0; }

// Accounts and the list that owns their transactions.
class WriterBook {
public:
  ~WriterBook() { List.Clear(); }

  TParsedAccount *Account(const QString &rawType, const QString &id = QString(),
                          const QString &name = QString()) {
    auto *account = new TParsedAccount();
    account->SetAccountRawType(rawType);
    account->SetAccountID(id);
    account->SetAccountName(name);
    return account;
  }

  TParsedTransaction &Add(TParsedAccount *account, rtl::TDateTime date, double amount, const QString &payee,
                          const QString &memo = QString()) {
    auto t = std::make_unique<TParsedTransaction>(account);
    Fill(*t, date, amount, payee, memo);
    TParsedTransaction &added = *t;
    List.Add(std::move(t));
    return added;
  }

  // A split line as the QIF reader makes one: listed by the parent's account, with the parent's date.
  static TParsedTransaction &AddSplit(TParsedTransaction &parent, const QString &category, double amount,
                                      const QString &memo = QString()) {
    auto s = std::make_unique<TParsedTransaction>(parent.Account());
    s->SetDate(parent.Date());
    s->SetPayee(parent.Payee());
    s->SetRawCategory(category);
    s->SetAmount(amount);
    if (!memo.isEmpty()) {
      s->SetRawMemo(memo);
      s->SetMemo(memo);
    }
    s->SetSplitPart(true);
    TParsedTransaction &added = *s;
    parent.AddSplitTransaction(std::move(s));
    parent.SetSplitParent(true);
    return added;
  }

  TParsedTransactionList List;

private:
  static void Fill(TParsedTransaction &t, rtl::TDateTime date, double amount, const QString &payee,
                   const QString &memo) {
    if (date != 0)
      t.SetDate(date);
    t.SetAmount(amount);
    if (!payee.isEmpty()) {
      t.SetRawName(payee);
      t.SetPayee(payee);
    }
    if (!memo.isEmpty()) {
      t.SetRawMemo(memo);
      t.SetMemo(memo);
    }
  }
};

// The fixed list of the golden files: a bank and a card account; a check, a split parent, an amount 0, "&"
// and "<br>" in names, a 40-character payee, a non-ASCII payee, no date, no reference.
inline void AddFixedList(WriterBook &book) {
  TParsedAccount *bank = book.Account(QStringLiteral("CHECKING"), QStringLiteral("123-456-789"),
                                      QStringLiteral("Everyday Checking"));
  bank->SetBankID(QStringLiteral("021000021"));
  bank->SetCurrency(QStringLiteral("usd"));
  bank->SetBalance(1234.56);
  TParsedAccount *card = book.Account(QStringLiteral("CREDITCARD"), QStringLiteral("4111-0000-1111"),
                                      QStringLiteral("Travel Visa"));

  TParsedTransaction &check = book.Add(bank, At13(2024, 1, 5), -12.50, QStringLiteral("Town Water Dept"),
                                       QStringLiteral("Quarterly bill"));
  check.SetCheckNum(QStringLiteral("1042"));
  check.SetReference(QStringLiteral("FIT+0001"));
  check.SetReference2(QStringLiteral("INV-77"));
  check.SetRawCategory(QStringLiteral("Utilities"));
  check.SetRawTag(QStringLiteral("Home, Water"));
  check.SetCleared(QStringLiteral("X"));

  TParsedTransaction &shop = book.Add(bank, At13(2024, 1, 10), -80.00, QStringLiteral("Hillside Grocery"),
                                      QStringLiteral("Weekly shop"));
  shop.SetReference(QStringLiteral("FIT0002"));
  WriterBook::AddSplit(shop, QStringLiteral("Food"), -60.00, QStringLiteral("Produce"));
  WriterBook::AddSplit(shop, QStringLiteral("Household"), -20.00);

  book.Add(bank, At13(2024, 1, 11), 0, QStringLiteral("Balance enquiry"));

  TParsedTransaction &smith = book.Add(bank, At13(2024, 1, 12), 250.00, QStringLiteral("Smith & Sons<br>Ltd"),
                                       QStringLiteral("Invoice 42 & 43<BR>paid"));
  smith.SetReference(QStringLiteral("FIT0004"));
  smith.SetRawCategory(QStringLiteral("TRANSFER"));

  TParsedTransaction &longPayee =
      book.Add(bank, At13(2024, 1, 13), -5.25, QStringLiteral("ABCDEFGHIJ KLMNOPQRST UVWXYZ 0123456789"));
  longPayee.SetReference(QStringLiteral("FIT0005"));

  TParsedTransaction &foreign =
      book.Add(bank, At13(2024, 1, 14), -19.99,
               QStringLiteral(u"\u0141\u00F3d\u017A Caf\u00E9 \u6771\u4EAC \u05E9\u05DC\u05D5\u05DD"),
               QStringLiteral(u"Cr\u00E8me br\u00FBl\u00E9e"));
  foreign.SetReference(QStringLiteral("FIT0006"));

  TParsedTransaction &undated = book.Add(bank, 0, -3.00, QStringLiteral("Undated fee"));
  undated.SetReference(QStringLiteral("FIT0007"));

  book.Add(card, At13(2024, 1, 15), -45.67, QStringLiteral("RIVER CAFE"), QStringLiteral("Lunch"));
  TParsedTransaction &refund = book.Add(card, At13(2024, 1, 16), 15.00, QStringLiteral("RIVER CAFE"));
  refund.SetReference(QStringLiteral("FIT0009"));
  refund.SetCheckNum(QStringLiteral("555"));
}

inline QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Equal bytes; otherwise the first line that differs (bytes shown as Latin-1).
inline void ExpectSameBytes(const QByteArray &written, const QByteArray &golden, const QString &name) {
  if (written == golden)
    return;
  const QList<QByteArray> a = written.split('\n'), b = golden.split('\n');
  qsizetype i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i])
    ++i;
  ADD_FAILURE() << name.toStdString() << " differs at line " << i + 1
                << ":\n  written: " << (i < a.size() ? QString::fromLatin1(a[i]).toStdString() : "(end)")
                << "\n  golden:  " << (i < b.size() ? QString::fromLatin1(b[i]).toStdString() : "(end)");
}

// The same lines; otherwise the first few that differ.
inline void ExpectSameLines(const QStringList &got, const QStringList &want) {
  EXPECT_EQ(got.size(), want.size());
  int shown = 0;
  for (qsizetype i = 0; i < std::min(got.size(), want.size()) && shown < 5; ++i)
    if (got[i] != want[i]) {
      ADD_FAILURE() << "line " << i << "\n  got:  " << got[i].toStdString()
                    << "\n  want: " << want[i].toStdString();
      ++shown;
    }
}

// Compares a written file with its golden copy byte for byte; FERNWISE_UPDATE_GOLDEN=1 writes the golden copy
// instead (to be read through before it is committed).
inline void ExpectGolden(const QString &written, const QString &golden) {
  const QByteArray bytes = ReadBytes(written);
  ASSERT_FALSE(bytes.isEmpty()) << written.toStdString();
  if (qEnvironmentVariableIsSet("FERNWISE_UPDATE_GOLDEN")) {
    QDir().mkpath(QFileInfo(golden).path());
    QFile file(golden);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return;
  }
  ExpectSameBytes(bytes, ReadBytes(golden), golden);
}

// ---------------------------------------------------------------------------------------------------------
// Round trips over the real files of the corpus.

// Invariant number formats and a clock on UTC, so that every written time of day keeps its calendar date
// for readers that turn times into UTC.
inline void FixRoundTripSettings() {
  FixWriterSettings(WriterLocale::English);
  rtl::FormatSettings() = rtl::TFormatSettings::Invariant();
  rtl::SetClock(QDateTime(QDate(2024, 6, 30), QTime(12, 0), QTimeZone(0)));
}

// Every OFX-family and QIF file of the corpus, or of one of its folders ("ofx", "qif").
inline QStringList CorpusStatementFiles(std::initializer_list<const char *> folders = {"ofx", "qif"}) {
  QStringList files;
  for (const char *folder : folders) {
    const QDir dir(QStringLiteral(FERNWISE_CORPUS "/") + QLatin1String(folder));
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name))
      if (TParserHelper::HasReader(info.filePath()))
        files << info.filePath();
  }
  return files;
}

// A statement file read as the statement dump tool reads it.
inline bool ReadStatement(const QString &path, TParsedTransactionList &list,
                          const QString &dateFormat = TDateHelper::GetCurrentDateFormat()) {
  TStatementReadOptions options;
  options.DateFormat = dateFormat;
  return TStatementLoader::ReadStatementFile(path, list, options).Load == TStatementLoad::Loaded;
}

inline QString DayText(rtl::TDateTime date) {
  return date == 0 ? QString() : rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), date);
}
inline QString CentsText(double amount) {
  return rtl::FormatFloat(QStringLiteral("0.00"), amount, rtl::TFormatSettings::Invariant());
}

#include "readers/StatementLoader.h"

#include <QFile>

#include "model/DateHelper.h"
#include "model/ParserCommons.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "readers/ParserHelper.h"

const QString TStatementLoader::CouldNotLoadText = QStringLiteral("Could not load file ");

namespace {

std::optional<QString> DecodeStatementBytes(const QByteArray &bytes) {
  int bomLength = 0;
  const int codePage = rtl::DetectBOM(bytes, &bomLength).value_or(rtl::CP_UTF8);
  if (auto text = rtl::TryDecode(bytes.mid(bomLength), codePage))
    return text;
  return rtl::TryDecode(bytes, rtl::AnsiCodePage());
}

} // namespace

bool TStatementLoader::IsStatementFile(const QString &path) { return TParserHelper::HasReader(path); }

TStatementLoad TStatementLoader::LoadLines(const QString &path, QStringList &lines) {
  lines.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return TStatementLoad::Unreadable;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return TStatementLoad::Unreadable;
  const std::optional<QString> text = DecodeStatementBytes(bytes);
  if (!text)
    return TStatementLoad::Undecodable;
  rtl::TStringList list;
  list.SetText(*text);
  lines = std::move(list.Items());
  return TStatementLoad::Loaded;
}

std::optional<int> TStatementLoader::InputEncodingCodePage(const QString &choice) {
  const QString name = choice.isEmpty() ? QStringLiteral("UTF8") : rtl::UpperCase(choice);
  if (name.contains(QLatin1String("UTF8")))
    return rtl::CP_UTF8;
  if (name.contains(QLatin1String("WEST")))
    return rtl::AnsiCodePage();
  if (name.contains(QLatin1String("UNICODE")))
    return rtl::CP_UTF16LE;
  if (name.contains(QLatin1String("HEBREW")))
    return 1255;
  if (name.contains(QLatin1String("JAPAN")))
    return 932;
  if (name.contains(QLatin1String("POL")))
    return 1250;
  return std::nullopt;
}

void TStatementLoader::PopulateMoreTransactionDetails(const TParsedTransactionList &transactions, int from) {
  const bool reconvert = TDateHelper::RescanNeeded();
  if (reconvert)
    TDateHelper::SetConfirmedAsPreferredDateFormat();
  for (int k = qMax(from, 0); k < transactions.Count(); ++k) {
    TParsedTransaction *t = transactions[k];
    if ((!t->SecurityName().isEmpty() || !t->SecurityID().isEmpty()) && t->Ticker().isEmpty())
      t->PopulateSecurityByName();
    rtl::TDateTime date = 0;
    if (reconvert && TDateHelper::ConvertDate(t->RawDate(), date, 0))
      t->SetDate(date);
  }
}

void TStatementLoader::PostParse(const TParsedTransactionList &transactions, bool getMissingNameFromMemo,
                                 const std::function<void(TParsedTransaction &)> &adjustColumnWidths) {
  PostParse(transactions, 0, getMissingNameFromMemo, adjustColumnWidths);
}

void TStatementLoader::PostParse(const TParsedTransactionList &transactions, int from,
                                 bool getMissingNameFromMemo,
                                 const std::function<void(TParsedTransaction &)> &adjustColumnWidths) {
  for (int k = qMax(from, 0); k < transactions.Count(); ++k) {
    TParsedTransaction *t = transactions[k];
    t->SetMemo(t->RawMemo());
    if (!t->RawName().isEmpty() || !getMissingNameFromMemo)
      t->SetPayee(t->RawName());
    else
      t->SetPayee(DescriptionToPayee(t->Memo()));
    if (adjustColumnWidths && t->Row() <= 99)
      adjustColumnWidths(*t);
  }
}

TStatementReadResult TStatementLoader::ReadStatementFile(const QString &path,
                                                         TParsedTransactionList &transactions,
                                                         const TStatementReadOptions &options) {
  TStatementReadResult result;
  result.Load = LoadLines(path, result.Lines);
  if (result.Load == TStatementLoad::Undecodable)
    return result;
  const int before = transactions.Count();
  result.Found = TParserHelper::GetImportTransactions(path, result.Lines, transactions, options.LoadCallback,
                                                      options.DateFormat, options.Currency);
  PopulateMoreTransactionDetails(transactions, before);
  if (result.Found > 0)
    PostParse(transactions, before, options.GetMissingNameFromMemo, options.AdjustColumnWidths);
  return result;
}

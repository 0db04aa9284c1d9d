// Headers and rows of the layouts of the programs we export to, and the ASCII clean-up of the Mint layout.
#include <QHash>
#include <cmath>

#include "app/core/ParsedTransactionView.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"

namespace {

using View = TParsedTransactionView;

// Day first with literal slashes (31/12/2020), whatever the output date format.
const QString kDayFirstDate = QStringLiteral("DD\"/\"MM\"/\"YYYY");
// Month without its leading zero, then day and year (1/05/2020).
const QString kMintDate = QStringLiteral("M\"/\"DD\"/\"YYYY");
// Fixed, so the output amount format has no effect on this layout: 1234.5 gives 1234.50 with "."
// as decimal separator, without grouping.
const QString kPOSHAmount = QStringLiteral("0.00;-0.00");

QString OutputDate(const TParsedTransaction &T) {
  return View::FormatDate(View::OutputFormats().Date, T.Date());
}

// Formats on each call, without the memos that ColumnText uses.
QString OutputAmount(double value) { return rtl::FormatFloat(View::OutputFormats().Amount, value); }

// Memo, a blank and the second reference, trimmed.
QString MemoAndReference(const TParsedTransaction &T) { return rtl::Trim(T.Memo() + u' ' + T.Reference2()); }

// The trimmed payee; else the memo and reference; else the category.
QString PayeeWithFallbacks(const TParsedTransaction &T) {
  // Trimmed before the test, so a payee of blanks counts as none. If the memo and the reference
  // are empty too, MemoAndReference trims its single blank away and the category gets its turn.
  QString payee = rtl::Trim(T.MappedPayee());
  if (payee.isEmpty())
    payee = MemoAndReference(T);
  if (payee.isEmpty() && !T.MappedCategory().isEmpty())
    payee = T.MappedCategory();
  // Still empty when none of the sources has any text.
  return payee;
}

// As PayeeWithFallbacks, but the memo without the reference and the category trimmed.
QString MintPayee(const TParsedTransaction &T) {
  // A reference alone does not serve as payee here: with no payee, no memo and the reference
  // "123", the category is taken, where PayeeWithFallbacks gives "123".
  QString payee = rtl::Trim(T.MappedPayee());
  if (payee.isEmpty())
    payee = rtl::Trim(T.Memo());
  if (payee.isEmpty())
    payee = rtl::Trim(T.MappedCategory());
  return payee;
}

// Accented and special letters and the one-letter plain form each takes.
constexpr char16_t kAccented[] =
    u"âêîôûŵŷäëïöüẅÿàèìòùẁỳáéíóúẃýÂÊÎÔÛŴŶÄËÏÖÜẄŸÀÈÌÒÙẀỲÁÉÍÓÚẂÝ€øØñÑÁšŠŁłÃã˜Žž›‹ˆ";
// Paired with kAccented by index, so a letter added to one table needs its partner at the same
// place in the other. The check below compares the lengths, not the pairs.
constexpr char16_t kPlain[] = u"aeiouwyaeiouwyaeiouwyaeiouwyAEIOUWYAEIOUWYAEIOUWYAEIOUWYEoOnNAsSLlAa~Zz><^";
// std::size counts the closing null of a literal, hence 75 for 74 letters.
static_assert(std::size(kAccented) == 75 && std::size(kPlain) == 75, "74 letters each");

// Letters written as two, and signs that become a blank, in the order they are replaced.
struct Expansion {
  char16_t from;
  const char *to;
};
// The replacement texts must stay below code 127, as the last pass of MintCleanup turns anything
// higher into a blank.
constexpr Expansion kExpansions[] = {{u'æ', "ae"}, {u'Æ', "AE"}, {u'Œ', "OE"}, {u'œ', "oe"},
                                     {u'ß', "ss"}, {u'™', " "},  {u'‰', " "}};

const QHash<char16_t, char16_t> &PlainLetters() {
  // Runs once, on the first call. The loop ends one short of the array size, so that the closing
  // null is not entered as a letter.
  static const QHash<char16_t, char16_t> letters = [] {
    QHash<char16_t, char16_t> map;
    // The first table lists "Á" twice; both give "A", so the first entry stands.
    for (size_t i = 0; i + 1 < std::size(kAccented); ++i)
      map.insert(kAccented[i], kPlain[i]);
    return map;
  }();
  return letters;
}

} // namespace

// --- Headers ---

QStringList View::POSHHeader() {
  // Captions and cells are matched by place only, here and in the headers below, so a change of
  // order has to be made in the row builder too.
  return {QStringLiteral("tran_date"), QStringLiteral("tran_amount"), QStringLiteral("description")};
}

QStringList View::XeroHeader() {
  return {QStringLiteral("Date"),        QStringLiteral("Amount"),    QStringLiteral("Payee"),
          QStringLiteral("Description"), QStringLiteral("Reference"), QStringLiteral("Check Number")};
}

QStringList View::QBHeader() {
  return {QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Amount")};
}

// MintRow fills both description columns with the same payee and puts the class under "Labels".
QStringList View::MintHeader() {
  return {QStringLiteral("Date"),
          QStringLiteral("Description"),
          QStringLiteral("Original Description"),
          QStringLiteral("Amount"),
          QStringLiteral("Transaction Type"),
          QStringLiteral("Category"),
          QStringLiteral("Account Name"),
          QStringLiteral("Labels"),
          QStringLiteral("Notes")};
}

// --- Rows ---

QStringList View::POSHRow(const TParsedTransaction &T) {
  return {FormatDate(kDayFirstDate, T.Date()), rtl::FormatFloat(kPOSHAmount, T.Amount()), T.Memo()};
}

QStringList View::XeroRow(const TParsedTransaction &T) {
  return {OutputDate(T), OutputAmount(T.Amount()), T.MappedPayee(), T.Memo(), T.Reference2(), T.CheckNum()};
}

QStringList View::QBRow(const TParsedTransaction &T) {
  return {OutputDate(T), PayeeWithFallbacks(T), OutputAmount(T.Amount())};
}

// The sign is turned: an Amount of -50 is written as 50.00 in the initial output format, and a
// positive one comes out negative.
QStringList View::QBBatchCheckRow(const TParsedTransaction &T) {
  return {OutputDate(T),      T.CheckNum(), T.MappedPayee(), T.MappedCategory(), OutputAmount(-T.Amount()),
          MemoAndReference(T)};
}

// Unlike in the check and card layouts, the amount keeps its sign.
QStringList View::QBBatchDepositRow(const TParsedTransaction &T) {
  return {OutputDate(T),       T.MappedPayee(), T.MappedCategory(),
          MemoAndReference(T), T.CheckNum(),    OutputAmount(T.Amount())};
}

QStringList View::QBBatchCCRow(const TParsedTransaction &T) {
  return {OutputDate(T), T.MappedPayee(), T.MappedCategory(), OutputAmount(-T.Amount()), MemoAndReference(T)};
}

QStringList View::PositivePayRow(const TParsedTransaction &T) {
  return {OutputDate(T), T.CheckNum(), T.MappedPayee(), OutputAmount(-T.Amount())};
}

QStringList View::FreeAgentRow(const TParsedTransaction &T) {
  return {FormatDate(kDayFirstDate, T.Date()), OutputAmount(T.Amount()), PayeeWithFallbacks(T)};
}

QStringList View::MintRow(const TParsedTransaction &T) {
  const QString payee = MintCleanup(MintPayee(T));
  // fabs drops the sign, so the type cell alone tells the direction: -12.5 gives 12.50 and
  // "debit", 12.5 gives 12.50 and "credit". An amount of 0 is a "debit".
  return {FormatDate(kMintDate, T.Date()),
          payee,
          payee,
          OutputAmount(std::fabs(T.Amount())),
          T.Amount() > 0 ? QStringLiteral("credit") : QStringLiteral("debit"),
          MintCleanup(rtl::Trim(T.MappedCategory())),
          MintCleanup(T.AccountName()),
          MintCleanup(T.RawClass()),
          MintCleanup(T.Notes())};
}

// nullopt says that the layout has no row at all, which a caller can tell from a row without
// cells.
std::optional<QStringList> View::QBMacBatchCheckRow(const TParsedTransaction &) { return std::nullopt; }
std::optional<QStringList> View::QBMacBatchCCPaymentRow(const TParsedTransaction &) { return std::nullopt; }
std::optional<QStringList> View::QBMacBatchDepositRow(const TParsedTransaction &) { return std::nullopt; }

QStringList View::QBMacBatchCCRow(const TParsedTransaction &T) {
  return {QString(),     T.MappedPayee(),    QString(),
          OutputDate(T), T.MappedCategory(), OutputAmount(-T.Amount())};
}

// --- Clean-up ---

QString View::MintCleanup(const QString &s) {
  QString text = s;
  const QHash<char16_t, char16_t> &letters = PlainLetters();
  // One letter for one letter, so the text can be changed in place.
  for (QChar &c : text) {
    const auto plain = letters.constFind(c.unicode());
    if (plain != letters.cend())
      c = QChar(*plain);
  }
  // Has to run before the pass below, which would blank "æ" instead of spelling it out: "Cæsar™"
  // becomes "Caesar " here and "Caesar" after the trim.
  for (const Expansion &expansion : kExpansions)
    text.replace(QChar(expansion.from), QLatin1String(expansion.to));
  // Works on UTF-16 units, so a character stored as a surrogate pair becomes two blanks. Codes
  // below 127 stay, control characters among them.
  for (QChar &c : text) {
    if (c.unicode() >= 127)
      c = u' ';
  }
  // Trimmed last, to remove the blanks the passes left at either end; those inside the text
  // remain.
  return rtl::Trim(text);
}

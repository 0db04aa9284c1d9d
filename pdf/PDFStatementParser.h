#pragma once
// The PDF statement reader's positioned text: text elements with their classification, lines, pages and
// the orderings they are sorted with. Coordinates are whole units of 1/300 inch from the top-left corner
// of the page, y growing downward; an element read from a PDF has its Top at the lower edge of its text.
//
// Which file holds what:
//   PDFStatementParser_Elements.cpp  TTextElement: classifier, geometry, fit tests, text probes
//   PDFStatementParser_Break.cpp     BreakHeader, BreakIt and the look-ahead along a page's texts
//   PDFStatementParser_Lines.cpp     TLine, TPage, the orderings and the insertion sort
//   PDFExtractor.h                   TPDFExtractor: Process and PostParse (line forming, word joining)
//   PDFStatementParser_Banks.cpp     BankOption, StatementType, DetermineBank and DetermineType
//   PDFStatementParser_Tables.cpp    TCompleteTable: column kinds, fitting rows to the header, made-up
//                                    headers
//   PDFStatementParser_Headers.cpp   HeaderMatch, HeaderMatchSure and FindHeader
//   PDFStatementParser_Rows.cpp      TCompleteTable::FindLine, one table row from the page texts
//   PDFStatementParser_Repair.cpp    the text repairs of the page walk (RepairFirstPage..., RepairTexts)
//   PDFStatementParser_Sections.cpp  where tables end and begin: FlushTable, SectionCleanUp, the section
//                                    titles (SectionTitles, HeaderBelow) and TParserRepairTables
//   PDFStatementParser_Walk.cpp      Run: the page walk that cuts a file's pages into statement tables
//   PDFStatementParser_Transactions.cpp  TablesToTransactions: columns, signs, rows to transactions
//   PDFStatementParser.cpp           TPDFStatementParser's entry: Parse and the remembered password
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/rtl/Dates.h"

class TLine;
class TPage;
class TCompleteTable;
class TParsedTransactionList;
class TParsedAccount;

enum class TTextElementType { tenull = 0, tetext = 1, tenumber = 2, tedate = 3 };
// An answer about an element's text as an amount, once known.
enum class TAmountText : quint8 { Unknown = 0, Yes = 1, No = 2 };

// Never filled by the reader; kept so an element carries the same fields wherever it came from.
struct TPDFRect {
  double Top = 0, Left = 0, Bottom = 0, Right = 0;
};

// An ordered list of references with checked reads: an index outside the list reads as nullptr.
// It owns nothing; the page that created an element (or a line) keeps it alive.
//
// A reader that keeps positions of the list across its edits follows a run: the items from one position
// on, as they were when it started following them. An item put in or taken out inside the run cuts off the
// part of the run before that place, so what is left is always the tail of the items it started with, in
// their order, with nothing put among them: today at positions begin to end - 1, less its first `cut`
// items. A mutable Items() or Clear() ends the run (id 0).
template <typename T> class TRefList {
public:
  struct TRun {
    quint64 id = 0; // 0: no run is followed
    int begin = 0, end = 0, cut = 0;
  };

  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  T *At(int i) const { return i >= 0 && i < Count() ? items_[static_cast<size_t>(i)] : nullptr; }
  T *operator[](int i) const { return At(i); }
  T *First() const { return At(0); }
  T *Last() const { return At(Count() - 1); }
  int IndexOf(const T *item) const {
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  void Add(T *item) { items_.push_back(item); }
  // index is clamped into 0..Count().
  void Insert(int index, T *item) {
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    if (!run_.id)
      return;
    if (index <= run_.begin) {
      ++run_.begin;
      ++run_.end;
    } else if (index < run_.end) {
      run_.cut += index - run_.begin;
      run_.begin = index + 1;
      ++run_.end;
    }
  }
  // Takes the item at index out of the list (nothing happens outside the list); the item stays alive.
  void Delete(int index) {
    if (index < 0 || index >= Count())
      return;
    items_.erase(items_.begin() + index);
    if (!run_.id)
      return;
    if (index < run_.begin) {
      --run_.begin;
      --run_.end;
    } else if (index < run_.end) {
      run_.cut += index - run_.begin + 1;
      run_.begin = index;
      --run_.end;
    }
  }
  void Remove(const T *item) { Delete(IndexOf(item)); }
  void Clear() {
    run_ = {};
    items_.clear();
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::vector<T *> &Items() {
    run_ = {};
    return items_;
  }
  const std::vector<T *> &Items() const { return items_; }

  // Starts following the items from position from (clamped into 0..Count()) on, in place of any run
  // followed before. Following changes no item.
  const TRun &FollowRun(int from) const {
    from = std::clamp(from, 0, Count());
    run_ = {++runs_, from, Count(), 0};
    return run_;
  }
  const TRun &Run() const { return run_; }

private:
  std::vector<T *> items_;
  mutable TRun run_;
  mutable quint64 runs_ = 0;
};

class TTextElement;
using TTextList = TRefList<TTextElement>;
using TLineList = TRefList<TLine>;

class TTextElement {
public:
  // Classifies aValue; position and size 0.
  explicit TTextElement(const QString &aValue);
  TTextElement(const QString &aValue, int aTop, int aLeft, int aHeight, int aWidth);

  // --- The text and its classification ---

  const QString &Value() const { return FValue; }
  // Stores the trimmed text and classifies it as text, number or date. Reads and changes the date
  // parser's dot state (see SetValue in PDFStatementParser_Elements.cpp).
  void SetValue(const QString &aValue);
  // How many times SetValue has changed the text of a watched element in this process. An element is
  // watched once WatchValue has run on it; a new element is not, so the texts the walk makes (made-up
  // headers, empty cells) count no edit.
  static quint64 ValueEdits();
  // The watched elements whose texts changed from edit number since (a ValueEdits() answer) on, oldest
  // first, into edited. False when the record of edits no longer reaches back that far (it is kept for a
  // bounded number of edits): then any watched text may have changed.
  static bool ValueEditsSince(quint64 since, std::span<const TTextElement *const> &edited);
  // From now on every new text of this element counts in ValueEdits.
  void WatchValue() { FWatched = true; }
  int Year() const { return FYear; }
  void SetYear(int y) { FYear = y; }
  bool IsArtificial() const { return FIsArtificial; }
  void SetIsArtificial(bool v) { FIsArtificial = v; }
  // A table made the element up (a title it added to its header, an empty cell): no page printed it. It
  // stays so in every table that shares it.
  bool MadeUp() const { return FMadeUp; }
  void SetMadeUp() { FMadeUp = true; }
  bool TreatAsText() const { return FTreatAsText; }
  // Once set, the element counts as text whatever is assigned later.
  void SetTreatAsText(bool v);
  bool Broken() const { return FBroken; }
  void SetBroken(bool v) { FBroken = v; }

  int Top = 0;
  int Height = 0;
  int Left = 0;
  int Width = 0;
  TTextElementType ElementType = TTextElementType::tenull;
  // The page line the element was grouped into, from 1.
  int LineNumber = 0;
  // The header element of the table column the element was placed in; not owned.
  TTextElement *HeaderElement = nullptr;
  TPDFRect OriginalRect;

  // --- Geometry ---

  int Right() const { return Left + Width - 1; }
  int Bottom() const { return Top + Height - 1; }
  int Middle() const { return Top + std::max(Height / 2 - 1, 0); }
  int HMiddle() const { return Left + std::max(Width / 2 - 1, 0); }
  // The amount the text holds, 0 when none.
  double AmountValue() const;
  // The date the text holds (dates without a year get Year, or the default year when Year is 0), 0 when
  // none.
  rtl::TDateTime DateValue() const;

  // --- Kinds ---

  bool isText() const { return ElementType == TTextElementType::tetext; }
  bool isDate() const { return ElementType == TTextElementType::tedate; }
  bool isAmount() const;
  // A number without decimals and shorter than 6 characters ("NIL" too), or a text that is a positive
  // whole number once "^" and "*" are taken out ("*77*").
  bool isWholeNumber() const;
  // 1 text, 2 amount (a number that is no amount counts as text), 4 date, 0 unclassified.
  quint8 Map() const;
  QString ElementTypeAsString() const;

  // --- Fit tests (inclusive bounds unless noted) ---

  // The element lies in the line's band across the page (its rows overlap the line's).
  bool FitsLineHorizontally(const TLine &L) const;
  // The element lies in the header line's band down the page (its columns overlap the line's).
  bool FitsLineVertically(const TLine &Header) const;
  bool FitsElementVertically(const TTextElement &t) const;
  // Strictly inside the line's columns with its horizontal middle right of the line's left edge.
  bool UnderLine(const TLine &L) const;
  // Overlaps the table's description column down the page; False when the table has none.
  bool FitsMemoColumn(const TCompleteTable &C) const;

  // --- Text probes ---

  bool StartsWithDate() const;
  // The longest leading date ending before a blank within the first 20 characters, and the trimmed rest.
  // False with both outputs unchanged when there is none.
  bool ExtractDate(QString &sdate, QString &smemo) const;
  // The same with a leading amount.
  bool ExtractAmount(QString &samount, QString &smemo) const;
  // "FROM ... TO ..." in one of the languages statements print periods in.
  bool DateRangePattern() const;

  static bool CheckIfDate(const QString &s);
  // An amount with a decimal part: one or two digits after the first "." (or, failing that, the first ",").
  static bool CheckIfAmount(const QString &s);

  // --- Splitting and look-ahead along page.Texts; t is the element at tindex ---

  // Splits a header text into its column words; the new elements follow t in page.Texts.
  static void BreakHeader(TTextElement *t, int tindex, TPage &page);
  // Splits a text at blanks, keeping dates and amounts of several words together; the split-off words
  // follow t in page.Texts, marked Broken.
  static void BreakIt(TTextElement *t, int tindex, TPage &page);
  // No number or date next to tfirst on its line (up to 4 elements each way).
  static bool TextOnlyOnLine(const TTextElement *tfirst, int tindex, const TPage &page);
  // An amount follows tfirst on its line within 21 elements; texts on the way are split with BreakIt.
  static bool AmountOnLine(const TTextElement *tfirst, int tindex, TPage &page);
  // A date follows tfirst on its line within 21 elements; texts on the way are split with BreakIt.
  static bool DateOnLine(const TTextElement *tfirst, int tindex, TPage &page);

private:
  QString FValue;
  int FYear = 0;
  // Bit fields, so that the amount answers take no room of their own.
  bool FIsArtificial : 1 = false;
  bool FTreatAsText : 1 = false;
  bool FBroken : 1 = false;
  bool FWatched : 1 = false;
  bool FMadeUp : 1 = false;
  // IsAmountText and CheckIfAmount of FValue under the decimal separator FAmountSeparator, once known.
  mutable TAmountText FAmountText : 2 = TAmountText::Unknown;
  mutable TAmountText FAmountAnswer : 2 = TAmountText::Unknown;
  mutable QChar FAmountSeparator;
  // The classification of FValue, packed, and the number of the classifier's context it was made in (see
  // TClassifications in PDFStatementParser_Elements.cpp); 0 when none is kept.
  quint32 FClassification = 0;
  quint32 FClassifiedIn = 0;
};

// One line of page text: references to the elements grouped into it (not owned) and their bounds.
class TLine {
public:
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
  // Bottom minus half the height of the element added last.
  int Middle = 0;
  int LastLineHeight = 0;
  int AverageElementHeight = 0; // never computed; stays 0
  int LineNumber = 0;           // from 1 on its page
  TTextList Texts;
  TTextElement *DateText = nullptr;   // the first date added
  TTextElement *AmountText = nullptr; // the first number added that is not a whole number

  int Height() const { return std::max(Bottom - Top, 1); }
  void AddText(TTextElement *T);
  // Empties Texts and zeroes the bounds; Middle, LastLineHeight, DateText and AmountText stay.
  void Clear();
  // Whether an element up to index checkuntil (negative: the last) contains one of the comma-separated
  // keywords of s as a plain substring, ignoring case.
  bool HasText(const QString &s, int checkuntil) const;
  // The same, each keyword tested with the keyword matcher (blanks, punctuation and case ignored).
  bool HasTextMatch(const QString &s, int checkuntil) const;
};

// One page: its raw elements (Chars), the joined texts (Texts) and the lines. The page owns every element
// and line made for it, also those later taken out of a list: a removed element stays readable through
// any reference a table still holds, until the page is freed.
class TPage {
public:
  int Number = 0;
  int Width = 0;
  int Height = 0;
  QString Filename; // on page 1 only
  TTextList Texts;
  TTextList Chars;
  TLineList Lines;

  TPage() = default;
  TPage(const TPage &) = delete;
  TPage &operator=(const TPage &) = delete;

  // Hands an element to the page, which keeps it until it is freed; returns it.
  TTextElement *Adopt(std::unique_ptr<TTextElement> e);
  TTextElement *NewElement(const QString &value, int top, int left, int height, int width) {
    return Adopt(std::make_unique<TTextElement>(value, top, left, height, width));
  }
  // A new empty line owned by the page (not yet in Lines).
  TLine *NewLine();
  // Empties Chars and Lines and frees the lines; the elements stay the page's.
  void DropLines();

private:
  std::vector<std::unique_ptr<TTextElement>> elements_;
  std::vector<std::unique_ptr<TLine>> lines_;
};

using TPageList = std::vector<std::unique_ptr<TPage>>;

// --- Text repairs of the page walk: each looks at page.Texts[i] with the two elements after it (read
// again after every edit) and edits the list in place ---

// What the walk does after a repair step.
struct TRepairStep {
  enum Kind { Go, Again, Advance };
  Kind kind = Go; // Go: the next step for the same position; Again: the same position from its first rule
  int n = 0;      // Advance: the position n further is examined next
  static TRepairStep go() { return {}; }
  static TRepairStep again() { return {Again, 0}; }
  static TRepairStep advance(int n) { return {Advance, n}; }
  bool operator==(const TRepairStep &) const = default;
};

// What the table repairs read and do to the statement tables of the walk.
class TRepairTables {
public:
  virtual ~TRepairTables() = default;
  virtual int BankOption() const = 0;
  // The current table's section title, and whether it holds rows.
  virtual QString CurrentHeaderText() const = 0;
  virtual bool CurrentTableHasLines() const = 0;
  virtual void FlushTable(bool keepheader, const QString &NewHeaderText, bool keepskip) = 0;
  // The current table becomes a plain section titled title: not skipped, no deposits, no checks.
  virtual void SetPlainSection(const QString &title) = 0;
};

// Page 1: dates and days cut into pieces, then the codes and labels of a few banks.
TRepairStep RepairFirstPageDates(TPage &page, int i);
TRepairStep RepairFirstPageCodes(TPage &page, int i);
// Pages after the first, the whole list: dot leaders and long barcode texts go. True when the page was
// printed from a web browser.
bool RepairLaterPage(TPage &page);
// The page pass, in the walk's order: underscores and bars; glued header words and date ranges; two dates
// in one text; line snapping and amounts covering a date.
TRepairStep RepairPageBlanks(TPage &page, int i);
void RepairPageHeaderWords(TPage &page, int i);
TRepairStep RepairPageTwoDates(TPage &page, int i);
void RepairPageLines(TPage &page, int i);
// The head of every main-loop iteration: skips, splits and joins.
TRepairStep RepairTexts(TPage &page, int i, TRepairTables &tables);

// --- Orderings: negative, zero or positive as a sorts before, with or after b; 0 when either is null
// or both are the same element ---

using TTextElementComparer = int (*)(const TTextElement *a, const TTextElement *b);

// By Top, then Left.
int TextElementCharComparer(const TTextElement *a, const TTextElement *b);
// By Left.
int TextElementStrictLeftComparer(const TTextElement *a, const TTextElement *b);
// Table columns, then rows. Not an ordering (overlapping elements compare equal, and only a's Height is
// read), so sort with it only through InsertionSort.
int TextElementColumnComparer(const TTextElement *a, const TTextElement *b);

// s cut at delimiter (strict) or also at runs of blanks and control characters (not strict); a part in
// double quotes stays one item, without its quotes. Empty items are dropped.
QStringList SplitItems(const QString &s, QChar delimiter, bool strict);

// The direction marker printed after an amount ("3,400.00 CR", "25.00Cr", "12.35 Dr.", "45.00 DEBIT"), any
// letter case: +1 for a credit (CR, CREDIT, CREDITED), -1 for a debit (DR, DB, DEBIT, DEBITED), 0 for none.
// A minus is a sign, not a marker.
int AmountMarker(const QString &amount);

// Stable sort for the true orderings (Char, StrictLeft).
void SortTexts(TTextList &list, TTextElementComparer compare);
// Stable insertion sort: an element moves left only past elements that compare greater. Terminates and
// keeps every element for any comparer, the column comparer included.
void InsertionSort(TTextList &list, TTextElementComparer compare);

// --- The file being read: its issuing bank and statement type ---

// The issuing bank's number (1 to 35, none 28; 0 for none found). The numbers are identifiers only: their
// meaning lies in the table, header and row rules that test them.
int BankOption();
void SetBankOption(int bank);

// The statement type found so far.
enum : int { kStatementTypeNone = 0, kStatementTypeBankAccount = 1, kStatementTypeCreditCard = 2 };
int StatementType();
void SetStatementType(int type);

// Column kinds of header texts, combined bitwise.
enum : quint8 {
  kColumnBalance = 1,
  kColumnDebit = 2,
  kColumnCredit = 4,
  kColumnAmount = 6, // debit and credit together
  kColumnMemo = 8,
  kColumnDate = 16,
  kColumnDateAndMemo = 24,
};

// One statement table: its header line, its rows, the flags of its section and the statement period.
// The table owns the row lines that FindLine makes and every element its routines make up (header titles,
// fillers, dates); the page elements it refers to belong to their page.
class TCompleteTable {
public:
  TCompleteTable() = default;
  TCompleteTable(const TCompleteTable &) = delete;
  TCompleteTable &operator=(const TCompleteTable &) = delete;

  bool reversed = false;        // amounts are read with the opposite sign
  bool debits = false;          // the rows are withdrawals
  bool credits = false;         // the rows are deposits
  bool skip = false;            // the rows are not turned into transactions
  bool checks = false;          // the rows are checks
  bool alltransactions = false; // a full register with a running balance
  QString LastDate;             // the latest date text seen under the header
  bool IsHeaderArtificial = false;
  rtl::TDateTime fromdate = 0, todate = 0; // the statement period, when it crosses New Year
  QString HeaderText;                      // the title of the section the table belongs to
  TLine Header;                            // one element per column title, in column order
  // In a table that a skipped section goes on in: the header line the section was printed under before
  // (in an earlier table of it), nullptr when it had none.
  const TLine *SectionHeader = nullptr;
  // The skipped section went on into the table past an account number or statement date: its own
  // header keeps it skipped, the header of another table starts a table of its own.
  bool PastInfoLine = false;
  // The skipped section printed rows or amounts before any header of its own (a summary's balances): a
  // header below them is another table's.
  bool SectionRows = false;
  // The debit and credit header words found when no complete header could be built.
  TTextElement *DebitColumn = nullptr;
  TTextElement *CreditColumn = nullptr;
  TLineList Lines; // the row lines, in page order
  // The account the table's transactions joined (none for a skipped table); not owned.
  TParsedAccount *Account = nullptr;
  bool HasNegatives = false, HasPositives = false;

  // --- Column kinds ---

  // The column kind of one header text under one matching mode.
  static quint8 HeaderTextMapPrecise(const QString &s, bool fullmatch, bool start);
  // Exact matching first, then starts-with, then contains.
  static quint8 HeaderTextMap(const QString &s);
  quint8 HeaderMap() const;
  // Date, description and a money column: more than 25.
  bool HeaderComplete() const { return HeaderMap() > 25; }
  bool HeaderFound() const { return Header.Texts.Count() > 2; }
  // The header line the table's skipped section is printed under: the table's own when a page printed one
  // of its titles, else SectionHeader.
  const TLine *OwnSectionHeader() const;
  static bool IsDateColumn(const QString &s);
  static bool IsAmountColumn(const QString &s);
  // The first header element that starts with a description word, or nullptr.
  TTextElement *MemoColumn() const;

  // --- Rows ---

  // Gives every element of the row a column (HeaderElement), joins elements that share a column and fills
  // columns that got none with empty elements: afterwards the row holds one element per column, in order.
  void AdjustLineToHeader(TLine &line);
  // Builds a header from a row when the table has none.
  void ArtificialHeader(const TLine &line);
  void AddDateToHeader(const TLine &line);
  void AddAmountToHeader(const TLine &line);
  // The element is a header title or an element of one of the rows.
  bool InLines(const TTextElement *element) const;
  // first, at index ifirst of page.Texts, starts a row of at least three elements (two when it is a date).
  bool FirstInLine(TPage &page, TTextElement *first, int ifirst) const;
  // Collects the row that starts at first (page.Texts[ifirst]) into a new line owned by the table, in
  // column order; ifirst becomes the index at which the walk stopped.
  TLine *FindLine(TPage &page, TTextElement *first, int &ifirst);

  // An element made up by the table (marked MadeUp), kept as long as the table.
  TTextElement *NewElement(const QString &value, int top, int left, int height, int width);
  // A new empty line owned by the table (not yet in Lines).
  TLine *NewLine();

private:
  std::vector<std::unique_ptr<TTextElement>> elements_;
  std::vector<std::unique_ptr<TLine>> lines_;
};

// The tables of one file, in the order found.
using TCompleteTableList = std::vector<std::unique_ptr<TCompleteTable>>;

// The columns of a second or third transaction printed on the same line: positions in the header line, -1
// when absent.
struct TGroupColumns {
  int date = -1, check = -1, reference = -1, description = -1, type = -1, amount = -1, balance = -1;
  // The group takes part when its date, its amount and one of its check, description, type or reference
  // columns lie at position first or further right.
  bool Active(int first) const;
};

// The header positions of every column the rows of a table are read by, -1 when absent. The currency and
// second balance columns are named only so that no other column takes their titles.
struct TTableColumns {
  int date = -1, postdate = -1, credit = -1, debit = -1, amount = -1, check = -1, description = -1, type = -1,
      balance = -1, reference = -1, currency = -1;
  TGroupColumns second, third;
};

// Names the table's columns from its header texts in three passes (exact, starts-with, contains); each
// header text goes to one column at most.
TTableColumns FindTableColumns(const TCompleteTable &table);

// The transactions of the file's statement tables (the phase after the page walk): names each table's
// columns from its header texts, creates one account per table that is not skipped and appends one
// transaction per accepted row (left to right when a line holds several), which the list then owns. Reads
// BankOption and StatementType; sets the tables' sign flags; the last row date carries across tables.
void TablesToTransactions(const TCompleteTableList &tables, TParsedTransactionList &transactions);

// Reports progress from Parse to its caller: stage 1 with "extract" once the pages are read.
using TPDFParserCallback = std::function<void(int stage, const QString &stext)>;
// Asks the user for the password of a protected file; an empty answer means the question was cancelled.
using TPDFAskForPassword = std::function<QString()>;
// A per-element hook handed through to the extractor; nothing calls it.
using TPDFVisualParseCallback = std::function<void(TTextElement *)>;

// Why a file gave no pages (or, for None, that it opened).
enum class TExtractFailure {
  None,              // the file opened; its pages may still hold no text
  FileMissing,       // no file by that name
  NoPermission,      // the file is there, but the user may not read it
  KitMissing,        // the PDF kit library could not be loaded, or lacks an operation
  Damaged,           // the file could not be opened for a reason other than its password
  PasswordNeeded,    // the file is protected and there was no way to ask for its password
  PasswordRefused,   // the password given, remembered or typed, was wrong
  PasswordCancelled, // the question for the password was answered with nothing
};

// The header-sure texts a checks title found on the rest of its page, kept for the later titles of the page:
// the texts looked at are followed as a run of the page's list and watched, and only the texts the walk
// gives a new text since are looked at again. Texts the walk makes off the page (a made-up header) or puts
// in or takes out before the later titles change nothing here.
class THeaderBelow {
public:
  // Whether a header text (HeaderMatchSure without a next text, under title) stands below bottom at
  // positions from to Count - 2 of page.Texts.
  bool Find(const TPage &page, int from, int bottom, int bank, const QString &title);

private:
  bool Holds(const TPage &page, int from, int bank, bool checkWords) const;
  bool TakeEdits(const TPage &page, const QString &title);
  void Read(const TPage &page, int from, const QString &title);
  int Position(int offset) const { return run_.begin + offset - run_.cut; }

  const TPage *page_ = nullptr;
  TRefList<TTextElement>::TRun run_;
  quint64 valueEdits_ = 0; // ValueEdits() up to which the texts' edits are taken in
  int bank_ = -1;
  bool checkWords_ = false; // the title makes check-number words header words
  // Each text of the run at its offset from the run's first position, -1 for a text found twice.
  QHash<const TTextElement *, int> offsets_;
  std::vector<int> sure_; // offsets of the header-sure texts, ascending
};

class TPDFExtractor;
// The statement reader of one PDF file: the entry the window calls (Parse) and the recognition it runs:
// bank and statement type, column headers, and the statement tables the page walk fills. One object reads
// one file.
//
// How the page walk drives the tables, at each position i of its main loop on a page:
//   TParserRepairTables tables(parser);
//   step = RepairTexts(page, i, tables);   // Again: examine i again; Advance: i += n; Go: carry on
//   ... header, year and period steps (they read parser.CurrentTable afresh) ...
//   when t's text is empty now: i += 1 and the next iteration;
//   step = parser.SectionTitles(page, i);  // Advance: i += n and the next iteration; Go: rows under the
//                                          // header (or header detection) for the same t
// and the loop ends early once parser.SkipRestOfPage is set. Any call here may flush: CurrentTable is then
// a new table, so the walk never keeps it across a call.
class TPDFStatementParser {
public:
  // Reads through the PDF kit at kitPath, an absolute path; empty: the kit in the program's own folder.
  // PDFLibrary is the window's library choice, accepted and not used (there is one library).
  explicit TPDFStatementParser(quint8 PDFLibrary = 0, const QString &kitPath = QString());
  // Reads pages through the given extractor (a scripted kit, .pagefix fixtures).
  explicit TPDFStatementParser(std::unique_ptr<TPDFExtractor> extractor);
  ~TPDFStatementParser();
  TPDFStatementParser(TPDFStatementParser &&) noexcept;
  TPDFStatementParser &operator=(TPDFStatementParser &&) noexcept;

  // Reads the file and appends one transaction per statement row to transactions, which owns them. Tries
  // the remembered password first and asks through FunctionAskForPassword (when set) at most once; the
  // last answer given becomes the remembered password. Callback (when set) is called once, with (1,
  // "extract"), after the pages are read. Always True: an empty result with Failure() says why nothing was
  // read. The pages are freed on every way out, also when an error propagates. A year the statement gives
  // (TDateHelper::DefaultYear, set by the page walk) holds for this file only: on return DefaultYear is
  // again what it was before.
  bool Parse(const QString &filename, TParsedTransactionList &transactions,
             const TPDFParserCallback &Callback, const TPDFAskForPassword &FunctionAskForPassword,
             const TPDFVisualParseCallback &visualCallback = {});
  // Why the last Parse read no pages: None when the file opened (its tables may still be empty).
  TExtractFailure Failure() const { return FFailure; }

  // The password last given for a protected file in this run of the program: kept in memory only, never
  // written anywhere; wiped at the end of the program.
  static const QString &LastPDFPassword();
  // The window's PDF library choices: list becomes the single item "Foxit".
  static void FillPDFLibraries(QStringList &list);
  // The kit's place when none is given: the program's own folder.
  static QString DefaultKitPath();

  // The table that headers and rows are collected into: the last of CompleteTables once the walk has
  // started one, nullptr before the first FlushTable. Tools and tests may point it at a table of their own.
  TCompleteTable *CurrentTable = nullptr;
  // The latest table that received rows and is not skipped; a header-less table borrows its title and
  // flags. Not owned.
  TCompleteTable *LastGoodTable = nullptr;
  // Every table ever started, in creation order, the current one and empty ones included.
  std::vector<std::unique_ptr<TCompleteTable>> CompleteTables;
  // The statement was printed from a web browser.
  bool WebPrinted = false;
  // Copied into every new table; nothing sets it, so each table starts with an empty LastDate.
  QString LastDate;
  // The keep-header choice that section titles pass to FlushTable; once false it stays false for the file.
  bool KeepHeaderDefault = true;
  // Set by a check-images title: the walk reads no more of the page. The walk clears it at each page.
  bool SkipRestOfPage = false;

  // The bank number that s names, or currentOption when no marker applies.
  static int DetermineBank(const QString &s, int currentOption);
  // 2 for a credit card statement, 1 for a bank account, 0 when s says neither (or currentType is set).
  static int DetermineType(const QString &s, int currentType);

  // s is a column header word.
  static bool HeaderMatch(const QString &s);
  // t, with the element after it (tnext may be nullptr), starts a header line. statement is the bank
  // number; lastheader the current section title.
  static bool HeaderMatchSure(const TTextElement *t, const TTextElement *tnext, int statement,
                              const QString &lastheader);
  // The part of HeaderMatchSure that lastheader plays: a checks, deposits or register section title makes
  // a check-number word a header word.
  static bool CheckWordsHead(const QString &lastheader);
  // Collects the header line that starts at first (page.Texts[ifirst]) into CurrentTable->Header, rebuilt
  // under the column names the rows expect. True when a complete header was accepted; ifirst then moves
  // past it. Otherwise the header is left empty and ifirst unchanged.
  bool FindHeader(TPage &page, TTextElement *first, int &ifirst);

  // --- The page walk (PDFStatementParser_Walk.cpp) ---

  // Reads one file's pages into statement tables (CompleteTables): finds the bank, the statement type and
  // the year of dates printed without one (TDateHelper's default year, which keeps it afterwards), repairs
  // the page texts, and collects headers and rows under the section titles. Edits the pages' texts. Call
  // once per parser. Then the transactions of the tables are appended to transactions.
  void Run(const TPageList &pages, TParsedTransactionList &transactions);
  // The page walk alone, Run's first phase: the tables as the walk leaves them, before the transactions
  // phase reads them (and sets their sign flags). For tools and tests.
  void WalkPages(const TPageList &pages);

  // --- Table boundaries (PDFStatementParser_Sections.cpp) ---

  // Ends CurrentTable and starts a new one, appended to CompleteTables at once. The new table carries the
  // old one's section flags and period; with keepheader it shares the old header's texts (their Top set to
  // 0, so every row of the new page lies under them); NewHeaderText becomes its section title. Some banks
  // never carry the header or the flags.
  void FlushTable(bool keepheader, const QString &NewHeaderText, bool keepskip);
  // FlushTable where the section may go on in the new table: at a header repeated on a new page, at a
  // gap between rows, at an account number or statement date a page prints above or below its table. A
  // skipped section stays skipped (the new table keeps its title and skip, and the header the section was
  // printed under), so that only a section title ends it; any other table is flushed with the title given.
  void FlushInSection(bool keepheader, const QString &NewHeaderText);
  // The title without a leading item count ("3 DEPOSITS" gives "DEPOSITS"; "0 DEPOSITS" stays).
  static QString SectionCleanUp(const QString &s);
  // The titles a page printed in a header line (not those a table made up), each by its letters alone in
  // capitals, so that "DATE.........BALANCE" on a page is the title "DATE         BALANCE #2".
  static QSet<QString> PrintedTitles(const TLine &header);
  // The titles of the header line that starts at page.Texts[first], by their letters alone.
  static QSet<QString> LineTitles(const TPage &page, int first);
  // A header with the titles given, met in table, a skipped section whose own header is own (nullptr when
  // it had none), is another table's: it differs from own, or the section had none and has printed its
  // rows or gone on past an account number or statement date.
  static bool EndsSkippedSection(const TCompleteTable &table, const TLine *own, const QSet<QString> &titles);
  // The section-title rules for t = page.Texts[i] (tn must exist): a title cut into pieces is joined, a
  // new header of another bank ends the table, and a title opens the table of its section (deposits,
  // withdrawals, checks, a register, rows to skip) or ends one. Advance n: the walk goes on at i + n; Go:
  // t goes on to row collection. May set SkipRestOfPage.
  TRepairStep SectionTitles(TPage &page, int i);
  // Some table of CompleteTables is a register with a "Balance" column that holds rows, so the rows of a
  // withdrawals or checks section repeat its own. With moneyColumn, its header must also name a debit,
  // credit or amount column. A table before the last counts as it was when the table after it started
  // (the walk changes only the last one).
  bool RegisterHoldsRows(bool moneyColumn) const;
  // Whether a header text (HeaderMatchSure without a next text, under the section title) stands below
  // bottom at positions from to Count - 2 of page.Texts. Linear over a page's titles: what one title
  // found serves the next, less the texts the walk changed in between (see THeaderBelow).
  bool HeaderBelow(const TPage &page, int from, int bottom, const QString &title);

private:
  std::unique_ptr<TPDFExtractor> FPDFExtractor;
  TExtractFailure FFailure = TExtractFailure::None;
  THeaderBelow FHeaderBelow;
  // The tables of CompleteTables that were registers with rows (RegisterHoldsRows) when the next table
  // started, in creation order.
  std::vector<const TCompleteTable *> FRegisters;
};

// The walk's tables as the text repairs see them. Every call reads parser.CurrentTable afresh, so a flush
// by one rule is seen by the next.
class TParserRepairTables final : public TRepairTables {
public:
  explicit TParserRepairTables(TPDFStatementParser &parser) : parser_(parser) {}
  int BankOption() const override;
  QString CurrentHeaderText() const override;
  bool CurrentTableHasLines() const override;
  void FlushTable(bool keepheader, const QString &NewHeaderText, bool keepskip) override;
  void SetPlainSection(const QString &title) override;

private:
  TPDFStatementParser &parser_;
};

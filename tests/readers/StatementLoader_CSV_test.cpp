// Reading CSV and TXT files as the window does: encodings, repair, guessed or given layouts, the rows of
// this file only post-processed; small exports of many shapes and the CSV files of the corpus.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <vector>

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Dates.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnitState.h"
#include "readers/StatementLoader.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

using namespace Qt::StringLiterals;

namespace {

QString DateText(rtl::TDateTime d) {
  return d == 0 ? QString() : rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), d);
}

QString Layout(const TCSVConfig &c) {
  rtl::TStringList lines;
  CSVConfigToStrings(c, lines);
  return lines.Items().join(u' ');
}

// date amount memo, as a line.
QString Row(const TParsedTransaction &t) {
  return DateText(t.Date()) + u' ' + rtl::FormatFloat(QStringLiteral("0.00"), t.Amount()) + u' ' + t.Memo();
}

class CSVLoadingTest : public ::testing::Test {
protected:
  void SetUp() override {
    FixStatementReadingSettings();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    transactions.Clear();
    rtl::ResetAnsiCodePage();
  }

  QString Write(const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  TCSVReadResult Read(const QString &path, const QString &encoding, const QString &dateFormat = QString()) {
    TCSVReadOptions options;
    options.Encoding = encoding;
    options.DateFormat = dateFormat;
    return TStatementLoader::ReadCSVFile(path, transactions, options);
  }

  // Each transaction read, as a row line.
  QStringList Rows() const {
    QStringList rows;
    for (const auto &t : transactions)
      rows << Row(*t);
    return rows;
  }

  QTemporaryDir dir;
  TParsedTransactionList transactions;
};

TEST_F(CSVLoadingTest, GuessesSmallExportsOfManyShapes) {
  const struct {
    const char *file;
    const char *encoding;
    const char *order;
    const char *layout;
    QStringList rows;
  } cases[] = {
      {"es-bank.csv",
       "UTF8",
       "d/m/y",
       "DATE=Fecha MEMO=Concepto AMOUNT=Importe BALANCE=Saldo HASHEADER=1 STARTLINE=1 FIELDSEPARATOR=;",
       {"2024-01-15 -45.20 Compra Mercadona", "2024-01-16 1850.00 Nómina Enero",
        "2024-01-17 -62.35 Recibo luz Iberdrola"}},
      {"br-bank.csv",
       "UTF8",
       "d/m/y",
       "DATE=Data MEMO=Histórico AMOUNT=Valor BALANCE=Saldo HASHEADER=1 STARTLINE=1 FIELDSEPARATOR=;",
       {"2024-01-02 1500.00 PIX RECEBIDO JOAO", "2024-01-03 -230.55 PAGTO BOLETO ENEL",
        "2024-01-05 -18.90 COMPRA CARTAO PADARIA"}},
      {"ru-bank.csv",
       "UTF8",
       "d/m/y",
       "DATE=Дата MEMO=Описание IN=Приход OUT=Расход CURRENCY=Валюта HASHEADER=1 STARTLINE=1 "
       "FIELDSEPARATOR=;",
       {"2024-02-10 85000.00 Зарплата", "2024-02-11 -1250.50 Магазин Пятёрочка",
        "2024-02-12 -5000.00 Перевод Иванову"}},
      {"fr-bank-latin1.csv",
       "Western (ANSI)",
       "d/m/y",
       "DATE=Date MEMO=Libellé IN=Crédit OUT=Débit HASHEADER=1 STARTLINE=1 FIELDSEPARATOR=;",
       {"2024-04-03 -52.30 CARTE X1234 CARREFOUR", "2024-04-04 2100.00 VIR SEPA EMPLOYEUR",
        "2024-04-05 -78.15 PRLV SEPA EDF"}},
      {"us-card-type.csv",
       "UTF8",
       "m/d/y",
       "DATE=Transaction Date MEMO=Description AMOUNT=Amount CATEGORY=Category COLUMNTYPE=Type HASHEADER=1 "
       "STARTLINE=1 FIELDSEPARATOR=,",
       {"2024-01-05 -25.99 AMAZON MKTPLACE", "2024-01-07 500.00 PAYMENT THANK YOU",
        "2024-01-09 -6.45 STARBUCKS #123"}},
      {"title-block-paid-in-out.csv",
       "UTF8",
       "d/m/y",
       "DATE=Date MEMO=Description IN=Paid in OUT=Paid out BALANCE=Balance HASHEADER=1 STARTLINE=5 "
       "FIELDSEPARATOR=,",
       // Balance lines with a date stay: only undated zero rows are dropped.
       {"2024-02-01 0.00 OPENING BALANCE", "2024-02-02 -12.40 CARD PAYMENT TESCO",
        "2024-02-05 1500.00 SALARY ACME LTD", "2024-02-29 0.00 CLOSING BALANCE"}},
      {"no-header.csv",
       "UTF8",
       "m/d/y",
       "DATE=Field1 MEMO=Field2 AMOUNT=Field3 HASHEADER=0 STARTLINE=1 FIELDSEPARATOR=,",
       {"2024-02-01 -3.50 Coffee shop", "2024-02-02 1000.00 Salary", "2024-02-03 -750.00 Rent"}},
      {"tab.csv",
       "UTF8",
       "m/d/y",
       "DATE=Date MEMO=Description AMOUNT=Amount HASHEADER=1 STARTLINE=1 FIELDSEPARATOR=\t",
       {"2024-03-01 -12.99 Book shop", "2024-03-02 4.50 Refund"}},
      {"pipe-debit-credit.csv",
       "UTF8",
       "m/d/y",
       "DATE=Date MEMO=Description IN=Credit OUT=Debit HASHEADER=1 STARTLINE=1 FIELDSEPARATOR=|",
       {"2024-04-01 -80.25 Electricity", "2024-04-02 200.00 Transfer in"}},
      {"bai-codes.csv",
       "UTF8",
       "m/d/y",
       "DATE=Date MEMO=Description AMOUNT=Amount COLUMNTYPE=BAI Code HASHEADER=1 STARTLINE=1 "
       "FIELDSEPARATOR=,",
       {"2024-05-01 -120.00 ACH DEBIT UTILITY", "2024-05-02 300.00 DEPOSIT", "2024-05-03 -50.00 WIRE OUT"}},
      {"credit-only.csv",
       "UTF8",
       "m/d/y",
       "DATE=Date MEMO=Description AMOUNT=Amount COLUMNTYPE=Type HASHEADER=1 STARTLINE=1 FIELDSEPARATOR=,",
       {"2024-06-01 -3.50 Coffee", "2024-06-02 1000.00 Salary", "2024-06-03 -45.10 Groceries"}},
      {"multiline-memo.csv",
       "UTF8",
       "m/d/y",
       "DATE=Date MEMO=Description AMOUNT=Amount HASHEADER=1 STARTLINE=1 FIELDSEPARATOR=,",
       {"2024-07-01 -200.00 Transfer to savings reference 123 monthly",
        "2024-07-02 -55.00 Dinner \"Chez Nous\""}},
      {"splits.csv",
       "UTF8",
       "m/d/y",
       "DATE=Date MEMO=Description AMOUNT=Amount CATEGORY=Category SPLIT1=Split 1 Amount SPLIT2=Split 2 "
       "Amount "
       "SPLIT1CATEGORY=Split 1 Category SPLIT2CATEGORY=Split 2 Category HASHEADER=1 STARTLINE=1 "
       "FIELDSEPARATOR=,",
       {"2024-08-01 -60.00 Supermarket"}},
      {"aligned.txt",
       "UTF8",
       "m/d/y",
       "DATE=Field1 MEMO=Field2 AMOUNT=Field3 HASHEADER=0 STARTLINE=1 FIELDSEPARATOR=\t",
       {"2024-08-03 -23.10 GROCERY STORE", "2024-08-04 1200.00 PAYROLL DEPOSIT", "2024-08-05 4.25 COFFEE"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    transactions.Clear();
    const TCSVReadResult result =
        Read(QStringLiteral(FERNWISE_FIXTURES "/readers/csv/") + QString::fromLatin1(c.file),
             QString::fromLatin1(c.encoding), QString::fromLatin1(c.order));
    ASSERT_EQ(result.Load, TStatementLoad::Loaded);
    EXPECT_EQ(Layout(result.Config), QString::fromUtf8(c.layout));
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(result.Found, c.rows.size());
  }
}

TEST_F(CSVLoadingTest, KeepsLinesHeaderAndLayoutForTheWindow) {
  const TCSVReadResult result =
      Read(QStringLiteral(FERNWISE_FIXTURES "/readers/csv/splits.csv"), QStringLiteral("UTF8"));
  EXPECT_EQ(result.Lines.size(), 2);
  EXPECT_EQ(result.Header.first(), QStringLiteral("Date")); // without the window's "Do not use"
  EXPECT_TRUE(result.Config.ReadyWithoutReview);
  ASSERT_EQ(transactions.Count(), 1);
  ASSERT_EQ(transactions[0]->Splits().Count(), 2);
  EXPECT_EQ(transactions[0]->Splits()[1]->RawJustCategory(), QStringLiteral("Household"));
  EXPECT_EQ(transactions[0]->Payee(), QStringLiteral("Supermarket"));
}

TEST_F(CSVLoadingTest, AGivenMappingIsUsedInsteadOfAGuess) {
  const QString path = Write(QStringLiteral("m.csv"), "When;What;Out;In\n01/02/2020;Coffee;3,50;\n");
  TCSVReadOptions options;
  options.Encoding = QStringLiteral("UTF8");
  TCSVConfig mapping = InitCSVConfig();
  mapping.CFieldSeparator = u';';
  mapping.DateField = QStringLiteral("when");
  mapping.NameField = QStringLiteral("What");
  mapping.AmountOutField = QStringLiteral("Out");
  mapping.AmountInField = QStringLiteral("In");
  options.Mapping = mapping;
  const TCSVReadResult result = TStatementLoader::ReadCSVFile(path, transactions, options);
  EXPECT_EQ(result.Config, mapping);
  ASSERT_EQ(result.Found, 1);
  EXPECT_EQ(transactions[0]->Payee(), QStringLiteral("Coffee"));
  EXPECT_EQ(transactions[0]->AmountOut(), 3.50);
}

TEST_F(CSVLoadingTest, PostProcessesOnlyTheRowsOfThisFile) {
  auto earlier = std::make_unique<TParsedTransaction>();
  earlier->SetRawMemo(QStringLiteral("raw memo"));
  earlier->SetMemo(QStringLiteral("edited memo"));
  transactions.Add(std::move(earlier));
  const TCSVReadResult result =
      Read(QStringLiteral(FERNWISE_FIXTURES "/readers/csv/no-header.csv"), QStringLiteral("UTF8"));
  EXPECT_EQ(result.Found, 3);
  ASSERT_EQ(transactions.Count(), 4);
  EXPECT_EQ(transactions[0]->Memo(), QStringLiteral("edited memo"));
  EXPECT_EQ(transactions[3]->Payee(), QStringLiteral("Rent"));
}

TEST_F(CSVLoadingTest, TheEncodingChoiceReadsTheBytesAndAByteOrderMarkWins) {
  const QByteArray latin1 =
      QStringLiteral("Date,Description,Amount\n01/02/2020,Caf\u00e9,-3.50\n").toLatin1();
  const QByteArray utf8 = QStringLiteral("Date,Description,Amount\n01/02/2020,Caf\u00e9,-3.50\n").toUtf8();
  const struct {
    const char *name;
    QByteArray bytes;
    const char *encoding;
    TStatementLoad load;
  } cases[] = {
      {"latin1.csv", latin1, "Western (ANSI)", TStatementLoad::Loaded},
      {"latin1-as-utf8.csv", latin1, "UTF8", TStatementLoad::Undecodable}, // never a half-read file
      {"utf8-bom.csv", QByteArray("\xEF\xBB\xBF") + utf8, "Western (ANSI)", TStatementLoad::Loaded},
      {"utf8.csv", utf8, "UTF8", TStatementLoad::Loaded},
      {"utf16.csv", rtl::Preamble(rtl::CP_UTF16LE) + rtl::Encode(QString::fromUtf8(utf8), rtl::CP_UTF16LE),
       "Polish", TStatementLoad::Loaded},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    transactions.Clear();
    const TCSVReadResult result =
        Read(Write(QString::fromLatin1(c.name), c.bytes), QString::fromLatin1(c.encoding));
    EXPECT_EQ(result.Load, c.load);
    if (c.load != TStatementLoad::Loaded) {
      EXPECT_EQ(result.Found, 0);
      EXPECT_TRUE(result.Lines.isEmpty());
      EXPECT_TRUE(transactions.IsEmpty());
      continue;
    }
    ASSERT_EQ(transactions.Count(), 1);
    EXPECT_EQ(transactions[0]->Memo(), QStringLiteral("Caf\u00e9"));
  }
}

TEST_F(CSVLoadingTest, BadFilesEndQuicklyWithAClearResult) {
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("missing.csv")), QStringLiteral("UTF8")).Load,
            TStatementLoad::Unreadable);
  const TCSVReadResult empty = Read(Write(QStringLiteral("empty.csv"), QByteArray()), QStringLiteral("UTF8"));
  EXPECT_EQ(empty.Load, TStatementLoad::Loaded);
  EXPECT_EQ(empty.Found, 0);

  QByteArray unbalanced = "Date,Description,Amount\n01/02/2020,\"Open quote,-1.00\n";
  for (int i = 0; i < 2000; ++i) // 50,000 lines are repaired in the line tests; here the whole road
    unbalanced += "01/03/2020,Row " + QByteArray::number(i) + ",-2.00\n";
  QByteArray wide = "Date,Description,Amount\n01/02/2020,First,-1.00\n" + QByteArray(100000, ',') +
                    "\n01/03/2020,Last,-2.00\n";
  QElapsedTimer timer;
  timer.start();
  const TCSVReadResult open =
      Read(Write(QStringLiteral("unbalanced.csv"), unbalanced), QStringLiteral("UTF8"));
  // The open quote takes in 99 lines; every later row is read.
  EXPECT_EQ(open.Found, 2000 - 99 + 1);
  const int before = transactions.Count();
  const TCSVReadResult separators = Read(Write(QStringLiteral("wide.csv"), wide), QStringLiteral("UTF8"));
  EXPECT_EQ(separators.Found, 2);
  EXPECT_EQ(transactions[before + 1]->Memo(), QStringLiteral("Last"));
  EXPECT_LT(timer.elapsed(), 120000); // a walk quadratic in lines or width takes hours
}

// Why delimited text gave nothing: nothing but blanks, no column of dates and amounts, or rows that make no
// transaction; the lines of a workbook alike.
TEST_F(CSVLoadingTest, TellsWhyAFileGaveNothing) {
  const struct {
    const char *name;
    QByteArray bytes;
    TNothingFound why;
  } cases[] = {
      {"empty.csv", "", TNothingFound::Empty},
      {"blank.txt", "\n  \r\n\t\n", TNothingFound::Empty},
      {"hello.csv", "hello world\n", TNothingFound::NotAStatement},
      {"words.txt", "Dear customer,\nyour statement is attached.\n", TNothingFound::NotAStatement},
      {"header-only.csv", "Date,Description,Amount\n", TNothingFound::NoTransactions},
      {"one.csv", "Date,Description,Amount\n01/02/2020,Shop,-3.50\n", TNothingFound::None},
  };
  for (const bool keepLines : {true, false}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (keepLines ? "" : ", lines let go"));
      TCSVReadOptions options;
      options.KeepLines = keepLines;
      const int before = transactions.Count();
      const TCSVReadResult result =
          TStatementLoader::ReadCSVFile(Write(QLatin1String(c.name), c.bytes), transactions, options);
      EXPECT_EQ(result.Load, TStatementLoad::Loaded);
      EXPECT_EQ(result.Nothing, c.why);
      EXPECT_EQ(transactions.Count() == before, c.why != TNothingFound::None);
    }
  }
}

// A file past the size bound is not read at all, one with a line past the line bound reads nothing; the rows
// of files read before stay. Sheets taking the same road are too large alike.
TEST_F(CSVLoadingTest, RefusesTextLargerThanAStatementEverIs) {
  TCSVReadOptions options;
  options.Encoding = QStringLiteral("UTF8");
  options.MaxFileBytes = 204;
  options.MaxLineChars = 60;
  const QByteArray row = "01/02/2020,Coffee,-3.50\n";
  const QByteArray longLine = "01/03/2020,\"" + QByteArray(60, '"') + "\",-1.00\n";
  const struct {
    const char *name;
    QByteArray bytes;
    TStatementLoad load;
  } cases[] = {
      {"at-bounds.csv", "Date,Description,Amount\n" + row.repeated(5) + QByteArray(59, 'x') + '\n',
       TStatementLoad::Loaded},
      {"long-file.csv", "Date,Description,Amount\n" + row.repeated(9), TStatementLoad::TooLarge},
      {"long-line.csv", "Date,Description,Amount\n" + row + longLine + row, TStatementLoad::TooLarge},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const int before = transactions.Count();
    const TCSVReadResult result =
        TStatementLoader::ReadCSVFile(Write(QString::fromLatin1(c.name), c.bytes), transactions, options);
    EXPECT_EQ(result.Load, c.load);
    EXPECT_EQ(transactions.Count(), before + (c.load == TStatementLoad::Loaded ? 5 : 0));
    EXPECT_EQ(result.Lines.isEmpty(), c.load != TStatementLoad::Loaded);
  }
  const QString sheet =
      Write(QStringLiteral("wide.xls"),
            "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:"
            "spreadsheet\"><Worksheet><Table><Row><Cell Index=\"100\"><Data Type=\"String\">"
            "far</Data></Cell></Row></Table></Worksheet></Workbook>");
  const TExcelReadResult wide = TStatementLoader::ReadExcelFile(sheet, transactions, options);
  EXPECT_EQ(wide.SheetFailure, sheets::TSheetReadFailure::TooLarge);
  EXPECT_EQ(transactions.Count(), 5);
}

// A bound on the transactions the lines may make counts each line that can make one once, and once more for
// each split column of the layout: nine rows, each with two split columns in the second file. The caption
// line, a title above it and a line of separators only make no transaction and do not count.
TEST_F(CSVLoadingTest, RefusesLinesThatWouldMakeMoreTransactionsThanTheBound) {
  const QString row = QStringLiteral("01/02/2020,Coffee,-3.50");
  const QStringList plain = QStringList{QStringLiteral("Date,Description,Amount")} + QStringList(9, row);
  const QStringList titled = QStringList{QStringLiteral("Account 1234 statement"),
                                         QStringLiteral("Date,Description,Amount"), QStringLiteral(",,")} +
                             QStringList(9, row) + QStringList{QStringLiteral(" , , ")};
  const QStringList split = QStringList{QStringLiteral("Date,Description,Amount,Split1,Split2")} +
                            QStringList(9, row + u",-1.00,-2.50"_s);
  const struct {
    const char *name;
    const QStringList &lines;
    qint64 bound;
    TStatementLoad load;
  } cases[] = {
      {"plain", plain, 9, TStatementLoad::Loaded},     {"plain", plain, 8, TStatementLoad::TooLarge},
      {"titled", titled, 9, TStatementLoad::Loaded},   {"titled", titled, 8, TStatementLoad::TooLarge},
      {"split", split, 27, TStatementLoad::Loaded},    {"split", split, 26, TStatementLoad::TooLarge},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.bound));
    transactions.Clear();
    TCSVReadOptions options;
    options.MaxTransactions = c.bound;
    const TCSVReadResult result = TStatementLoader::ReadDelimitedLines(c.lines, QStringLiteral("sheet.xlsx"),
                                                                       false, transactions, options);
    EXPECT_EQ(result.Load, c.load);
    EXPECT_EQ(transactions.Count(), c.load == TStatementLoad::Loaded ? 9 : 0);
    EXPECT_EQ(result.Lines.isEmpty(), c.load != TStatementLoad::Loaded);
  }
}

// CSV and TXT files are bounded by the transactions their lines may make as workbooks are: 55,556 rows with
// eight split columns could make 500,004 and are too large, before a row is read; a plain file of a caption
// and 500,000 rows is within the bound, one more row is not (a workbook test reads such rows whole).
TEST_F(CSVLoadingTest, BoundsTheTransactionsOfACSVOrTxtFileAsAWorkbooks) {
  ASSERT_EQ(TCSVReadOptions().MaxTransactions, TCSVReadOptions::kMaxTransactions);
  ASSERT_EQ(TCSVReadOptions::kMaxTransactions, 500000);
  const QByteArray splits = "Date,Amount,Split1,Split2,Split3,Split4,Split5,Split6,Split7,Split8\n" +
                            QByteArray("01/02/2020,-8,-1,-1,-1,-1,-1,-1,-1,-1\n").repeated(55556);
  for (const char *name : {"splits.csv", "splits.txt"}) {
    SCOPED_TRACE(name);
    const TCSVReadResult result = Read(Write(QLatin1String(name), splits), u"UTF8"_s);
    EXPECT_EQ(result.Load, TStatementLoad::TooLarge);
    EXPECT_EQ(transactions.Count(), 0);
    EXPECT_TRUE(result.Lines.isEmpty());
  }
  const QStringList plain = QStringList{u"Date,Amount"_s} + QStringList(500000, u"01/02/2020,-8"_s);
  const TCSVConfig layout = TStatementLoader::GuessDelimitedLayout(plain, u"m/d/y"_s);
  EXPECT_FALSE(TStatementLoader::ExceedsTransactionBound(plain, layout, TCSVReadOptions::kMaxTransactions));
  EXPECT_TRUE(TStatementLoader::ExceedsTransactionBound(plain + QStringList{u"01/02/2020,-8"_s}, layout,
                                                        TCSVReadOptions::kMaxTransactions));
}

TEST_F(CSVLoadingTest, TxtColumnsAlignedWithBlanksAreSplitAtTabs) {
  const struct {
    const char *line;
    const char *split;
  } cases[] = {
      {"01/02/2020  Coffee shop  -3.50", "01/02/2020\t Coffee shop\t -3.50"},
      {"01/02/2020  COFFEE $4.25", "01/02/2020\t COFFEE\t$4.25"},
      {"  indented  text", "  indented\t text"},
      {"a   b", "a\t  b"},
      {"has\ttab  already", "has\ttab  already"},
      {"single spaces only", "single spaces only"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TStatementLoader::SplitAlignedColumns(QString::fromLatin1(c.line)),
              QString::fromLatin1(c.split))
        << c.line;
  EXPECT_TRUE(TStatementLoader::IsDelimitedFile(QStringLiteral("a.CSV")));
  EXPECT_TRUE(TStatementLoader::IsDelimitedFile(QStringLiteral("b.txt")));
  EXPECT_FALSE(TStatementLoader::IsDelimitedFile(QStringLiteral("c.xls")));
  // The same lines as a .csv file keep their blanks.
  const QString csv = Write(QStringLiteral("aligned.csv"), "08/03/2024  GROCERY STORE  -23.10\n");
  EXPECT_EQ(Read(csv, QStringLiteral("UTF8")).Lines,
            QStringList{QStringLiteral("08/03/2024  GROCERY STORE  -23.10")});
}

// How a ".txt" file splits is chosen once for the file: at its delimiter (padding and blanks inside the
// texts stay the fields'), or at its runs of blanks (commas and semicolons inside the texts stay the texts').
TEST_F(CSVLoadingTest, DelimitedTxtFilesKeepTheirPadding) {
  const struct {
    const char *file;
    const char *order;
    QStringList rows;
    const char *was;
  } cases[] = {
      {"padded-comma.txt",
       "d/m/y",
       {"2023-05-03 -110.00 UPI", "2023-05-05 237.00 UPI"},
       "both rows dated today with 0.00, memo \",UPI\""},
      // Without captions the guess takes the first amount column, as it does for the same lines named .csv.
      {"padded-comma-no-caption.txt", "d/m/y", {"2023-05-03 110.00 UPI", "2023-05-05 0.00 UPI"}, "the same"},
      {"padded-semicolon.txt",
       "d/m/y",
       {"2023-05-03 -110.00 CARD PAYMENT", "2023-05-05 237.00 SALARY"},
       "both rows dated today with 0.00, memo \";CARD PAYMENT\" and \";SALARY\""},
      // Commas in the descriptions of a file aligned by blanks: not the same count on every line.
      {"aligned-commas.txt",
       "d/m/y",
       {"2023-05-03 -110.00 CARD, FUEL, SNACKS", "2023-05-05 237.00 SALARY, MAY"},
       "the same"},
      {"aligned.txt",
       "m/d/y",
       {"2024-08-03 -23.10 GROCERY STORE", "2024-08-04 1200.00 PAYROLL DEPOSIT", "2024-08-05 4.25 COFFEE"},
       "the same"},
      // Aligned by blanks, a comma in every description and every balance: the same count on every line.
      {"aligned-comma-texts.txt",
       "d/m/y",
       {"2023-05-03 250.00 TRANSFER, J SMITH", "2023-05-04 61.40 FUEL, STATION 9",
        "2023-05-06 12.00 BOOKS, CITY LIBRARY"},
       "all dated today, 250.00, 188.60, 176.60"},
      // Two commas in every text: four fields either way.
      {"aligned-two-commas.txt",
       "d/m/y",
       {"2023-05-03 -45.10 POS PURCHASE, WALMART, AUSTIN TX", "2023-05-05 900.00 ACH CREDIT, ACME CORP, PAYROLL",
        "2023-05-06 -30.00 POS PURCHASE, SHELL, DALLAS TX"},
       "all dated today, 954.90, 854.90, 824.90"},
      {"aligned-two-commas-caption.txt",
       "d/m/y",
       {"2023-05-03 -45.10 POS PURCHASE, WALMART, AUSTIN TX", "2023-05-05 900.00 ACH CREDIT, ACME CORP, PAYROLL",
        "2023-05-06 -30.00 POS PURCHASE, SHELL, DALLAS TX"},
       "all dated today, 0.00"},
      // Thousands commas in every amount and balance.
      {"aligned-thousands.txt",
       "d/m/y",
       {"2023-05-03 1200.00 PAYROLL MAY", "2023-05-04 -1000.00 RENT", "2023-05-06 -2150.75 CAR LOAN"},
       "the same"},
      // Dotted dates: a dash in a text the separator search splits off does not stop them reading as dates.
      {"aligned-dotted-dates.txt",
       "d/m/y",
       {"2023-05-03 1200.00 PAYROLL, ACME, MAY", "2023-05-04 -1000.00 RENT, FLAT 2, MAY"},
       "both rows dated today, 0.00"},
      {"aligned-semicolon-texts.txt",
       "d/m/y",
       {"2023-05-03 -80.00 TAX; Q1; PAYMENT", "2023-05-04 15.50 REF; 7731; REFUND"},
       "one row dated today, 0.00"},
      // Padded comma-delimited columns whose quoted texts hold runs of blanks of their own.
      {"padded-quoted.txt",
       "d/m/y",
       {"2023-05-03 -42.10 CARD  PAYMENT", "2023-05-05 1200.00 PAYROLL  MAY"},
       "the same"},
      // Runs of blanks inside unquoted texts of a comma-delimited file: card descriptors.
      {"comma-blank-runs.txt",
       "m/d/y",
       {"2023-03-05 -4.50 CARD  COFFEE  SEATTLE  WA  US", "2023-05-05 -30.00 CARD  SHELL  DALLAS  TX  US"},
       "both rows dated today with 0.00"},
      {"comma-blank-runs-no-caption.txt",
       "m/d/y",
       {"2023-03-05 -4.50 CARD  COFFEE  SEATTLE  WA  US", "2023-05-05 -30.00 CARD  SHELL  DALLAS  TX  US"},
       "both rows dated today with 0.00"},
      {"tab-blank-runs.txt",
       "d/m/y",
       {"2023-05-03 -4.50 CARD  COFFEE, SEATTLE", "2023-05-05 1200.00 SALARY  MAY"},
       "the same"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << ", was: " << c.was);
    transactions.Clear();
    const TCSVReadResult result =
        Read(QStringLiteral(FERNWISE_FIXTURES "/readers/csv/") + QString::fromLatin1(c.file),
             QStringLiteral("UTF8"), QString::fromLatin1(c.order));
    EXPECT_EQ(Rows(), c.rows);
    // A guess of the kept lines, as the window's "[auto]" makes, gives the layout of the read.
    EXPECT_EQ(Layout(TStatementLoader::GuessDelimitedLayout(result.Lines, QString::fromLatin1(c.order),
                                                            result.Separator)),
              Layout(result.Config));
    // Split at its delimiter, the file reads as the same file named .csv does.
    if (!result.Separator) {
      QFile txt(QStringLiteral(FERNWISE_FIXTURES "/readers/csv/") + QString::fromLatin1(c.file));
      ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
      const QStringList rows = Rows();
      transactions.Clear();
      Read(Write(QStringLiteral("same.csv"), txt.readAll()), QStringLiteral("UTF8"), QString::fromLatin1(c.order));
      EXPECT_EQ(Rows(), rows);
    }
  }
}

// The way a ".txt" file splits: the lines whose fields read, each whole, as a date and as an amount decide;
// a tie goes to the delimiter.
TEST_F(CSVLoadingTest, TxtSplitIsChosenByTheLinesThatReadAsTransactions) {
  TDateHelper::ResetDateOrder(QStringLiteral("m/d/y"));
  const auto Blanks = TTxtSplit::Blanks;
  const auto Delimiter = TTxtSplit::Delimiter;
  const struct {
    QStringList lines;
    TTxtSplit split;
  } cases[] = {
      {{}, Delimiter},
      {{"a,b,c", "1,2,3"}, Delimiter}, // no line reads either way
      {{"01/02/2020,CARD  SHOP  X,-3.50"}, Delimiter},
      {{"01/02/2020  CARD, SHOP, X  -3.50"}, Blanks},
      {{" 01/02/2020  ,SHOP   ,  3.50  "}, Delimiter}, // both ways read: the tie goes to the delimiter
      {{"01/02/2020;SHOP  LONDON;3,50"}, Delimiter},
      {{"01/02/2020\tSHOP  LONDON\t3.50"}, Delimiter},
      {{"01/02/2020  PAYROLL  1,200.00  5,400.00"}, Blanks},
      {{"a,\"b  c\",d", "01/02/2020,\"SHOP  X\",3.50"}, Delimiter},
      // A date and an amount in one field, or only one of them, do not count.
      {{"01/02/2020 3.50,x", "SHOP  3.50"}, Delimiter},
      {{"01/02/2020  SHOP"}, Delimiter},
      // The whole file, not its first line: more lines read at runs of blanks.
      {{"01/02/2020,SHOP  X,3.50", "01/03/2020  RENT, FLAT  9.00", "01/04/2020  BOOKS, CITY  1.00"}, Blanks},
      {{"01/02/2020  RENT, FLAT  9.00", "01/03/2020,SHOP  X,3.50", "01/04/2020,BOOKS  CITY,1.00"}, Delimiter},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TStatementLoader::ChooseTxtSplit(c.lines), c.split) << c.lines.join(u'|').toStdString();
  // Day-first dates are looked at, not read: no vote is cast for their order.
  const QStringList dayFirst{"13/02/2020  RENT, FLAT  9.00", "14/02/2020  BOOKS, CITY  1.00"};
  EXPECT_EQ(TStatementLoader::ChooseTxtSplit(dayFirst), Blanks);
  EXPECT_EQ(TDateHelper::DateFormatWeights(), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), TDateHelper::PreferredDateFormat());
  EXPECT_FALSE(TDateHelper::RescanNeeded());
}

// A memo that starts with a year-first date and a clock time neither stops dots from separating the file's
// dates nor votes for year first.
TEST_F(CSVLoadingTest, AMemoThatStartsWithADateKeepsTheDottedDates) {
  const TCSVReadResult result =
      Read(QStringLiteral(FERNWISE_FIXTURES "/readers/csv/memo-starts-with-iso-date.csv"),
           QStringLiteral("UTF8"), QStringLiteral("d/m/y"));
  // was: "2018-04-03 -1.00 Rent", " -2.00 2018-03-30T17:47 card payment", " -3.00 Power"
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("2018-04-03 -1.00 Rent"),
                                 QStringLiteral("2018-04-04 -2.00 2018-03-30T17:47 card payment"),
                                 QStringLiteral("2018-04-05 -3.00 Power")}));
  EXPECT_EQ(result.Config.DateField, QStringLiteral("Date"));
}

TEST_F(CSVLoadingTest, AFileWithSlashDatesDoesNotChangeHowTheNextFileIsGuessed) {
  Read(QStringLiteral(FERNWISE_FIXTURES "/readers/csv/es-bank.csv"), QStringLiteral("UTF8"),
       QStringLiteral("d/m/y"));
  const TCSVReadResult dots = Read(QStringLiteral(FERNWISE_FIXTURES "/readers/csv/ru-bank.csv"),
                                   QStringLiteral("UTF8"), QStringLiteral("d/m/y"));
  EXPECT_EQ(dots.Config.DateField, QString::fromUtf8("Дата"));
  ASSERT_EQ(dots.Found, 3);
  EXPECT_EQ(DateText(transactions.Last()->Date()), QStringLiteral("2024-02-12"));
}

// Day-first dates read with "Input Dates" at month first: the votes of the file's 15/01/2024 read its
// 12/01/2024 and 01/12/2023 again day first. Whatever was read before, a read and a parse of the kept lines
// again give those dates, and the initiated dates that the first reading filled follow the second.
TEST_F(CSVLoadingTest, EveryReadOfAFileGivesTheDatesOfItsFirstRead) {
  const QString file = QStringLiteral(FERNWISE_FIXTURES "/readers/csv/dayfirst-reread.csv");
  const QString monthFirst = Write(QStringLiteral("month-first.csv"), "Date,Amount\n01/25/2024,-1\n");
  const QString mdy = QStringLiteral("m/d/y");
  const QStringList want = {u"2024-01-15"_s, u"2024-01-12"_s, u"2023-12-01"_s};
  const struct {
    const char *before;
    std::function<void()> read; // what was read before
    bool again;                 // the kept lines parsed again (a mapping change, "Process as is")
    QStringList was;
  } cases[] = {
      {"nothing", [] {}, false, want},
      {"the same file",
       [&] { Read(file, {}, mdy); },
       false,
       {u"2024-01-15"_s, u"2024-12-01"_s, u"2023-01-12"_s}},
      {"a month-first file",
       [&] { Read(monthFirst, {}, mdy); },
       false,
       {u"2024-01-15"_s, u"2024-12-01"_s, u"2023-01-12"_s}},
      {"the same file, parsed again", [] {}, true, {u"2024-01-15"_s, u"2024-12-01"_s, u"2023-01-12"_s}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.before);
    rtl::ResetAllUnitState();
    FixStatementReadingSettings();
    c.read();
    transactions.Clear();
    TCSVReadResult result = Read(file, {}, mdy);
    if (c.again) {
      transactions.Clear();
      TCSVReadOptions options;
      options.DateFormat = mdy;
      QStringList header;
      TStatementLoader::ParseDelimitedLines(result.Lines, result.Config, u"dayfirst-reread.csv"_s,
                                            transactions, header, options);
    }
    QStringList dates, initiated;
    for (const auto &t : transactions) {
      dates << DateText(t->Date());
      initiated << DateText(t->InitiatedDate());
    }
    EXPECT_EQ(dates, want) << "was: " << c.was.join(u' ').toStdString();
    // was: 2024-01-15 2024-12-01 2023-01-12 after a first read
    EXPECT_EQ(initiated, want);
  }
}

TEST_F(CSVLoadingTest, ASheetsLinesTakeTheSameRoad) {
  const TCSVReadResult result = TStatementLoader::ReadDelimitedLines(
      {QString(), QStringLiteral("Date,Description,Amount"), QStringLiteral("01/02/2020,\"Two"),
       QStringLiteral("lines\",-3.50")},
      QStringLiteral("sheet.xlsx"), false, transactions, {});
  EXPECT_EQ(result.Load, TStatementLoad::Loaded);
  EXPECT_EQ(result.Lines, (QStringList{QStringLiteral("Date,Description,Amount"),
                                       QStringLiteral("01/02/2020,\"Two lines\",-3.50")}));
  ASSERT_EQ(result.Found, 1);
  EXPECT_EQ(transactions[0]->Memo(), QStringLiteral("Two lines"));
  EXPECT_EQ(transactions[0]->Account()->FileName(), QStringLiteral("sheet.xlsx"));
}

// Each CSV file of the corpus: transactions found, first and last date and amount, as the written rules read
// them (checked by eye; the files read wrongly are explained in the notes beside them).
TEST_F(CSVLoadingTest, ReadsTheCorpusFilesInTheirEncodings) {
  const struct {
    const char *file;
    const char *encoding;
    int count;
    const char *firstDate;
    double firstAmount;
    const char *lastDate;
    double lastAmount;
  } cases[] = {
      // Only "credit" is a known caption of its two amount columns, so it is read as the amount: 0.
      {"bank2ynab-be-kbc.csv", "Western (ANSI)", 1, "2018-02-28", 0.00, "2018-02-28", 0.00},
      {"bank2ynab-cz-movements.csv", "Polish", 1, "2018-05-27", -1.00, "2018-05-27", -1.00},
      // "2019.04.19." is no date, and whole amounts are no candidates: the balance is taken as the amount.
      {"bank2ynab-hu-dates-with-dot.csv", "UTF8", 2, "2024-06-30", 2345.56, "2024-06-30", 1055.56},
      {"bank2ynab-nl-bunq.csv", "Western (ANSI)", 7, "2018-12-06", -8.78, "2018-12-17", -7.99},
      // The row that lacks its opening quote keeps its 26 fields.
      {"bank2ynab-nl-rabobank.csv", "Western (ANSI)", 3, "2018-03-01", -337.49, "2018-03-16", -750.00},
      // UTF-8 with a byte-order mark: the mark wins over the ANSI choice. "Pending" rows have no date.
      {"bank2ynab-uk-store-card.csv", "Western (ANSI)", 13, "", -67.40, "2019-12-02", 1100.00},
      {"csv2ofx-capitalone.csv", "Western (ANSI)", 2, "2015-12-31", -1000.00, "2015-12-31", 1000.00},
      {"ledger-autosync-paypal.csv", "Western (ANSI)", 2, "2016-06-04", -20.00, "2016-06-04", 1120.00},
      // Its header holds too few known captions; the title line is taken as the header.
      {"moneyguru-de-noise.csv", "Western (ANSI)", 5, "2009-01-14", 0.00, "", -9000.00},
      {"moneyguru-fortis-be.csv", "Western (ANSI)", 18, "2009-01-07", -10.00, "2008-12-01", -100.00},
      {"moneyguru-utf16le.csv", "Unicode", 2, "2010-01-27", 10.00, "2010-01-28", -42.00},
      {"ofxstatement-austrian-easybank.csv", "Western (ANSI)", 10, "2014-01-01", -0.42, "2015-10-07", 9.98},
      // "Soll" is a withdrawal caption, "Haben" no deposit one: Soll becomes the amount, credits read 0.
      {"ofxstatement-austrian-ing-diba.csv", "Western (ANSI)", 6, "2013-12-31", 0.00, "2013-08-13", 0.00},
      {"ofxstatement-austrian-livebank.csv", "Western (ANSI)", 6, "2013-07-03", 150.00, "2013-05-03", 0.00},
      {"ofxstatement-austrian-oberbank.csv", "Western (ANSI)", 5, "2017-03-15", -11.00, "2017-03-15", 10.00},
      {"ofxstatement-austrian-raiffeisen.csv", "Western (ANSI)", 7, "2013-06-28", 0.58, "2013-07-04", 123.60},
      // Dated SALDO INIZIALE / FINALE rows stay: only undated zero rows are balance lines.
      {"ofxstatement-bancoposta-it.csv", "Western (ANSI)", 6, "2017-12-31", 26851.95, "2018-01-31", 28359.05},
      {"ofxstatement-de-ing-de.csv", "Western (ANSI)", 9, "2018-12-28", -5.50, "2018-12-09", -2.90},
      // No header: of its two two-decimal columns only one is taken per line, the balance before the row.
      {"ofxstatement-dutch-asn-nl.csv", "Western (ANSI)", 11, "2022-06-17", 130.44, "2022-07-11", 644.24},
      // Amount and balance stand in unnamed columns: the balance becomes the withdrawal column.
      {"ofxstatement-dutch-degiro-nl.csv", "Western (ANSI)", 30, "2019-12-30", -13.87, "2019-01-02", -5.05},
      {"ofxstatement-dutch-ing-nl.csv", "Western (ANSI)", 6, "2020-02-13", -1.25, "2019-12-13", -0.31},
      // Its D/C column "CreditDebet" is taken as deposits and the empty "Type betaling" as the type: every
      // amount reads positive.
      {"ofxstatement-dutch-knab-nl.csv", "Western (ANSI)", 28, "2019-06-21", 827.75, "2019-01-07", 7.02},
      {"ofxstatement-lloyds-uk.csv", "Western (ANSI)", 12, "2024-01-15", -8.99, "2023-12-01", 500.00},
      {"ofxstatement-revolut.csv", "Western (ANSI)", 9, "2022-01-02", -250.00, "2022-01-15", -73.58},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    transactions.Clear();
    rtl::ResetAllUnitState(); // each file read as if alone, with no votes from the files before it
    FixStatementReadingSettings();
    const TCSVReadResult result = Read(QStringLiteral(FERNWISE_CORPUS "/csv/") + QString::fromLatin1(c.file),
                                       QString::fromLatin1(c.encoding));
    ASSERT_EQ(result.Load, TStatementLoad::Loaded);
    ASSERT_EQ(transactions.Count(), c.count) << Rows().join(u'\n').toStdString();
    EXPECT_EQ(DateText(transactions.First()->Date()), QString::fromLatin1(c.firstDate));
    EXPECT_DOUBLE_EQ(transactions.First()->Amount(), c.firstAmount);
    EXPECT_EQ(DateText(transactions.Last()->Date()), QString::fromLatin1(c.lastDate));
    EXPECT_DOUBLE_EQ(transactions.Last()->Amount(), c.lastAmount);
  }
}

} // namespace

// A reader that shows no source text lets the lines go as it reads them and gets the same rows.
TEST_F(CSVLoadingTest, LinesLetGoAsTheyAreReadGiveTheSameRows) {
  const QString path = Write(QStringLiteral("k.csv"), "Date,Description,Amount\n"
                                                       "01/02/2020,\"Coffee, large\",-3.50\n"
                                                       "note without separator\n"
                                                       "01/15/2020,Rent,-800.00\n");
  TCSVReadOptions options;
  const TCSVReadResult kept = TStatementLoader::ReadCSVFile(path, transactions, options);
  const QStringList keptRows = Rows();
  transactions.Clear();
  rtl::ResetAllUnitState();
  FixStatementReadingSettings();
  options.KeepLines = false;
  const TCSVReadResult released = TStatementLoader::ReadCSVFile(path, transactions, options);
  EXPECT_EQ(kept.Lines.size(), 4);
  EXPECT_TRUE(released.Lines.isEmpty());
  EXPECT_EQ(released.Found, kept.Found);
  EXPECT_EQ(released.Config, kept.Config);
  EXPECT_EQ(Rows(), keptRows);
  EXPECT_EQ(keptRows.size(), 2);
}

// Debit and credit markers beside the amounts of CSV and TXT files: CR is money in and DR money out, and a
// file that marks only its credits has its unmarked amounts as debits; a number written with a sign keeps it.
TEST_F(CSVLoadingTest, ReadsDebitAndCreditMarkersBesideTheAmounts) {
  const struct {
    const char *name;
    const char *order;
    QStringList rows;
  } cases[] = {
      {"cr-dr-beside-amounts.csv",
       "m/d/y",
       {"2023-03-05 3400.00 Salary Northwind", "2023-03-06 -950.00 Rent", "2023-03-08 -12.35 Bakery",
        "2023-03-09 25.00 Refund"}},
      {"credits-marked-beside-amounts.csv",
       "m/d/y",
       {"2023-03-05 3400.00 Salary Northwind", "2023-03-06 -950.00 Rent", "2023-03-08 -12.35 Bakery"}},
      {"credits-marked-semicolon.txt",
       "d/m/y",
       {"2023-03-05 1234.56 Salaris", "2023-03-06 -950.00 Huur", "2023-03-08 -12.35 Bakker",
        "2023-03-09 -3.00 Storno"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    transactions.Clear();
    const TCSVReadResult result =
        Read(QStringLiteral(FERNWISE_FIXTURES "/readers/csv/") + QLatin1String(c.name),
             QStringLiteral("UTF8"), QString::fromLatin1(c.order));
    EXPECT_EQ(result.Load, TStatementLoad::Loaded);
    EXPECT_EQ(Rows(), c.rows);
  }
  EXPECT_EQ(transactions.Last()->Balance(), 1034.65); // "1.034,65 Cr"
}

// A closing line without the separator below the rows is no row: it does not count against the bound.
TEST_F(CSVLoadingTest, AClosingLineDoesNotCountAgainstTheTransactionBound) {
  const QStringList lines{u"Date,Description,Amount"_s, u"01/02/2020,Coffee,-3.50"_s,
                          u"01/03/2020,Tea,-1.25"_s, u"01/04/2020,Rent,-800.00"_s, u"End of statement"_s};
  const TCSVConfig layout = TStatementLoader::GuessDelimitedLayout(lines, u"m/d/y"_s);
  EXPECT_EQ(CountRowLines(lines, layout), 3);
  EXPECT_FALSE(TStatementLoader::ExceedsTransactionBound(lines, layout, 3));
  EXPECT_TRUE(TStatementLoader::ExceedsTransactionBound(lines, layout, 2));
  TCSVReadOptions options;
  options.MaxTransactions = 3;
  const TCSVReadResult result = TStatementLoader::ReadCSVFile(
      Write(u"closed.csv"_s, lines.join(u'\n').toLatin1()), transactions, options);
  EXPECT_EQ(result.Load, TStatementLoad::Loaded);
  EXPECT_EQ(result.Found, 3);
}

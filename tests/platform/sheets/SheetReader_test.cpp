// Reading a workbook's sheet as delimited text: every form by its content, cell texts, and bad inputs.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>

#include "platform/rtl/CodePages.h"
#include "platform/sheets/SheetReader.h"
#include "platform/sheets/SheetReader_Cells.h"
#include "platform/sheets/SheetReader_FastXml.h"
#include "platform/sheets/SheetWriter.h"

using namespace sheets;

namespace {

QString Fixture(const char *name) {
  return QStringLiteral(FERNWISE_FIXTURES "/sheets/") + QLatin1String(name);
}

std::string Joined(const QStringList &lines) { return lines.join(u'|').toStdString(); }

class SheetReaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    rtl::SetAnsiCodePage(1252);
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override { rtl::ResetAnsiCodePage(); }

  QString Write(const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  QTemporaryDir dir;
};

// The statement table that every fixture workbook holds: two empty rows, a leading empty column, dates with
// and without a time, amounts formatted with two decimals and in parentheses when negative, a rate with six,
// texts holding the separator, quotes and a line break, an empty row between.
const QStringList kStatementLines = {
    QString(),
    QString(),
    QStringLiteral(",Date,Description,Amount,Balance,Rate,Posted"),
    QStringLiteral(",2024-01-05,\"Coffee, large\",-3.50,1234.50,0.012500,TRUE"),
    QStringLiteral(",2024-01-06 14:30:15,\"Say \"\"hello\"\"\",1000.00,2234.50,1.123457,FALSE"),
    QString(),
    QStringLiteral(",2024-02-29,\"Line one\nline two\",0.00,0.30,123456789.123000"),
};

TEST_F(SheetReaderTest, ReadsTheActiveSheetOfAnXlsxWithItsFormats) {
  const TSheetReadResult result = ReadSheetLines(Fixture("statement.xlsx"), {});
  ASSERT_EQ(result.Failure, TSheetReadFailure::None);
  EXPECT_EQ(result.Kind, TSheetKind::Xlsx);
  // The formula's cached value; a rich string without its phonetic run; an inline rich string; escaped
  // characters ("_x000D_" a carriage return, "_x005F_" an underscore).
  QStringList expected = kStatementLines;
  expected << QString() << QStringLiteral(",Total,,996.50")
           << QStringLiteral(",Rich bold,Inline ,\"Cut\rhere_x0041_\"");
  EXPECT_EQ(Joined(result.Lines), Joined(expected));
}

TEST_F(SheetReaderTest, ReadsDatesOfThe1904System) {
  const TSheetReadResult result = ReadSheetLines(Fixture("date1904.xlsx"), {});
  ASSERT_EQ(result.Failure, TSheetReadFailure::None);
  QStringList expected = kStatementLines;
  expected << QString() << QStringLiteral(",Total"); // a formula without a cached value is empty
  EXPECT_EQ(Joined(result.Lines), Joined(expected));
}

// Elapsed times past a day (the built-in [h]:mm:ss and a custom code), a colour that is no elapsed unit, a
// clock time, a date, and date-formatted numbers that are no date of the workbook's date system, which show
// themselves: the same in both systems.
TEST_F(SheetReaderTest, ShowsElapsedTimesAndNumbersThatAreNoDateInBothDateSystems) {
  const std::string shown = "36:00:00|54:00:00|1.50|18:00:00|2024-01-05|9999-12-31 12:00:00|";
  for (const auto &[name, lines] : {std::pair{"formats.xlsx", shown + "2958466.5|-45000.25|-1"},
                                    std::pair{"formats-1904.xlsx", shown + "2957004.5|-45000.25|-1"}}) {
    const TSheetReadResult result = ReadSheetLines(Fixture(name), {});
    ASSERT_EQ(result.Failure, TSheetReadFailure::None) << name;
    EXPECT_EQ(Joined(result.Lines), lines) << name;
  }
}

// LibreOffice's save of the statement table as XLS reads as the XLSX does: formats, booleans, texts.
TEST_F(SheetReaderTest, ReadsAnXlsAsAnXlsxWithItsFormats) {
  const TSheetReadResult result = ReadSheetLines(Fixture("statement.xls"), {});
  ASSERT_EQ(result.Failure, TSheetReadFailure::None);
  EXPECT_EQ(result.Kind, TSheetKind::Xls);
  QStringList expected = kStatementLines;
  expected << QString() << QString() << QStringLiteral(",Zürich €");
  EXPECT_EQ(Joined(result.Lines), Joined(expected));
}

TEST_F(SheetReaderTest, ReadsTheActiveSheetOfAnXmlSpreadsheet) {
  const TSheetReadResult result = ReadSheetLines(Fixture("spreadsheetml.xls"), {});
  ASSERT_EQ(result.Failure, TSheetReadFailure::None);
  EXPECT_EQ(result.Kind, TSheetKind::XmlSpreadsheet);
  // Row and cell indexes, a merged cell taking two columns, text split by markup, a number in a date style.
  const QStringList expected = {
      QString(),
      QStringLiteral(",Date,Description,,Amount,Rate"),
      QStringLiteral(",2024-01-05,\"Coffee, large\",,-3.50,0.012500,TRUE"),
      QStringLiteral(",2024-01-06 14:30:15,\"Say \"\"hello\"\"\ntwice\",,1000.00,2024-02-29"),
  };
  EXPECT_EQ(Joined(result.Lines), Joined(expected));
}

TEST_F(SheetReaderTest, UsesTheSeparatorsItIsGiven) {
  rtl::TFormatSettings fs = rtl::TFormatSettings::Invariant();
  fs.DecimalSeparator = u',';
  fs.ListSeparator = u';';
  const TSheetReadResult result = ReadSheetLines(Fixture("statement.xlsx"), SheetReadOptionsFor(fs));
  ASSERT_EQ(result.Failure, TSheetReadFailure::None);
  EXPECT_EQ(result.Lines.value(3).toStdString(), ";2024-01-05;Coffee, large;-3,50;1234,50;0,012500;TRUE");
  const TSheetReadResult xls = ReadSheetLines(Fixture("statement.xls"), SheetReadOptionsFor(fs));
  EXPECT_EQ(xls.Lines.value(3), result.Lines.value(3));
}

TEST_F(SheetReaderTest, ReadsPlainTextNamedAsAWorkbookAsAStatementFileIsDecoded) {
  struct Case {
    const char *name;
    QByteArray bytes;
    QStringList lines;
  } cases[] = {
      {"utf8.xls",
       QByteArray("Date,Amount\r\n2024-01-05,\"-3,50\"\n"),
       {"Date,Amount", "2024-01-05,\"-3,50\""}},
      {"bom.xls", QByteArray("\xEF\xBB\xBFZ\xC3\xBCrich;1"), {"Zürich;1"}},
      {"ansi.xls", QByteArray("Z\xFCrich\t\x80 1"), {"Zürich\t€ 1"}},
  };
  for (const Case &c : cases) {
    const TSheetReadResult result = ReadSheetLines(Write(QLatin1String(c.name), c.bytes), {});
    EXPECT_EQ(result.Failure, TSheetReadFailure::None) << c.name;
    EXPECT_EQ(result.Kind, TSheetKind::Text) << c.name;
    EXPECT_EQ(Joined(result.Lines), Joined(c.lines)) << c.name;
  }
}

TEST_F(SheetReaderTest, RefusesWhatIsNoReadableWorkbookWithItsReason) {
  struct Case {
    QString path;
    TSheetReadFailure failure;
    TSheetReadOptions options;
  };
  TSheetReadOptions smallParts;
  smallParts.MaxPartBytes = 1 << 20;
  TSheetReadOptions smallSheet;
  smallSheet.MaxSheetChars = 100;
  // The workbook with its first directory entry's name 5,000 bytes long (a sound one takes at most 64).
  QFile xls(Fixture("statement.xls"));
  ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
  QByteArray longName = xls.readAll();
  const qsizetype directory = (qFromLittleEndian<quint32>(longName.constData() + 0x30) + 1) * 512;
  qToLittleEndian<quint16>(5000, longName.data() + directory + 0x40);
  const Case cases[] = {
      {dir.filePath(QStringLiteral("missing.xls")), TSheetReadFailure::CannotOpen, {}},
      {Write(QStringLiteral("empty.xls"), QByteArray()), TSheetReadFailure::NotAWorkbook, {}},
      {Write(QStringLiteral("blank.xls"), QByteArray(" \r\n\r\n")), TSheetReadFailure::NotAWorkbook, {}},
      {Write(QStringLiteral("page.xls"), "<html><body><table><tr><td>Date</td></tr></table></body></html>"),
       TSheetReadFailure::NotAWorkbook,
       {}},
      {Write(QStringLiteral("other.xls"), "<?xml version=\"1.0\"?><Workbook><Row/></Workbook>"),
       TSheetReadFailure::NotAWorkbook,
       {}},
      {Write(QStringLiteral("binary.xls"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
       TSheetReadFailure::NotAWorkbook,
       {}},
      {Fixture("document.docx"), TSheetReadFailure::NotAWorkbook, {}},
      {Fixture("binary.xlsb"), TSheetReadFailure::Unsupported, {}},
      {Fixture("encrypted.xls"), TSheetReadFailure::Encrypted, {}},
      {Fixture("encrypted.xlsx"), TSheetReadFailure::Encrypted, {}},
      {Fixture("truncated.xls"), TSheetReadFailure::Damaged, {}},
      {Write(QStringLiteral("long-name.xls"), longName), TSheetReadFailure::Damaged, {}},
      {Fixture("truncated.xlsx"), TSheetReadFailure::Damaged, {}},
      {Fixture("broken-sheet.xlsx"), TSheetReadFailure::Damaged, {}},
      {Fixture("bad-string-index.xlsx"), TSheetReadFailure::Damaged, {}},
      {Write(QStringLiteral("cut.xls"),
             "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:"
             "spreadsheet\"><Worksheet><Table><Row><Cell>"),
       TSheetReadFailure::Damaged,
       {}},
      // A sheet part whose headers claim 4 GB, one that really inflates past the bound, a sheet whose text
      // would.
      {Fixture("bomb-declared.xlsx"), TSheetReadFailure::TooLarge, {}},
      {Fixture("bomb-rows.xlsx"), TSheetReadFailure::TooLarge, smallParts},
      {Fixture("statement.xlsx"), TSheetReadFailure::TooLarge, smallSheet},
      {Fixture("statement.xls"), TSheetReadFailure::TooLarge, smallSheet},
      // Parts that name one entity of 4,000 characters 300 times: a workbook's styles, a spreadsheet's cell.
      {Fixture("entities.xlsx"), TSheetReadFailure::TooLarge, {}},
      {Write(
           QStringLiteral("entities.xls"),
           "<?xml version=\"1.0\"?><!DOCTYPE Workbook [<!ENTITY e \"" + QByteArray(4000, 'a') +
               "\">]><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet><Table><Row>"
               "<Cell><Data Type=\"String\">" +
               QByteArray("&e;").repeated(300) + "</Data></Cell></Row></Table></Worksheet></Workbook>"),
       TSheetReadFailure::TooLarge,
       {}},
      // Past the XML reader's bounds (its time grows with the square of either): a cell of 300 attributes, a
      // cell of 300 nested elements that each declare a namespace.
      {Write(QStringLiteral("attributes.xls"),
             "<?xml version=\"1.0\"?><Workbook "
             "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet>"
             "<Table><Row><Cell" +
                 QByteArray(" a=\"1\"").repeated(300) +
                 "><Data Type=\"String\">x</Data></Cell></Row></Table>"
                 "</Worksheet></Workbook>"),
       TSheetReadFailure::Damaged,
       {}},
      {Write(QStringLiteral("namespaces.xls"),
             "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">"
             "<Worksheet><Table><Row><Cell><Data Type=\"String\">" +
                 QByteArray("<Font xmlns:p=\"u\">").repeated(300) + "x" +
                 QByteArray("</Font>").repeated(300) + "</Data></Cell></Row></Table></Worksheet></Workbook>"),
       TSheetReadFailure::Damaged,
       {}},
  };
  for (const Case &c : cases) {
    const TSheetReadResult result = ReadSheetLines(c.path, c.options);
    EXPECT_EQ(result.Failure, c.failure)
        << c.path.toStdString() << ": " << SheetReadFailureText(result.Failure).toStdString();
    EXPECT_TRUE(result.Lines.isEmpty()) << c.path.toStdString();
  }
}

// The XML reader's bounds count the attributes of one element and the namespace declarations in scope at
// once, never those of the whole file: office programs declare a namespace on every rich-text cell.
TEST_F(SheetReaderTest, BoundsTheNamespacesInScopeNotThoseOfTheFile) {
  const auto workbook = [](const QByteArray &rows) {
    return "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"S\"><Table>" +
           rows + "</Table></Worksheet></Workbook>";
  };
  QByteArray richRows;
  QStringList richLines;
  for (int i = 0; i < 1000; ++i) {
    richRows +=
        "<Row><Cell><ss:Data xmlns=\"http://www.w3.org/TR/REC-html40\" ss:Type=\"String\">Pay <B>ACME " +
        QByteArray::number(i) + "</B></ss:Data></Cell><Cell xmlns:o=\"urn:o\"/></Row>";
    richLines.append(QStringLiteral("Pay ACME %1").arg(i));
  }
  // Empty cells written as self-closing elements, each declaring a namespace that leaves scope as it closes
  // (two on a row of 300 rows; " />" and a value ending in a slash too).
  QByteArray emptyCellRows;
  QStringList emptyCellLines;
  for (int i = 0; i < 300; ++i) {
    emptyCellRows += "<Row><Cell><Data ss:Type=\"String\">Pay " + QByteArray::number(i) +
                     "</Data></Cell><Cell xmlns:o=\"urn:o\"/><Cell xmlns:x=\"urn:x/\" /></Row>";
    emptyCellLines.append(QStringLiteral("Pay %1").arg(i));
  }
  // Elements nested in one cell that each declare a namespace, with the workbook's two: 256 in scope, 257.
  const auto nested = [&](int elements) {
    return workbook("<Row><Cell><Data ss:Type=\"String\">" +
                    QByteArray("<Font xmlns:p=\"u\">").repeated(elements) + "x" +
                    QByteArray("</Font>").repeated(elements) + "</Data></Cell></Row>");
  };
  // One cell of 256 attributes (the bound), 257 namespace declarations.
  QByteArray attributes, declarations;
  for (int i = 0; i < 256; ++i)
    attributes += " a" + QByteArray::number(i) + "=\"1\"";
  for (int i = 0; i < 257; ++i)
    declarations += " xmlns:p" + QByteArray::number(i) + "=\"u\"";
  const auto cell = [&](const QByteArray &more) {
    return workbook("<Row><Cell" + more + "><Data ss:Type=\"String\">x</Data></Cell></Row>");
  };
  struct Case {
    const char *name;
    QByteArray bytes;
    TSheetReadFailure failure;
    QStringList lines;
  } cases[] = {
      {"rich-text.xls", workbook(richRows), TSheetReadFailure::None, richLines},
      {"empty-cells.xls", workbook(emptyCellRows), TSheetReadFailure::None, emptyCellLines},
      {"nested-254.xls", nested(254), TSheetReadFailure::None, {QStringLiteral("x")}},
      {"nested-255.xls", nested(255), TSheetReadFailure::Damaged, {}},
      {"attributes-256.xls", cell(attributes), TSheetReadFailure::None, {QStringLiteral("x")}},
      {"declarations-257.xls", cell(declarations), TSheetReadFailure::Damaged, {}},
  };
  for (const Case &c : cases) {
    const TSheetReadResult result = ReadSheetLines(Write(QLatin1String(c.name), c.bytes), {});
    EXPECT_EQ(result.Failure, c.failure) << c.name;
    EXPECT_EQ(Joined(result.Lines), Joined(c.lines)) << c.name;
  }
}

// A sheet's text is bounded as its lines are built, a shared text counted at every use, in every form: one
// text of 1,000 characters (8-bit or 16-bit in an XLS file's shared string table) as the description of 90
// rows reads, of 110 rows is too large. A file that is one part (XML Spreadsheet 2003, plain text) larger
// than a part, and any file larger than all parts together, is too large before it is read.
TEST_F(SheetReaderTest, BoundsTheTextOfEveryFormAsItsLinesAreBuilt) {
  TSheetReadOptions options;
  options.MaxSheetChars = 100000;
  const auto text = [](bool wide) { return QString(999, QLatin1Char('x')) + (wide ? u'Ж' : u'é'); };
  const auto written = [&](const QString &name, int rows, bool wide) {
    sheets::TSheetWriter sheet;
    for (int row = 0; row < rows; ++row) {
      sheet.SetText(row, 0, text(wide));
      sheet.SetNumber(row, 1, row);
    }
    const QString path = dir.filePath(name);
    EXPECT_EQ(sheet.Save(path), TSheetSaveFailure::None);
    return path;
  };
  const auto xml = [&](int rows) {
    return Write(QStringLiteral("long-%1.xls").arg(rows),
                 "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">"
                 "<Worksheet><Table>" +
                     ("<Row><Cell><Data Type=\"String\">" + text(false).toUtf8() + "</Data></Cell></Row>")
                         .repeated(rows) +
                     "</Table></Worksheet></Workbook>");
  };
  const auto plain = [&](int rows) {
    return Write(QStringLiteral("long-%1.txt.xls").arg(rows), (text(false).toUtf8() + ",1\n").repeated(rows));
  };
  TSheetReadOptions smallParts = options;
  smallParts.MaxPartBytes = 50000;
  smallParts.MaxTotalBytes = 100000;
  QFile statement(Fixture("statement.xlsx"));
  EXPECT_TRUE(statement.open(QIODevice::ReadOnly));
  const QByteArray package = statement.readAll();
  struct Case {
    QString path;
    const TSheetReadOptions &options;
    TSheetReadFailure failure;
    int lines;
  } cases[] = {
      {written(QStringLiteral("long-90.xlsx"), 90, false), options, TSheetReadFailure::None, 90},
      {written(QStringLiteral("long-110.xlsx"), 110, false), options, TSheetReadFailure::TooLarge, 0},
      {written(QStringLiteral("long-90.xls"), 90, false), options, TSheetReadFailure::None, 90},
      {written(QStringLiteral("long-110.xls"), 110, false), options, TSheetReadFailure::TooLarge, 0},
      {written(QStringLiteral("wide-90.xls"), 90, true), options, TSheetReadFailure::None, 90},
      {written(QStringLiteral("wide-110.xls"), 110, true), options, TSheetReadFailure::TooLarge, 0},
      {xml(90), options, TSheetReadFailure::None, 90},
      {xml(110), options, TSheetReadFailure::TooLarge, 0},
      {plain(90), options, TSheetReadFailure::None, 90},
      {plain(110), options, TSheetReadFailure::TooLarge, 0},
      {xml(45), smallParts, TSheetReadFailure::None, 45},
      {xml(60), smallParts, TSheetReadFailure::TooLarge, 0},
      {plain(60), smallParts, TSheetReadFailure::TooLarge, 0},
      {Write(QStringLiteral("padded.xlsx"), package + QByteArray(100000, '\0')), smallParts,
       TSheetReadFailure::TooLarge, 0},
  };
  for (const Case &c : cases) {
    const TSheetReadResult result = ReadSheetLines(c.path, c.options);
    EXPECT_EQ(result.Failure, c.failure) << c.path.toStdString();
    EXPECT_EQ(result.Lines.size(), c.lines) << c.path.toStdString();
  }
}

TEST_F(SheetReaderTest, ReadsTheSixWorkbooksOfTheCorpus) {
  struct Case {
    const char *name;
    TSheetKind kind;
    int lines;
    const char *line; // one line in full
    int at;
  } cases[] = {
      {"bank2ynab-lt-swedbank-csv-as.xls", TSheetKind::Text, 18,
       "\"LT357300000000000000\",\"86\",\"2014-10-06\",\"\",\"Closing "
       "balance\",\"12952.97\",\"LTL\",\"K\",\"\",\"LS\","
       "\"\",\"\",",
       17},
      {"beangulp-spreadsheetml-broker.xls", TSheetKind::XmlSpreadsheet, 7,
       "2013-06-28,DAQ0215,ULE GIIX OVSN IQFSOM N (9887) BC SP 87/30/03 ENJZJZYY @ $4.2416,DIV "
       "F6,31,,0,CAD,2013-07-03",
       5},
      {"ofxstatement-fineco-it-cards.xls", TSheetKind::Xls, 8,
       ",NAME SURNAME,0000 **** **** 0000,31/12/2024,31/12/2024,Lorem ipsum dolor sit "
       "amet,contabilizzato,pagamento,"
       "VISA,a saldo,-50",
       4},
      {"ofxstatement-fineco-it-movements.xlsx", TSheetKind::Xlsx, 9,
       "31/12/2024,150.62,,Bonifico SEPA Italia,\"Lorem ipsum dolor sit amet, consectetur adipiscing elit.\","
       "Contabilizzato",
       8},
      {"ofxstatement-otp-hu-new.xlsx", TSheetKind::Xlsx, 19,
       "11111111-22222222,,MOL TOLTOALLOMAS,VÁSÁRLÁS KÁRTYÁVAL,Tankolás,Üzemanyag,2024010718450011004,"
       "2024-01-07 18:45:00,2024-01-07,-15500.5,HUF",
       12},
      {"ofxstatement-otp-hu-old.xlsx", TSheetKind::Xlsx, 11,
       "2024-01-20 00:00:00,,FÜGGŐ TÉTEL,K,Pending,,,Nem könyvelt tétel,Lakossági "
       "számla,11773016-12345678,-999,HUF",
       10},
  };
  for (const Case &c : cases) {
    const TSheetReadResult result =
        ReadSheetLines(QStringLiteral(FERNWISE_CORPUS "/xls/") + QLatin1String(c.name), {});
    ASSERT_EQ(result.Failure, TSheetReadFailure::None) << c.name;
    EXPECT_EQ(result.Kind, c.kind) << c.name;
    EXPECT_EQ(result.Lines.size(), c.lines) << c.name;
    EXPECT_EQ(result.Lines.value(c.at).toStdString(), c.line) << c.name;
  }
}

} // namespace

namespace sheets::detail {
namespace {

TEST(SheetCells, ShowsNumbersAsTheirFormatDoes) {
  struct Case {
    const char *format;
    double value;
    const char *text;
  } cases[] = {
      {"General", 1234.5, "1234.5"},
      {"General", 0.1 + 0.2, "0.3"},
      {"General", -45000, "-45000"},
      {"General", 123456789012.345, "123456789012.345"},
      {"General", 1.0 / 3, "0.333333333333333"},
      {"General", 0.00001234, "0.00001234"},
      {"General", 1e20, "1E20"},
      {"#,##0.00", 1234567.891, "1234567.89"},
      {"#,##0.00;[Red](#,##0.00)", -2.675, "-2.68"},
      {"0.000000", 0.0125, "0.012500"},
      {"0", 2.5, "3"},
      {"0.00", -0.004, "0.00"},
      {"\"EUR\" #,##0.00", 12, "12.00"},
      {"0.0%", 0.1234, "12.3%"},
      {"0.00E+00", 12345, "12345"},
      {"@", 42, "42"},
      {"dd/mm/yyyy", 45296, "2024-01-05"},
      {"m/d/yy h:mm", 45297.604340277778, "2024-01-06 14:30:15"},
      {"[$-409]mmmm d, yyyy;@", 45351.5, "2024-02-29 12:00:00"},
      {"yyyy-mm-dd", 45296.99999999, "2024-01-06"},
      {"hh:mm", 0.75, "18:00:00"},
      {"[h]:mm:ss", 1.5, "36:00:00"},
      {"[Red][mm]:ss", 0.0625, "01:30:00"},
      {"[ss]", 2.25, "54:00:00"},
      {"[Magenta]0.00", 1.5, "1.50"},
      {"[Magenta]hh:mm", 1.75, "18:00:00"},
      {"[hm]:ss", 1.5, "12:00:00"},
      {"d-mmm", 59, "1900-02-28"},
      {"d-mmm", 60, "60"},
      {"d-mmm", 61, "1900-03-01"},
      {"yyyy-mm-dd", -1, "-1"},
      {"yyyy-mm-dd", 2958465.5, "9999-12-31 12:00:00"},
      // A time that rounds past the last day leaves no date, as a day past it does (was "10000-01-0").
      {"yyyy-mm-dd", 2958465.999999999, "2958466"},
      {"yyyy-mm-dd", 2958466, "2958466"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(NumberCellText(c.value, ParseNumberFormat(QString::fromUtf8(c.format)), u'.').toStdString(),
              c.text)
        << c.format << " " << c.value;
}

// Empty cells stay in their places up to a run of 256; a cell in the last column (XFD) keeps 256 before it.
TEST(SheetCells, CutsLongRunsOfEmptyCells) {
  const TSheetReadOptions options;
  TLineBuilder lines(options);
  ASSERT_TRUE(lines.Add(0, 0, QStringLiteral("a")));
  ASSERT_TRUE(lines.Add(0, 3, QStringLiteral("b")));
  ASSERT_TRUE(lines.Add(0, 16383, QStringLiteral("far")));
  ASSERT_TRUE(lines.Add(1, 16383, QStringLiteral("x")));
  ASSERT_TRUE(lines.Add(2, 256, QStringLiteral("y")));
  EXPECT_EQ(
      lines.TakeLines(),
      (QStringList{QStringLiteral("a,,,b") + QString(257, u',') + QStringLiteral("far"),
                   QString(256, u',') + QStringLiteral("x"), QString(256, u',') + QStringLiteral("y")}));
}

// A field is quoted when it holds the separator, a quote or a line break, inner quotes doubled; the same from
// UTF-16 and from Latin-1 text.
TEST(SheetCells, QuotesTheFieldsThatNeedIt) {
  struct Case {
    char separator;
    const char16_t *text;
    const char16_t *line;
  };
  const Case cases[] = {
      {',', u"plain", u"plain,plain"},
      {',', u"a,b", u"\"a,b\",\"a,b\""},
      {';', u"a,b", u"a,b;a,b"},
      {';', u"a;b", u"\"a;b\";\"a;b\""},
      {',', u"say \"hi\"", u"\"say \"\"hi\"\"\",\"say \"\"hi\"\"\""},
      {',', u"\"", u"\"\"\"\",\"\"\"\""},
      {',', u"two\nlines", u"\"two\nlines\",\"two\nlines\""},
      {'\t', u"cr\rhere", u"\"cr\rhere\"\t\"cr\rhere\""},
      {',', u"caf\u00e9 cr\u00e8me, \u00ff",
       u"\"caf\u00e9 cr\u00e8me, \u00ff\",\"caf\u00e9 cr\u00e8me, \u00ff\""},
  };
  for (const Case &c : cases) {
    TSheetReadOptions options;
    options.Separator = QLatin1Char(c.separator);
    TLineBuilder lines(options);
    ASSERT_TRUE(lines.Add(0, 0, QStringView(c.text)));
    ASSERT_TRUE(lines.Add(0, 1, QStringView(c.text)));
    const QByteArray latin1 = QString::fromUtf16(c.text).toLatin1();
    ASSERT_TRUE(lines.Add(1, 0, QLatin1StringView(latin1)));
    ASSERT_TRUE(lines.Add(1, 1, QLatin1StringView(latin1)));
    const QString line = QString::fromUtf16(c.line);
    EXPECT_EQ(lines.TakeLines(), (QStringList{line, line})) << QString::fromUtf16(c.text).toStdString();
  }
}

TEST(SheetCells, KnowsTheBuiltInFormats) {
  EXPECT_EQ(NumberCellText(3.14159, BuiltinNumberFormat(0), u'.').toStdString(), "3.14159");
  EXPECT_EQ(NumberCellText(3.14159, BuiltinNumberFormat(4), u','), "3,14");
  EXPECT_EQ(NumberCellText(45296, BuiltinNumberFormat(14), u'.'), "2024-01-05");
  EXPECT_EQ(NumberCellText(45296.5, BuiltinNumberFormat(22), u'.'), "2024-01-05 12:00:00");
  EXPECT_EQ(NumberCellText(0.5, BuiltinNumberFormat(10), u'.'), "50.00%");
  // [h]:mm:ss counts the hours past a day; mm:ss and mm:ss.0 are clock times, as h:mm:ss.
  EXPECT_EQ(NumberCellText(1.5, BuiltinNumberFormat(46), u'.').toStdString(), "36:00:00");
  EXPECT_EQ(NumberCellText(0.25, BuiltinNumberFormat(46), u'.').toStdString(), "06:00:00");
  for (const int clock : {21, 45, 47})
    EXPECT_EQ(NumberCellText(1.75, BuiltinNumberFormat(clock), u'.').toStdString(), "18:00:00") << clock;
}

// The 1904 system's dates are days from 1 January 1904; a number before that day or past 9999 is no date
// there and shows itself, as in the 1900 system; times and elapsed times do not move.
TEST(SheetCells, ShowsDatesOfThe1904System) {
  const struct {
    int format;
    double value;
    const char *text;
  } cases[] = {
      {14, 0, "1904-01-01"},
      {14, 43834, "2024-01-05"},
      {22, 43834.75, "2024-01-05 18:00:00"},
      {14, 2957003.5, "9999-12-31 12:00:00"},
      {14, 2957004.5, "2957004.5"},
      {14, 2957003.999999999, "2957004"},
      {14, -45000.25, "-45000.25"},
      {14, -1, "-1"},
      {14, -0.5, "-0.5"},
      {21, 0.75, "18:00:00"},
      {46, 1.5, "36:00:00"},
      {0, 43834, "43834"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(NumberCellText(c.value, BuiltinNumberFormat(c.format), u'.', true).toStdString(), c.text)
        << c.format << " " << c.value;
}

// The formats a number cell can have, each kind with the decimals that matter.
std::vector<TNumberFormat> AllNumberFormats() {
  std::vector<TNumberFormat> formats = {{TNumberFormat::General, 0},
                                        {TNumberFormat::Date, 0},
                                        {TNumberFormat::DateTime, 0},
                                        {TNumberFormat::Time, 0},
                                        {TNumberFormat::Elapsed, 0}};
  for (int decimals : {0, 1, 2, 3, 4, 6, 9, 10, 12, 30}) {
    formats.push_back({TNumberFormat::Fixed, decimals});
    formats.push_back({TNumberFormat::Percent, decimals});
  }
  return formats;
}

// Where the quick way gives a text, it is the slow way's to the character; returns whether it gave one.
bool QuickIsSlow(double value, const TNumberFormat &format, QChar decimalSeparator, bool date1904 = false) {
  TCellText quick;
  if (!QuickNumberCellText(value, format, decimalSeparator, quick, date1904))
    return false;
  const QString slow = SlowNumberCellText(value, format, decimalSeparator, date1904);
  EXPECT_EQ(quick.View().toString().toStdString(), slow.toStdString())
      << "value " << std::setprecision(17) << value << " kind " << format.kind << " decimals "
      << format.decimals << " 1904 " << date1904;
  return true;
}

TEST(SheetCells, WritesTheSlowWaysTextTheQuickWay) {
  const double tricky[] = {0.0,
                           -0.0,
                           0.5,
                           -0.5,
                           1.5,
                           2.5,
                           0.125,
                           0.005,
                           0.015,
                           1.005,
                           2.675,
                           -2.675,
                           1.0005,
                           0.045,
                           1e-9,
                           9.99e-10,
                           0.0049999999999999,
                           0.0096,
                           0.1 + 0.2,
                           1.0 / 3,
                           2.0 / 3,
                           -1.0 / 7,
                           123456789012.345,
                           999999999999.5,
                           999999999999.995,
                           1e12,
                           1e15 - 1,
                           1e15 - 0.5,
                           999999999999999.9,
                           1e15,
                           1e16,
                           1.7976931348623157e308,
                           4.9e-324,
                           2.2250738585072014e-308,
                           0.1234567890123456,
                           1234.56789012345678,
                           9.999999999999999,
                           99.99999999999999,
                           0.9999999999999999,
                           45296,
                           45296.5,
                           45296.99999999,
                           45296.999994212962963,
                           45296.999999999,
                           59,
                           59.99999,
                           60,
                           60.5,
                           61,
                           1,
                           0.99999999,
                           1462,
                           1462.75,
                           2958465,
                           2958465.99999,
                           2958465.999999,
                           2958466,
                           -1,
                           1.0 / 86400,
                           0.5 / 86400,
                           1.5 / 86400,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (const TNumberFormat &format : AllNumberFormats())
    for (const double value : tricky)
      for (const QChar separator : {QChar(u'.'), QChar(u',')})
        for (const bool date1904 : {false, true})
          QuickIsSlow(value, format, separator, date1904);
  // The usual cells do take the quick way.
  EXPECT_TRUE(QuickIsSlow(-2420.81, {TNumberFormat::Fixed, 2}, u'.'));
  EXPECT_TRUE(QuickIsSlow(10000 - 2420.81 + 0.07, {TNumberFormat::Fixed, 2}, u'.'));
  EXPECT_TRUE(QuickIsSlow(1234.5, {TNumberFormat::General, 0}, u','));
  EXPECT_TRUE(QuickIsSlow(-45000, {TNumberFormat::General, 0}, u'.'));
  EXPECT_TRUE(QuickIsSlow(45296, {TNumberFormat::Date, 0}, u'.'));
  EXPECT_TRUE(QuickIsSlow(45297.604340277778, {TNumberFormat::DateTime, 0}, u'.'));
  EXPECT_TRUE(QuickIsSlow(0.1234, {TNumberFormat::Percent, 1}, u'.'));
}

// Random values of every shape a sheet holds: cents and their running sums, decimals of up to 17 digits, any
// magnitude, halfway points of a rounding, date serials and the times of a day on and near each second.
TEST(SheetCells, WritesTheSlowWaysTextTheQuickWayForRandomValues) {
  std::mt19937_64 random(20240117);
  const auto uniform = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  const auto whole = [&random](qint64 low, qint64 high) {
    return std::uniform_int_distribution<qint64>(low, high)(random);
  };
  const auto number = [&whole](qint64 low, qint64 high) { return static_cast<double>(whole(low, high)); };
  const std::vector<TNumberFormat> formats = AllNumberFormats();
  double sum = 0;
  int quick = 0;
  const int count = 60000;
  for (int i = 0; i < count; ++i) {
    double value = 0;
    switch (i % 8) {
    case 0:
      value = number(-100000000000, 100000000000) / 100.0;
      break;
    case 1:
      sum += number(-500000, 500000) / 100.0;
      value = sum;
      break;
    case 2:
      value = number(-999999999999999, 999999999999999) / std::pow(10.0, number(0, 17));
      break;
    case 3:
      value = uniform(-1, 1) * std::pow(10.0, number(-12, 17));
      break;
    case 4:
      value = (number(0, 99999999) + 0.5) / std::pow(10.0, number(0, 8));
      break;
    case 5:
      value = number(0, 2958467);
      break;
    case 6:
      value = number(0, 2958466) + number(0, 86400) / 86400.0 + uniform(-1e-9, 1e-9);
      break;
    default:
      value = number(0, 2958466) + (number(0, 86399) + 0.5) / 86400.0;
      break;
    }
    const TNumberFormat &format = formats[static_cast<size_t>(whole(0, qint64(formats.size()) - 1))];
    quick += QuickIsSlow(value, format, i % 3 == 0 ? QChar(u',') : QChar(u'.')) ? 1 : 0;
  }
  EXPECT_GT(quick, count / 3);
}

// Each day of 1900 to 2173 and every 37th day on to 9999: the hand-made calendar is QDate's.
TEST(SheetCells, WritesEveryDateAsQDateDoes) {
  for (qint64 serial = 0; serial < 2958470; serial += serial < 100000 ? 1 : 37)
    QuickIsSlow(double(serial), {TNumberFormat::Date, 0}, u'.');
}

} // namespace
} // namespace sheets::detail

namespace sheets::detail {
namespace {

// The text of the first element named "v" in each document; "!" when the document is refused.
std::string FirstValue(const char *document) {
  TFastXml xml{QByteArray(document)};
  for (TFastXml::Token token = xml.Next(); token != TFastXml::End; token = xml.Next()) {
    if (token == TFastXml::Error)
      return "!";
    if (token == TFastXml::StartElement && xml.Name() == "v") {
      const QString text = xml.SelfClosing() ? QString() : xml.ReadText();
      return xml.HasError() ? "!" : text.toStdString();
    }
  }
  return "(none)";
}

TEST(SheetFastXml, ReadsTextAsAnXmlReaderWould) {
  struct Case {
    const char *document, *text;
  } cases[] = {
      {"<?xml version=\"1.0\"?><a><v>plain</v></a>", "plain"},
      {"<x:a xmlns:x=\"u\"><x:v>prefixed</x:v></x:a>", "prefixed"},
      {"<a><v>A &amp; B &lt;&gt; &quot;q&quot; &apos;s&apos; &#233;&#x20AC;</v></a>",
       "A & B <> \"q\" 's' é€"},
      {"<a><v>line\r\nbreak\rhere</v></a>", "line\nbreak\nhere"},
      {"<a><v>1<!-- note -->2<?pi x?>3<![CDATA[<4&>]]>5</v></a>", "123<4&>5"},
      {"<a><v>in<b>ner</b> <c/>text</v></a>", "inner text"},
      {"<a><v/></a>", ""},
      {"<a attr='x>y'><v>quoted</v></a>", "quoted"},
      {"<!DOCTYPE a [<!ENTITY e \"lol\">]><a><v>&e;</v></a>", "!"},
      {"<a><v>&unknown;</v></a>", "!"},
      {"<a><v>&#0;</v></a>", "!"},
      {"<a><v>cut", "!"},
      {"<a><v>1</v></a><b/>", "1"},
      {"<a <v>", "!"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FirstValue(c.document), c.text) << c.document;
}

// What a document's references to its own entities expand to, nested ones counted in, counting stopped
// past the limit of 1,000.
TEST(SheetFastXml, CountsWhatDeclaredEntitiesExpandTo) {
  struct Case {
    const char *document;
    qint64 chars;
  } cases[] = {
      {"<a>&amp;&#65;&e;</a>", 0},
      {"<!DOCTYPE a [<!ENTITY e \"lol\">]><a>&e;&e;&amp;</a>", 6},
      {"<!DOCTYPE a [<!ENTITY e 'lol'><!ENTITY f \"&e;&e;!\">]><a x='&f;'>&f;&e;</a>", 17},
      {"<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", 1001},
      {"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\"><!ENTITY % p \"x\">]><a>&e;</a>", 0},
      {"<!DOCTYPE a [<!ENTITY e \"0123456789\">]><a>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</a>", 120},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DeclaredEntityChars(c.document, 1000), c.chars) << c.document;
  const QByteArray many = "<!DOCTYPE a [<!ENTITY e \"" + QByteArray(4000, 'a') + "\">]><a>" +
                          QByteArray("&e;").repeated(1000000) + "</a>";
  EXPECT_GT(DeclaredEntityChars(many, 1000), 1000);
}

TEST(SheetFastXml, KnowsWhenTheDocumentIsWhole) {
  for (const char *document : {"<a><b/></a>", "<?xml version=\"1.0\"?>\n<a>text</a>\n"}) {
    TFastXml xml{QByteArray(document)};
    while (xml.Next() != TFastXml::End && !xml.HasError()) {
    }
    EXPECT_TRUE(xml.Complete()) << document;
  }
  for (const char *document : {"<a><b/>", "<a></a><c/>", "", "</a>"}) {
    TFastXml xml{QByteArray(document)};
    TFastXml::Token token;
    do
      token = xml.Next();
    while (token != TFastXml::End && token != TFastXml::Error);
    EXPECT_EQ(token, TFastXml::Error) << document;
  }
}

} // namespace
} // namespace sheets::detail

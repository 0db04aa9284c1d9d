// Writing one-sheet workbooks: round trips through other readers and our own, the formats' limits, and saves
// that fail without touching the file that was there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/rtl/Dates.h"
#include "platform/sheets/SheetReader.h"
#include "platform/sheets/SheetWriter.h"
#include "tests/support/FileSizeLimit.h"

using namespace sheets;

namespace {

// FERNWISE_FIXTURES has to be defined by the build as a string literal, since the compiler joins
// it to the path that follows it.
const QString kReadBack = QStringLiteral(FERNWISE_FIXTURES "/sheets/readback.py");

// One expected cell. The kind decides which fields count: a Text uses only text, a Number and a
// Date share number, where a Date keeps its day. An empty format means that none was asked for.
struct TValue {
  enum Kind { Text, Number, Date } kind;
  QString text;
  double number = 0;
  QString format;
};

TValue Text(const QString &text) { return {TValue::Text, text, 0, QString()}; }
TValue Number(double value, const QString &format = QString()) {
  return {TValue::Number, QString(), value, format};
}
TValue Date(double day, const QString &format) { return {TValue::Date, QString(), day, format}; }

// A statement-like sheet: a header, 1,200 rows with a distinct description each (so more than 1,000 distinct
// strings and a string table spread over several records), amounts with 2 decimals, rates with 6, dates,
// empty cells, non-ASCII texts, a text that looks like a formula and one of 10,000 characters.
std::vector<std::vector<TValue>> SampleRows() {
  // The rows are built anew on each call and hold nothing random, so the sheet that is written and
  // the two expected outputs, which each call this on their own, agree cell by cell. The result
  // has 1,202 rows: the header at 0, the payees at 1 to 1200 and the odd texts at 1201.
  std::vector<std::vector<TValue>> rows;
  rows.push_back({Text(QStringLiteral("Date")), Text(QStringLiteral("Description")),
                  Text(QStringLiteral("Amount")), Text(QStringLiteral("Rate"))});
  for (int i = 0; i < 1200; ++i) {
    // The factor i % 7 - 3 runs from -3 to 3, so amounts are negative, near zero and positive. For
    // i = 8 it is -2, which gives -24.5 + 0.08 = -24.42. The rate needs exactly the six decimals
    // of its format: the last row has 1.001199.
    std::vector<TValue> row = {
        Date(rtl::EncodeDate(2024, 1, 1) + i, QStringLiteral("yyyy-mm-dd")),
        Text(QStringLiteral("Payee %1").arg(i)),
        Number((i % 7 - 3) * 12.25 + i / 100.0, QStringLiteral("0.00")),
        Number(1 + i / 1e6, QStringLiteral("0.000000")),
    };
    // This empties the description in 120 of the 1,200 rows (i = 5, 15, ... 1195). The 1,080
    // payees left are still more than 1,000 distinct strings, so keep that margin when changing
    // either number.
    if (i % 10 == 5)
      row[1] = Text(QString()); // an empty cell
    rows.push_back(row);
  }
  // The emoji lies outside the 16-bit range and takes two QChars. The last number has no format on
  // purpose: it covers the path where a reader must choose the digits itself.
  rows.push_back({Text(QStringLiteral("Zürich € — 東京 🙂")), Text(QStringLiteral("=SUM(A1:A2)")),
                  Text(QString(10000, u'x') + QStringLiteral("ü")), Number(-1234567.891)});
  return rows;
}

// The checks are EXPECT and not ASSERT because a fatal gtest assertion returns without a value,
// which a function with a result cannot do. The empty descriptions go through SetText too, which
// must accept them.
TSheetWriter SampleSheet() {
  TSheetWriter sheet;
  const auto rows = SampleRows();
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const TValue &v = rows[r][c];
      const int row = static_cast<int>(r), column = static_cast<int>(c);
      if (v.kind == TValue::Text)
        EXPECT_TRUE(sheet.SetText(row, column, v.text));
      else if (v.kind == TValue::Number)
        EXPECT_TRUE(sheet.SetNumber(row, column, v.number, v.format));
      else
        EXPECT_TRUE(sheet.SetDate(row, column, v.number, v.format));
    }
  return sheet;
}

QString Number17(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return QString::fromLatin1(buffer);
}

// What readback.py prints for the sample.
QString ExpectedDump() {
  // Each filled cell gives one line of row, column, kind and value, separated by tabs, with rows
  // and columns counted from 0. The first data row starts with row 1, column 0, "date" and
  // "2024-01-01 00:00:00"; the sample's days are whole, so the time is midnight.
  QString dump;
  const auto rows = SampleRows();
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const TValue &v = rows[r][c];
      // An empty cell has no line at all in the dump. For i = 5, which is sheet row 6, only
      // columns 0, 2 and 3 are listed.
      if (v.kind == TValue::Text && v.text.isEmpty())
        continue;
      const QString value = v.kind == TValue::Text ? v.text
                            : v.kind == TValue::Number
                                ? Number17(v.number)
                                : rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), v.number);
      // The value is filled in last: each arg call replaces the lowest place marker left, so a
      // "%1" inside a text filled in earlier would be taken for a marker by the next call.
      dump += QStringLiteral("%1\t%2\t%3\t%4\n")
                  .arg(r)
                  .arg(c)
                  .arg(v.kind == TValue::Text     ? u"text"
                       : v.kind == TValue::Number ? u"number"
                                                  : u"date")
                  .arg(value);
    }
  return dump;
}

// Runs the script with the name of the Python library to read with and the workbook's path, and
// gives it at most 60 seconds. A failed run is reported with the script's error output but does
// not stop the caller, which then compares whatever was printed.
QString ReadBack(const QString &reader, const QString &path) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {kReadBack, reader, path});
  // This wait must come before the exit code and the output are read, as both are complete only
  // once the process has ended.
  EXPECT_TRUE(python.waitForFinished(60000)) << reader.toStdString();
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QString::fromUtf8(python.readAllStandardOutput());
}

// The sample as our reader gives it back: numbers with their formats' decimals.
QStringList ExpectedLines() {
  // Unlike ExpectedDump, this keeps empty cells as empty fields and shows numbers as their format
  // displays them, so it checks that the formats were stored as well as the values.
  QStringList lines;
  for (const auto &row : SampleRows()) {
    QStringList fields;
    for (const TValue &v : row) {
      // The decimals are taken from the length of the format: "0.00" has 4 characters, less the
      // "0." makes 2, and "0.000000" gives 6. This holds only for formats made of "0." and zeros,
      // so a sample format such as "#,##0.00" would need another rule.
      if (v.kind == TValue::Text)
        fields << v.text;
      else if (v.kind == TValue::Date)
        fields << rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), v.number);
      else if (!v.format.isEmpty())
        fields << QString::number(v.number, 'f', static_cast<int>(v.format.size() - 2));
      else
        fields << QString::number(v.number, 'g', 15);
    }
    // For i = 5 the line is "2024-01-06,,24.55,1.000005". The fields are joined without any
    // quoting, which works because no sample text contains a comma, a quote or a line break.
    lines << fields.join(u',');
  }
  return lines;
}

// Empty when equal, else the first line that differs in each.
// Empty when equal, else where the first differing line differs, with what follows in each.
std::string FirstDifference(const QString &actual, const QString &expected) {
  // Comparing whole dumps with EXPECT_EQ would print over a thousand lines on a mismatch; this
  // boils them down to one place.
  const QStringList a = actual.split(u'\n'), e = expected.split(u'\n');
  for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
    // QStringList::value gives an empty string past the end, so texts with different numbers of
    // lines can be walked together, and a missing line counts as an empty one.
    const QString got = a.value(i), wanted = e.value(i);
    if (got == wanted)
      continue;
    // Skips the part both lines share, so that a difference deep inside the text of 10,000
    // characters is still shown. For "ab1" and "ab2" it stops at 2, reported as character 3 with
    // got [1] and expected [2].
    qsizetype at = 0;
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at])
      ++at;
    // Line and character are counted from 1 here, and each excerpt is cut to 60 characters. The
    // two excerpts go into a single arg call, which fills both markers in one pass, so a "%4"
    // inside the first is not replaced.
    return QStringLiteral("line %1, character %2: got [%3], expected [%4]")
        .arg(i + 1)
        .arg(at + 1)
        .arg(got.mid(at, 60), wanted.mid(at, 60))
        .toStdString();
  }
  return std::string();
}

// Replaces whatever the file held. It is true only when the file opened and took every byte up to
// the text's terminating zero.
bool WriteFile(const QString &path, const char *text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == qint64(std::strlen(text));
}

// A file that cannot be opened gives "(none)" rather than an empty string, so a test can tell a
// file that vanished from one that was emptied.
std::string FileText(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(none)");
}

// gtest makes a new fixture object for each test, so every test starts with an empty folder of its
// own. The tests that count the files left at the end rely on that.
class SheetWriterTest : public ::testing::Test {
protected:
  // A fatal failure in SetUp keeps the test body from running, so no test writes to paths built
  // from an invalid folder.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const char *name) const { return dir.filePath(QLatin1String(name)); }
  QTemporaryDir dir;
};

// The two checks complement each other: xlrd reports the kind and raw value of each cell, while
// our reader shows the dates and numbers as formatted text.
TEST_F(SheetWriterTest, AnXlsReadsBackTheSameInOtherReadersAndOurs) {
  const QString path = Path("book.xls");
  ASSERT_EQ(SampleSheet().Save(path), TSheetSaveFailure::None);
  EXPECT_EQ(FirstDifference(ReadBack(QStringLiteral("xlrd"), path), ExpectedDump()), "");
  const TSheetReadResult read = ReadSheetLines(path, {});
  // Failure is asserted first, since the lines mean nothing after a failed read.
  ASSERT_EQ(read.Failure, TSheetReadFailure::None);
  EXPECT_EQ(read.Kind, TSheetKind::Xls);
  EXPECT_EQ(FirstDifference(read.Lines.join(u'\n'), ExpectedLines().join(u'\n')), "");
}

// The extension is in capitals to show that Save picks the format without regard to case. Two
// Python readers check the file, so a quirk of one cannot pass for correct output.
TEST_F(SheetWriterTest, AnXlsxReadsBackTheSameInOtherReadersAndOurs) {
  const QString path = Path("book.XLSX");
  ASSERT_EQ(SampleSheet().Save(path), TSheetSaveFailure::None);
  EXPECT_EQ(FirstDifference(ReadBack(QStringLiteral("openpyxl"), path), ExpectedDump()), "") << "openpyxl";
  EXPECT_EQ(FirstDifference(ReadBack(QStringLiteral("xlrd"), path), ExpectedDump()), "") << "xlrd";
  const TSheetReadResult read = ReadSheetLines(path, {});
  ASSERT_EQ(read.Failure, TSheetReadFailure::None);
  EXPECT_EQ(FirstDifference(read.Lines.join(u'\n'), ExpectedLines().join(u'\n')), "");
}

// Texts XML cannot carry as they are: markup characters, control characters (written as "_x0001_"), a text
// that already looks like such an escape, blanks at either end; from the sheet writer (a shared text table)
// and from the row writer (inline texts).
TEST_F(SheetWriterTest, AnXlsxKeepsTextsThatNeedEscaping) {
  // The order matters, as the checks below pick texts by index: 1 holds the control characters, 2
  // the escape look-alikes, 3 and 4 the blanks at either end. Unescaped by mistake, text 2 would
  // turn into "A and é".
  const QStringList texts = {
      QStringLiteral("a&b<c>\"d'e"), QStringLiteral("x\u0001y\rz"), QStringLiteral("_x0041_ and _x00e9_"),
      QStringLiteral(" lead"),       QStringLiteral("trail "),      QStringLiteral("tab\there")};
  TSheetWriter sheet;
  for (int i = 0; i < texts.size(); ++i)
    ASSERT_TRUE(sheet.SetText(i, 0, texts[i]));
  ASSERT_EQ(sheet.Save(Path("shared.xlsx")), TSheetSaveFailure::None);
  {
    // The writer lives in a block of its own, so it is finished and destroyed before its file is
    // read.
    TSheetRowWriter rows(Path("inline.xlsx"));
    for (int i = 0; i < texts.size(); ++i)
      ASSERT_TRUE(rows.SetText(i, 0, texts[i]));
    ASSERT_EQ(rows.Finish(), TSheetSaveFailure::None);
  }
  for (const char *name : {"shared.xlsx", "inline.xlsx"}) {
    const QString path = Path(name);
    const bool shared = path.endsWith(QLatin1String("shared.xlsx"));
    // openpyxl leaves control-character escapes as they are written, and of an inline text every escape.
    QString expected;
    // Only text 2 differs between the files. Its leading underscore is itself escaped as
    // "_x005F_", so "_x0041_" is stored as "_x005F_x0041_"; openpyxl undoes that for the shared
    // table but shows it as stored for an inline text.
    for (int i = 0; i < texts.size(); ++i)
      expected += QStringLiteral("%1\t0\ttext\t%2\n")
                      .arg(i)
                      .arg(i == 1             ? QStringLiteral("x_x0001_y_x000D_z")
                           : i != 2 || shared ? texts[i]
                                              : QStringLiteral("_x005F_x0041_ and _x005F_x00e9_"));
    EXPECT_EQ(FirstDifference(ReadBack(QStringLiteral("openpyxl"), path), expected), "") << name;
    const TSheetReadResult read = ReadSheetLines(path, {});
    ASSERT_EQ(read.Failure, TSheetReadFailure::None) << name;
    // Asserting the count keeps the indexing below in range. It also shows that the carriage
    // return in text 1 does not split its row into two lines.
    ASSERT_EQ(read.Lines.size(), texts.size()) << name;
    EXPECT_EQ(read.Lines[2], texts[2]) << name;
    EXPECT_EQ(read.Lines[3], texts[3]) << name;
    EXPECT_EQ(read.Lines[4], texts[4]) << name;
  }
  // xlrd does undo the escape in an inline text. The tab before and the line break after make sure
  // that the whole cell matches and not just a part of it.
  EXPECT_TRUE(ReadBack(QStringLiteral("xlrd"), Path("inline.xlsx"))
                  .contains(QStringLiteral("\ttext\t") + texts[2] + u'\n'));
}

// A text of two-byte characters long enough to run on over two CONTINUE records.
TEST_F(SheetWriterTest, AnXlsTextOfTwoByteCharactersRunsOnOverSeveralRecords) {
  TSheetWriter sheet;
  // At two bytes each, the 10,000 characters take 20,000 bytes, while a BIFF8 record holds at most
  // 8,224, so the text fills two records and ends in a third. The short texts written before and
  // after it would show whether the strings around it are still found correctly.
  const QString text = QString(6000, u'€') + QString(4000, u'y');
  sheet.SetText(0, 0, QStringLiteral("short"));
  sheet.SetText(0, 1, text);
  sheet.SetText(1, 0, QStringLiteral("after"));
  const QString path = Path("long.xls");
  ASSERT_EQ(sheet.Save(path), TSheetSaveFailure::None);
  EXPECT_EQ(
      FirstDifference(ReadBack(QStringLiteral("xlrd"), path),
                      QStringLiteral("0\t0\ttext\tshort\n0\t1\ttext\t%1\n1\t0\ttext\tafter\n").arg(text)),
      "");
  const TSheetReadResult read = ReadSheetLines(path, {});
  ASSERT_EQ(read.Failure, TSheetReadFailure::None);
  // The second row has a single cell and reads back as "after" with no trailing comma: rows are
  // not padded to the width of the widest one.
  EXPECT_EQ(read.Lines.join(u'|'), QStringLiteral("short,%1|after").arg(text));
}

// Rows and columns count from 0, so 65536 and 256 are the first ones past an XLS sheet's 65,536
// rows and 256 columns. The writer learns the format only from the path given to Save, so that is
// where these refusals must come from.
TEST_F(SheetWriterTest, RefusesWhatTheFormatCannotHoldAndKeepsTheOldFile) {
  struct Case {
    const char *name;
    int row, column;
    TSheetSaveFailure failure;
  } cases[] = {
      {"rows.xls", 65536, 0, TSheetSaveFailure::TooManyRows},
      {"columns.xls", 0, 256, TSheetSaveFailure::TooManyColumns},
      {"book.csv", 0, 0, TSheetSaveFailure::UnknownExtension},
      {"book.xlsm", 0, 0, TSheetSaveFailure::UnknownExtension},
      {"book", 0, 0, TSheetSaveFailure::UnknownExtension},
  };
  for (const Case &c : cases) {
    const QString path = Path(c.name);
    // Each target exists beforehand with known content, so a save that truncates the file before
    // it finds the problem is caught.
    ASSERT_TRUE(WriteFile(path, "old"));
    TSheetWriter sheet;
    sheet.SetText(0, 0, QStringLiteral("first"));
    sheet.SetNumber(c.row, c.column, 1);
    EXPECT_EQ(sheet.Save(path), c.failure) << c.name;
    EXPECT_EQ(FileText(path), "old") << c.name;
  }
  // One file per case makes five. Hidden files are listed too, as a leftover temporary file might
  // have a name starting with a dot.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5) << "no temporary file is left";
}

// The counterpart of the refusals: one less in each direction has to be written. The dumps also
// show that the untouched cells in between produce nothing.
TEST_F(SheetWriterTest, TheLastRowAndColumnAnXlsHoldsAreWritten) {
  TSheetWriter lastRow, lastColumn;
  lastRow.SetText(0, 0, QStringLiteral("top"));
  lastRow.SetNumber(65535, 0, 42);
  lastColumn.SetNumber(0, 255, 42);
  ASSERT_EQ(lastRow.Save(Path("row.xls")), TSheetSaveFailure::None);
  ASSERT_EQ(lastColumn.Save(Path("column.xls")), TSheetSaveFailure::None);
  EXPECT_EQ(ReadBack(QStringLiteral("xlrd"), Path("row.xls")).toStdString(),
            "0\t0\ttext\ttop\n65535\t0\tnumber\t42\n");
  EXPECT_EQ(ReadBack(QStringLiteral("xlrd"), Path("column.xls")).toStdString(), "0\t255\tnumber\t42\n");
}

TEST_F(SheetWriterTest, RefusesValuesNoCellHolds) {
  TSheetWriter longText, notANumber, early;
  // The setters' results are not checked here, because it is Save that must refuse these values,
  // and with the same reason in both formats. Each writer is saved twice, so a failed Save must
  // leave its cells as they were.
  longText.SetText(0, 0, QString(TSheetWriter::kMaxTextLength + 1, u'a'));
  notANumber.SetNumber(0, 0, std::nan(""));
  // This is the day before 1900-01-01, where the 1900 date system of sheets begins.
  early.SetDate(0, 0, rtl::EncodeDate(1899, 12, 31), QStringLiteral("yyyy-mm-dd"));
  for (const char *name : {"a.xls", "a.xlsx"}) {
    EXPECT_EQ(longText.Save(Path(name)), TSheetSaveFailure::TextTooLong) << name;
    EXPECT_EQ(notANumber.Save(Path(name)), TSheetSaveFailure::InvalidValue) << name;
    EXPECT_EQ(early.Save(Path(name)), TSheetSaveFailure::InvalidValue) << name;
  }
  // A position outside both formats is refused at once, without waiting for Save: a negative row,
  // or column 16384 when the last one an XLSX holds is 16383.
  EXPECT_FALSE(longText.SetText(-1, 0, QStringLiteral("x")));
  EXPECT_FALSE(longText.SetText(0, 16384, QStringLiteral("x")));
}

TEST_F(SheetWriterTest, ReplacesAnExistingFileOnlyOnceTheNewOneIsComplete) {
  const QString path = Path("book.xlsx");
  TSheetWriter first;
  first.SetText(0, 0, QStringLiteral("first"));
  ASSERT_EQ(first.Save(path), TSheetSaveFailure::None);
  TSheetWriter second;
  second.SetText(0, 0, QStringLiteral("second"));
  ASSERT_EQ(second.Save(path), TSheetSaveFailure::None);
  // Only the second text may appear, so the save replaces the workbook and does not add to it.
  EXPECT_EQ(ReadSheetLines(path, {}).Lines, QStringList{QStringLiteral("second")});
  // A target that cannot be put in place (a folder of that name) or a folder that does not exist.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.xlsx")));
  // The first writer is used again here, so a writer can be saved more than once and to different
  // paths.
  EXPECT_EQ(first.Save(Path("taken.xlsx")), TSheetSaveFailure::CannotWrite);
  EXPECT_EQ(first.Save(Path("missing/book.xls")), TSheetSaveFailure::CannotWrite);
  // Only files are listed, so the folder named taken.xlsx is not counted and the single entry is
  // book.xlsx.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
  EXPECT_EQ(ReadSheetLines(path, {}).Lines, QStringList{QStringLiteral("second")});
}

// A file that cannot be written says why, through both writers and in both formats; a write that fails for
// no reason known (here a file size limit) says only that it failed.
TEST_F(SheetWriterTest, AFileThatCannotBeWrittenTellsWhy) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.xlsx")) &&
              QDir(dir.path()).mkdir(QStringLiteral("taken.xls")));
  for (const char *name : {"readonly.xlsx", "readonly.xls"}) {
    ASSERT_TRUE(WriteFile(Path(name), "old"));
    // The folder itself stays writable. On POSIX systems a rename could therefore still replace
    // the file, so a writer that reports NotWritable has to look at the permissions of the target
    // too.
    ASSERT_TRUE(QFile::setPermissions(Path(name), QFile::ReadOwner));
  }
  const struct {
    const char *name;
    rtl::TReplaceFailure why;
    int rows; // many alike rows pass the size limit
  } cases[] = {
      {"taken.xlsx", rtl::TReplaceFailure::IsAFolder, 1},
      {"taken.xls", rtl::TReplaceFailure::IsAFolder, 1},
      {"missing/book.xlsx", rtl::TReplaceFailure::NoFolder, 1},
      {"missing/book.xls", rtl::TReplaceFailure::NoFolder, 1},
      {"readonly.xlsx", rtl::TReplaceFailure::NotWritable, 1},
      {"readonly.xls", rtl::TReplaceFailure::NotWritable, 1},
      {"big.xlsx", rtl::TReplaceFailure::CannotWrite, 4000},
      {"big.xls", rtl::TReplaceFailure::CannotWrite, 4000},
  };
  for (const auto &c : cases) {
    // The limit is 98,304 bytes. 4,000 rows of 3 cells make 12,000 cells, which pass it unpacked
    // at 9 bytes a cell, while the one-row cases stay far below and fail for their own reasons.
    // Being declared first, the limit is destroyed after both writers.
    const FileSizeLimit limit(96 * 1024);
    TSheetWriter sheet;
    // The row writer gets its path here and the sheet writer only in Save. Neither constructor nor
    // setter results are checked: the failure has to come out of Finish and FileFailure, or of
    // Save and its second argument.
    TSheetRowWriter rows(Path(c.name));
    for (int r = 0; r < c.rows; ++r)
      for (int col = 0; col < 3; ++col) {
        sheet.SetText(r, col, QStringLiteral("The same text on every row"));
        rows.SetText(r, col, QStringLiteral("The same text on every row"));
      }
    // It starts as None, which no case expects, so a Save that forgets to fill it in fails the
    // check.
    rtl::TReplaceFailure why = rtl::TReplaceFailure::None;
    EXPECT_EQ(sheet.Save(Path(c.name), &why), TSheetSaveFailure::CannotWrite) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
    EXPECT_EQ(rows.Finish(), TSheetSaveFailure::CannotWrite) << c.name << " by rows";
    EXPECT_EQ(rows.FileFailure(), c.why) << c.name << " by rows";
  }
  EXPECT_EQ(FileText(Path("readonly.xlsx")), "old");
  // Folders are listed as well this time, in QDir's default order by name. The list also proves
  // that no part of big.xlsx or big.xls remains and that the missing folder was not created.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"readonly.xls", "readonly.xlsx", "taken.xls", "taken.xlsx"}))
      << "no temporary file is left";
}

// A write that fails in libxlsxwriter's temporary files (which it does not notice) or in the file itself
// fails the save: the old file stays whole and nothing is left beside it.
TEST_F(SheetWriterTest, AWorkbookWithAWriteThatFailedReplacesNothing) {
  constexpr int kRows = 4000; // alike rows: their text is many times the packed sheet
  for (const char *name : {"book.xlsx", "book.xls"}) {
    // Both formats with both writers make four passes, all of which must end in the same way.
    for (const bool byRows : {false, true}) {
      const QString path = Path(name);
      {
        // The old file is written and closed in its own block before the limit is set, so it is
        // complete on disk when the save starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old file\n");
      }
      const FileSizeLimit limit(96 * 1024);
      TSheetSaveFailure failure = TSheetSaveFailure::None;
      if (byRows) {
        // The writer goes out of scope before the folder is listed, so temporary files it removes
        // only when destroyed do not count as left behind.
        TSheetRowWriter rows(path);
        for (int r = 0; r < kRows; ++r)
          for (int c = 0; c < 3; ++c)
            rows.SetText(r, c, QStringLiteral("The same text on every row"));
        failure = rows.Finish();
      } else {
        TSheetWriter sheet;
        for (int r = 0; r < kRows; ++r)
          for (int c = 0; c < 3; ++c)
            sheet.SetText(r, c, QStringLiteral("The same text on every row"));
        failure = sheet.Save(path);
      }
      EXPECT_EQ(failure, TSheetSaveFailure::CannotWrite) << name << " by rows " << byRows;
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::ReadOnly));
      EXPECT_EQ(old.readAll(), QByteArray("the old file\n")) << name << " by rows " << byRows;
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromUtf8(name)});
      // The check above expects exactly one file, so book.xlsx has to be gone before the passes
      // for book.xls begin.
      QFile::remove(path);
    }
  }
}

// The row writer: the sample row by row, each format registered once.
TEST_F(SheetWriterTest, ARowWriterWritesTheSampleAsTheSheetWriterDoes) {
  for (const char *name : {"rows.xlsx", "rows.xls"}) {
    const QString path = Path(name);
    const bool xlsx = path.endsWith(QLatin1String(".xlsx"));
    {
      TSheetRowWriter sheet(path);
      // Format is called once for each distinct string: the empty one, which the header texts
      // bring in first, then the date and the two number formats. These are registered when rows
      // are already written, so Format must work in the middle of a sheet.
      QHash<QString, TSheetFormat> formats;
      const auto rows = SampleRows();
      // The order of the loops matters: the row writer takes rows from the top down and refuses to
      // go back to an earlier one, as the "back" cases of the next test show.
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
          const TValue &v = rows[r][c];
          const int row = static_cast<int>(r), column = static_cast<int>(c);
          if (!formats.contains(v.format))
            formats.insert(v.format, sheet.Format(v.format));
          if (v.kind == TValue::Text)
            ASSERT_TRUE(sheet.SetText(row, column, v.text));
          else if (v.kind == TValue::Number)
            ASSERT_TRUE(sheet.SetNumber(row, column, v.number, formats.value(v.format)));
          else
            ASSERT_TRUE(sheet.SetDate(row, column, v.number, formats.value(v.format)));
        }
      // Finish is what puts the file in place, so it has to come before any reading.
      ASSERT_EQ(sheet.Finish(), TSheetSaveFailure::None) << name;
    }
    // The XLS sheet is the sheet writer's, read back by xlrd in its own test.
    if (xlsx) {
      EXPECT_EQ(FirstDifference(ReadBack(QStringLiteral("openpyxl"), path), ExpectedDump()), "");
    }
    const TSheetReadResult read = ReadSheetLines(path, {});
    ASSERT_EQ(read.Failure, TSheetReadFailure::None) << name;
    EXPECT_EQ(FirstDifference(read.Lines.join(u'\n'), ExpectedLines().join(u'\n')), "") << name;
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
}

// A cell the row writer cannot take fails the sheet: later cells are refused, Finish says why and the old
// file stays whole, with no temporary file left beside it.
TEST_F(SheetWriterTest, ARowWriterRefusingACellFailsTheSheetAndKeepsTheOldFile) {
  using Write = std::function<bool(TSheetRowWriter &)>;
  // The write function puts in the one bad cell, after a good one at row 1, and failure is what
  // Finish must then report. The "back" cases are bad only because row 0 comes before that row.
  struct Case {
    const char *name;
    Write write;
    TSheetSaveFailure failure;
  } cases[] = {
      {"back.xlsx", [](TSheetRowWriter &s) { return s.SetText(0, 0, QStringLiteral("before")); },
       TSheetSaveFailure::CannotWrite},
      {"rows.xlsx", [](TSheetRowWriter &s) { return s.SetNumber(1048576, 0, 1); },
       TSheetSaveFailure::TooManyRows},
      {"columns.xlsx", [](TSheetRowWriter &s) { return s.SetNumber(2, 16384, 1); },
       TSheetSaveFailure::TooManyColumns},
      {"negative.xlsx", [](TSheetRowWriter &s) { return s.SetNumber(2, -1, 1); },
       TSheetSaveFailure::CannotWrite},
      {"long.xlsx",
       [](TSheetRowWriter &s) { return s.SetText(2, 0, QString(TSheetWriter::kMaxTextLength + 1, u'a')); },
       TSheetSaveFailure::TextTooLong},
      {"nan.xlsx", [](TSheetRowWriter &s) { return s.SetNumber(2, 0, std::nan("")); },
       TSheetSaveFailure::InvalidValue},
      {"early.xlsx",
       [](TSheetRowWriter &s) {
         // The format is valid, so only the date can be the cause of the refusal.
         return s.SetDate(2, 0, rtl::EncodeDate(1899, 12, 31), s.Format(QStringLiteral("yyyy-mm-dd")));
       },
       TSheetSaveFailure::InvalidValue},
      {"back.xls", [](TSheetRowWriter &s) { return s.SetText(0, 0, QStringLiteral("before")); },
       TSheetSaveFailure::CannotWrite},
      {"long.xls",
       [](TSheetRowWriter &s) { return s.SetText(2, 0, QString(TSheetWriter::kMaxTextLength + 1, u'a')); },
       TSheetSaveFailure::TextTooLong},
      // The XLS limits are the XLS writer's own, found when it saves.
      {"rows.xls", [](TSheetRowWriter &s) { return s.SetNumber(65536, 0, 1); },
       TSheetSaveFailure::TooManyRows},
      {"book.csv", [](TSheetRowWriter &) { return false; }, TSheetSaveFailure::UnknownExtension},
  };
  for (const Case &c : cases) {
    const QString path = Path(c.name);
    ASSERT_TRUE(WriteFile(path, "old"));
    {
      TSheetRowWriter sheet(path);
      // An unknown extension is the one problem that exists before any cell, so there even the
      // first, good cell is refused.
      const bool known = !path.endsWith(QLatin1String(".csv"));
      EXPECT_EQ(sheet.SetText(1, 0, QStringLiteral("first")), known) << c.name;
      // The result is not compared, because the refusal shows in the next cell. That one lies at
      // row 70000: below every row used before and within an XLSX sheet's 1,048,576 rows, so in an
      // XLSX only the earlier failure can make it refused.
      c.write(sheet);
      // Only the XLS row limit waits for Finish; every other refusal holds for the cells after it.
      EXPECT_EQ(sheet.SetText(70000, 0, QStringLiteral("later")), std::string(c.name) == "rows.xls")
          << c.name;
      EXPECT_EQ(sheet.Finish(), c.failure) << c.name;
      // The failure is remembered: a second Finish gives the same answer and does not turn into a
      // success or a different reason.
      EXPECT_EQ(sheet.Finish(), c.failure) << c.name << " again";
    }
    EXPECT_EQ(FileText(path), "old") << c.name;
  }
  // The names in the table must stay distinct, as each case is counted as one file.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), std::size(cases))
      << "no temporary file is left";
}

TEST_F(SheetWriterTest, ARowWriterLeavesTheOldFileUntilItFinishes) {
  const QString path = Path("book.xlsx");
  TSheetWriter first;
  first.SetText(0, 0, QStringLiteral("first"));
  ASSERT_EQ(first.Save(path), TSheetSaveFailure::None);
  {
    // This writer is destroyed without Finish, which must drop its work and leave the finished
    // workbook alone.
    TSheetRowWriter unfinished(path);
    ASSERT_TRUE(unfinished.SetText(0, 0, QStringLiteral("unfinished")));
  }
  EXPECT_EQ(ReadSheetLines(path, {}).Lines, QStringList{QStringLiteral("first")});
  {
    TSheetRowWriter second(path);
    ASSERT_TRUE(second.SetText(0, 0, QStringLiteral("second")));
    // Read while the second writer is still open and already holds a cell: the old workbook must
    // stay readable in full until Finish replaces it.
    EXPECT_EQ(ReadSheetLines(path, {}).Lines, QStringList{QStringLiteral("first")});
    ASSERT_EQ(second.Finish(), TSheetSaveFailure::None);
  }
  EXPECT_EQ(ReadSheetLines(path, {}).Lines, QStringList{QStringLiteral("second")});
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.xlsx")));
  for (const char *name : {"taken.xlsx", "missing/book.xlsx", "missing/book.xls"}) {
    // As the constructor returns nothing and the setter's result is ignored, a caller that checks
    // only Finish must still learn that the path cannot be written.
    TSheetRowWriter sheet(Path(name));
    sheet.SetText(0, 0, QStringLiteral("x"));
    EXPECT_EQ(sheet.Finish(), TSheetSaveFailure::CannotWrite) << name;
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
}

} // namespace

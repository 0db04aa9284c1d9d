// Line repair, separators, splitting, row signatures, the header line search and column names.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstring>

#include "model/DateHelper.h"
#include "platform/rtl/FormatSettings.h"
#include "readers/CSVParser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementTestSettings.h"

namespace {

QString Q(const char *utf8) { return QString::fromUtf8(utf8); }

// The list starts with a stale entry to show that splitting replaces the content: an empty line
// must give an empty list, not {"stale"}.
QStringList Split(const QString &line, QChar separator) {
  QStringList fields{QStringLiteral("stale")};
  SplitCSVLine(line, fields, separator);
  return fields;
}

// Tests here change state that outlives them, such as the decimal separator, the dot rule and the
// as-is flag, and don't put it back. Each one therefore starts with the settings fixed again in
// SetUp.
class CSVLinesTest : public ::testing::Test {
protected:
  void SetUp() override { FixStatementReadingSettings(); }
};

TEST_F(CSVLinesTest, SplitsLinesIntoTrimmedUnquotedFields) {
  // In the second row the quote after the comma opens a field, each doubled quote inside stands
  // for one, and the last quote closes it, giving say "hi". A line quoted as a whole is split
  // inside its quotes, so "a,b,c" gives three fields. An empty line has no fields, but a line of
  // blanks has one empty field.
  const struct {
    const char *line;
    char16_t separator;
    QStringList fields;
  } cases[] = {
      {"a,\"b,c\",d", u',', {"a", "b,c", "d"}},
      {"a,\"say \"\"hi\"\"\",d", u',', {"a", "say \"hi\"", "d"}},
      {"a,b,", u',', {"a", "b", ""}},
      {"a,,b", u',', {"a", "", "b"}},
      {"\"a,b,c\"", u',', {"a", "b", "c"}},
      {"\"a;b\"", u',', {"a;b"}},
      {" a , b ", u',', {"a", "b"}},
      {"", u',', {}},
      {"   ", u',', {""}},
      {"a,\"open to the end", u',', {"a", "open to the end"}},
      {"a,  \"b,c\"", u',', {"a", "b,c"}},                    // blanks between separator and quote
      {"x;\"\"\"quoted\"\"\";y", u';', {"x", "quoted", "y"}}, // enclosing quote pairs go too
      {"a|b|c", u'|', {"a", "b", "c"}},
      {"a,b,c", u';', {"a,b,c"}},
      // A quote that does not open a field is an ordinary character.
      {"5'11\", x", u',', {"5'11\"", "x"}},
      {"01/02/2020,12\" PIZZA,-3.50", u',', {"01/02/2020", "12\" PIZZA", "-3.50"}},
      // TAB: a quote right after the separator opens a field; empty first and last fields stay.
      {"a\t\"b c\"\td", u'\t', {"a", "b c", "d"}},
      {"a\t\"b\tc\"\td", u'\t', {"a", "b\tc", "d"}},
      {"\tb\t", u'\t', {"", "b", ""}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Split(Q(c.line), QChar(c.separator)), c.fields) << c.line;
}

// Only a field that is a date as a whole, at most with a clock time after it, turns the dot rule off.
TEST_F(CSVLinesTest, SlashDatesStopDotsFromSeparatingDates) {
  // The `was` text is only printed when a check fails; `dotsAfter` alone is compared.
  const struct {
    const char *line;
    bool dotsAfter;
    const char *was;
  } cases[] = {
      {"Coffee,12.50", true, "on"},
      {"01/02/2020,Coffee", false, "off"},
      {"2018-03-30T17:47;Coffee", false, "off"},
      {"2018-03-30 17:47:05;Coffee", false, "off"},
      {"x,01/02/2020 10:30 PM", false, "off"},
      {"04.04.2018;2018-03-30T17:47 card payment;-2,00", true, "off"},
      {"x,01/02/2020 10:30 Coffee", true, "off"},
      {"03.04.2018;Rent;-1,00", true, "on"},
  };
  for (const auto &c : cases) {
    // Splitting can switch this shared rule off, so it is switched on again for each row;
    // otherwise one row's result would carry over into the next.
    TDateHelper::ConsiderDotAsSeparator(true);
    // The separator is the first comma or semicolon of the line: in "01/02/2020,Coffee" strcspn
    // returns 10, the index of the comma. Every row needs one of the two, or the terminating zero
    // would be passed as the separator. The fields are ignored, as only the effect on the dot rule
    // matters here.
    Split(Q(c.line), c.line[strcspn(c.line, ",;")]);
    EXPECT_EQ(TDateHelper::IsDotConsideredAsSeparator(), c.dotsAfter) << c.line << " (was: " << c.was << ")";
  }
  // Counting fields leaves the rule alone.
  TDateHelper::ConsiderDotAsSeparator(true);
  // The line holds a slash date that would turn the rule off if it were split. The quoted "a,b"
  // counts as one field, hence 3.
  EXPECT_EQ(CSVFieldCount(QStringLiteral("01/02/2020,\"a,b\",c"), u','), 3);
  EXPECT_TRUE(TDateHelper::IsDotConsideredAsSeparator());
}

// A field is open when a quote starts it, blanks before the quote allowed, and the line ends
// before it is closed. A quote further inside an unquoted field opens nothing, so an inch mark as
// in 12" PIZZA does not make a line look unfinished.
TEST_F(CSVLinesTest, FindsOpenQuotedFields) {
  const struct {
    const char *line;
    char16_t separator;
    bool open;
  } cases[] = {
      {"a,\"b", u',', true},          {"a,\"b\"", u',', false},  {"a,b\"c", u',', false},
      {"a,\"b\"\"c", u',', false},    {"\"start", u',', true},   {"a, \"b", u',', true},
      {"no quote", u',', false},      {"a\t\"b c", u'\t', true}, {"a\t\"b c\"", u'\t', false},
      {"12\" PIZZA,-3", u',', false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(HasOpenQuote(Q(c.line), QChar(c.separator)), c.open) << c.line;
}

TEST_F(CSVLinesTest, UnquotesOnlyALineThatIsOneQuotedField) {
  // In the first row the outer quotes go and each doubled quote becomes one, which leaves an
  // ordinary line of three fields. Of the three quotes at its end, two are a doubled pair and the
  // last closes the line. "a,b" has no doubled quotes inside and stays as it is.
  const struct {
    const char *line;
    const char *result;
  } cases[] = {
      {"\"01/02/2020,\"\"-3.50\"\",\"\"Pizza\"\"\"", "01/02/2020,\"-3.50\",\"Pizza\""},
      // Its last field ends in a quote, but the line is three fields: unchanged.
      {"\"01/02/2020\",\"-3.50\",\"Pizza 12\"\"\"", "\"01/02/2020\",\"-3.50\",\"Pizza 12\"\"\""},
      {"\"a,b\"", "\"a,b\""},
      {"\"\"\"", "\"\"\""},
      {"plain", "plain"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(UnquoteLine(Q(c.line)), Q(c.result)) << c.line;
}

TEST_F(CSVLinesTest, JoinsQuotedFieldsBrokenOverLines) {
  QStringList lines{QStringLiteral("1,\"first"), QStringLiteral("second\",3"), QStringLiteral("4,\"a"),
                    QStringLiteral("b"),         QStringLiteral("c\",5"),      QStringLiteral("x\x01y")};
  // Each line break inside a quoted field becomes one blank, so three lines turn into 4,"a b c",5.
  // The control character in the last line is replaced by a blank as well.
  NormalizeCSVLines(lines, u',');
  EXPECT_EQ(lines, (QStringList{QStringLiteral("1,\"first second\",3"), QStringLiteral("4,\"a b c\",5"),
                                QStringLiteral("x y")}));
  EXPECT_EQ(Split(lines[0], u','), (QStringList{"1", "first second", "3"}));
}

TEST_F(CSVLinesTest, AnUnbalancedQuoteJoinsAtMostAHundredLinesAndEndsQuickly) {
  QStringList lines{QStringLiteral("Date,Description,Amount"), QStringLiteral("01/02/2020,\"Open,1.00")};
  for (int i = 0; i < 50000; ++i)
    lines << QStringLiteral("01/03/2020,Row %1,2.00").arg(i);
  QElapsedTimer timer;
  timer.start();
  NormalizeCSVLines(lines, u',');
  EXPECT_LT(timer.elapsed(), 120000); // a walk quadratic in the line count or width takes hours
  // The list begins with 2 + 50000 lines. The open record takes in lines until it is made of
  // kMaxJoinedLines, its own included, so one fewer than that disappear. With 100 these are Row 0
  // to Row 98, and Row 99 is the next line. The check is fatal because the following ones index
  // into the list.
  ASSERT_EQ(lines.size(), 50002 - (kMaxJoinedLines - 1));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("01/02/2020,\"Open,1.00 01/03/2020,Row 0,2.00")));
  EXPECT_EQ(lines[2], QStringLiteral("01/03/2020,Row 99,2.00"));

  // Long lines stop joining once the record passes 64 KB.
  QStringList wide{QStringLiteral("\"") + QString(40000, u'x'), QString(40000, u'y'), QStringLiteral("z")};
  // The first line has 40,001 characters, still under the limit, so the second is joined. That
  // brings the record to about 80,000, so "z" stays on its own although the quote was never
  // closed.
  NormalizeCSVLines(wide, u',');
  ASSERT_EQ(wide.size(), 2);
  EXPECT_EQ(wide[1], QStringLiteral("z"));
}

// Lines of blanks or tabs count as empty. Only those before the first line with content go; an
// empty line after it stays, and a list with nothing but empty lines ends up empty.
TEST_F(CSVLinesTest, DropsLeadingEmptyLines) {
  QStringList lines{QString(), QStringLiteral("  \t"), QStringLiteral("a,b"), QString()};
  DeleteLeadingEmptyLines(lines);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("a,b"), QString()}));
  QStringList blank{QStringLiteral(" "), QString()};
  DeleteLeadingEmptyLines(blank);
  EXPECT_TRUE(blank.isEmpty());
}

TEST_F(CSVLinesTest, DetectsTheSeparatorThatSplitsMostFields) {
  // The candidate giving the most fields wins. In "a,b;c" comma and semicolon both give two, so
  // the default decides. Separators inside quotes don't count: "1,5";"2,5";x has three fields by
  // semicolon. Without lines the default comes back, even one like '#' that is not a usual
  // separator.
  const struct {
    QStringList lines;
    char16_t def;
    char16_t separator;
  } cases[] = {
      {{"a;b;c", "d;e;f"}, u',', u';'},    {{"a\tb\tc", "d\te\tf"}, u',', u'\t'}, {{"a|b|c"}, u',', u'|'},
      {{"a,b;c", "d,e;f"}, u';', u';'}, // a tie goes to the default, which comes first
      {{"no separator here"}, u',', u','}, {{"\"1,5\";\"2,5\";x"}, u',', u';'},   {{}, u'#', u'#'},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DetectFieldSeparator(c.lines, c.def), QChar(c.separator)) << c.lines.join(u'/').toStdString();
}

// The candidates are a list kept between calls, and each call moves its default to the front.
// After ',' the order is comma, tab, semicolon, bar; ';' then moves ahead of the comma, and '#' is
// added before both. Asking for '#' again adds no second one. The four checks depend on each other
// and must stay in this order.
TEST_F(CSVLinesTest, SeparatorCandidatesPutTheDefaultFirstAndRememberIt) {
  EXPECT_EQ(SeparatorCandidates(u','), (QStringList{",", "\t", ";", "|"}));
  EXPECT_EQ(SeparatorCandidates(u';'), (QStringList{";", ",", "\t", "|"}));
  EXPECT_EQ(SeparatorCandidates(u'#'), (QStringList{"#", ";", ",", "\t", "|"}));
  EXPECT_EQ(SeparatorCandidates(u'#'), (QStringList{"#", ";", ",", "\t", "|"}));
}

TEST_F(CSVLinesTest, DescribesRowsByOneLetterPerField) {
  // D is a date, F a number with decimals, N a whole number and S other text; the letter passed in
  // marks an empty or blank field.
  EXPECT_EQ(RowTypeSignature({"01/31/2020", "12.50", "7", "abc", ""}, QStringLiteral("E")),
            QStringLiteral("DFNSE"));
  EXPECT_EQ(RowTypeSignature({"-3", "3.00", "  "}, QStringLiteral("x")), QStringLiteral("NFx"));
  // The separators are read at the time of the call, so "12,00" counts as a number with decimals
  // once the comma is the decimal separator.
  rtl::FormatSettings().DecimalSeparator = u',';
  rtl::FormatSettings().ThousandSeparator = u'.';
  EXPECT_EQ(RowTypeSignature({"12,00"}, QStringLiteral("E")), QStringLiteral("F"));
}

TEST_F(CSVLinesTest, FindsTheHeaderLine) {
  // The result is a zero-based index, unlike StartLine and the line number given to IsHeaderLine,
  // which count from one. 0 means either that the first line is the header or that no line
  // qualified, as in the row with only two captions.
  const struct {
    QStringList lines;
    int header;
  } cases[] = {
      {{"Statement for account 1234", "Date,Description,Amount,Balance", "01/02/2020,Coffee,-3.50,10.00"}, 1},
      {{"Date,Description,Amount", "01/02/2020,Coffee,-3.50"}, 0},
      // A value among the captions disqualifies the line.
      {{"x", "Date,Description,Total: 500.00", "Date,Memo,Amount"}, 2},
      // Fewer than three caption words.
      {{"x", "Date,Amount", "01/02/2020,1.00"}, 0},
      // A title and a date, then the first dated row.
      {{"My Bank,01/31/2020", "01/02/2020,Coffee,-3.50"}, 1},
      {{"OPENING BALANCE,Date,Description,Amount", "Date,Description,Amount"}, 1},
      {{"Total Date,Description,Amount", "x", "Date,Payee,Amount"}, 2},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FindHeaderLine(c.lines, u','), c.header) << c.lines.join(u'/').toStdString();
  // With the flag on there is no search, and 0 comes back although the second line has three
  // captions. It is set after the loop because it would change the results of the table.
  SetProcessAsIs(true);
  EXPECT_EQ(FindHeaderLine({"x", "Date,Description,Amount"}, u','), 0);
}

TEST_F(CSVLinesTest, TellsHeaderLinesFromDataLines) {
  const QStringList lines{"Date,Description,Amount", "01/02/2020,Coffee,-3.50", ",,,", "#,Amount (USD),(3)",
                          "Date,Description,Amount (USD)"};
  EXPECT_TRUE(IsHeaderLine(lines, u',', 1));
  EXPECT_FALSE(IsHeaderLine(lines, u',', 2));
  EXPECT_FALSE(IsHeaderLine(lines, u',', 3));
  EXPECT_FALSE(IsHeaderLine(lines, u',', 4));
  EXPECT_TRUE(IsHeaderLine(lines, u',', 5));
  EXPECT_FALSE(IsHeaderLine(lines, u',', 6));
  EXPECT_FALSE(IsHeaderLine(lines, u',', 0));
}

TEST_F(CSVLinesTest, NamesEveryColumn) {
  TCSVConfig c = InitCSVConfig();
  // A repeated name gets its zero-based column index appended, ignoring case, while an unnamed
  // column becomes Field plus its one-based number. So the third column's second "Amount" becomes
  // Amount2 and the empty fourth one Field4. In "A,A,A1,a" the second A becomes A1, which makes
  // the real A1 a repeat and turns it into A12. A start line past the end gives no names;
  // 2147483647 is the largest int, where adding one before the range check would overflow.
  const struct {
    QStringList lines;
    bool hasHeader;
    int startLine;
    QStringList header;
  } cases[] = {
      {{"Date,Amount,Amount,,Memo", "1,2,3,4,5"}, true, 1, {"Date", "Amount", "Amount2", "Field4", "Memo"}},
      {{"a,b,c", "d,e,f"}, false, 1, {"Field1", "Field2", "Field3"}},
      {{"Date,Amount", "1,2,3,4", "5"}, true, 1, {"Date", "Amount", "Field3", "Field4"}},
      {{"Date,Amount", "1,2,3,4"}, true, 1, {"Date", "Amount"}}, // the next line counts from three lines on
      {{"a,b,c", "d,e,f"}, false, 0, {"Field1", "Field2", "Field3"}},
      {{"a,b,c"}, false, 0, {}},
      {{"a,b,c"}, true, 5, {}},
      {{"a,b,c"}, true, 2147483647, {}},
      // Renamed names take part in the later comparisons.
      {{"A,A,A1,a"}, true, 1, {"A", "A1", "A12", "a3"}},
  };
  for (const auto &k : cases) {
    c.CHasHeader = k.hasHeader;
    c.StartLine = k.startLine;
    QStringList header{QStringLiteral("stale")};
    BuildCSVHeader(k.lines, header, c);
    EXPECT_EQ(header, k.header) << k.lines.join(u'/').toStdString() << " start " << k.startLine;
  }
}

TEST_F(CSVLinesTest, AVeryWideLineIsNamedQuickly) {
  // 100,000 commas make 100,001 empty fields, and each name must be unique. Comparing every name
  // with all earlier ones would take about five billion comparisons.
  const QStringList lines{QString(100000, u','), QStringLiteral("a,b")};
  TCSVConfig c = InitCSVConfig();
  QElapsedTimer timer;
  timer.start();
  QStringList header;
  BuildCSVHeader(lines, header, c);
  EXPECT_LT(timer.elapsed(), 120000); // a walk quadratic in the line count or width takes hours
  ASSERT_EQ(header.size(), 100001);
  EXPECT_EQ(header.back(), QStringLiteral("Field100001"));
}

} // namespace

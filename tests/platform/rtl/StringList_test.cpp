/*
 * Checks TStringList: splitting and joining text, delimited text, name=value lines, and loading
 * and saving files in several code pages. Each test has its own temporary folder; write() puts
 * exact bytes there for a load, and readAll() fetches what a save produced. After a load the tests
 * look at the items, and where it matters at the last error and the code page used, which the list
 * keeps until it is asked.
 */
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <sys/stat.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"

using namespace rtl;

namespace {
class StringListTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The ANSI code page is set for the process. Fixing it at 1252 lets a test expect byte E9 to
    // read as é on any machine.
    SetAnsiCodePage(1252);
    // A fatal failure in SetUp keeps the test body from running, so no test works with a folder
    // that isn't there.
    ASSERT_TRUE(dir_.isValid());
  }

  // The counter gives each file of a test its own name, beginning with file1.txt, which one test
  // below opens by that name. The file is closed, and so fully written, when the function returns.
  QString write(const QByteArray &bytes) {
    const QString path = dir_.filePath(QStringLiteral("file%1.txt").arg(++files_));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // The marker text keeps a file that can't be opened from passing as an empty one.
  static QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  }

  QTemporaryDir dir_;
  int files_ = 0;
};

QStringList items(std::initializer_list<const char *> list) {
  QStringList out;
  for (const char *s : list)
    out << QString::fromUtf8(s);
  return out;
}
} // namespace

// A \r\n pair is one line end, and a lone \r or \n is one too. An end after the last line adds no
// item, but empty lines between others stay: in "a\n\r\nb" the \n ends a and the \r\n ends an
// empty line.
TEST_F(StringListTest, TextSplitsAtEveryLineEnd) {
  struct Case {
    QString text;
    QStringList expected;
  } cases[] = {
      {"a\nb", items({"a", "b"})},
      {"a\r\nb\r\n", items({"a", "b"})},
      {"a\rb\r", items({"a", "b"})},
      {"a\n\nb\n", items({"a", "", "b"})},
      {"\n", items({""})},
      {"", items({})},
      {"a\n\r\nb", items({"a", "", "b"})},
  };
  for (const Case &c : cases) {
    TStringList list;
    // The earlier item must be gone afterwards, which shows that SetText replaces the contents.
    list.Add("old");
    list.SetText(c.text);
    EXPECT_EQ(list.Items(), c.expected) << c.text.toStdString();
  }
  TStringList list;
  list.SetText("a\r\nb");
  // Whatever ends were read, Text() writes \n, and writes it after the last item too.
  EXPECT_EQ(list.Text(), "a\nb\n");
}

// An empty item is normally written as nothing, but a list holding just one empty item needs "",
// since an empty text reads back as a list without items.
TEST_F(StringListTest, CommaTextQuotesWhatNeedsIt) {
  struct Case {
    QStringList list;
    QString text;
  } cases[] = {
      {items({"a", "b c", "d,e", "f\"g", ""}), R"(a,"b c","d,e","f""g",)"},
      {items({""}), R"("")"},
      {items({}), ""},
      {items({"x\ty"}), "\"x\ty\""},
  };
  for (const Case &c : cases) {
    TStringList list;
    list.Items() = c.list;
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(back.Items(), c.list) << c.text.toStdString();
  }
}

// Without StrictDelimiter, blanks separate items as well and those around a delimiter are dropped;
// with it, only the delimiter separates and blanks are kept. A trailing delimiter adds an empty
// item either way, and an unclosed quote runs to the end of the text.
TEST_F(StringListTest, CommaTextSplitsAtBlanksUnlessStrict) {
  struct Case {
    const char *text;
    bool strict;
    QStringList expected;
  } cases[] = {
      {"a b,c", false, items({"a", "b", "c"})},
      {"  a , b  ", false, items({"a", "b"})},
      {"a,", false, items({"a", ""})},
      {"a,,b", false, items({"a", "", "b"})},
      {R"("a b" c)", false, items({"a b", "c"})},
      {R"("a""b",c)", false, items({"a\"b", "c"})},
      {R"("unclosed, x)", false, items({"unclosed, x"})},
      {"a b;c", true, items({"a b", "c"})},
      {" a ; b", true, items({" a ", " b"})},
      {"a;", true, items({"a", ""})},
  };
  for (const Case &c : cases) {
    TStringList list;
    list.StrictDelimiter = c.strict;
    if (c.strict)
      list.Delimiter = ';';
    list.SetDelimitedText(c.text);
    EXPECT_EQ(list.Items(), c.expected) << c.text;
  }
  TStringList list;
  list.Delimiter = ';';
  list.QuoteChar = '\'';
  list.Items() = items({"a;b", "c"});
  EXPECT_EQ(list.DelimitedText(), "'a;b';c");
  // CommaText ignores the list's own delimiter and quote character, so a;b needs no quotes here.
  // The check after it makes sure that the call leaves Delimiter as it was.
  EXPECT_EQ(list.CommaText(), "a;b,c");
  EXPECT_EQ(list.Delimiter, ';');
}

TEST_F(StringListTest, CommaTextEndsAnItemAtANulOutsideQuotes) {
  // Joined in as a QChar because items() takes C strings, which would end at the NUL.
  const QChar nul(0);
  struct Case {
    QString text;
    bool strict;
    QStringList expected;
  } cases[] = {
      {QStringLiteral("a") + nul + QStringLiteral("b,c"), false, items({"a", "b", "c"})},
      {QString(nul), false, items({})},
      {QString(3, nul) + QStringLiteral(",x"), false, items({"", "x"})},
      {QStringLiteral("a,") + nul, false, items({"a"})},
      {QStringLiteral("\"a") + nul + QStringLiteral("b\",c"), false,
       QStringList{QStringLiteral("a") + nul + "b", "c"}},
      {QStringLiteral("a") + nul + QStringLiteral("b,c"), true,
       QStringList{QStringLiteral("a") + nul + "b", "c"}},
      {QString(100000, nul), false, items({})},
  };
  // Outside quotes a NUL separates like a blank when not strict, while within quotes or in strict
  // mode it is an ordinary character. "a," followed by a NUL gives just one item, though "a,"
  // alone gives two.
  for (const Case &c : cases) {
    TStringList list;
    list.StrictDelimiter = c.strict;
    list.SetDelimitedText(c.text);
    EXPECT_EQ(list.Items(), c.expected) << "strict " << c.strict << " length " << c.text.size();
    // The comma reader splits at blanks and NULs as well, so the strict rows don't apply to it.
    if (!c.strict) {
      TStringList comma;
      comma.SetCommaText(c.text);
      EXPECT_EQ(comma.Items(), c.expected) << "length " << c.text.size();
    }
  }
}

TEST_F(StringListTest, NamesAndValuesIgnoreCase) {
  TStringList list;
  list.Items() = items({"Key=v1", "plain", "other=a=b", "empty="});
  // A line is split at its first =, so other=a=b has the value a=b. A line without = has neither
  // name nor value, and both come back empty.
  EXPECT_EQ(list.Values("KEY"), "v1");
  EXPECT_EQ(list.Values("other"), "a=b");
  EXPECT_EQ(list.Values("plain"), "");
  EXPECT_EQ(list.Names(1), "");
  EXPECT_EQ(list.Names(2), "other");
  EXPECT_EQ(list.ValueFromIndex(3), "");
  EXPECT_EQ(list.IndexOfName("EMPTY"), 3);
  // SetValue finds the name in any case but rewrites the whole line, so Key=v1 becomes key=v2. An
  // unknown name is appended, and an empty value removes the line; "empty=" stays because it was
  // not set here.
  list.SetValue("key", "v2");
  list.SetValue("new", "n");
  list.SetValue("other", "");
  EXPECT_EQ(list.Items(), items({"key=v2", "plain", "empty=", "new=n"}));
  EXPECT_EQ(list.IndexOf("PLAIN"), 1);
  EXPECT_EQ(list.IndexOf("missing"), -1);
  EXPECT_THROW(list.Names(9), std::out_of_range);
  EXPECT_THROW(list.Delete(-1), std::out_of_range);
  // Four items are left, so 4 is still a valid place to insert and appends, while 6 is refused.
  EXPECT_THROW(list.Insert(6, "x"), std::out_of_range);
  list.Insert(4, "end");
  EXPECT_EQ(list[4], "end");
}

// A byte order mark wins over the requested code page and is not part of the first item. With
// neither a mark nor a request the bytes are read as UTF-8.
TEST_F(StringListTest, LoadFindsTheByteOrderMark) {
  struct Case {
    // Literals are split after an escape because a hex escape takes in all hex digits that follow,
    // so \xbfcaf would be one number. The UTF-16 rows state their length of 8 since they contain
    // zero bytes.
    QByteArray bytes;
    std::optional<int> requested;
    int used;
    QStringList expected;
  } cases[] = {
      {"\xef\xbb\xbf"
       "caf\xc3\xa9\r\nx",
       std::nullopt, CP_UTF8, items({"caf\xc3\xa9", "x"})},
      {QByteArray("\xff\xfe"
                  "a\0\n\0\xe9\0",
                  8),
       std::nullopt, CP_UTF16LE, items({"a", "\xc3\xa9"})},
      {QByteArray("\xfe\xff\0a\0\n\0\xe9", 8), std::nullopt, CP_UTF16BE, items({"a", "\xc3\xa9"})},
      {"caf\xc3\xa9", std::nullopt, CP_UTF8, items({"caf\xc3\xa9"})},
      {"caf\xe9", 1252, 1252, items({"caf\xc3\xa9"})},
      {"\xef\xbb\xbf"
       "caf\xc3\xa9",
       1252, CP_UTF8, items({"caf\xc3\xa9"})},
      {"", std::nullopt, CP_UTF8, items({})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    TStringList list;
    EXPECT_TRUE(list.LoadFromFile(write(c.bytes), c.requested));
    EXPECT_EQ(list.Items(), c.expected);
    EXPECT_EQ(list.LoadedCodePage(), c.used);
    EXPECT_EQ(list.LastLoadError(), TStringList::LoadError::None);
  }
}

TEST_F(StringListTest, LoadTellsAMissingFileFromTextThatIsNotUtf8) {
  TStringList list;
  list.Add("old");
  // E9 followed by a line end is not valid UTF-8. The load fails and also drops the old item.
  EXPECT_FALSE(list.LoadFromFile(write("caf\xe9\n")));
  EXPECT_EQ(list.LastLoadError(), TStringList::LoadError::Encoding);
  EXPECT_EQ(list.Count(), 0);
  // This is the file written above: the same bytes load once the ANSI code page is named.
  EXPECT_TRUE(list.LoadFromFile(dir_.filePath("file1.txt"), AnsiCodePage()));
  EXPECT_EQ(list.Items(), items({"caf\xc3\xa9"}));
  EXPECT_FALSE(list.LoadFromFile(dir_.filePath("missing.txt")));
  EXPECT_EQ(list.LastLoadError(), TStringList::LoadError::Read);
  EXPECT_FALSE(list.LoadFromFile(dir_.path()));
  EXPECT_EQ(list.LastLoadError(), TStringList::LoadError::Read);
  // Unlike the file load, this one goes on after a byte that is not UTF-8 and puts U+FFFD in its
  // place.
  list.LoadFromBytes("a\xff", CP_UTF8);
  EXPECT_EQ(list.Items(), QStringList{QString::fromUtf16(u"a\ufffd")});
}

// The program's own files are read only when they are regular and small: a FIFO would block the read, a
// device would never end it.
TEST_F(StringListTest, LoadFromSmallFileReadsOnlyRegularFilesUpToTheLimit) {
  const QString small = write("a\nb\n");
  const QString fifo = dir_.filePath(QStringLiteral("fifo"));
  // Nothing ever writes to this FIFO, so if the check of the file type were lost, the test would
  // hang instead of failing.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString toZero = dir_.filePath(QStringLiteral("zero"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), toZero));
  const QString toSmall = dir_.filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(small, toSmall));
  using E = TStringList::LoadError;
  const struct {
    QString path;
    // The small file has four bytes, so the limit is inclusive: 4 loads it and 3 is too large.
    qint64 limit;
    E error;
  } cases[] = {
      {small, 4, E::None},
      {small, 3, E::TooLarge},
      {toSmall, 4, E::None}, // a link is followed
      {fifo, 1 << 20, E::NotRegular},
      {toZero, 1 << 20, E::NotRegular},
      {QStringLiteral("/dev/zero"), 1 << 20, E::NotRegular},
      {dir_.path(), 1 << 20, E::NotRegular},
      {dir_.filePath(QStringLiteral("missing")), 1 << 20, E::Read},
      {write("caf\xe9"), 1 << 20, E::Encoding},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    TStringList list;
    list.Add(QStringLiteral("old"));
    EXPECT_EQ(list.LoadFromSmallFile(c.path, c.limit), c.error == E::None);
    EXPECT_EQ(list.LastLoadError(), c.error);
    EXPECT_EQ(list.Items(), c.error == E::None ? items({"a", "b"}) : QStringList());
  }
}

// Saving goes a block of lines at a time: lines on both sides of a block's end, a line longer than a block
// and an empty list all come out as the whole text would.
TEST_F(StringListTest, SaveWritesALargeListAsItsWholeText) {
  TStringList list;
  // U+6771 takes three bytes in UTF-8 and two in code page 932, so byte counts differ from
  // character counts. The changing letter and the number make a lost or swapped line visible.
  for (int i = 0; i < 4000; ++i)
    list.Add(QString(300, QChar(u'a' + i % 26)) + QString::fromUtf16(u"\u6771") + QString::number(i));
  list.Insert(2000, QString((1 << 20) + 7, u'x'));
  const QString path = dir_.filePath("large.txt");
  for (int codePage : {CP_UTF8, 932}) {
    ASSERT_TRUE(list.SaveToFile(path, codePage, codePage == CP_UTF8));
    // No mark is requested for 932, so the comparison holds only if Preamble(932) is empty.
    EXPECT_EQ(readAll(path), Preamble(codePage) + Encode(list.Text(), codePage)) << codePage;
  }
  ASSERT_TRUE(TStringList().SaveToFile(path, CP_UTF8, true));
  EXPECT_EQ(readAll(path), Preamble(CP_UTF8));
}

TEST_F(StringListTest, SaveWritesTheCodePageWithOrWithoutMark) {
  TStringList list;
  list.Items() = items({"caf\xc3\xa9", "\xd0\x96"});
  const QString path = dir_.filePath("out.txt");
  ASSERT_TRUE(list.SaveToFile(path, CP_UTF8, true));
  EXPECT_EQ(readAll(path), "\xef\xbb\xbf"
                           "caf\xc3\xa9\n\xd0\x96\n");
  ASSERT_TRUE(list.SaveToFile(path, 1252, false));
  // Ж has no byte in 1252 and becomes a question mark, yet the save still returns true.
  EXPECT_EQ(readAll(path), "caf\xe9\n?\n");
  ASSERT_TRUE(list.SaveToFile(path, CP_UTF16LE, true));
  EXPECT_EQ(readAll(path).left(4), QByteArray("\xff\xfe"
                                              "c\0",
                                              4));
  TStringList back;
  // No code page is named, so the mark alone has to lead the load to UTF-16.
  ASSERT_TRUE(back.LoadFromFile(path));
  EXPECT_EQ(back.Items(), list.Items());
  EXPECT_FALSE(list.SaveToFile(dir_.filePath("no/such/folder/out.txt"), CP_UTF8, false));
}

// Loading QIF/OFX-family files (encodings, fall-back to the ANSI code page) and the window's post-processing.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "readers/StatementLoader.h"
#include "tests/support/StatementTestSettings.h"
#include "tests/support/UnreadableFiles.h"

namespace {

// Checks how bytes on disk become lines, how lines become transactions, and what is done to the
// transactions afterwards. Most tests write a small file through the fixture, or take one from the
// fixtures folder, and hand its path to LoadLines for the text alone or to ReadStatementFile for
// the whole path; two call the post-processing steps directly on transactions built by hand. The
// ANSI code page and the date-order votes in TDateHelper are shared beyond a single call, so the
// settings are fixed before each test and the code page is reset after it.
std::string S(const QString &s) { return s.toStdString(); }

class StatementLoaderTest : public ::testing::Test {
protected:
  // A failed ASSERT here keeps the test body from running, so no test writes into a folder that
  // could not be made.
  void SetUp() override {
    FixStatementReadingSettings();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override { rtl::ResetAnsiCodePage(); }

  // Returns the full path, ready for the loader. The QFile closes when the function returns, so
  // the bytes are flushed before anyone reads them. The open is checked with EXPECT because ASSERT
  // works only in functions returning void.
  QString Write(const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // GoogleTest builds a new fixture object for every test, so each test has its own empty folder,
  // deleted with its files when the object goes.
  QTemporaryDir dir;
};

TEST_F(StatementLoaderTest, TakesTheEncodingFromTheByteOrderMarkElseUTF8ElseANSI) {
  // Mixes a CR LF, a lone LF and a last line without a break. The accented letter is U+00E9, which
  // Latin-1 can also hold, so one expected list serves every encoding.
  const QString text = QStringLiteral("Caf\u00e9\r\nM\u00e9tro\nend");
  QByteArray utf16le = QByteArray("\xFF\xFE");
  // Low byte first: U+00E9 becomes E9 00. The big-endian loop below gives 00 E9. One unit per
  // character is enough because the text has no surrogate pairs.
  for (QChar c : text)
    utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  QByteArray utf16be = QByteArray("\xFE\xFF");
  for (QChar c : text)
    utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  const struct {
    const char *name;
    QByteArray bytes;
  } cases[] = {
      {"utf8.ofx", text.toUtf8()},     {"utf8-bom.ofx", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
      {"utf16le.ofx", utf16le},        {"utf16be.ofx", utf16be},
      {"latin1.ofx", text.toLatin1()}, // not valid UTF-8: read again in the ANSI code page
  };
  // In the Latin-1 case the byte E9 would open a three-byte UTF-8 sequence, but a CR or a 't'
  // follows it, so the UTF-8 reading fails and the ANSI one is used.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QStringList lines;
    ASSERT_EQ(TStatementLoader::LoadLines(Write(QString::fromLatin1(c.name), c.bytes), lines),
              TStatementLoad::Loaded);
    // The first line must equal the bare word, so a byte order mark left in the text would fail
    // here.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Caf\u00e9"), QStringLiteral("M\u00e9tro"),
                                  QStringLiteral("end")}));
  }
}

// The file is read a block of 256 KiB at a time: a line, a CR LF pair or a UTF-8 sequence cut by a block's
// end reads as in one piece, and the lines are those rtl::TStringList::SetText gives on the whole text.
TEST_F(StatementLoaderTest, ReadsLinesAcrossBlocksAsTheWholeTextSplits) {
  // 262,144 bytes. The fillers of kBlock - 1 bytes below leave just one byte free in the first
  // block, so whatever follows them straddles the boundary.
  constexpr qsizetype kBlock = 1 << 18;
  // The CR is the last byte of the first block and the LF the first of the second; taking them as
  // two breaks would add an empty line.
  const QByteArray crlfAtEnd = QByteArray(kBlock - 1, 'a') + "\r\nnext";
  // Here the CR at the block's end has no LF after it and must still break the line once the next
  // block shows that.
  const QByteArray crAlone = QByteArray(kBlock - 1, 'b') + "\rnext\r";
  // The euro sign is E2 82 AC: E2 ends the first block, 82 AC open the second. The breaks after it
  // also check that empty lines are kept.
  const QByteArray euroCut = QByteArray(kBlock - 1, 'c') + "\xE2\x82\xAC\n\n\r\n";
  // One line runs through three whole blocks and five bytes of a fourth, so its pieces have to be
  // joined more than once.
  const QByteArray longLine = QByteArray(3 * kBlock + 5, 'd') + "\n" + QByteArray(kBlock, 'e');
  // The first two blocks are valid UTF-8 and the bad byte comes only in the third, yet the result
  // must equal the whole file decoded as ANSI.
  const QByteArray latin1Late = QByteArray(2 * kBlock, 'f') + "\nCaf\xE9\r\n"; // not UTF-8: ANSI
  // E2 82 begins a three-byte sequence that the file never finishes, so the error shows only at
  // the end of the input.
  const QByteArray cutAtEnd = QByteArray("end\n\xE2\x82");                     // not UTF-8: ANSI
  const struct {
    const char *name;
    QByteArray bytes;
    // The code page the whole file is expected to be decoded in, used to build the reference
    // lines.
    int codePage;
  } cases[] = {
      {"crlf-at-block-end", crlfAtEnd, rtl::CP_UTF8},
      {"cr-alone", crAlone, rtl::CP_UTF8},
      {"euro-cut", euroCut, rtl::CP_UTF8},
      {"long-line", longLine, rtl::CP_UTF8},
      {"latin1-late", latin1Late, 1252},
      {"cut-at-end", cutAtEnd, 1252},
      {"empty", QByteArray(), rtl::CP_UTF8},
      {"only-breaks", "\r\n\n\r\r", rtl::CP_UTF8},
  };
  // The two cases that fall back are compared with a 1252 decoding, so the ANSI code page must be
  // the same; TearDown undoes this.
  rtl::SetAnsiCodePage(1252);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QStringList lines;
    ASSERT_EQ(TStatementLoader::LoadLines(
                  Write(QString::fromLatin1(c.name) + QStringLiteral(".ofx"), c.bytes), lines),
              TStatementLoad::Loaded);
    // The reference result: all bytes decoded in one go and split by the string list, with no
    // blocks involved.
    rtl::TStringList whole;
    whole.SetText(rtl::Decode(c.bytes, c.codePage));
    EXPECT_EQ(lines, whole.Items());
  }
}

TEST_F(StatementLoaderTest, HandsBackTheSourceTextUpToTheLimit) {
  const QString path = QStringLiteral(FERNWISE_FIXTURES "/readers/ofx/latin1.qfx");
  QStringList lines;
  ASSERT_EQ(TStatementLoader::LoadLines(path, lines), TStatementLoad::Loaded);
  const QString joined = lines.join(u'\n');
  // Covers no text, a cut within the text, exactly its length and nine characters beyond it, where
  // left() gives the whole text. Found stays 1 throughout, so the limit shortens only the text
  // handed back, not what is read.
  for (const qsizetype limit :
       {qsizetype(0), qsizetype(1), qsizetype(40), joined.size(), joined.size() + 9}) {
    SCOPED_TRACE(limit);
    TParsedTransactionList list;
    TStatementReadOptions options;
    options.SourceLimit = limit;
    const TStatementReadResult result = TStatementLoader::ReadStatementFile(path, list, options);
    EXPECT_EQ(result.Source, joined.left(limit));
    EXPECT_EQ(result.Found, 1);
  }
  // Lines a reader stops before still show.
  TParsedTransactionList list;
  TStatementReadOptions options;
  options.SourceLimit = joined.size();
  // Refuses to go on at the first progress call and agrees to every other mode, so the reader
  // stops before it has added a transaction.
  options.LoadCallback = [](int mode, int) { return mode != kLoadProgress; };
  const TStatementReadResult stopped = TStatementLoader::ReadStatementFile(path, list, options);
  EXPECT_EQ(stopped.Found, 0);
  EXPECT_EQ(stopped.Source, joined);
}

TEST_F(StatementLoaderTest, ReportsFilesThatCannotBeReadOrDecoded) {
  // Starts with a leftover line to prove that a failed load empties the list instead of leaving
  // old text in it.
  QStringList lines{QStringLiteral("stale")};
  EXPECT_EQ(TStatementLoader::LoadLines(dir.filePath(QStringLiteral("missing.ofx")), lines),
            TStatementLoad::Unreadable);
  EXPECT_TRUE(lines.isEmpty());
  // A file that cannot be read still goes through the readers, with no lines: nothing is read.
  TParsedTransactionList none;
  const TStatementReadResult missing =
      TStatementLoader::ReadStatementFile(dir.filePath(QStringLiteral("missing.ofx")), none, {});
  EXPECT_EQ(missing.Load, TStatementLoad::Unreadable);
  EXPECT_EQ(missing.Found, 0);
  EXPECT_EQ(none.Count(), 0);

  // With UTF-8 as the ANSI code page too, invalid UTF-8 has no reading left.
  rtl::SetAnsiCodePage(rtl::CP_UTF8);
  // C3 needs a continuation byte from 80 to BF but gets 28, and FF never occurs in UTF-8, so both
  // attempts to decode fail.
  const QString bad = Write(QStringLiteral("bad.ofx"), QByteArray("<OFX>\xC3\x28\xFF"));
  EXPECT_EQ(TStatementLoader::LoadLines(bad, lines), TStatementLoad::Undecodable);
  TParsedTransactionList list;
  const TStatementReadResult result = TStatementLoader::ReadStatementFile(bad, list, {});
  EXPECT_EQ(result.Load, TStatementLoad::Undecodable);
  EXPECT_EQ(result.Found, 0);
  // The text is a prefix that ends in a blank; the path is put straight after it.
  EXPECT_EQ(S(TStatementLoader::CouldNotLoadText + bad), "Could not load file " + S(bad));
}

// Each kind of file, a copy the user may not read: NoPermission, nothing read, the list as it was; the same
// name gone: Unreadable, as before.
TEST_F(StatementLoaderTest, AFileTheUserMayNotReadIsToldApartFromAMissingOne) {
  const QString app = QStringLiteral(FERNWISE_FIXTURES "/app/");
  const UnreadableFolder folder;
  // Picks the reader from the path, delimited files first, then workbooks, and anything else as a
  // statement. It keeps only Load, which lets three different result types be compared alike.
  const auto read = [](const QString &path, TParsedTransactionList &list) {
    if (TStatementLoader::IsDelimitedFile(path))
      return TStatementLoader::ReadCSVFile(path, list, {}).Load;
    if (TStatementLoader::IsExcelFile(path))
      return TStatementLoader::ReadExcelFile(path, list, {}).Load;
    return TStatementLoader::ReadStatementFile(path, list, {}).Load;
  };
  for (const char *name : {"comma.csv", "aligned.txt", "statement.xls", "second-sheet.xlsx", "checking.ofx",
                           "splits.qif"}) {
    SCOPED_TRACE(name);
    const QString path = folder.Unreadable(app + QLatin1String(name), QLatin1String(name));
    TParsedTransactionList list;
    // A transaction already in the list makes a failed read that cleared the list show up as a
    // count of 0.
    list.Add(std::make_unique<TParsedTransaction>());
    {
      // Root can open a file whatever its permission bits say. The inner block ends this object's
      // life right after the read, before the file is removed.
      const NotRoot user;
      EXPECT_EQ(read(path, list), TStatementLoad::NoPermission);
    }
    EXPECT_EQ(list.Count(), 1);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(read(path, list), TStatementLoad::Unreadable);
    EXPECT_EQ(list.Count(), 1);
  }
}

TEST_F(StatementLoaderTest, ReadsALatin1StatementThroughTheWholePath) {
  TParsedTransactionList list;
  const TStatementReadResult result = TStatementLoader::ReadStatementFile(
      QStringLiteral(FERNWISE_FIXTURES "/readers/ofx/latin1.qfx"), list, {});
  EXPECT_EQ(result.Load, TStatementLoad::Loaded);
  ASSERT_EQ(result.Found, 1);
  ASSERT_EQ(list.Count(), 1);
  // S gives UTF-8 bytes, so the comparison relies on narrow literals being compiled as UTF-8.
  EXPECT_EQ(S(list[0]->Payee()), "Caf\u00e9 M\u00e9tro");
  EXPECT_EQ(S(list[0]->Memo()), "Cr\u00e8me br\u00fbl\u00e9e");
}

// Why a QIF or OFX-family file gave nothing: no text, no mark of its kind, or a statement without
// transactions. A file that gave some has no such reason.
TEST_F(StatementLoaderTest, TellsWhyAStatementFileGaveNothing) {
  // Blanks and line breaks alone count as Empty. An OFX header with a stray tag is enough to be a
  // statement, and a memorized QIF entry, though it has a payee and an amount, is no transaction.
  const struct {
    const char *name;
    QByteArray bytes;
    TNothingFound why;
  } cases[] = {
      {"empty.ofx", "", TNothingFound::Empty},
      {"blank.qif", " \r\n\t\n\n", TNothingFound::Empty},
      {"random.ofx", "hello world\nthis is no statement\n", TNothingFound::NotAStatement},
      {"random.qfx", "\x01\x02 binary-ish text", TNothingFound::NotAStatement},
      {"random.qif", "hello world\n", TNothingFound::NotAStatement},
      {"header.ofx", "OFXHEADER:100\nDATA:OFXSGML\n\nDownload <OFX> failed\n", TNothingFound::NoTransactions},
      {"empty-list.ofx",
       "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST></BANKTRANLIST></STMTRS></STMTTRNRS>"
       "</BANKMSGSRSV1></OFX>\n",
       TNothingFound::NoTransactions},
      {"header.qif", "!Type:Bank\n", TNothingFound::NoTransactions},
      {"memorized.qif", "!Type:Memorized\nKC\nPShop\nT-1.00\n^\n", TNothingFound::NoTransactions},
      {"one.qif", "!Type:Bank\nD01/02/2020\nT-3.50\nPShop\n^\n", TNothingFound::None},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TParsedTransactionList list;
    const TStatementReadResult result =
        TStatementLoader::ReadStatementFile(Write(QLatin1String(c.name), c.bytes), list, {});
    // Even an empty or foreign file counts as Loaded, since its text could be read; the reason it
    // gave nothing is told only by Nothing.
    EXPECT_EQ(result.Load, TStatementLoad::Loaded);
    EXPECT_EQ(result.Nothing, c.why);
    EXPECT_EQ(list.IsEmpty(), c.why != TNothingFound::None);
  }
}

TEST_F(StatementLoaderTest, RecognisesStatementFilesAndInputEncodings) {
  // Case does not matter in the extension.
  for (const char *name : {"a.qbo", "A.QIF", "b.Ofx", "c.qfx", "d.QMTF", "e.ofc", "f.aso"})
    EXPECT_TRUE(TStatementLoader::IsStatementFile(QString::fromLatin1(name))) << name;
  // Only the last extension of the file's own name counts: neither an inner one, as in
  // "a.ofx.bak", nor one on a folder makes a statement file.
  for (const char *name : {"a.csv", "a.pdf", "a", "a.ofx.bak", "dir.ofx/file"})
    EXPECT_FALSE(TStatementLoader::IsStatementFile(QString::fromLatin1(name))) << name;

  // An empty choice means UTF-8, while an unknown name gives no code page at all, so a caller can
  // tell the two apart.
  const struct {
    const char *choice;
    std::optional<int> codePage;
  } cases[] = {
      {"Western (ANSI)", 1252}, {"UTF8", rtl::CP_UTF8}, {"", rtl::CP_UTF8}, {"Unicode", rtl::CP_UTF16LE},
      {"Polish", 1250},         {"Hebrew", 1255},       {"Japanese", 932},  {"Klingon", std::nullopt}};
  for (const auto &c : cases)
    EXPECT_EQ(TStatementLoader::InputEncodingCodePage(QString::fromLatin1(c.choice)), c.codePage) << c.choice;
}

TEST_F(StatementLoaderTest, PostParseTakesMissingPayeesFromTheMemoWhenAsked) {
  TParsedTransactionList list;
  // Rows on both sides of 100, because the width callback is expected for 1 and 99 but not for
  // 100.
  for (int row : {1, 99, 100}) {
    auto t = std::make_unique<TParsedTransaction>();
    t->SetRow(row);
    t->SetRawMemo(QStringLiteral("POS PURCHASE COFFEE SHOP 1234"));
    list.Add(std::move(t));
  }
  // Given a name of its own, this transaction must keep it although its memo could supply a payee.
  list[2]->SetRawName(QStringLiteral("Named"));
  QList<int> adjusted;
  TStatementLoader::PostParse(list, true, [&adjusted](TParsedTransaction &t) { adjusted << t.Row(); });
  EXPECT_EQ(S(list[0]->Memo()), "POS PURCHASE COFFEE SHOP 1234");
  EXPECT_EQ(S(list[0]->Payee()), S(DescriptionToPayee(list[0]->Memo())));
  // The line above compares with the helper's own result and would also pass if both were empty;
  // this rules that out.
  EXPECT_NE(S(list[0]->Payee()), "");
  EXPECT_EQ(S(list[2]->Payee()), "Named");
  EXPECT_EQ(adjusted, (QList<int>{1, 99}));

  // A second run works the payees out anew: with the flag off, the one taken from the memo before
  // is gone.
  TStatementLoader::PostParse(list, false);
  EXPECT_EQ(S(list[0]->Payee()), "");
  EXPECT_EQ(S(list[0]->MappedPayee()), "");
}

TEST_F(StatementLoaderTest, PopulateMoreTransactionDetailsRereadsDatesAndLooksUpSecurities) {
  TParsedTransactionList list;
  auto t = std::make_unique<TParsedTransaction>();
  // Sets the text only; Date() stays 0 until something converts it, which makes a reread easy to
  // see.
  t->SetRawDate(QStringLiteral("03/04/2024"));
  t->SetSecurityName(QStringLiteral("Acme Corp"));
  list.Add(std::move(t));
  // Registered in capitals while the transaction says "Acme Corp", so the lookup has to ignore
  // case.
  RegisterSecurityName(QStringLiteral("ACME CORP"), QStringLiteral("ACME"), QString());

  // Without a contradicting vote the dates stay as they are.
  TStatementLoader::PopulateMoreTransactionDetails(list);
  EXPECT_EQ(list[0]->Date(), 0);
  EXPECT_EQ(S(list[0]->Ticker()), "ACME");

  // A day-first date proves the order: the raw dates are read again day first.
  rtl::TDateTime proof = 0;
  // 15 cannot be a month, so this conversion casts a vote for day first. After it, 03/04/2024
  // reads as 3 April.
  ASSERT_TRUE(TDateHelper::ConvertDate(QStringLiteral("15/01/2024"), proof, 0));
  ASSERT_TRUE(TDateHelper::RescanNeeded());
  TStatementLoader::PopulateMoreTransactionDetails(list);
  EXPECT_EQ(rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), list[0]->Date()), QStringLiteral("2024-04-03"));
}

TEST_F(StatementLoaderTest, EachFileTouchesOnlyTheTransactionsItAdded) {
  const QString first = Write(QStringLiteral("first.qif"), "!Type:Bank\nD03/04/2024\nPFirst\nT-1\n^\n");
  // A day-first date proves the order while the second file is read: its own dates are read again.
  const QString second =
      Write(QStringLiteral("second.qif"),
            "!Type:Bank\nD15/01/2024\nPSecond\nT-2\n^\nD02/01/2024\nMPOS PURCHASE CAFE\n^\n");
  TStatementReadOptions options;
  options.DateFormat = QStringLiteral("m/d/y");
  QList<int> adjusted;
  options.AdjustColumnWidths = [&adjusted](TParsedTransaction &t) { adjusted << t.Row(); };
  TParsedTransactionList list;
  ASSERT_EQ(TStatementLoader::ReadStatementFile(first, list, options).Found, 1);
  list[0]->SetPayee(QStringLiteral("Edited")); // what a later file's post-processing must leave alone
  // Found counts this file's two transactions, not the three now in the list.
  ASSERT_EQ(TStatementLoader::ReadStatementFile(second, list, options).Found, 2);
  ASSERT_EQ(list.Count(), 3);
  const auto day = [&list](int i) {
    return S(rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), list[i]->Date()));
  };
  // Still 4 March, as read month first; read again with the second file's order it would be 3
  // April.
  EXPECT_EQ(day(0), "2024-03-04");
  EXPECT_EQ(S(list[0]->Payee()), "Edited");
  EXPECT_EQ(day(1), "2024-01-15");
  EXPECT_EQ(day(2), "2024-01-02");
  EXPECT_EQ(S(list[2]->Payee()), S(DescriptionToPayee(QStringLiteral("POS PURCHASE CAFE"))));
  // Row numbers start again in each file: 1 from the first, then 1 and 2 from the second. Another
  // 1 would mean the first file's transaction was processed twice.
  EXPECT_EQ(adjusted, (QList<int>{1, 1, 2}));
}

// A QIF file read day first whose votes prove month first: its dates are read again, and with them the
// initiated dates the first reading filled and the split lines' dates.
TEST_F(StatementLoaderTest, DatesReadAgainTakeTheirInitiatedDatesAndSplitLinesAlong) {
  // Day first, 2/10 is 2 October. 1/25 then cannot be day first, as there is no month 25, so the
  // order turns and 2/10 becomes 10 February. The two split amounts, -4 and -6, add up to the -10
  // of their parent.
  const QString file = Write(QStringLiteral("votes.qif"), "!Type:Bank\nD2/10'2020\nPFirst\nT-10\nSFood\n$-4\n"
                                                          "SHome\n$-6\n^\nD1/25'2020\nPSecond\nT-2\n^\n");
  TStatementReadOptions options;
  options.DateFormat = QStringLiteral("d/m/y");
  TParsedTransactionList list;
  ASSERT_EQ(TStatementLoader::ReadStatementFile(file, list, options).Found, 2);
  const auto day = [](rtl::TDateTime d) { return S(rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), d)); };
  const TParsedTransaction &first = *list[0];
  EXPECT_EQ(day(first.Date()), "2020-02-10");
  EXPECT_EQ(day(first.InitiatedDate()), "2020-02-10"); // was: 2020-10-02
  ASSERT_EQ(first.Splits().Count(), 2);
  for (const auto &split : first.Splits()) {
    EXPECT_EQ(day(split->Date()), "2020-02-10"); // was: 2020-10-02
    EXPECT_EQ(day(split->InitiatedDate()), "2020-02-10");
  }
  EXPECT_EQ(day(list[1]->Date()), "2020-01-25");
}

// The corpus file whose day-first dates are read again: every split line is dated as its parent.
TEST_F(StatementLoaderTest, CorpusSplitLinesKeepTheirParentsDate) {
  const QString file = QStringLiteral(FERNWISE_CORPUS "/qif/qifparse-cash-invst-memorized.qif");
  // The corpus may not be present where the tests run; the test is then reported as skipped, not
  // failed.
  if (!QFile::exists(file))
    GTEST_SKIP() << "no corpus file " << S(file);
  TStatementReadOptions options;
  options.DateFormat = QStringLiteral("m/d/y");
  TParsedTransactionList list;
  ASSERT_GT(TStatementLoader::ReadStatementFile(file, list, options).Found, 0);
  int splits = 0;
  for (const auto &t : list)
    for (const auto &split : t->Splits()) {
      ++splits;
      EXPECT_EQ(split->Date(), t->Date()) << S(t->RawDate()); // was: day and month swapped
    }
  // Without a single split the loop above would check nothing and still pass.
  EXPECT_GT(splits, 0);
}

} // namespace

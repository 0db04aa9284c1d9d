// Reading XLS workbooks: files of LibreOffice, xlwt and our own writer read cell by cell as xlrd reads them,
// and compound files and BIFF streams broken in every place give a failure, never a crash or a huge allocation.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <functional>

#include "platform/rtl/Dates.h"
#include "platform/sheets/SheetReader.h"
#include "platform/sheets/SheetWriter.h"

using namespace sheets;

namespace {

const QString kXlrdCells = QStringLiteral(FERNWISE_FIXTURES "/sheets/xls/xlrd_cells.py");

QString Fixture(const char *name) {
  return QStringLiteral(FERNWISE_FIXTURES "/sheets/xls/") + QLatin1String(name);
}

QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool HasXlrd() {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import xlrd")});
  return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

// Our lines split back into cells (tab-separated, fields quoted as the reader quotes them).
std::vector<QStringList> SplitLines(const QStringList &lines) {
  std::vector<QStringList> rows;
  for (const QString &line : lines) {
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
      const QChar c = line[i];
      if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
        fields.last() += line[++i];
      else if (c == u'"')
        quoted = !quoted;
      else if (c == u'\t' && !quoted)
        fields.append(QString());
      else
        fields.last() += c;
    }
    rows.push_back(fields);
  }
  return rows;
}

// Whether our text shows xlrd's value: texts, booleans and errors alike; dates without a midnight time; numbers
// within the rounding of the decimals our text shows.
bool SameCell(const QString &kind, const QString &theirs, const QString &ours) {
  if (kind == u"date")
    return ours == (theirs.endsWith(u" 00:00:00") ? theirs.chopped(9) : theirs);
  if (kind != u"number")
    return ours == theirs;
  const bool percent = ours.endsWith(u'%');
  bool ok = false;
  const double shown = (percent ? ours.chopped(1) : ours).toDouble(&ok) / (percent ? 100 : 1);
  const qsizetype point = ours.indexOf(u'.');
  const int decimals =
      (point < 0 ? 0 : static_cast<int>(ours.size() - point - 1 - (percent ? 1 : 0))) + (percent ? 2 : 0);
  const double value = theirs.toDouble();
  return ok && std::fabs(shown - value) <= 0.5 * std::pow(10.0, -decimals) + 1e-12 * std::fabs(value);
}

// Every cell xlrd finds is ours, and we have no other; "" when they all agree, else the first difference.
std::string CompareWithXlrd(const QString &path) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {kXlrdCells, path});
  if (!python.waitForFinished(60000) || python.exitCode() != 0)
    return "xlrd failed: " + python.readAllStandardError().toStdString();
  TSheetReadOptions options;
  options.Separator = u'\t';
  const TSheetReadResult read = ReadSheetLines(path, options);
  if (read.Failure != TSheetReadFailure::None)
    return "ours failed: " + SheetReadFailureText(read.Failure).toStdString();
  std::vector<QStringList> ours = SplitLines(read.Lines);
  qsizetype cells = 0;
  for (const QString &line : QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList f = line.split(u'\t');
    const int r = f.value(0).toInt(), c = f.value(1).toInt();
    QString value = f.value(3);
    value.replace(QLatin1String("\\n"), QLatin1String("\n")).replace(QLatin1String("\\t"), QLatin1String("\t"));
    value.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    const QString mine = r >= 0 && size_t(r) < ours.size() ? ours[size_t(r)].value(c) : QString();
    if (!SameCell(f.value(2), value, mine))
      return QStringLiteral("row %1 column %2 (%3): xlrd [%4], ours [%5]")
          .arg(r)
          .arg(c)
          .arg(f.value(2), value.left(80), mine.left(80))
          .toStdString();
    ++cells;
  }
  qsizetype mineCells = 0;
  for (const QStringList &row : ours)
    mineCells += std::count_if(row.begin(), row.end(), [](const QString &f) { return !f.isEmpty(); });
  if (mineCells != cells)
    return "xlrd has " + std::to_string(cells) + " cells, ours " + std::to_string(mineCells);
  return cells > 0 ? "" : "no cells";
}

class SheetReaderXlsTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Write(const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // A sheet of our own writer: dates, formatted numbers, texts of one-byte characters past ASCII, a text of
  // two-byte characters over several records.
  QString OwnWorkbook() {
    TSheetWriter sheet;
    sheet.SetText(0, 0, QStringLiteral("Date"));
    sheet.SetText(0, 2, QStringLiteral("Amount"));
    for (int i = 1; i <= 300; ++i) {
      sheet.SetDate(i, 0, rtl::EncodeDate(2024, 1, 1) + i, QStringLiteral("dd/mm/yyyy"));
      sheet.SetText(i, 1, QStringLiteral("Payee %1 — Zürich").arg(i % 40));
      sheet.SetNumber(i, 2, (i % 13 - 6) * 10.125, QStringLiteral("#,##0.00"));
      sheet.SetNumber(i, 3, i / 7.0);
      sheet.SetText(i, 4, QStringLiteral("Café %1, crème à Zürich").arg(i % 60));
    }
    sheet.SetText(301, 1, QString(5000, u'€') + QStringLiteral("東京"));
    const QString path = dir.filePath(QStringLiteral("own.xls"));
    EXPECT_EQ(sheet.Save(path), TSheetSaveFailure::None);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(SheetReaderXlsTest, ReadsEveryCellAsXlrdDoes) {
  if (!HasXlrd())
    GTEST_SKIP() << "python3-xlrd is not installed";
  for (const QString &path :
       {Fixture("libreoffice.xls"), Fixture("libreoffice-1904.xls"), Fixture("libreoffice-csv.xls"),
        Fixture("xlwt.xls"), Fixture("xlwt-1904.xls"), Fixture("biff5.xls"), Fixture("biff8.xls"),
        Fixture("biff8-1904.xls"), OwnWorkbook()})
    EXPECT_EQ(CompareWithXlrd(path), "") << path.toStdString();
}

// The same lines without xlrd: the active (second) sheet, both date systems, formulas' cached results
// (number, text, boolean, error), texts run on over CONTINUE records.
TEST_F(SheetReaderXlsTest, ReadsTheActiveSheetWithFormulaResultsInBothDateSystems) {
  const std::string cyrillic = (u',' + QStringLiteral("Выписка по счёту ").repeated(300)).toStdString();
  for (const char *name : {"libreoffice.xls", "libreoffice-1904.xls", "xlwt.xls", "xlwt-1904.xls"}) {
    const TSheetReadResult read = ReadSheetLines(Fixture(name), {});
    ASSERT_EQ(read.Failure, TSheetReadFailure::None) << name;
    ASSERT_EQ(read.Lines.size(), 12) << name;
    const bool xlwt = QLatin1String(name).startsWith(QLatin1String("xlwt"));
    EXPECT_EQ(read.Lines[1].toStdString(), xlwt ? "2024-01-05,\"Coffee, large\",-3.50,1234.5,0.012500,FALSE"
                                                : "2024-01-05,\"Coffee, large\",-3.50,1234.5,1.3%,TRUE")
        << name;
    EXPECT_EQ(read.Lines[2].left(20).toStdString(), "2024-01-06 14:30:15,") << name;
    EXPECT_EQ(read.Lines[3].left(11).toStdString(), "1904-01-02,") << name;
    EXPECT_EQ(read.Lines[7].toStdString(), cyrillic) << name;
    EXPECT_EQ(read.Lines[11].toStdString(), ",,,,,,,last") << name;
    if (!xlwt) {
      EXPECT_EQ(read.Lines[9].toStdString(), ",,12346675.40,\"Coffee, large and tea\",TRUE,#DIV/0!") << name;
    }
  }
}

// The same without xlrd: elapsed times past a day (built-in format 46 and custom codes), clock times, a
// colour that is no elapsed unit, dates, and numbers that are no date of either system showing themselves;
// shared texts whose characters change width from one CONTINUE record to the next.
TEST_F(SheetReaderXlsTest, ShowsElapsedTimesNumbersThatAreNoDateAndTextsChangingWidth) {
  const char *const numbers =
      "36:00:00|36:00:00|01:30:00|54:00:00|1.50|18:00:00|06:00:00|12:00:00|2024-01-05|"
      "2024-01-05 18:00:00|9999-12-31 12:00:00|";
  const char *const texts =
      "|Card payment Café 東京 コーヒー|Überweisung € Zürich crème|Standing order to savings";
  const struct {
    const char *name;
    std::string lines;
  } cases[] = {
      {"biff8.xls", std::string(numbers) + "2958466.5|-45000.25" + texts},
      {"biff8-1904.xls", std::string(numbers) + "2957004.5|-45000.25|-1" + texts},
  };
  for (const auto &c : cases) {
    const TSheetReadResult read = ReadSheetLines(Fixture(c.name), {});
    ASSERT_EQ(read.Failure, TSheetReadFailure::None) << c.name;
    EXPECT_EQ(read.Lines.join(u'|').toStdString(), c.lines) << c.name;
  }
}

// Excel 95: BIFF5 records in a Book stream, texts in the code page its CODEPAGE record names (1252).
TEST_F(SheetReaderXlsTest, ReadsAnExcel95WorkbookInItsCodePage) {
  const TSheetReadResult read = ReadSheetLines(Fixture("biff5.xls"), {});
  ASSERT_EQ(read.Failure, TSheetReadFailure::None);
  EXPECT_EQ(read.Lines.join(u'|').toStdString(),
            "Datum,Text,Betrag,Gebucht|2024-03-01,Café crème à Zürich,-4.20,TRUE|"
            "2024-03-02,Überweisung – 5 €,1500.00,FALSE||,Summe ½,1495.80");
}

// The bytes of a small workbook of our writer, and where its parts lie: the Workbook stream from the first
// sector, then the directory sector, then the FAT.
struct TLayout {
  QByteArray bytes;
  qsizetype directory; // file offset of the directory sector
  qsizetype fat;       // file offset of the FAT sector
  qsizetype Record(quint16 type) const {
    for (qsizetype at = 512; at + 4 <= bytes.size();
         at += 4 + qFromLittleEndian<quint16>(bytes.constData() + at + 2))
      if (qFromLittleEndian<quint16>(bytes.constData() + at) == type)
        return at;
    return -1;
  }
  void Set32(qsizetype at, quint32 value) { qToLittleEndian(value, bytes.data() + at); }
  void Set16(qsizetype at, quint16 value) { qToLittleEndian(value, bytes.data() + at); }
};

TLayout SmallWorkbook(const QString &path) {
  TSheetWriter sheet;
  sheet.SetText(0, 0, QStringLiteral("Date"));
  sheet.SetText(0, 1, QStringLiteral("Memo"));
  sheet.SetDate(1, 0, rtl::EncodeDate(2024, 5, 1), QStringLiteral("yyyy-mm-dd"));
  sheet.SetText(1, 1, QStringLiteral("Rent"));
  sheet.SetNumber(1, 2, -950);
  EXPECT_EQ(sheet.Save(path), TSheetSaveFailure::None);
  TLayout layout{ReadAll(path), 0, 0};
  layout.directory = (qFromLittleEndian<quint32>(layout.bytes.constData() + 0x30) + 1) * 512;
  layout.fat = (qFromLittleEndian<quint32>(layout.bytes.constData() + 0x4C) + 1) * 512;
  return layout;
}

// A DIFAT chain of `length` sectors whose last leads back to the one at `loopTo`, in a file otherwise sound:
// the header lists 109 FAT sectors and each DIFAT sector 127 more, every one a FAT sector the file holds (the
// writer's, then sectors of free entries) and marked as such; the header counts one FAT sector more than they
// list, so that reading goes round the loop, and only noticing a sector seen before stops it there.
void LoopDifat(TLayout &l, int length, int loopTo) {
  const qsizetype listed = 109 + 127 * length;
  const auto firstAdded = static_cast<quint32>(l.bytes.size() / 512 - 1);
  std::vector<quint32> fat = {qFromLittleEndian<quint32>(l.bytes.constData() + 0x4C)};
  for (quint32 sector = firstAdded; qsizetype(fat.size()) < listed; ++sector)
    fat.push_back(sector);
  const quint32 difat = fat.back() + 1;
  l.bytes.append((listed - 1 + length) * 512, '\xFF');
  const auto sectorAt = [](quint32 sector) { return (qsizetype(sector) + 1) * 512; };
  for (qsizetype i = 0; i < 109; ++i)
    l.Set32(0x4C + 4 * i, fat[size_t(i)]);
  for (int k = 0; k < length; ++k) {
    for (qsizetype i = 0; i < 127; ++i)
      l.Set32(sectorAt(difat + quint32(k)) + 4 * i, fat[size_t(109 + 127 * k + i)]);
    l.Set32(sectorAt(difat + quint32(k)) + 4 * 127, difat + quint32(k + 1 < length ? k + 1 : loopTo));
  }
  const auto mark = [&](quint32 sector, quint32 kind) {
    l.Set32(sectorAt(fat[sector / 128]) + 4 * (sector % 128), kind);
  };
  for (const quint32 sector : fat)
    mark(sector, 0xFFFFFFFD);
  for (int k = 0; k < length; ++k)
    mark(difat + quint32(k), 0xFFFFFFFC);
  l.Set32(0x2C, quint32(listed + 1));
  l.Set32(0x44, difat);
}

TEST_F(SheetReaderXlsTest, RefusesBrokenCompoundFilesAndStreamsWithTheirReason) {
  const TLayout sound = SmallWorkbook(dir.filePath(QStringLiteral("sound.xls")));
  const qsizetype workbookEntry = sound.directory + 128;
  struct Case {
    const char *name;
    std::function<void(TLayout &)> damage;
    TSheetReadFailure failure;
  } cases[] = {
      {"sector shift", [](TLayout &l) { l.Set16(0x1E, 10); }, TSheetReadFailure::Damaged},
      {"FAT sectors past the file", [](TLayout &l) { l.Set32(0x2C, 0x0FFFFFFF); },
       TSheetReadFailure::Damaged},
      {"FAT sector out of range", [](TLayout &l) { l.Set32(0x4C, 0x00FFFFFF); }, TSheetReadFailure::Damaged},
      {"DIFAT looping on itself", [](TLayout &l) { LoopDifat(l, 1, 0); }, TSheetReadFailure::Damaged},
      {"DIFAT looping to its first sector", [](TLayout &l) { LoopDifat(l, 2, 0); },
       TSheetReadFailure::Damaged},
      {"DIFAT looping to its second sector", [](TLayout &l) { LoopDifat(l, 3, 1); },
       TSheetReadFailure::Damaged},
      {"directory sector out of range", [](TLayout &l) { l.Set32(0x30, 1000000); },
       TSheetReadFailure::Damaged},
      {"directory chain looping",
       [](TLayout &l) {
         const quint32 sector = qFromLittleEndian<quint32>(l.bytes.constData() + 0x30);
         l.Set32(l.fat + 4 * sector, sector);
       },
       TSheetReadFailure::Damaged},
      {"stream chain looping", [](TLayout &l) { l.Set32(l.fat + 4 * 3, 1); }, TSheetReadFailure::Damaged},
      {"stream chain out of range", [](TLayout &l) { l.Set32(l.fat + 4 * 2, 0x00ABCDEF); },
       TSheetReadFailure::Damaged},
      {"stream chain too short", [](TLayout &l) { l.Set32(l.fat + 4 * 2, 0xFFFFFFFE); },
       TSheetReadFailure::Damaged},
      {"stream larger than the file", [=](TLayout &l) { l.Set32(workbookEntry + 0x78, 0x7FFFFFFF); },
       TSheetReadFailure::Damaged},
      {"stream in a mini stream that is none", [=](TLayout &l) { l.Set32(workbookEntry + 0x78, 100); },
       TSheetReadFailure::Damaged},
      {"entry name too long", [=](TLayout &l) { l.Set16(workbookEntry + 0x40, 5000); },
       TSheetReadFailure::Damaged},
      {"no Workbook stream", [=](TLayout &l) { l.bytes[workbookEntry] = 'X'; },
       TSheetReadFailure::NotAWorkbook},
      {"record past the stream", [](TLayout &l) { l.Set16(l.Record(0x00FC) + 2, 0xFFF0); },
       TSheetReadFailure::Damaged},
      {"shared string index out of range", [](TLayout &l) { l.Set32(l.Record(0x00FD) + 4 + 6, 1000); },
       TSheetReadFailure::Damaged},
      {"sheet past the stream", [](TLayout &l) { l.Set32(l.Record(0x0085) + 4, 0x7FFFFFF0); },
       TSheetReadFailure::Damaged},
      {"Excel 4 workbook", [](TLayout &l) { l.Set16(512, 0x0409); }, TSheetReadFailure::Unsupported},
      {"password", [](TLayout &l) { l.Set16(l.Record(0x0042), 0x002F); }, TSheetReadFailure::Encrypted},
  };
  for (const Case &c : cases) {
    TLayout broken = sound;
    c.damage(broken);
    const TSheetReadResult read = ReadSheetLines(Write(QStringLiteral("broken.xls"), broken.bytes), {});
    EXPECT_EQ(read.Failure, c.failure) << c.name << ": " << SheetReadFailureText(read.Failure).toStdString();
    EXPECT_TRUE(read.Lines.isEmpty()) << c.name;
  }
  // A looping DIFAT whose header counts only the FAT sectors listed before the loop reads: the loop alone is
  // what the cases above refuse.
  TLayout looping = sound;
  LoopDifat(looping, 2, 0);
  looping.Set32(0x2C, 109 + 127 * 2);
  const TSheetReadResult read = ReadSheetLines(Write(QStringLiteral("looping.xls"), looping.bytes), {});
  ASSERT_EQ(read.Failure, TSheetReadFailure::None);
  EXPECT_EQ(read.Lines.join(u'|'), QStringLiteral("Date,Memo|2024-05-01,Rent,-950"));
}

// Counts a hostile file may claim cost nothing: a string table of four billion strings, a stream over the
// size bound, a sheet past the text bound.
TEST_F(SheetReaderXlsTest, BoundsWhatTheFileClaimsByWhatItHolds) {
  TLayout layout = SmallWorkbook(dir.filePath(QStringLiteral("claims.xls")));
  layout.Set32(layout.Record(0x00FC) + 8, 0xFFFFFFFF);
  const QString claims = Write(QStringLiteral("claims.xls"), layout.bytes);
  const TSheetReadResult read = ReadSheetLines(claims, {});
  ASSERT_EQ(read.Failure, TSheetReadFailure::None);
  EXPECT_EQ(read.Lines.join(u'|'), QStringLiteral("Date,Memo|2024-05-01,Rent,-950"));
  TSheetReadOptions smallParts;
  smallParts.MaxPartBytes = 1000;
  EXPECT_EQ(ReadSheetLines(claims, smallParts).Failure, TSheetReadFailure::TooLarge);
  TSheetReadOptions smallSheet;
  smallSheet.MaxSheetChars = 16;
  EXPECT_EQ(ReadSheetLines(claims, smallSheet).Failure, TSheetReadFailure::TooLarge);
}

// Records of the same size swapped and one cell stored twice: cells in place, the last one stored counts.
TEST_F(SheetReaderXlsTest, PutsCellsStoredOutOfOrderInPlace) {
  TLayout layout = SmallWorkbook(dir.filePath(QStringLiteral("order.xls")));
  const qsizetype first = layout.Record(0x00FD); // LABELSST "Date" at row 0, column 0
  const qsizetype second = first + 14;           // LABELSST "Memo" at row 0, column 1
  ASSERT_EQ(qFromLittleEndian<quint16>(layout.bytes.constData() + second), 0x00FD);
  const QByteArray a = layout.bytes.mid(first, 14), b = layout.bytes.mid(second, 14);
  layout.bytes.replace(first, 14, b);
  layout.bytes.replace(second, 14, a);
  TSheetReadResult read = ReadSheetLines(Write(QStringLiteral("order.xls"), layout.bytes), {});
  ASSERT_EQ(read.Failure, TSheetReadFailure::None);
  EXPECT_EQ(read.Lines.join(u'|'), QStringLiteral("Date,Memo|2024-05-01,Rent,-950"));
  layout.Set16(second + 4 + 2, 1); // "Date" moved onto "Memo", stored after it
  read = ReadSheetLines(Write(QStringLiteral("twice.xls"), layout.bytes), {});
  ASSERT_EQ(read.Failure, TSheetReadFailure::None);
  EXPECT_EQ(read.Lines.join(u'|'), QStringLiteral(",Date|2024-05-01,Rent,-950"));
}

TEST_F(SheetReaderXlsTest, ReadsAWorkbookStreamNamedBook) {
  TLayout layout = SmallWorkbook(dir.filePath(QStringLiteral("book.xls")));
  const qsizetype entry = layout.directory + 128;
  const QByteArray name = QByteArray("B\0o\0o\0k\0\0\0", 10);
  layout.bytes.replace(entry, 64, name + QByteArray(54, '\0'));
  layout.Set16(entry + 0x40, 10);
  const TSheetReadResult read = ReadSheetLines(Write(QStringLiteral("book.xls"), layout.bytes), {});
  ASSERT_EQ(read.Failure, TSheetReadFailure::None);
  EXPECT_EQ(read.Lines.join(u'|'), QStringLiteral("Date,Memo|2024-05-01,Rent,-950"));
}

} // namespace

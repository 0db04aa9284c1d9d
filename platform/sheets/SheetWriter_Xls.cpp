// XLS: a BIFF8 workbook stream (globals, one worksheet, strings in the shared string table) inside a compound
// file of 512-byte sectors.
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "platform/sheets/SheetBiff.h"
#include "platform/sheets/SheetWriter_Formats.h"

namespace sheets::detail {

namespace {

// TSheetWriter takes cells up to the larger XLSX limits, so WriteXls checks these again before it
// writes anything. They also keep row and column numbers within the 16-bit cell fields: the last
// row is 65535, and row 65536 would wrap to 0.
constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxColumns = 256;
// Formats()[1] becomes number format 164, Formats()[2] becomes 165; the ids below belong to
// built-in formats.
constexpr quint16 kFirstCustomFormat = 164;
constexpr quint16 kFirstCellXf = 15; // after the fifteen style formats every workbook starts with

// Little-endian bytes.
class TBytes {
public:
  QByteArray data;
  TBytes &U8(quint8 v) {
    data.append(static_cast<char>(v));
    return *this;
  }
  TBytes &U16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    data.append(b, 2);
    return *this;
  }
  TBytes &U32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    data.append(b, 4);
    return *this;
  }
  TBytes &F64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    data.append(b, 8);
    return *this;
  }
  // Characters of a BIFF8 string: one byte each when all fit, else UTF-16.
  TBytes &Chars(QStringView text, bool compressed) {
    // The caller must have tested the text with FitsOneByte: the one-byte form keeps only the low
    // byte of each character.
    for (const QChar c : text)
      compressed ? U8(static_cast<quint8>(c.unicode())) : U16(c.unicode());
    return *this;
  }
};

// One character above U+00FF turns the whole string to UTF-16: "é" still fits, "€" does not.
bool FitsOneByte(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// A string with a 16-bit length (FORMAT) or an 8-bit one (BOUNDSHEET, FONT).
QByteArray UnicodeString(const QString &text, bool shortLength) {
  // The length counts UTF-16 units, not bytes, so it is the same for both widths. With shortLength
  // it must stay within 255.
  TBytes b;
  const bool compressed = FitsOneByte(text);
  shortLength ? b.U8(static_cast<quint8>(text.size())) : b.U16(static_cast<quint16>(text.size()));
  b.U8(compressed ? 0 : 1).Chars(text, compressed);
  return b.data;
}

class TBiffStream {
public:
  QByteArray data;
  // Appends type, body length and body. The length field has 16 bits and nothing is split here, so
  // a caller with a long body divides it first, as TStringTable::Write does.
  void Record(quint16 type, const QByteArray &body) {
    TBytes header;
    header.U16(type).U16(static_cast<quint16>(body.size()));
    data += header.data;
    data += body;
  }
};

QByteArray Bof(quint16 kind) {
  return TBytes().U16(0x0600).U16(kind).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06).data;
}

QByteArray Font() {
  TBytes b;
  b.U16(200).U16(0).U16(0x7FFF).U16(400).U16(0).U8(0).U8(0).U8(0).U8(0);
  b.data += UnicodeString(QStringLiteral("Arial"), true);
  return b.data;
}

// format is the id a FORMAT record carries (0 or 164 upwards), not a cell's index into Formats().
QByteArray Xf(quint16 format, bool style) {
  TBytes b;
  b.U16(0).U16(format);
  b.U16(style ? 0xFFF5 : 0x0001);                   // locked; a style has no parent, a cell the Normal style
  b.U8(0x20).U8(0).U8(0);                           // bottom aligned
  b.U8(style ? 0xF4 : (format != 0 ? 0x04 : 0x00)); // which attributes the format sets
  b.U32(0).U32(0).U16(0x20C0);                      // no borders, default colours
  return b.data;
}

// The shared string table: each distinct text once, split into CONTINUE records where a record fills up;
// remembers where every eighth string starts for EXTSST.
class TStringTable {
public:
  // Numbers the texts in order of first appearance, row by row. Cells "a", "b", "a" give indexes
  // 0, 1, 0, with three references and two strings; SST states both counts.
  explicit TStringTable(const TSheetWriter &sheet) {
    for (const auto &row : sheet.Rows())
      for (const TSheetWriter::TCell &cell : row)
        if (cell.kind == TSheetWriter::TCell::Text) {
          ++references_;
          if (!index_.contains(cell.text)) {
            index_.insert(cell.text, static_cast<quint32>(strings_.size()));
            strings_.append(cell.text);
          }
        }
  }
  // A text not in the table would also give 0, so the table must be built from the same sheet
  // whose cells are looked up.
  quint32 Index(const QString &text) const { return index_.value(text); }

  // Appends SST, its CONTINUE records and EXTSST to the stream.
  void Write(TBiffStream &stream) const {
    // Buckets grow with the table to keep EXTSST short: 1,024 strings give buckets of 8 and 128
    // entries, 1,025 give buckets of 9 and 114 entries.
    const quint16 bucket = static_cast<quint16>(std::max<qsizetype>(8, (strings_.size() + 127) / 128));
    TBytes extsst;
    extsst.U16(bucket);
    // Where the header of the record being gathered will land. The body is appended only by Flush,
    // so a string's place has to be worked out from this offset and the size of body_.
    recordStart_ = stream.data.size();
    body_ = TBytes().U32(references_).U32(static_cast<quint32>(strings_.size())).data;
    type_ = kSst;
    for (qsizetype i = 0; i < strings_.size(); ++i) {
      const QString &text = strings_[i];
      const bool compressed = FitsOneByte(text);
      const qsizetype charSize = compressed ? 1 : 2;
      // A string's three header bytes and its first character must share a record. With three
      // bytes left, even a one-byte text moves on to a new CONTINUE, which begins with the
      // string's own header and no extra width byte.
      if (kMaxBiffRecordBody - body_.size() < 3 + charSize)
        Flush(stream, kContinue);
      // Comes after the possible Flush, so that it names the record the string really starts in.
      // Each entry holds the offset in the workbook stream and the offset within the record, both
      // counting the 4-byte record header: the first string is at 12 in SST, after the two counts.
      if (i % bucket == 0)
        extsst.U32(static_cast<quint32>(recordStart_ + 4 + body_.size()))
            .U16(static_cast<quint16>(4 + body_.size()))
            .U16(0);
      body_ += TBytes().U16(static_cast<quint16>(text.size())).U8(compressed ? 0 : 1).data;
      for (qsizetype at = 0; at < text.size();) {
        // A two-byte character is never split: with one odd byte left the record is closed a byte
        // short.
        if (kMaxBiffRecordBody - body_.size() < charSize) {
          Flush(stream, kContinue);
          body_ +=
              TBytes().U8(compressed ? 0 : 1).data; // a string going on in a new record restates its width
        }
        const qsizetype count = std::min(text.size() - at, (kMaxBiffRecordBody - body_.size()) / charSize);
        body_ += TBytes().Chars(QStringView(text).mid(at, count), compressed).data;
        at += count;
      }
    }
    // Writes the last, partly filled record. For a sheet without texts this is the SST itself,
    // with both counts zero.
    Flush(stream, kContinue);
    stream.Record(kExtSst, extsst.data);
  }

private:
  // The first call writes SST, later ones CONTINUE. The next record's start is taken after the
  // append, so nothing else may go into the stream until Write is done.
  void Flush(TBiffStream &stream, quint16 nextType) const {
    stream.Record(type_, body_);
    body_.clear();
    type_ = nextType;
    recordStart_ = stream.data.size();
  }

  QStringList strings_;
  QHash<QString, quint32> index_;
  quint32 references_ = 0;
  // Working state of Write, reset at its start and mutable only because Write is const; one table
  // must not be written from two threads at once.
  mutable QByteArray body_;
  mutable quint16 type_ = kSst;
  mutable qsizetype recordStart_ = 0;
};

// The workbook globals; returns the offset of the BOUNDSHEET's sheet position, filled in once it is known.
qsizetype WriteGlobals(TBiffStream &stream, const TSheetWriter &sheet, const TStringTable &strings) {
  stream.Record(kBof, Bof(0x0005));
  stream.Record(kCodePage, TBytes().U16(1200).data);
  stream.Record(
      kWindow1,
      TBytes().U16(0).U16(0).U16(0x4000).U16(0x2000).U16(0x0038).U16(0).U16(0).U16(1).U16(0x0258).data);
  // 0 selects the 1900 date system, the one ExcelSerial counts in.
  stream.Record(kDateMode, TBytes().U16(0).data);
  for (int i = 0; i < 4; ++i)
    stream.Record(kFont, Font());
  const auto &formats = sheet.Formats();
  // Starts at 1 because Formats()[0] is General, which needs no FORMAT record.
  for (size_t i = 1; i < formats.size(); ++i)
    stream.Record(kFormat, TBytes().U16(static_cast<quint16>(kFirstCustomFormat + i - 1)).data +
                               UnicodeString(formats[i], false));
  for (quint16 i = 0; i < kFirstCellXf; ++i)
    stream.Record(kXf, Xf(0, true));
  // One cell XF for each format, in the order of Formats() and General included. WriteWorksheet
  // relies on this when it adds cell.format to kFirstCellXf.
  for (size_t i = 0; i < formats.size(); ++i)
    stream.Record(kXf, Xf(i == 0 ? 0 : static_cast<quint16>(kFirstCustomFormat + i - 1), false));
  stream.Record(kStyle, TBytes().U16(0x8000).U8(0).U8(0xFF).data);
  // Skips the 4-byte record header to the first body field, the zero that WriteXls overwrites.
  const qsizetype sheetPosition = stream.data.size() + 4;
  stream.Record(kBoundSheet,
                TBytes().U32(0).U8(0).U8(0).data + UnicodeString(QStringLiteral("Sheet1"), true));
  strings.Write(stream);
  stream.Record(kEof, QByteArray());
  return sheetPosition;
}

void WriteWorksheet(TBiffStream &stream, const TSheetWriter &sheet, const TStringTable &strings) {
  stream.Record(kBof, Bof(0x0010));
  // The bounds are first and one past last. The row bound can be 65536, which needs its 32 bits.
  stream.Record(kDimensions, TBytes()
                                 .U32(0)
                                 .U32(static_cast<quint32>(sheet.RowCount()))
                                 .U16(0)
                                 .U16(static_cast<quint16>(sheet.ColumnCount()))
                                 .U16(0)
                                 .data);
  stream.Record(kWindow2, TBytes().U16(0x06B6).U16(0).U16(0).U16(0x40).U16(0).U16(0).U16(0).U32(0).data);
  for (size_t r = 0; r < sheet.Rows().size(); ++r) {
    const auto &row = sheet.Rows()[r];
    for (size_t c = 0; c < row.size(); ++c) {
      const TSheetWriter::TCell &cell = row[c];
      TBytes b;
      // A cell with format index 2 refers to XF 17; a text has index 0 and so uses XF 15. Empty
      // cells get no record at all.
      b.U16(static_cast<quint16>(r))
          .U16(static_cast<quint16>(c))
          .U16(static_cast<quint16>(kFirstCellXf + cell.format));
      if (cell.kind == TSheetWriter::TCell::Text)
        stream.Record(kLabelSst, b.U32(strings.Index(cell.text)).data);
      else if (cell.kind == TSheetWriter::TCell::Number)
        stream.Record(kNumber, b.F64(cell.number).data);
    }
  }
  stream.Record(kEof, QByteArray());
}

// The compound file: header, the stream's sectors, one directory sector, the FAT and, past 109 FAT sectors,
// the DIFAT sectors that list the rest.
constexpr qsizetype kSector = 512;
constexpr qsizetype kIdsPerSector = kSector / 4;

// An entry is 128 bytes, four to a sector. The name field has 64 bytes with its terminator, so a
// name may have at most 31 characters; its length is stored in bytes, 18 for "Workbook".
QByteArray DirectoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
  TBytes b;
  QByteArray nameBytes(64, '\0');
  for (qsizetype i = 0; i < name.size(); ++i)
    qToLittleEndian(name[i].unicode(), nameBytes.data() + 2 * i);
  b.data = nameBytes;
  b.U16(static_cast<quint16>(name.isEmpty() ? 0 : 2 * (name.size() + 1))).U8(type).U8(1);
  b.U32(kNoStream).U32(kNoStream).U32(child);
  b.data.append(16 + 4 + 16, '\0'); // class id, state bits, times
  b.U32(start).U32(size).U32(0);
  return b.data;
}

QByteArray CompoundFile(QByteArray stream) {
  // The directory records the padded size, so a reader also finds the stream at the cutoff. The
  // zeros come after the worksheet's EOF record.
  if (stream.size() < kMiniStreamCutoff)
    stream.append(kMiniStreamCutoff - stream.size(),
                  '\0'); // a smaller stream would belong in the mini stream
  const qsizetype streamSectors = (stream.size() + kSector - 1) / kSector;
  // The FAT also needs entries for its own sectors and the DIFAT's, so the counts are repeated
  // until they settle. 126 stream sectors make 128 entries and one FAT sector; 127 make 129, so a
  // second is added, and the 130 entries still fit. Starting from the least, the counts can only
  // grow.
  qsizetype fatSectors = 1, difatSectors = 0;
  for (;;) {
    const qsizetype entries = streamSectors + 1 + fatSectors + difatSectors;
    const qsizetype neededFat = (entries + kIdsPerSector - 1) / kIdsPerSector;
    // A DIFAT sector lists 127 FAT sectors and keeps its last id for the link: 110 FAT sectors
    // need one, 237 need two.
    const qsizetype neededDifat =
        neededFat > kHeaderDifat ? (neededFat - kHeaderDifat + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
    if (neededFat == fatSectors && neededDifat == difatSectors)
      break;
    fatSectors = neededFat;
    difatSectors = neededDifat;
  }
  // Sector numbers count from the end of the header. The order fixed here (stream, directory, FAT,
  // DIFAT) must match the order in which the parts are appended to file below.
  const auto directorySector = static_cast<quint32>(streamSectors);
  const auto firstFat = directorySector + 1;
  const auto firstDifat = static_cast<quint32>(firstFat + fatSectors);

  // Entries past the last sector in use stay marked free.
  std::vector<quint32> fat(static_cast<size_t>(fatSectors * kIdsPerSector), kFreeSector);
  for (qsizetype i = 0; i < streamSectors; ++i)
    fat[static_cast<size_t>(i)] = i + 1 < streamSectors ? static_cast<quint32>(i + 1) : kEndOfChain;
  fat[directorySector] = kEndOfChain;
  for (qsizetype i = 0; i < fatSectors; ++i)
    fat[static_cast<size_t>(firstFat + i)] = kFatSector;
  for (qsizetype i = 0; i < difatSectors; ++i)
    fat[static_cast<size_t>(firstDifat + i)] = kDifatSector;

  // The fields below must add up to exactly one sector: 76 bytes and 109 ids of 4 bytes make 512.
  TBytes header;
  header.data = QByteArray::fromHex("d0cf11e0a1b11ae1");
  header.data.append(16, '\0');
  // The 9 is the sector size as a power of two, so it must change together with kSector.
  header.U16(0x003E).U16(0x0003).U16(0xFFFE).U16(9).U16(6);
  header.data.append(6, '\0');
  header.U32(0).U32(static_cast<quint32>(fatSectors)).U32(directorySector).U32(0).U32(kMiniStreamCutoff);
  header.U32(kEndOfChain)
      .U32(0)
      .U32(difatSectors ? firstDifat : kEndOfChain)
      .U32(static_cast<quint32>(difatSectors));
  for (qsizetype i = 0; i < kHeaderDifat; ++i)
    header.U32(i < fatSectors ? static_cast<quint32>(firstFat + i) : kFreeSector);

  QByteArray file = header.data;
  file += stream;
  // Fills the last sector: 5,000 bytes take 10 sectors and get 120 zeros. stream itself is not
  // extended, so the directory gives its size without them.
  file.append(streamSectors * kSector - stream.size(), '\0');
  // The root's child, 1, is the position of the "Workbook" entry in this directory, and that
  // stream starts at sector 0.
  QByteArray directory =
      DirectoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0) +
      DirectoryEntry(QStringLiteral("Workbook"), 2, kNoStream, 0, static_cast<quint32>(stream.size()));
  while (directory.size() < kSector)
    directory += DirectoryEntry(QString(), 0, kNoStream, 0, 0);
  file += directory;
  TBytes fatBytes;
  for (const quint32 id : fat)
    fatBytes.U32(id);
  file += fatBytes.data;
  TBytes difat;
  for (qsizetype d = 0; d < difatSectors; ++d) {
    for (qsizetype i = 0; i < kIdsPerSector - 1; ++i) {
      // Goes on where the header's list ends: the first DIFAT sector begins with FAT sector 109,
      // the second with 236.
      const qsizetype fatIndex = kHeaderDifat + d * (kIdsPerSector - 1) + i;
      difat.U32(fatIndex < fatSectors ? static_cast<quint32>(firstFat + fatIndex) : kFreeSector);
    }
    difat.U32(d + 1 < difatSectors ? static_cast<quint32>(firstDifat + d + 1) : kEndOfChain);
  }
  file += difat.data;
  return file;
}

} // namespace

// Builds the workbook stream in memory, wraps it in a compound file and writes that in one go. A
// sheet too large is refused before the file is opened.
TSheetSaveFailure WriteXls(const TSheetWriter &sheet, const QString &path) {
  if (sheet.RowCount() > kXlsMaxRows)
    return TSheetSaveFailure::TooManyRows;
  if (sheet.ColumnCount() > kXlsMaxColumns)
    return TSheetSaveFailure::TooManyColumns;
  const TStringTable strings(sheet);
  TBiffStream stream;
  const qsizetype sheetPosition = WriteGlobals(stream, sheet, strings);
  // The stream now ends where the worksheet's BOF will be, so this must stay between the two
  // calls. The field is kept as an offset because appending may move the buffer.
  qToLittleEndian(static_cast<quint32>(stream.data.size()), stream.data.data() + sheetPosition);
  WriteWorksheet(stream, sheet, strings);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return TSheetSaveFailure::CannotWrite;
  const QByteArray bytes = CompoundFile(std::move(stream.data));
  // Flushing here brings out a write error that buffering would hide, such as a full disk; the
  // check after close catches a late one. Save puts the file in place only when None is returned.
  if (file.write(bytes) != bytes.size() || !file.flush())
    return TSheetSaveFailure::CannotWrite;
  file.close();
  return file.error() == QFileDevice::NoError ? TSheetSaveFailure::None : TSheetSaveFailure::CannotWrite;
}

} // namespace sheets::detail

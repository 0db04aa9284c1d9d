// XLS: the Workbook stream of a compound file (BIFF8; the Book stream of Excel 5/95 files, BIFF5/7, with texts in
// the workbook's code page), read record by record: the globals (sheets, the active one, the date system,
// number formats, shared strings), then the active sheet's cells, sorted when a writer stored them out of
// order, as texts the XLSX road gives.
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/sheets/SheetBiff.h"
#include "platform/sheets/SheetReader_Cells.h"
#include "platform/sheets/SheetReader_Compound.h"
#include "platform/sheets/SheetReader_Formats.h"

namespace sheets::detail {

namespace {

constexpr qint64 kMaxColumns = 16384; // as an XLSX sheet
constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kGlobalsSubstream = 0x0005;
constexpr quint16 kAnySubstream = 0;

struct TXlsFailure {
  TSheetReadFailure failure;
};

[[noreturn]] void Fail(TSheetReadFailure failure) { throw TXlsFailure{failure}; }

// One record: its type and its body within the stream.
struct TRecord {
  quint16 type = 0;
  const char *body = nullptr;
  qsizetype size = 0;
  qsizetype next = 0; // where the following record starts

  void Need(qsizetype at, qsizetype count) const {
    if (at < 0 || count > size - at)
      Fail(TSheetReadFailure::Damaged);
  }
  quint8 U8(qsizetype at) const {
    Need(at, 1);
    return static_cast<quint8>(body[at]);
  }
  quint16 U16(qsizetype at) const {
    Need(at, 2);
    return qFromLittleEndian<quint16>(body + at);
  }
  quint32 U32(qsizetype at) const {
    Need(at, 4);
    return qFromLittleEndian<quint32>(body + at);
  }
  double F64(qsizetype at) const {
    Need(at, 8);
    const quint64 bits = qFromLittleEndian<quint64>(body + at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
};

class TStream {
public:
  explicit TStream(const QByteArray &data) : data_(data) {}
  bool Has(qsizetype at) const { return at >= 0 && at < data_.size(); }
  const char *Bytes() const { return data_.constData(); }
  // The record at `at`; Damaged when its header or its body runs past the stream.
  TRecord At(qsizetype at) const {
    const std::optional<TRecord> record = WholeAt(at);
    if (!record)
      Fail(TSheetReadFailure::Damaged);
    return *record;
  }
  // The record at `at`, none when its header or its body runs past the stream.
  std::optional<TRecord> WholeAt(qsizetype at) const {
    if (at < 0 || at > data_.size() - 4)
      return std::nullopt;
    const char *header = data_.constData() + at;
    TRecord record{qFromLittleEndian<quint16>(header), header + 4, qFromLittleEndian<quint16>(header + 2), 0};
    if (record.size > data_.size() - at - 4)
      return std::nullopt;
    record.next = at + 4 + record.size;
    return record;
  }

private:
  const QByteArray &data_;
};

// Data that may run on from a record into the CONTINUE records after it. Plain bytes go on where they
// stopped; the characters of a BIFF8 string go on after a byte that restates their width.
class TContinued {
public:
  TContinued(const TStream &stream, const TRecord &record, qsizetype at = 0)
      : stream_(stream), record_(record), at_(at) {}

  // True while there is data left in the record or a CONTINUE after it.
  bool More() const {
    return at_ < record_.size || (stream_.Has(record_.next) && stream_.At(record_.next).type == kContinue);
  }
  quint8 U8() {
    Ensure();
    return static_cast<quint8>(record_.body[at_++]);
  }
  quint16 U16() {
    const quint16 low = U8();
    return static_cast<quint16>(low | U8() << 8);
  }
  quint32 U32() {
    const quint32 low = U16();
    return low | quint32(U16()) << 16;
  }
  void Skip(qint64 count) {
    while (count > 0) {
      Ensure();
      const qint64 step = std::min<qint64>(count, record_.size - at_);
      at_ += step;
      count -= step;
    }
  }
  // `count` characters appended to `out`: UTF-16 when wide, else one byte each (the low byte).
  void Chars(qsizetype count, bool wide, QString &out) {
    while (count > 0) {
      if (at_ >= record_.size) {
        NextRecord();
        wide = U8() & 1;
      }
      const qsizetype width = wide ? 2 : 1;
      const qsizetype n = std::min(count, (record_.size - at_) / width);
      if (n == 0) { // a stray half character ends the record
        at_ = record_.size;
        continue;
      }
      const char *p = record_.body + at_;
      if (wide) {
        const qsizetype old = out.size();
        out.resize(old + n);
        char16_t *to = reinterpret_cast<char16_t *>(out.data()) + old;
        for (qsizetype i = 0; i < n; ++i)
          to[i] = qFromLittleEndian<quint16>(p + 2 * i);
      } else {
        out += QLatin1StringView(p, n);
      }
      at_ += n * width;
      count -= n;
    }
  }
  // The next `count` bytes where this record holds them all (passed over), else null (nothing read).
  const char *InPlace(qsizetype count) {
    if (count > record_.size - at_)
      return nullptr;
    const char *bytes = record_.body + at_;
    at_ += count;
    return bytes;
  }
  // The BIFF5/7 way: `count` bytes.
  QByteArray Bytes(qsizetype count) {
    QByteArray bytes;
    while (count > 0) {
      Ensure();
      const qsizetype n = std::min(count, record_.size - at_);
      bytes.append(record_.body + at_, n);
      at_ += n;
      count -= n;
    }
    return bytes;
  }

private:
  void Ensure() {
    while (at_ >= record_.size)
      NextRecord();
  }
  void NextRecord() {
    const TRecord next = stream_.At(record_.next);
    if (next.type != kContinue)
      Fail(TSheetReadFailure::Damaged);
    record_ = next;
    at_ = 0;
  }

  const TStream &stream_;
  TRecord record_;
  qsizetype at_;
};

// The code page a BIFF5/7 CODEPAGE record names, as the run-time library knows it.
int TextCodePage(quint16 codePage) {
  switch (codePage) {
  case 32768:
    return 10000; // Mac Roman
  case 32769:
  case 0:
    return 1252;
  default:
    return codePage;
  }
}

struct TTextCoding {
  bool biff8 = true;
  int codePage = 1252; // of BIFF5/7 texts
};

// A string: its length (8 or 16 bits), then in BIFF8 a flags byte (UTF-16 or not, rich text runs, phonetic
// data, both skipped) and the characters; in BIFF5/7 bytes in the code page.
QString ReadString(TContinued &in, const TTextCoding &coding, bool shortLength) {
  const qsizetype length = shortLength ? in.U8() : in.U16();
  if (!coding.biff8)
    return rtl::Decode(in.Bytes(length), coding.codePage);
  const quint8 flags = in.U8();
  const qint64 runs = flags & 0x08 ? in.U16() : 0;
  const qint64 phonetic = flags & 0x04 ? in.U32() : 0;
  QString text;
  text.reserve(length);
  in.Chars(length, flags & 0x01, text);
  in.Skip(4 * runs + phonetic);
  return text;
}

QString RecordString(const TStream &stream, const TRecord &record, qsizetype at, const TTextCoding &coding,
                     bool shortLength) {
  TContinued in(stream, record, at);
  return ReadString(in, coding, shortLength);
}

// The shared strings: those of 8-bit characters that one record holds whole stay where they are in the stream
// (their characters are Latin-1), the others are kept one after another in a text of their own.
class TSharedStrings {
public:
  qsizetype Count() const { return static_cast<qsizetype>(strings_.size()); }
  bool IsEmpty(qsizetype index) const { return strings_[static_cast<size_t>(index)].length == 0; }
  bool IsLatin1(qsizetype index) const { return strings_[static_cast<size_t>(index)].latin1; }
  QLatin1StringView Latin1(qsizetype index) const {
    const TString &string = strings_[static_cast<size_t>(index)];
    return QLatin1StringView(stream_ + string.at, string.length);
  }
  QStringView Utf16(qsizetype index) const {
    const TString &string = strings_[static_cast<size_t>(index)];
    return QStringView(chars_).mid(string.at, string.length);
  }

  // The SST record and its CONTINUE records. A table that holds fewer strings than it counts keeps those it
  // holds (a cell that refers past them is damaged).
  void Read(const TStream &stream, const TRecord &record) {
    stream_ = stream.Bytes();
    // The table's bytes bound its strings: two counts, then strings of three bytes at least.
    qint64 bytes = record.size;
    for (auto next = stream.WholeAt(record.next); next && next->type == kContinue;
         next = stream.WholeAt(next->next))
      bytes += next->size;
    TContinued in(stream, record);
    in.Skip(4); // references to the strings
    const quint32 count = in.U32();
    strings_.reserve(strings_.size() + static_cast<size_t>(std::min<qint64>(count, bytes / 3)));
    for (quint32 i = 0; i < count && in.More(); ++i) {
      const quint16 length = in.U16();
      const quint8 flags = in.U8();
      const qint64 runs = flags & 0x08 ? in.U16() : 0;
      const qint64 phonetic = flags & 0x04 ? in.U32() : 0;
      const char *inPlace = flags & 0x01 ? nullptr : in.InPlace(length);
      if (inPlace) {
        strings_.push_back({static_cast<quint32>(inPlace - stream_), length, true});
      } else {
        strings_.push_back({static_cast<quint32>(chars_.size()), length, false});
        in.Chars(length, flags & 0x01, chars_);
      }
      in.Skip(4 * runs + phonetic);
    }
  }

private:
  // Where a string starts (in the stream or in chars_; both far below 4 GB) and its length.
  struct TString {
    quint32 at;
    quint16 length;
    bool latin1;
  };

  const char *stream_ = nullptr;
  QString chars_;
  std::vector<TString> strings_;
};

struct TGlobals {
  TTextCoding coding;
  bool date1904 = false;
  qsizetype activeSheet = 0;
  std::vector<quint32> sheets; // where each sheet's substream starts
  std::vector<TNumberFormat> cellFormats; // by XF index
  TSharedStrings strings;
};

quint16 ReadBof(const TRecord &record, quint16 substream) {
  if (record.type != kBof)
    Fail((record.type & 0xFF) == 0x09 ? TSheetReadFailure::Unsupported : TSheetReadFailure::Damaged);
  if (substream != kAnySubstream && record.U16(2) != substream)
    Fail(TSheetReadFailure::Damaged);
  return record.U16(0);
}

TGlobals ReadGlobals(const TStream &stream) {
  TGlobals globals;
  TRecord record = stream.At(0);
  globals.coding.biff8 = ReadBof(record, kGlobalsSubstream) >= kBiff8;
  bool window = false;
  QHash<int, TNumberFormat> formats;
  std::vector<quint16> xfFormats;
  for (record = stream.At(record.next); record.type != kEof; record = stream.At(record.next)) {
    switch (record.type) {
    case kFilePass:
      Fail(TSheetReadFailure::Encrypted);
    case kCodePage:
      globals.coding.codePage = TextCodePage(record.U16(0));
      break;
    case kDateMode:
      globals.date1904 = record.U16(0) != 0;
      break;
    case kWindow1: // the first one is the workbook's window
      if (!window && record.size >= 12)
        globals.activeSheet = record.U16(10);
      window = true;
      break;
    case kFormat:
      formats.insert(record.U16(0),
                     ParseNumberFormat(RecordString(stream, record, 2, globals.coding, !globals.coding.biff8)));
      break;
    case kXf:
      xfFormats.push_back(record.U16(2));
      break;
    case kBoundSheet:
      globals.sheets.push_back(record.U32(0));
      break;
    case kSst:
      globals.strings.Read(stream, record);
      break;
    default:
      break;
    }
  }
  if (globals.sheets.empty())
    Fail(TSheetReadFailure::Damaged);
  if (globals.activeSheet >= qsizetype(globals.sheets.size()))
    globals.activeSheet = 0;
  globals.cellFormats.reserve(xfFormats.size());
  for (const quint16 id : xfFormats)
    globals.cellFormats.push_back(formats.contains(id) ? formats.value(id) : BuiltinNumberFormat(id));
  return globals;
}

// A cell as the sheet stores it; its text is made once the cells are in order.
struct TCell {
  enum Kind : quint8 { Number, Shared, Inline, Boolean, Error };
  quint16 row;
  quint16 column;
  quint16 xf;
  Kind kind;
  double value; // the number, the string's index, the boolean or the error code
};
static_assert(sizeof(TCell) == 16);

double RkNumber(quint32 rk) {
  double value;
  if (rk & 0x02) {
    value = static_cast<qint32>(rk) >> 2;
  } else {
    const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return rk & 0x01 ? value / 100 : value;
}

QString ErrorText(int code) {
  switch (code) {
  case 0x00:
    return QStringLiteral("#NULL!");
  case 0x07:
    return QStringLiteral("#DIV/0!");
  case 0x0F:
    return QStringLiteral("#VALUE!");
  case 0x17:
    return QStringLiteral("#REF!");
  case 0x1D:
    return QStringLiteral("#NAME?");
  case 0x24:
    return QStringLiteral("#NUM!");
  case 0x2A:
    return QStringLiteral("#N/A");
  default:
    return QStringLiteral("#N/A");
  }
}

// Thrown when a sheet's cells turn out not to be stored in order.
struct TOutOfOrder {};

// A sheet's cells made into lines: straight away while they come in order (as writers store them), else kept
// and sorted first.
class TSheetCells {
public:
  TSheetCells(const TStream &stream, const TGlobals &globals, const TSheetReadOptions &options)
      : stream_(stream), globals_(globals), options_(options) {
    lines_.emplace(options_);
  }

  // The cells of the substream that starts at `at` (a worksheet; a chart or macro sheet holds none).
  void Read(qsizetype at) {
    try {
      ReadCells(at);
    } catch (const TOutOfOrder &) {
      collect_ = true;
      lines_.emplace(options_);
      texts_.clear();
      ReadCells(at);
      SortCells();
      for (const TCell &cell : cells_)
        Emit(cell);
    }
  }

  QStringList TakeLines() { return lines_->TakeLines(); }

private:
  // Up to the substream's own EOF, skipping the charts within it.
  void ReadCells(qsizetype at) {
    pendingString_.reset();
    TRecord record = stream_.At(at);
    ReadBof(record, kAnySubstream);
    for (int depth = 1; depth > 0;) {
      record = stream_.At(record.next);
      if (record.type == kBof)
        ++depth;
      else if (record.type == kEof)
        --depth;
      else if (depth == 1)
        ReadCellRecord(record);
    }
  }

  // In place; of cells stored twice at one place the last counts.
  void SortCells() {
    const auto before = [](const TCell &a, const TCell &b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    const auto same = [](const TCell &a, const TCell &b) { return a.row == b.row && a.column == b.column; };
    std::stable_sort(cells_.begin(), cells_.end(), before);
    std::reverse(cells_.begin(), cells_.end());
    cells_.erase(std::unique(cells_.begin(), cells_.end(), same), cells_.end());
    std::reverse(cells_.begin(), cells_.end());
  }

  // False when the cell comes before one already made into lines.
  bool Emit(const TCell &cell) {
    bool inOrder;
    if (cell.kind == TCell::Shared)
      inOrder = AddShared(cell);
    else if (cell.kind == TCell::Number && QuickNumberText(cell))
      inOrder = lines_->Add(cell.row, cell.column, number_.View());
    else
      inOrder = lines_->Add(cell.row, cell.column, Text(cell));
    if (!lines_->WithinBound())
      Fail(TSheetReadFailure::TooLarge);
    return inOrder;
  }

  bool AddShared(const TCell &cell) {
    const TSharedStrings &strings = globals_.strings;
    const auto index = static_cast<qsizetype>(cell.value);
    return strings.IsLatin1(index) ? lines_->Add(cell.row, cell.column, strings.Latin1(index))
                                   : lines_->Add(cell.row, cell.column, strings.Utf16(index));
  }

  void ReadCellRecord(const TRecord &record) {
    switch (record.type) {
    case kNumber:
      Add(record, TCell::Number, record.F64(6));
      break;
    case kRk:
      Add(record, TCell::Number, RkNumber(record.U32(6)));
      break;
    case kMulRk:
      ReadMulRk(record);
      break;
    case kLabelSst: {
      const quint32 index = record.U32(6);
      if (index >= globals_.strings.Count())
        Fail(TSheetReadFailure::Damaged);
      if (!globals_.strings.IsEmpty(index))
        Add(record, TCell::Shared, index);
      break;
    }
    case kLabel:
    case kRString:
      AddText(record, RecordString(stream_, record, 6, globals_.coding, false));
      break;
    case kBoolErr:
      Add(record, record.U8(7) ? TCell::Error : TCell::Boolean, record.U8(6));
      break;
    case kFormula:
      ReadFormula(record);
      break;
    case kString:
      if (pendingString_)
        AddText(*pendingString_, RecordString(stream_, record, 0, globals_.coding, false));
      pendingString_.reset();
      break;
    default:
      break;
    }
  }

  // The formula's cached result; a text result is in the STRING record that follows.
  void ReadFormula(const TRecord &record) {
    pendingString_.reset();
    if (record.U16(12) != 0xFFFF) {
      Add(record, TCell::Number, record.F64(6));
      return;
    }
    switch (record.U8(6)) {
    case 0:
      pendingString_ = record;
      break;
    case 1:
      Add(record, TCell::Boolean, record.U8(8));
      break;
    case 2:
      Add(record, TCell::Error, record.U8(8));
      break;
    default: // an empty text
      break;
    }
  }

  void ReadMulRk(const TRecord &record) {
    if (record.size < 6 || (record.size - 6) % 6 != 0)
      Fail(TSheetReadFailure::Damaged);
    const quint16 row = record.U16(0), first = record.U16(2);
    for (qsizetype i = 0; i < (record.size - 6) / 6; ++i)
      Add(row, first + i, record.U16(4 + 6 * i), TCell::Number, RkNumber(record.U32(6 + 6 * i)));
  }

  void AddText(const TRecord &record, const QString &text) {
    if (text.isEmpty())
      return;
    texts_.append(text);
    Add(record, TCell::Inline, static_cast<double>(texts_.size() - 1));
    if (!collect_)
      texts_.removeLast(); // made into lines already
  }
  void Add(const TRecord &record, TCell::Kind kind, double value) {
    Add(record.U16(0), record.U16(2), record.U16(4), kind, value);
  }
  void Add(quint16 row, qint64 column, quint16 xf, TCell::Kind kind, double value) {
    if (column >= kMaxColumns)
      Fail(TSheetReadFailure::Damaged);
    const TCell cell{row, static_cast<quint16>(column), xf, kind, value};
    if (!collect_) {
      if (!Emit(cell))
        throw TOutOfOrder{};
      return;
    }
    // The cells wait in 16 bytes each until the lines are made: no more of them than a sixteenth of the text
    // bound (each gives at least one character but an empty text), their memory within that of the text.
    if (qint64(cells_.size()) >= options_.MaxSheetChars / 16)
      Fail(TSheetReadFailure::TooLarge);
    cells_.push_back(cell);
  }

  TNumberFormat Format(const TCell &cell) const {
    return cell.xf < globals_.cellFormats.size() ? globals_.cellFormats[cell.xf] : TNumberFormat{};
  }
  // A number cell's text into number_, false when it takes the slow way.
  bool QuickNumberText(const TCell &cell) {
    return QuickNumberCellText(cell.value, Format(cell), options_.DecimalSeparator, number_,
                               globals_.date1904);
  }

  QString Text(const TCell &cell) const {
    switch (cell.kind) {
    case TCell::Number:
      return SlowNumberCellText(cell.value, Format(cell), options_.DecimalSeparator, globals_.date1904);
    case TCell::Inline:
      return texts_[static_cast<qsizetype>(cell.value)];
    case TCell::Boolean:
      return cell.value != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TCell::Error:
      return ErrorText(static_cast<int>(cell.value));
    case TCell::Shared:
      break;
    }
    return QString();
  }

  const TStream &stream_;
  const TGlobals &globals_;
  const TSheetReadOptions &options_;
  std::optional<TLineBuilder> lines_;
  bool collect_ = false;
  std::vector<TCell> cells_; // while collecting
  QStringList texts_;        // inline texts, while collecting
  std::optional<TRecord> pendingString_;
  TCellText number_; // the last number cell's text, when made the quick way
};

// The workbook stream of the compound file into `data`.
TSheetReadFailure WorkbookStream(const QByteArray &bytes, qint64 maxBytes, QByteArray &data) {
  const TCompoundFile file(bytes);
  if (file.Failure() != TSheetReadFailure::None)
    return file.Failure();
  // An encrypted XLSX is a compound file holding the package as this stream.
  if (file.FindStream(u"EncryptedPackage") >= 0)
    return TSheetReadFailure::Encrypted;
  qsizetype entry = file.FindStream(u"Workbook");
  if (entry < 0)
    entry = file.FindStream(u"Book");
  if (entry < 0)
    return TSheetReadFailure::NotAWorkbook;
  return file.ReadStream(entry, maxBytes, data);
}

// Whether `part` lies within the bytes of `whole`.
bool Within(const QByteArray &part, const QByteArray &whole) {
  const std::less_equal<const char *> notAfter;
  return notAfter(whole.constData(), part.constData()) &&
         notAfter(part.constData() + part.size(), whole.constData() + whole.size());
}

} // namespace

TSheetReadResult ReadXls(QByteArray bytes, const TSheetReadOptions &options) {
  TSheetReadResult result;
  result.Kind = TSheetKind::Xls;
  QByteArray data;
  result.Failure = WorkbookStream(bytes, options.MaxPartBytes, data);
  if (result.Failure != TSheetReadFailure::None)
    return result;
  // A stream gathered from scattered sectors is a copy of its own: the file's bytes can go.
  if (!Within(data, bytes))
    bytes = QByteArray();
  try {
    const TStream stream(data);
    const TGlobals globals = ReadGlobals(stream);
    TSheetCells cells(stream, globals, options);
    cells.Read(globals.sheets[static_cast<size_t>(globals.activeSheet)]);
    result.Lines = cells.TakeLines();
  } catch (const TXlsFailure &failure) {
    result.Failure = failure.failure;
    result.Lines.clear();
  }
  return result;
}

} // namespace sheets::detail

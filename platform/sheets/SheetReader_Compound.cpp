/*
 * Opens a compound file held in memory and hands out the streams of its root storage. The
 * constructor runs Open, which reads the header, the FAT and then the directory, in that order
 * because the directory is itself a chain of the FAT. FindStream turns a name into a directory
 * index, and ReadStream follows that entry's chain through the file's sectors or, below the cutoff
 * size, through the mini stream. Mini FAT and mini stream are read at first need into mutable
 * members, so const calls on one object must not overlap between threads.
 */
#include "platform/sheets/SheetReader_Compound.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "platform/sheets/SheetBiff.h"

namespace sheets::detail {

namespace {

constexpr qsizetype kHeaderSize = 512;
// Entry() in the class multiplies by the same 128, so the two must change together.
constexpr qsizetype kEntrySize = 128;
constexpr qsizetype kMiniSectorSize = 64;
constexpr qsizetype kLongestName = 64; // 31 UTF-16 units and the terminator

enum : qsizetype {
  kByteOrderAt = 0x1C,
  kSectorShiftAt = 0x1E,
  kMiniSectorShiftAt = 0x20,
  kFatSectorsAt = 0x2C,
  kFirstDirectorySectorAt = 0x30,
  kMiniStreamCutoffAt = 0x38,
  kFirstMiniFatAt = 0x3C,
  kFirstDifatAt = 0x44,
  kHeaderDifatAt = 0x4C,
  // In a directory entry.
  kNameLengthAt = 0x40,
  kTypeAt = 0x42,
  kLeftAt = 0x44,
  kRightAt = 0x48,
  kChildAt = 0x4C,
  kStartAt = 0x74,
  kSizeAt = 0x78,
};

enum : quint8 { kEmptyEntry = 0, kStreamEntry = 2, kRootEntry = 5 };

// Works at any alignment and on either byte order; the caller makes sure that the bytes are there.
quint16 Word(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 Long(const char *p) { return qFromLittleEndian<quint32>(p); }

} // namespace

TCompoundFile::TCompoundFile(const QByteArray &bytes) : bytes_(bytes) {
  failure_ = Open() ? TSheetReadFailure::None : TSheetReadFailure::Damaged;
}

bool TCompoundFile::Open() {
  if (bytes_.size() < kHeaderSize || !bytes_.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
    return false;
  const char *header = bytes_.constData();
  const quint16 shift = Word(header + kSectorShiftAt);
  if ((shift != 9 && shift != 12) || Word(header + kMiniSectorShiftAt) != 6 ||
      Word(header + kByteOrderAt) != 0xFFFE)
    return false;
  sectorSize_ = qsizetype(1) << shift;
  // The header takes up the room of one sector, so sector n starts at (n + 1) * sectorSize_ and
  // the file must be longer than one sector. With 512-byte sectors, 1025 bytes give (1025 - 1) /
  // 512 = 2 sectors, the second holding a single byte.
  if (bytes_.size() <= sectorSize_)
    return false;
  // The last sector may be cut short; what it lacks reads as zeros.
  sectorCount_ = (bytes_.size() - 1) / sectorSize_;
  miniCutoff_ = Long(header + kMiniStreamCutoffAt);
  firstMiniFat_ = Long(header + kFirstMiniFatAt);
  if (!ReadFat() || !ReadSectors(Long(header + kFirstDirectorySectorAt), -1, directory_))
    return false;
  const qsizetype entries = directory_.size() / kEntrySize;
  if (entries == 0 || quint8(Entry(0)[kTypeAt]) != kRootEntry)
    return false;
  for (qsizetype i = 0; i < entries; ++i)
    if (quint8(Entry(i)[kTypeAt]) != kEmptyEntry &&
        (Word(Entry(i) + kNameLengthAt) > kLongestName || Word(Entry(i) + kNameLengthAt) % 2 != 0))
      return false;
  return true;
}

// A word past the file's end reads as kFreeSector and not as zero, because zero is the number of a
// real sector.
quint32 TCompoundFile::SectorWord(quint32 sector, qsizetype index) const {
  const qint64 at = (qint64(sector) + 1) * sectorSize_ + 4 * index;
  return at + 4 <= bytes_.size() ? Long(bytes_.constData() + at) : kFreeSector;
}

// The FAT's sectors are listed by the header and then by the DIFAT chain, whose sectors each end with the
// next one's number.
bool TCompoundFile::ReadFat() {
  const char *header = bytes_.constData();
  const qint64 fatSectors = Long(header + kFatSectorsAt);
  // Comes before the reserve below, so that a huge count in the header cannot ask for memory out
  // of proportion to the file.
  if (fatSectors > sectorCount_)
    return false;
  std::vector<quint32> sectors;
  sectors.reserve(static_cast<size_t>(fatSectors));
  for (qsizetype i = 0; i < kHeaderDifat && qint64(sectors.size()) < fatSectors; ++i)
    sectors.push_back(Long(header + kHeaderDifatAt + 4 * i));
  const qsizetype idsPerSector = sectorSize_ / 4;
  std::vector<bool> seen(static_cast<size_t>(sectorCount_));
  // The count of FAT sectors ends this walk, not an end mark, and seen stops a chain that returns
  // to itself. A 512-byte sector holds 128 numbers: 127 FAT sectors and the link to the next DIFAT
  // sector.
  for (quint32 difat = Long(header + kFirstDifatAt); qint64(sectors.size()) < fatSectors;) {
    if (difat >= sectorCount_ || seen[difat])
      return false;
    seen[difat] = true;
    for (qsizetype i = 0; i + 1 < idsPerSector && qint64(sectors.size()) < fatSectors; ++i)
      sectors.push_back(SectorWord(difat, i));
    difat = SectorWord(difat, idsPerSector - 1);
  }
  fat_.reserve(sectors.size() * static_cast<size_t>(idsPerSector));
  // The tables are joined in the order listed, which makes fat_[n] the successor of sector n.
  for (const quint32 sector : sectors) {
    if (sector >= sectorCount_)
      return false;
    for (qsizetype i = 0; i < idsPerSector; ++i)
      fat_.push_back(SectorWord(sector, i));
  }
  return true;
}

// A chain that starts with kEndOfChain gives an empty table and still succeeds, so a file without
// mini streams passes.
bool TCompoundFile::ReadMiniFat() const {
  QByteArray bytes;
  if (!ReadSectors(firstMiniFat_, -1, bytes))
    return false;
  miniFat_.resize(static_cast<size_t>(bytes.size() / 4));
  for (size_t i = 0; i < miniFat_.size(); ++i)
    miniFat_[i] = Long(bytes.constData() + 4 * i);
  return true;
}

bool TCompoundFile::FollowChain(const std::vector<quint32> &table, quint32 start, qsizetype unitCount,
                                qsizetype needed, std::vector<quint32> &units) {
  units.clear();
  if (needed > unitCount)
    return false;
  std::vector<bool> seen(static_cast<size_t>(unitCount));
  // With needed given, exactly that many units are taken and the rest of a longer chain is
  // ignored. The step to table[unit] comes after the body has checked unit against the table's
  // size.
  for (quint32 unit = start; needed < 0 ? unit != kEndOfChain : qsizetype(units.size()) < needed;
       unit = table[unit]) {
    if (unit >= unitCount || unit >= table.size() || seen[unit])
      return false;
    seen[unit] = true;
    units.push_back(unit);
  }
  return true;
}

bool TCompoundFile::ReadSectors(quint32 start, qint64 size, QByteArray &out) const {
  if (size > qint64(sectorCount_) * sectorSize_)
    return false;
  std::vector<quint32> sectors;
  // The size is rounded up to whole sectors: 1000 bytes in 512-byte sectors need (1000 + 511) /
  // 512 = 2.
  if (!FollowChain(fat_, start, sectorCount_, size < 0 ? -1 : (size + sectorSize_ - 1) / sectorSize_, sectors))
    return false;
  const qint64 length = size < 0 ? qint64(sectors.size()) * sectorSize_ : size;
  // Most writers store a stream in consecutive sectors: then it is read in place.
  const qint64 first = sectors.empty() ? 0 : (qint64(sectors.front()) + 1) * sectorSize_;
  // A last sector cut short by the file's end fails the bounds test, so it is copied below, where
  // the zero fill stands for the missing bytes.
  const bool consecutive =
      !sectors.empty() && first + length <= bytes_.size() &&
      std::adjacent_find(sectors.begin(), sectors.end(), [](quint32 a, quint32 b) { return b != a + 1; }) ==
          sectors.end();
  if (consecutive) {
    out = QByteArray::fromRawData(bytes_.constData() + first, static_cast<qsizetype>(length));
    return true;
  }
  out = QByteArray(static_cast<qsizetype>(length), '\0');
  for (size_t i = 0; i < sectors.size(); ++i) {
    const qint64 from = (qint64(sectors[i]) + 1) * sectorSize_;
    const qint64 to = qint64(i) * sectorSize_;
    // The last sector gives just what is still wanted: 1000 - 512 = 488 bytes for the second
    // sector of a 1000-byte stream.
    const qint64 count = std::min({qint64(sectorSize_), length - to, qint64(bytes_.size()) - from});
    if (count > 0)
      std::memcpy(out.data() + to, bytes_.constData() + from, static_cast<size_t>(count));
  }
  return true;
}

// The cap at 2^62 keeps a 64-bit size from turning negative in the cast, which ReadSectors would
// take as a request for the whole chain.
qint64 TCompoundFile::EntrySize(qsizetype index) const {
  // Files of 512-byte sectors may leave garbage in the size's high half.
  return sectorSize_ == 512 ? qint64(Long(Entry(index) + kSizeAt))
                            : qint64(std::min<quint64>(qFromLittleEndian<quint64>(Entry(index) + kSizeAt),
                                                       quint64(1) << 62));
}

// The root entry's start and size describe the mini stream. The flag is set before the attempt, so
// a failure is remembered and not tried again.
bool TCompoundFile::ReadMiniStream() const {
  if (!miniStreamRead_) {
    miniStreamRead_ = true;
    miniStreamOk_ = ReadMiniFat() && ReadSectors(Long(Entry(0) + kStartAt), EntrySize(0), miniStream_);
  }
  return miniStreamOk_;
}

qsizetype TCompoundFile::FindStream(QStringView name) const {
  if (failure_ != TSheetReadFailure::None)
    return -1;
  const qsizetype entries = directory_.size() / kEntrySize;
  // The root's children form a tree through their left and right siblings.
  std::vector<bool> seen(static_cast<size_t>(entries));
  // A stack of its own instead of recursion, so a tree as deep as the directory is long cannot
  // exhaust the call stack.
  std::vector<quint32> pending = {Long(Entry(0) + kChildAt)};
  while (!pending.empty()) {
    const quint32 index = pending.back();
    pending.pop_back();
    // Absent siblings carry a number beyond the directory and drop out here, as do entries already
    // visited.
    if (index >= entries || seen[index])
      continue;
    seen[index] = true;
    const char *entry = Entry(index);
    // An unused entry's name length is not checked: never past the name's room.
    const qsizetype length = std::clamp(Word(entry + kNameLengthAt) / 2 - 1, 0, int(kLongestName / 2 - 1));
    QString entryName(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
      entryName[i] = QChar(Word(entry + 2 * i));
    if (quint8(entry[kTypeAt]) == kStreamEntry && entryName.compare(name, Qt::CaseInsensitive) == 0)
      return index;
    // The entry's own child is not followed, which keeps the search inside the root storage.
    pending.push_back(Long(entry + kLeftAt));
    pending.push_back(Long(entry + kRightAt));
  }
  return -1;
}

TSheetReadFailure TCompoundFile::ReadStream(qsizetype entry, qint64 maxBytes, QByteArray &out) const {
  const qint64 size = EntrySize(entry);
  // Tested before maxBytes, so a size the file cannot hold counts as damage and not as a stream
  // that is too large.
  if (size > bytes_.size())
    return TSheetReadFailure::Damaged;
  if (size > maxBytes)
    return TSheetReadFailure::TooLarge;
  const quint32 start = Long(Entry(entry) + kStartAt);
  if (size >= miniCutoff_)
    return ReadSectors(start, size, out) ? TSheetReadFailure::None : TSheetReadFailure::Damaged;
  std::vector<quint32> units;
  // The unit count rounds down, so each accepted unit lies wholly inside miniStream_ and the copy
  // below cannot read past it. A stream of 100 bytes needs (100 + 63) / 64 = 2 units, the second
  // giving 36 bytes.
  if (!ReadMiniStream() || !FollowChain(miniFat_, start, miniStream_.size() / kMiniSectorSize,
                                        (size + kMiniSectorSize - 1) / kMiniSectorSize, units))
    return TSheetReadFailure::Damaged;
  out = QByteArray(static_cast<qsizetype>(size), '\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const qint64 to = qint64(i) * kMiniSectorSize;
    std::memcpy(out.data() + to, miniStream_.constData() + qint64(units[i]) * kMiniSectorSize,
                static_cast<size_t>(std::min<qint64>(kMiniSectorSize, size - to)));
  }
  return TSheetReadFailure::None;
}

} // namespace sheets::detail

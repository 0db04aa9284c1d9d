#pragma once
// Inside the sheet reader: the streams of a compound file, the container of XLS workbooks. Every sector number,
// chain and size is checked against the file: a number out of range, a chain that loops or stops short of its
// stream, or a size the file cannot hold makes the file damaged.
#include <QByteArray>
#include <QStringView>
#include <vector>

#include "platform/sheets/SheetReader.h"

namespace sheets::detail {

class TCompoundFile {
public:
  // Reads the header, the allocation tables (FAT through the DIFAT, mini FAT) and the directory; keeps a
  // reference to the bytes.
  explicit TCompoundFile(const QByteArray &bytes);
  // None, or Damaged when the structure does not hold.
  TSheetReadFailure Failure() const { return failure_; }

  // The directory entry of the stream of that name (in any letter case) in the root storage; -1 when none.
  qsizetype FindStream(QStringView name) const;
  // The stream's bytes into `out` (where they lie in order in the file, a view of the file's bytes, which
  // must outlive it): Damaged when its chain does not hold it, TooLarge when it is longer than maxBytes.
  TSheetReadFailure ReadStream(qsizetype entry, qint64 maxBytes, QByteArray &out) const;

private:
  bool Open();
  bool ReadFat();
  bool ReadMiniFat() const;
  quint32 SectorWord(quint32 sector, qsizetype index) const;
  // The units (sectors of the table's kind) of a chain, from start: `needed` of them, or up to its end when
  // needed is negative. False when a unit is out of range, is met twice, or the chain ends short.
  static bool FollowChain(const std::vector<quint32> &table, quint32 start, qsizetype unitCount,
                          qsizetype needed, std::vector<quint32> &units);
  // The bytes of a chain of the file's sectors, `size` long (the whole chain when size is negative).
  bool ReadSectors(quint32 start, qint64 size, QByteArray &out) const;
  bool ReadMiniStream() const;
  const char *Entry(qsizetype index) const { return directory_.constData() + index * 128; }
  qint64 EntrySize(qsizetype index) const;

  const QByteArray &bytes_;
  TSheetReadFailure failure_ = TSheetReadFailure::Damaged;
  qsizetype sectorSize_ = 512;
  qsizetype sectorCount_ = 0;
  qint64 miniCutoff_ = 4096;
  std::vector<quint32> fat_;
  mutable std::vector<quint32> miniFat_;
  QByteArray directory_;
  quint32 firstMiniFat_ = 0;
  mutable QByteArray miniStream_;
  mutable bool miniStreamRead_ = false;
  mutable bool miniStreamOk_ = false;
};

} // namespace sheets::detail

#pragma once
// What the XLS reader and writer share: BIFF record types and the compound file's special sector numbers.
#include <QtGlobal>

namespace sheets::detail {

// BIFF record types (BIFF8; BIFF5/7 use the same numbers for the records read here).
enum : quint16 {
  kBof = 0x0809,
  kEof = 0x000A,
  kFilePass = 0x002F,
  kCodePage = 0x0042,
  kWindow1 = 0x003D,
  kDateMode = 0x0022,
  kFont = 0x0031,
  kFormat = 0x041E,
  kXf = 0x00E0,
  kStyle = 0x0293,
  kBoundSheet = 0x0085,
  kSst = 0x00FC,
  kContinue = 0x003C,
  kExtSst = 0x00FF,
  kDimensions = 0x0200,
  kWindow2 = 0x023E,
  kLabelSst = 0x00FD,
  kLabel = 0x0204,
  kRString = 0x00D6,
  kNumber = 0x0203,
  kRk = 0x027E,
  kMulRk = 0x00BD,
  kFormula = 0x0006,
  kString = 0x0207,
  kBoolErr = 0x0205,
  kBlank = 0x0201,
  kMulBlank = 0x00BE,
};

constexpr qsizetype kMaxBiffRecordBody = 8224; // what one BIFF8 record holds; longer data goes on in CONTINUE

// Sector numbers with a meaning of their own in a compound file's allocation tables.
constexpr quint32 kFreeSector = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD,
                  kDifatSector = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;
constexpr qsizetype kHeaderDifat = 109;       // FAT sector numbers the header itself lists
constexpr qsizetype kMiniStreamCutoff = 4096; // smaller streams live in the mini stream

} // namespace sheets::detail

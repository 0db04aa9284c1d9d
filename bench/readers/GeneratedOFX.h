#pragma once
// Generated OFX bank statements for the reading benchmarks: SGML, one field a line, every transaction
// different (dates, amounts, identifiers, payees and memos of realistic length; a third of the names hold
// "&amp;").
#include <QFile>
#include <QString>

namespace bench {

inline QString GeneratedOFXTransaction(int i) {
  const int cents = (i * 7919) % 500000 - 250000;
  const QString id = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
  const QString reference = QStringLiteral("RF%1").arg(qint64(i) * 31, 10, 10, QLatin1Char('0'));
  const QString month = QStringLiteral("%1").arg(1 + i % 12, 2, 10, QLatin1Char('0'));
  const QString day = QStringLiteral("%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
  return QStringLiteral("<STMTTRN>\n<TRNTYPE>") +
         (cents < 0 ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT")) +
         QStringLiteral("\n<DTPOSTED>2024") + month + day +
         QStringLiteral("120000.000[-5:EST]\n<DTUSER>2024") + month + day +
         QStringLiteral("083000.000[-5:EST]\n<TRNAMT>") + (cents < 0 ? QStringLiteral("-") : QString()) +
         QString::number(qAbs(cents) / 100) + QLatin1Char('.') +
         QStringLiteral("%1").arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0')) +
         QStringLiteral("\n<FITID>2024") + month + day + id + QStringLiteral("\n<CHECKNUM>") +
         QString::number(1000 + i % 9000) + QStringLiteral("\n<REFNUM>") + reference +
         QStringLiteral("\n<NAME>") +
         (i % 3 == 0 ? QStringLiteral("HILLSIDE GROCERY &amp; DELI ") : QStringLiteral("RIVER CAFE ")) + id +
         QStringLiteral("\n<MEMO>Card purchase at store number ") + id +
         QStringLiteral(" in Springfield, IL; reference ") + reference + QStringLiteral("\n</STMTTRN>\n");
}

// A whole file: header, sign-on, one bank statement holding transactions first .. first + count - 1.
inline QString GeneratedOFXStatement(int first, int count) {
  QString text = QStringLiteral(
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
      "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n<"
      "CODE>0\n"
      "<SEVERITY>INFO\n</STATUS>\n<DTSERVER>20250101120000\n<LANGUAGE>ENG\n</SONRS>\n</SIGNONMSGSRSV1>\n"
      "<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>1\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<STMTRS>\n"
      "<CURDEF>USD\n<BANKACCTFROM>\n<BANKID>021000021\n<ACCTID>123456789\n<ACCTTYPE>CHECKING\n</"
      "BANKACCTFROM>\n"
      "<BANKTRANLIST>\n<DTSTART>20240101\n<DTEND>20241231\n");
  for (int i = first; i < first + count; ++i)
    text += GeneratedOFXTransaction(i);
  text += QStringLiteral("</BANKTRANLIST>\n<LEDGERBAL>\n<BALAMT>1000.00\n<DTASOF>20241231\n</LEDGERBAL>\n"
                         "</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n");
  return text;
}

// Writes text (Latin-1) to path unless a file is there already; false when it cannot be written.
inline bool WriteGeneratedFile(const QString &path, const QString &text) {
  if (QFile::exists(path))
    return true;
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text.toLatin1()) == text.size();
}

} // namespace bench

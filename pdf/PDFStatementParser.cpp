// The PDF reader's entry: one file read through the extractor, the password remembered for the next file,
// the statement recognition run on the pages.
#include "pdf/PDFStatementParser.h"

#include <QCoreApplication>
#include <QDir>

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "pdf/PDFExtractorDebenu.h"
#include "platform/rtl/UnitState.h"

namespace {

// Overwrites the characters before letting the text go, so no copy of a password outlives its use here.
void Wipe(QString &s) {
  if (!s.isEmpty())
    s.fill(QChar(0));
  s.clear();
}

// The password last given, for the rest of the run; wiped when the program ends.
struct TRememberedPassword {
  QString text;
  ~TRememberedPassword() { Wipe(text); }
};

TRememberedPassword &Remembered() {
  static TRememberedPassword password;
  return password;
}

void ForgetPassword() { Wipe(Remembered().text); }
FERNWISE_UNIT_RESET(ForgetPassword);

} // namespace

TPDFStatementParser::TPDFStatementParser(quint8 /*PDFLibrary*/, const QString &kitPath)
    : FPDFExtractor(std::make_unique<TPDFExtractorDebenu>(kitPath.isEmpty() ? DefaultKitPath() : kitPath)) {}

TPDFStatementParser::TPDFStatementParser(std::unique_ptr<TPDFExtractor> extractor)
    : FPDFExtractor(std::move(extractor)) {}

TPDFStatementParser::~TPDFStatementParser() = default;
TPDFStatementParser::TPDFStatementParser(TPDFStatementParser &&) noexcept = default;
TPDFStatementParser &TPDFStatementParser::operator=(TPDFStatementParser &&) noexcept = default;

const QString &TPDFStatementParser::LastPDFPassword() { return Remembered().text; }

void TPDFStatementParser::FillPDFLibraries(QStringList &list) { list = QStringList{QStringLiteral("Foxit")}; }

QString TPDFStatementParser::DefaultKitPath() {
  return QDir(QCoreApplication::applicationDirPath())
      .absoluteFilePath(QStringLiteral("libfernwise-pdfkit.so"));
}

bool TPDFStatementParser::Parse(const QString &filename, TParsedTransactionList &transactions,
                                const TPDFParserCallback &Callback,
                                const TPDFAskForPassword &FunctionAskForPassword,
                                const TPDFVisualParseCallback &visualCallback) {
  TPageList pages; // freed on every way out, with every element and line of the file
  FPDFExtractor->SetPassword(LastPDFPassword());
  FPDFExtractor->SetFunctionPassword(FunctionAskForPassword);
  struct TForgetAsking {
    TPDFExtractor &x;
    ~TForgetAsking() { x.SetFunctionPassword({}); }
  } forget{*FPDFExtractor};
  // A year the statement gives (its period, a year in its text) dates this file's rows only: the files read
  // after it get the default year in force before it again.
  struct TKeepDefaultYear {
    int year = TDateHelper::DefaultYear();
    ~TKeepDefaultYear() { TDateHelper::SetDefaultYear(year); }
  } keepYear;
  // The walk reads the page texts only.
  FPDFExtractor->SetRawElements(TPDFExtractor::TRawElements::BecomeTexts);
  FPDFExtractor->Process(filename, pages, visualCallback);
  FFailure = FPDFExtractor->Failure();
  // The last answer given is remembered, also a wrong one; an empty answer (a cancelled question) empties
  // it, and a file opened without a question leaves it alone.
  if (FPDFExtractor->Password() != LastPDFPassword())
    Remembered().text = FPDFExtractor->Password();
  if (Callback)
    Callback(1, QStringLiteral("extract"));
  Run(pages, transactions);
  return true;
}

// The PDF walk tool.
#include "tools/PdfWalk.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "model/applog.h"
#include "pdf/PDFExtractorDebenu.h"
#include "pdf/PDFExtractorFixture.h"
#include "tools/HeaderWalk.h"
#include "tools/TableWalk.h"
#include "tools/TransactionWalk.h"

// Turns one file into pages and prints the view of them that the options ask for. Run reads the
// options, picks the extractor by the kind of file, lets it fill the page list and hands that list
// to one printer, PrintPage when no view is named. Log lines are gathered during extraction and
// the table or transaction walk, then printed ahead of the view. AskPassword reads a password from
// the terminal or from standard input.
const QString TPdfWalk::Usage =
    QStringLiteral("usage: pdfwalk [--texts | --headers | --tables | --tx] [--log] FILE\n");

namespace {

struct TOptions {
  bool texts = false;
  bool headers = false;
  bool tables = false;
  bool tx = false;
  bool log = false;
  QString file;
};

bool ReadOptions(const QStringList &args, TOptions &o) {
  for (const QString &a : args) {
    if (a == u"--texts")
      o.texts = true;
    else if (a == u"--headers")
      o.headers = true;
    else if (a == u"--tables")
      o.tables = true;
    else if (a == u"--tx")
      o.tx = true;
    else if (a == u"--log")
      o.log = true;
    else if (a.startsWith(u"--") || !o.file.isEmpty())
      return false;
    else
      o.file = a;
  }
  // At most one view may be chosen, while --log goes with any of them. An empty argument counts as
  // no file.
  return !o.file.isEmpty() && int(o.texts) + int(o.headers) + int(o.tables) + int(o.tx) <= 1;
}

QString Box(const TTextElement &e) {
  return QStringLiteral("top %1 left %2 height %3 width %4")
      .arg(e.Top)
      .arg(e.Left)
      .arg(e.Height)
      .arg(e.Width);
}

void PrintPage(const TPage &page, QTextStream &out) {
  out << "page " << page.Number << ' ' << page.Width << 'x' << page.Height << '\n';
  for (const TLine *line : page.Lines) {
    out << "line " << line->LineNumber << " top " << line->Top << " bottom " << line->Bottom << " left "
        << line->Left << " right " << line->Right << '\n';
    for (const TTextElement *e : line->Texts)
      out << "  \"" << e->Value() << "\" " << e->ElementTypeAsString() << ' ' << Box(*e) << '\n';
  }
  out << "texts\n";
  for (const TTextElement *e : page.Texts)
    out << "  \"" << e->Value() << "\" " << e->ElementTypeAsString() << ' ' << Box(*e) << '\n';
}

// Restores the terminal's echo on every way out.
class TEchoOff {
public:
  TEchoOff() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0)
      return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards input typed before the echo went off. If either terminal call fails,
    // active_ stays false and the destructor changes nothing.
    active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~TEchoOff() {
    if (active_)
      tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  // A copy would restore the terminal a second time, at the end of its own life.
  TEchoOff(const TEchoOff &) = delete;
  TEchoOff &operator=(const TEchoOff &) = delete;

private:
  termios saved_{};
  bool active_ = false;
};

} // namespace

QString TPdfWalk::AskPassword() {
  std::string line;
  if (isatty(STDIN_FILENO)) {
    // The prompt goes to stderr, so it does not mix with a dump sent to standard output.
    std::fputs("PDF Password: ", stderr);
    std::fflush(stderr);
    {
      // The block ends before the newline is written, so the echo is back by then. That newline
      // stands in for the Enter key, which was not shown.
      TEchoOff quiet;
      std::getline(std::cin, line);
    }
    std::fputs("\n", stderr);
  } else {
    std::getline(std::cin, line);
  }
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return QString::fromStdString(line);
}

int TPdfWalk::Run(const QStringList &args, QTextStream &out, QTextStream &err, const QString &kitPath,
                  const TPDFAskForPassword &ask) {
  TOptions o;
  if (!ReadOptions(args, o)) {
    err << Usage;
    return 2;
  }
  std::unique_ptr<TPDFExtractor> extractor;
  if (TPDFExtractorFixture::IsPageFix(o.file))
    extractor = std::make_unique<TPDFExtractorFixture>();
  else
    extractor = std::make_unique<TPDFExtractorDebenu>(kitPath);
  // Must come before Process, which is where a protected file needs the password.
  extractor->SetFunctionPassword(ask);

  QStringList log;
  if (o.log)
    SetLogTarget(&log);
  TPageList pages;
  extractor->Process(o.file, pages);
  // The walk's own log lines follow the extraction's, before the tables.
  QString tables;
  if (o.tables || o.tx) {
    QTextStream s(&tables);
    if (o.tables)
      TTableWalk::Print(pages, s);
    else
      TTransactionWalk::Print(pages, s);
  }
  // The target points to the local log, so it is cleared before Run returns. The header walk runs
  // later with a target of its own, and its lines do not appear under --log.
  SetLogTarget(nullptr);
  for (const QString &line : log)
    out << "# " << line << '\n';

  if (o.tables || o.tx)
    out << tables;
  else if (o.headers)
    THeaderWalk::Print(pages, out);
  else if (o.texts)
    out << TPDFExtractorFixture::Write(pages, TPageFixLevel::Texts);
  else
    for (const std::unique_ptr<TPage> &page : pages)
      PrintPage(*page, out);
  if (pages.empty()) {
    err << "pdfwalk: " << o.file << ": no pages (" << ExtractFailureText(extractor->Failure()) << ")\n";
    // Only the fixture extractor has an error text, so the cast gives null for a PDF and the extra
    // line is left out.
    if (auto *fixture = dynamic_cast<TPDFExtractorFixture *>(extractor.get());
        fixture && !fixture->ErrorText().isEmpty())
      err << "pdfwalk: " << fixture->ErrorText() << '\n';
    return 1;
  }
  return 0;
}

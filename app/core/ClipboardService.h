#pragma once
// The system clipboard as the writers see it: text in, and an answer whether it was taken. The program uses
// the clipboard of the GUI application; tests give a fake that can refuse.
#include <QString>

enum class TClipboardPut {
  Taken,       // the clipboard holds the text
  NoClipboard, // no clipboard service: no GUI application or the platform offers none
  NotTaken,    // the clipboard did not keep the text (read back, it differs)
};

class TClipboardService {
public:
  virtual ~TClipboardService() = default;
  virtual TClipboardPut PutText(const QString &text) = 0;
};

// The clipboard of the running QGuiApplication; the text is read back to check that it was taken.
TClipboardService &SystemClipboard();

#pragma once
// Small routines between the window and the desktop: opening a file with its default application, the PDF
// password prompt, the Downloads folder, message boxes and drop-down selection by text.
#include <QString>

class QComboBox;
class QWidget;

class TFNCUI {
public:
  TFNCUI() = delete;
  // Opens path with the desktop's default application (a file URL: no shell, no command line).
  static void OpenFile(const QString &path);
};

class TUIUtils {
public:
  TUIUtils() = delete;
  // Selects the item whose text is value; the first item when there is none; nothing in an empty combo.
  static void SetComboBox(QComboBox *combo, const QString &value);
};

// A modal one-line prompt without a title, "PDF Password:", masked; the typed text, or "" when cancelled.
QString AskPDFPassword(QWidget *parent = nullptr);

// The user's Downloads folder, without a trailing separator; empty when it cannot be determined.
QString GetDownloadsFolder();

// A modal message box without a title.
void ShowMessage(QWidget *parent, const QString &text);

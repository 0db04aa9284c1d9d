#pragma once
// Small routines between the window and the desktop: opening a file with its default application, the PDF
// password prompt, the Downloads folder, message boxes and drop-down selection by text.
#include <QString>
#include <QStringList>

class QComboBox;
class QFileDialog;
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

// Qt's own file dialog, sized to show its file list's columns and its filter whole: the type, size and date
// columns always take their entries' width, the name column the rest; the dialog opens wide enough for the
// dates of this desktop, the type names of files with the given suffixes (and of folders) and a name of some
// 30 characters beside them. A filter's patterns show when they are short; a long list shows as its name.
void FitFileDialog(QFileDialog *dialog, const QStringList &suffixes);

// A modal message box without a title.
void ShowMessage(QWidget *parent, const QString &text);

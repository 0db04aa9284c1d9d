#include "app/utils_fmx.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

void TFNCUI::OpenFile(const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void TUIUtils::SetComboBox(QComboBox *combo, const QString &value) {
  const int index = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0)
    combo->setCurrentIndex(index);
  else if (combo->count() > 0)
    combo->setCurrentIndex(0);
}

QString AskPDFPassword(QWidget *parent) {
  QInputDialog dialog(parent);
  dialog.setWindowTitle(QString());
  dialog.setLabelText(QStringLiteral("PDF Password:"));
  dialog.setTextEchoMode(QLineEdit::Password);
  dialog.setInputMode(QInputDialog::TextInput);
  return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString GetDownloadsFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty())
    return folder;
  return QDir::cleanPath(folder);
}

void ShowMessage(QWidget *parent, const QString &text) {
  QMessageBox box(parent);
  box.setWindowTitle(QString());
  box.setText(text);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

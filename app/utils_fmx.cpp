/*
 * Wraps modal Qt prompts, the desktop's file opener and drop-down selection in short calls, and
 * sizes a file dialog to its contents. FitFileDialog measures sample type, size and date texts in
 * the dialog's font, adds room for a name and gives the sum to a TFileListWidth event filter. When
 * the dialog shows, the filter compares that sum with the list's actual width and widens the
 * dialog as far as the screen allows.
 */
#include "app/utils_fmx.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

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
  // An empty password that was accepted and a cancelled prompt both come back as "", so a caller
  // cannot tell them apart.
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

namespace {
// The widest of texts in the dialog's font, with room for a cell's margins.
int WidestCell(const QWidget *dialog, const QStringList &texts) {
  int widest = 0;
  for (const QString &text : texts)
    widest = std::max(widest, dialog->fontMetrics().horizontalAdvance(text));
  // A widest text of 100 pixels with a style margin of 3 gives 100 + 2 * 3 + 8 = 114.
  return widest + 2 * dialog->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, dialog) + 8;
}

// What the file list will show in its type, size and date columns, at their widest.
QStringList TypeTexts(const QStringList &suffixes) {
  const QMimeDatabase mimes;
  QStringList types{QFileDialog::tr("Folder")};
  for (const QString &suffix : suffixes) {
    // Matching by extension needs the name alone, so no file "a.csv" has to exist.
    const QMimeType type =
        mimes.mimeTypeForFile(QStringLiteral("a.") + suffix, QMimeDatabase::MatchExtension);
    types << (type.comment().isEmpty() ? type.name() : type.comment());
  }
  return types;
}
QStringList SizeTexts() {
  const QLocale locale = QLocale::system();
  // Sizes just below the next unit carry the most digits: 1023 * 1024 + 1000 bytes come to 1023.98
  // KiB at two decimals.
  return {locale.formattedDataSize(1023), locale.formattedDataSize(1023 * 1024 + 1000),
          locale.formattedDataSize(qint64(999) * 1024 * 1024 + 999 * 1024)};
}
QStringList DateTexts() {
  const QLocale locale = QLocale::system();
  QStringList dates;
  // One date in each month, since a locale whose short format spells the month out has names of
  // differing widths.
  for (int month = 1; month <= 12; ++month)
    dates << locale.toString(QDateTime(QDate(2028, month, 28), QTime(20, 58, 58)), QLocale::ShortFormat);
  return dates;
}

// Widens its dialog when it shows, by what the file list lacks of the width its columns need and the places
// beside it of the width of their names.
class TFileListWidth final : public QObject {
public:
  // The dialog is the parent and deletes this object, so the caller keeps no pointer to it.
  TFileListWidth(QFileDialog *dialog, QTreeView *files, int columns)
      : QObject(dialog), dialog_(dialog), files_(files), columns_(columns) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == dialog_ && event->type() == QEvent::Show)
      Fit();
    // False lets the dialog handle the event as usual.
    return false;
  }

private:
  void Fit() {
    // Columns of 700, a scroll bar of 15 and a frame of 1 in a list 500 wide lack 700 + 15 + 2 -
    // 500 = 217; a negative result means room to spare and counts as 0 below.
    const int listMissing = columns_ + files_->verticalScrollBar()->sizeHint().width() +
                            2 * files_->frameWidth() - files_->width();
    auto *places = dialog_->findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog_->findChild<QSplitter *>(QStringLiteral("splitter"));
    const int placesMissing = places && splitter && places->isVisible()
                                  ? places->sizeHintForColumn(0) - places->viewport()->width()
                                  : 0;
    QSize size = dialog_->size();
    size.rwidth() += std::max(0, listMissing) + std::max(0, placesMissing);
    if (const QScreen *screen = dialog_->screen())
      size = size.boundedTo(screen->availableGeometry().size());
    if (size == dialog_->size())
      return;
    // Taken before the resize, which may change the width of the places.
    const int placesWidth = places ? places->width() + std::max(0, placesMissing) : 0;
    dialog_->resize(size);
    // Lays the dialog out at once, so that the splitter's width read next is the new one.
    dialog_->layout()->activate();
    // A positive placesMissing implies that both places and splitter were found.
    if (placesMissing > 0)
      splitter->setSizes({placesWidth, splitter->width() - splitter->handleWidth() - placesWidth});
  }

  QFileDialog *dialog_;
  QTreeView *files_;
  int columns_;
};
} // namespace

void FitFileDialog(QFileDialog *dialog, const QStringList &suffixes) {
  // The filter shows its name alone when its patterns would make the dialog wider than a small screen.
  for (const QString &filter : dialog->nameFilters())
    if (filter.size() > 60)
      dialog->setOption(QFileDialog::HideNameFilterDetails);
  auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
  if (files == nullptr)
    return;
  QHeaderView *header = files->header();
  // Otherwise the last column would take spare width that is meant for the names in column 0.
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  // A name of 30 characters beside the other columns at their widest.
  const int name = dialog->fontMetrics().horizontalAdvance(QString(30, u'x')) + files->iconSize().width() +
                   files->indentation();
  const int columns = name + WidestCell(dialog, TypeTexts(suffixes)) + WidestCell(dialog, SizeTexts()) +
                      WidestCell(dialog, DateTexts());
  // The list's real width is read only at the Show event, so this must be installed before the
  // dialog is shown.
  dialog->installEventFilter(new TFileListWidth(dialog, files, columns));
}

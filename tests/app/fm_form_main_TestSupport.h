#pragma once
// The main window as its adjustment and conversion tests use it: started with statement files chosen in the
// real open dialog, its controls found by name, grid cells read from the model, check boxes clicked.
#include <QFile>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <memory>

#include "app/fm_form_main.h"
#include "model/ParsedTransactionColumnNames.h"
#include "tests/app/WindowTestSupport.h"

namespace fernwise_test {

inline const QString &AppFixtures() {
  static const QString folder = QStringLiteral(FERNWISE_FIXTURES "/app");
  return folder;
}

template <typename W> W *Child(const QWidget &window, const char *name) {
  W *w = window.findChild<W *>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

inline QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The window started with files typed into its open dialog (none: the dialog is cancelled). One script answers
// every dialog of a test, also of a second window.
inline std::unique_ptr<TfmMain> StartWith(ModalScript &script, const QString &folder,
                                          const QStringList &files) {
  script.ThenOpen(folder, files);
  auto window = std::make_unique<TfmMain>();
  window->show();
  EXPECT_TRUE(RunUntil([&] { return !window->IsFirstTime() && script.Done(); }));
  RunUntil([] { return QApplication::activeModalWidget() == nullptr; });
  QApplication::processEvents();
  return window;
}

inline QString Cell(const TfmMain &w, int row, QStringView caption) {
  return w.GridModel()->index(row, ParsedColumnIndexOf(caption)).data().toString();
}

// A mouse click on the check box of a row, where the grid draws it.
inline void ClickCheckBox(TfmMain &w, int row) {
  auto *grid = Child<QTableView>(w, "grTransactions");
  const QModelIndex check = w.GridModel()->index(row, ParsedColumnIndexOf(kCaptionCheck));
  grid->scrollTo(check);
  QStyleOptionViewItem option;
  option.initFrom(grid->viewport());
  option.rect = grid->visualRect(check);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
}

} // namespace fernwise_test

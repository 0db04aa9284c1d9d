// The grid's model and columns, and the column-mapping controls.
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include "app/core/ParsedTransactionView.h"
#include "app/core/settings_helper.h"
#include "app/fm_form_main.h"
#include "model/ParsedTransactionColumnNames.h"

namespace {
// One shared text, built on the first call: it is both the first entry of each mapping drop-down
// and a measure for the label width.
const QString &DoNotUse() {
  static const QString text = QStringLiteral("Do not use");
  return text;
}
} // namespace

// Keeps references to the list and the captions, not copies, so both must outlive the model.
TTransactionsModel::TTransactionsModel(const TParsedTransactionList &transactions, const QStringList &columns,
                                       QObject *parent)
    : QAbstractTableModel(parent), transactions_(transactions), columns_(columns),
      checkColumn_(ParsedColumnIndex(TMasterColumn::Check)) {}

// A valid parent is a cell, and cells of a flat table have no children, hence 0.
int TTransactionsModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : transactions_.Count();
}

int TTransactionsModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TTransactionsModel::data(const QModelIndex &index, int role) const {
  // Checked against the list as it is now: an index from before the list shrank gets an empty
  // value instead of reading past the end.
  if (!index.isValid() || index.row() >= transactions_.Count() || index.column() >= columnCount())
    return {};
  const TParsedTransaction &T = *transactions_[index.row()];
  if (index.column() == checkColumn_)
    return role == Qt::CheckStateRole ? QVariant(T.Selected() ? Qt::Checked : Qt::Unchecked) : QVariant();
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return TParsedTransactionView::ColumnText(T, index.column());
  if (role == Qt::TextAlignmentRole) {
    // The type is looked up by caption but the text by position, so the captions must stand in
    // master order.
    const TParsedColumnType type = GetColumnAttributes(columns_[index.column()]).columntype;
    if (type == TParsedColumnType::ctInteger || type == TParsedColumnType::ctCurrency)
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

// Only the check box keeps an edit; what is typed into any other cell is dropped.
bool TTransactionsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!index.isValid() || index.row() >= transactions_.Count() || index.column() != checkColumn_ ||
      role != Qt::CheckStateRole)
    return false;
  // The value arrives as a Qt::CheckState number: 2 selects, 0 and 1 deselect.
  transactions_[index.row()]->SetSelected(value.toInt() == Qt::Checked);
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TTransactionsModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  if (index.column() == checkColumn_)
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
  // An editor can open on these cells, but setData() refuses its text and the cell keeps its old
  // value.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TTransactionsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
    return columns_[section];
  // Row headers and sections out of range get Qt's own answer, for display the section number
  // counted from 1.
  return QAbstractTableModel::headerData(section, orientation, role);
}

// Called after the list has changed; as a full reset, it also makes the views drop their selection
// and current cell.
void TTransactionsModel::Reset() {
  beginResetModel();
  endResetModel();
}

void TfmMain::PopulateGridColumns() {
  const QFontMetrics metrics = grTransactions->fontMetrics();
  const int charWidth = metrics.horizontalAdvance(QStringLiteral("W"));
  for (int col = 0; col < int(ColumnNames.size()); ++col) {
    const TParsedColumnAttributes attributes = GetColumnAttributes(ColumnNames[col]);
    // Width is counted in "W"s plus 10 pixels, but never less than the caption needs: 12
    // characters at 11 pixels give 142, and a 150-pixel caption raises that to 160.
    const int width =
        std::max(attributes.width * charWidth + 10, metrics.horizontalAdvance(ColumnNames[col]) + 10);
    grTransactions->setColumnWidth(col, width);
  }
}

// Adds rows without removing earlier ones, so a second call would double them. The scroll box's
// content and its layout must already exist.
void TfmMain::CreateMappingControls() {
  const QFontMetrics metrics = fontMetrics();
  int labelWidth = metrics.horizontalAdvance(DoNotUse());
  const int rowNumber = ParsedColumnIndex(TMasterColumn::RowNumber);
  for (int col = 1; col < int(ColumnNames.size()); ++col)
    labelWidth = std::max(labelWidth, metrics.horizontalAdvance(ColumnNames[col]));
  // One width for all labels, taken from the widest text, lines the drop-downs up.
  labelWidth += 20;
  QWidget *content = Scrollbox1->widget();
  for (int col = 1; col < int(ColumnNames.size()); ++col) {
    if (col == rowNumber)
      continue;
    auto *row = new QWidget(content);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *label = new QLabel(ColumnNames[col], row);
    label->setFixedWidth(labelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setContentsMargins(0, 0, 4, 0);
    auto *combo = new QComboBox(row);
    combo->addItem(DoNotUse());
    combo->setCurrentIndex(0);
    combo->setMaxVisibleItems(20);
    // The master position is stored because the loop starts at 1 and can skip a column, so a row's
    // place in the layout differs from it.
    combo->setProperty("tag", col);
    layout->addWidget(label);
    layout->addWidget(combo, 1);
    mappingRows_->addWidget(row);
  }
}

void TfmMain::UpdateMappingsList(const QString &ProfileName) {
  // Refilling the list would otherwise report index changes as if the user had picked a mapping.
  const QSignalBlocker blocker(CSVMappings);
  QStringList profiles;
  AppStorage().UpdateProfileList(QStringLiteral("CSV Mappings"), QStringLiteral(".csvmap"), profiles,
                                 QStringLiteral("[auto]"));
  CSVMappings->clear();
  CSVMappings->addItems(profiles);
  const int found = ProfileName.isEmpty() ? -1 : CSVMappings->findText(ProfileName, Qt::MatchExactly);
  // A name found at 2 selects 2; an empty or unknown name falls back to entry 0, and an empty list
  // to -1.
  CSVMappings->setCurrentIndex(found >= 1 ? found : (CSVMappings->count() > 0 ? 0 : -1));
}

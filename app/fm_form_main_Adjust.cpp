// What the user changes on the whole list: amount signs, the year, how dates show, payees from memos.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <cmath>

#include "app/core/ParsedTransactionView.h"
#include "app/fm_form_main.h"
#include "model/DateHelper.h"
#include "readers/StatementLoader.h"

namespace {
// The same day and time of day in another year. 29 February in a year without it becomes 28 February; a date
// that is not set (0) stays unset.
rtl::TDateTime InYear(rtl::TDateTime date, int year) {
  if (date == 0)
    return date;
  int oldYear = 0, month = 0, day = 0;
  rtl::DecodeDate(date, oldYear, month, day);
  if (month == 2 && day == 29 && !rtl::IsLeapYear(year))
    day = 28;
  rtl::TDateTime moved = 0;
  if (!rtl::TryEncodeDate(year, month, day, moved))
    return date;
  const double timeOfDay = std::fabs(date - std::trunc(date));
  return moved + timeOfDay;
}
} // namespace

// The adjustment controls act from the end of the window's creation on: setting them from the settings moves
// nothing.
void TfmMain::ConnectAdjustments() {
  connect(btChangeAmountSign, &QPushButton::clicked, this, [this] { btChangeAmountSignClick(); });
  connect(edYear, &QSpinBox::valueChanged, this, [this] { edYearChange(); });
  connect(ShowDates, &QComboBox::currentIndexChanged, this, [this] { ShowDatesChange(); });
  connect(DuplicatePayeeMemo, &QCheckBox::toggled, this, [this] { DuplicatePayeeMemoChange(); });
}

void TfmMain::btChangeAmountSignClick() {
  for (const auto &T : transactions) {
    T->SetAmount(-T->Amount());
    for (const auto &split : T->Splits())
      split->SetAmount(-split->Amount());
  }
  ViewUpdate();
}

void TfmMain::edYearChange() { AdjustYear(edYear->value()); }

void TfmMain::AdjustYear(int newyear) {
  if (transactions.Count() == 0)
    return;
  // Only the posting date of each transaction moves: settle, trade and initiated dates and splits stay.
  for (const auto &T : transactions)
    T->SetDate(InYear(T->Date(), newyear));
  TDateHelper::SetDefaultYear(newyear);
  ViewUpdate();
}

void TfmMain::ShowDatesChange() {
  TParsedTransactionView::SetViewDateFormat(ShowDates->currentText());
  ViewUpdate();
}

void TfmMain::DuplicatePayeeMemoChange() {
  TStatementLoader::PostParse(transactions, DuplicatePayeeMemo->isChecked(),
                              [this](TParsedTransaction &T) { AdjustColumnWidths(T); });
  ViewUpdate();
}

// Every cell is read again on the next paint.
void TfmMain::ViewUpdate() {
  if (model_->rowCount() > 0)
    emit model_->dataChanged(model_->index(0, 0),
                             model_->index(model_->rowCount() - 1, model_->columnCount() - 1));
  grTransactions->viewport()->update();
}

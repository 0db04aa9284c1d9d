/*
 * Puts text on the Qt clipboard and reads it straight back, so a put that did not stick is
 * reported.
 */
#include "app/core/ClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class TGuiClipboard final : public TClipboardService {
public:
  TClipboardPut PutText(const QString &text) override {
    // The cast gives null both without an application and with a mere QCoreApplication.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
      return TClipboardPut::NoClipboard;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
      return TClipboardPut::NoClipboard;
    clipboard->setText(text);
    return clipboard->text() == text ? TClipboardPut::Taken : TClipboardPut::NotTaken;
  }
};

} // namespace

TClipboardService &SystemClipboard() {
  static TGuiClipboard clipboard;
  return clipboard;
}

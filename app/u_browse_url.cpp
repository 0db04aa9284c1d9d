/*
 * Passes addresses to the desktop and builds the help page's address in a form that BrowseURL
 * opens as it stands.
 */
#include "app/u_browse_url.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#ifndef FERNWISE_HELP_PAGE
#define FERNWISE_HELP_PAGE "fernwise-help.html"
#endif

void BrowseURL(const QString &url) {
  const QUrl parsed(url, QUrl::StrictMode);
  QDesktopServices::openUrl(parsed.isValid() && !parsed.scheme().isEmpty() ? parsed
                                                                           : QUrl::fromLocalFile(url));
}

QString OnlineHelpURL() {
  const QString setting = QStringLiteral(FERNWISE_HELP_PAGE);
  if (setting.contains(QStringLiteral("://")))
    return setting;
  const QString path = QDir::isAbsolutePath(setting)
                           ? setting
                           : QDir(QCoreApplication::applicationDirPath()).filePath(setting);
  // Encoding turns a space in the folder's path into %20; the strict parse in BrowseURL would
  // reject a bare space.
  return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

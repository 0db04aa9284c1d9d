#pragma once
// Opening a web page or the program's help page in the default browser.
#include <QString>

// Opens url with the desktop's handler for it; a text without a scheme is taken as a local file.
void BrowseURL(const QString &url);

// The address of the Online Help page: the build's help setting, a web address as it stands, or a file name
// relative to the program's folder (the help page installed beside the program), as a file URL.
QString OnlineHelpURL();

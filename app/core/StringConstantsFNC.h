#pragma once
// The failure messages the window shows after a write, a copy or an Excel statement that cannot be read.
#include <QStringView>

inline constexpr QStringView kCannotSaveToFileMessage = u"Cannot save to this file";
inline constexpr QStringView kCannotCopyToClipboardMessage = u"Cannot copy to clipboard";
inline constexpr QStringView kCannotOpenFileMessage =
    u"Cannot open the file. If you have it opened in Excel, please close there and try again.";

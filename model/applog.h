#pragma once
// The application log: time-stamped lines appended to a log list, only while one is attached (none is by
// default, so logging costs nothing). Never log a password or any other secret, not even in part.
#include <QString>
#include <QStringList>

// The list that log lines go to; nullptr (the default) sends them nowhere. The list stays the caller's.
void SetLogTarget(QStringList *target);
QStringList *LogTarget();

// Appends the current local time in the long time format, ":" and s.
void Log(const QString &s);
// Appends the decimal text of n.
void LogValue(int n);

#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <array>

namespace qensys {

// What the backup dialog remembers in section "Backup" of Setting.ini, one field per key.
// The interval fields hold the boxes' texts as typed.
struct BackupSettings {
    enum Kind { Daily = 0, Weekly = 1, Monthly = 2 };

    QString BackupFile;
    int BackupType = Daily;
    QTime StartTime;
    QString DailyEvery = QStringLiteral("1");
    QString WeeklyEvery = QStringLiteral("1");
    std::array<bool, 7> WeekDays{}; // Week0 (Monday) ... Week6 (Sunday)
    int MonthMode = 0;              // 0 by day number, 1 by n-th weekday
    QString Months1 = QStringLiteral("1");
    QString DaySN = QStringLiteral("1");
    QString Months2 = QStringLiteral("1");
    int WeekSN = 0; // first, second, third, fourth, last
    int Week = 1;   // Monday ... Sunday
    bool EndDateEnabled = false;
    QDate StartDate;
    QDate EndDate;

    static QString section() { return QStringLiteral("Backup"); }

    // A fresh dialog's values: start time now, both dates today.
    static BackupSettings defaults(const QDateTime& now);

    // Applies the stored keys over these values in the dialog's load order. Raises at the first
    // value that cannot be taken, keeping those applied before it. Returns false, raising
    // nothing, when the stored end date is refused: loading stops there.
    bool load(const QString& iniPath);

    // Writes every key; returns whether all were written. A settings file that cannot be
    // written (a read-only application folder) stops nothing: the values are a convenience.
    bool save(const QString& iniPath) const;

    // The date and time forms the pickers take: HH:mm:ss (also H:mm), yyyy-MM-dd (also yyyy/M/d)
    // within 1900-01-01 to 9999-12-31. Invalid results mean refused.
    static QTime parseTime(const QString& text);
    static QDate parseDate(const QString& text);
    static QDate firstDate() { return {1900, 1, 1}; }
    static QDate lastDate() { return {9999, 12, 31}; }
};

} // namespace qensys

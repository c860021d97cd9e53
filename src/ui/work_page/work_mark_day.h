#pragma once
// The work mark of a day without bitten persons: set in the morning for the day before.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

inline const QString MarkRefusedTitle = QStringLiteral("Внимание");
inline const QString MarkRefusedText =
    QStringLiteral("Поставить отметку можно только в период с 06.00 до 10.00 текущего дня");

// The day a press at `now` marks: the day before, when the time of day lies within
// 06:00:00.000-10:00:00.000 (both included); nothing outside that window.
std::optional<QDate> WorkMarkDay(const QDateTime& now);

// Reads the clock once and sets mark 2 of the current MO for WorkMarkDay: the MO's mark of that
// day is updated when it has one, added otherwise. False (nothing written) outside the window;
// raises ERecordRead when the look-up failed and ERecordWrite when the write did.
bool SetWorkMark();

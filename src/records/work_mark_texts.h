#pragma once
// The texts of the work marks 0, 1 and 2, as the work list and the work report show them.

#include <QString>

inline const QString WorkMarkTexts[] = {QStringLiteral("ВВЕДЕНЫ ПОСЛЕ ОТЧЕТНОГО ПЕРИОДА"),
                                        QStringLiteral("ВВЕДЕНЫ ПОСЛЕ ОТМЕТКИ ОБ ОТСУТСТВИИ"),
                                        QStringLiteral("УКУШЕННЫЕ ОТСУТСТВУЮТ")};

// The SQL expression, in parentheses, of the text of the column `mark`: each text an SQL text
// literal; NULL for any other mark.
QString WorkMarkTextSQL();

#pragma once
// The work list: the MO's work marks and its daily case counts.

#include <QString>
#include <QStringList>

class TSQLTableJSON;
class WorkPage;

// The headers of the work grid's three columns.
inline const QStringList WorkCaptions{QStringLiteral("Дата ввода записи"), QStringLiteral("Дата обследования"),
                                      QStringLiteral("Введено записей")};

// The list query of the current MO: its marks of every year and its case counts per visit date
// of the year YearText ("Все года": of every year), ordered by creation time.
QString WorkListSQL(const QString& YearText);

// The cell text of the work grid: the captions in row 0 and the creation date in column 0; false
// for the cells the grid shows itself.
bool GetWorkCellText(const TSQLTableJSON* Table, int Col, int Row, QString& Text);

// Queries the work list for the year chosen on the settings page and shows it in dgWork.
void LoadWorkList(WorkPage& page, const QString& YearText);
void LoadWorkList();

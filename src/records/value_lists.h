#pragma once
// Lists of the values a column already holds on the server, for the drop-down lists of the
// case edit pages.

#include <QString>
#include <QStringList>

#include "records/record_schema.h"

// Replaces List's items with the non-empty values of column Field of the table, in the
// server's row order: distinct and trimmed when Distinct, otherwise every row as stored.
// A non-empty Where becomes the query's condition. A failed query leaves List empty.
void FillValueList(const TableDef& Table, QStringList& List, const QString& Field, bool Distinct,
                   const QString& Where);

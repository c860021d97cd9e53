#pragma once
// Lists of the values a column already holds on the server, for the drop-down lists of the
// case edit pages.

#include <QString>
#include <QStringList>

#include "records/record_schema.h"

// Replaces List's items with the values of column Field of the table, in the server's row
// order: distinct, trimmed and without empty ones when Distinct, otherwise every row as
// stored, so that the index of an item (from 0) is the position of its row.
// A non-empty Where becomes the query's condition. A failed query leaves List empty.
void FillValueList(const TableDef& Table, QStringList& List, const QString& Field, bool Distinct,
                   const QString& Where);

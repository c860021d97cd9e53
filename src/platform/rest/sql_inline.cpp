/*
 * Writes values into SQL text as :(…): inline parameters, with text quoted and its inner quotes
 * doubled.
 */
#include "platform/rest/sql_inline.h"

#include <vector>

QString SqlTextLiteral(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString SqlValue::Inlined() const {
  if (const qint64* number = std::get_if<qint64>(&value_)) {
    return QStringLiteral(":(") + QString::number(*number) + QStringLiteral("):");
  }
  return QStringLiteral(":(") + SqlTextLiteral(std::get<QString>(value_)) + QStringLiteral("):");
}

QString FormatSQL(const QString& sqlTemplate, std::initializer_list<SqlValue> values) {
  QString result;
  result.reserve(sqlTemplate.size() + 16 * static_cast<qsizetype>(values.size()));
  auto next = values.begin();
  for (const QChar c : sqlTemplate) {
    // Each ? character is replaced wherever it stands. Once the values run out, the remaining
    // marks stay as written; values left over are dropped.
    if (c == u'?' && next != values.end()) {
      result += (next++)->Inlined();
    } else {
      result += c;
    }
  }
  return result;
}

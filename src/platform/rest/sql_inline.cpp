#include "platform/rest/sql_inline.h"

#include <vector>

QString SqlValue::Inlined() const {
  if (const qint64* number = std::get_if<qint64>(&value_)) {
    return QStringLiteral(":(") + QString::number(*number) + QStringLiteral("):");
  }
  QString text = std::get<QString>(value_);
  text.replace(u'\'', QStringLiteral("''"));
  return QStringLiteral(":('") + text + QStringLiteral("'):");
}

QString FormatSQL(const QString& sqlTemplate, std::initializer_list<SqlValue> values) {
  QString result;
  result.reserve(sqlTemplate.size() + 16 * static_cast<qsizetype>(values.size()));
  auto next = values.begin();
  for (const QChar c : sqlTemplate) {
    if (c == u'?' && next != values.end()) {
      result += (next++)->Inlined();
    } else {
      result += c;
    }
  }
  return result;
}

/*
 * Builds a CASE over column mark with one WHEN per entry of WorkMarkTexts, each quoted through
 * SqlTextLiteral.
 */
#include "records/work_mark_texts.h"

#include "platform/rest/sql_inline.h"

QString WorkMarkTextSQL() {
  QString sql = QStringLiteral("(CASE");
  for (int mark = 0; mark < 3; ++mark) {
    sql += QStringLiteral(" WHEN mark = ") + QString::number(mark) + QStringLiteral(" THEN ") +
           SqlTextLiteral(WorkMarkTexts[mark]);
  }
  return sql + QStringLiteral(" END)");
}

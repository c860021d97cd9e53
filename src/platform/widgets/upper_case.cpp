/*
 * UpperCaseChars maps each QChar on its own. The validator rewrites the input in place and returns
 * Acceptable for any input, so it changes text but blocks none.
 */
#include "platform/widgets/upper_case.h"

QString UpperCaseChars(const QString& text) {
  QString result = text;
  for (QChar& c : result) c = c.toUpper();
  return result;
}

QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
  input = UpperCaseChars(input);
  return Acceptable;
}

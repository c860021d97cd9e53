#pragma once
// Upper-case input of the edits, combo boxes and memos: every character is mapped on its own,
// so a text keeps its length and the caret its place.

#include <QString>
#include <QValidator>

enum class CharCase { Normal, Upper };

QString UpperCaseChars(const QString& text);

// Turns whatever reaches a line edit (typed, pasted or set) into capitals.
class UpperCaseValidator : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

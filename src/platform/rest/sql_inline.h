#pragma once
// Inline parameters: values written into SQL as :(value): so that the server binds them.

#include <QString>
#include <concepts>
#include <initializer_list>
#include <variant>

// The text as an SQL text literal: 'O''NEIL', in single quotes with inner single quotes doubled.
QString SqlTextLiteral(const QString& text);

class SqlValue {
 public:
  template <std::integral Integer>
  SqlValue(Integer value) : value_(static_cast<qint64>(value)) {}
  SqlValue(const QString& value) : value_(value) {}
  SqlValue(const char16_t* value) : value_(QString::fromUtf16(value)) {}

  // ":(17):" for an integer; ":('O''NEIL'):" for a text, inner single quotes doubled.
  QString Inlined() const;

 private:
  std::variant<qint64, QString> value_;
};

// Replaces the "?" marks of `sqlTemplate`, left to right, by the inlined values.
QString FormatSQL(const QString& sqlTemplate, std::initializer_list<SqlValue> values);

#pragma once
// Key filters of the edits: a filter leaves the typed key, replaces it or sets it to code 0,
// which the edit then drops. Text is the edit's whole text before the key is applied.

#include <QChar>
#include <QString>

// "#" or "№" only into an empty text; Backspace, Enter and the digits 0-9; nothing else.
void FilterNumberKey(QChar& key, const QString& text);
// Digits (none once two characters follow the decimal separator), one decimal separator typed
// as ",", ".", "Б" or "Ю" in either case when AllowDecimal (it becomes the separator of the
// format settings), "-" into an empty text when AllowMinus, Backspace and Enter.
void FilterDecimalKey(QChar& key, const QString& text, bool allowDecimal, bool allowMinus);
// True when every character is a digit (0-9, or above code 255 a Unicode decimal digit);
// true for an empty text.
bool IsAllDigits(const QString& text);
// The capital form of Russian letters, digits, blank, "+", "-", Backspace and Enter; nothing else.
void FilterNameKey(QChar& key);

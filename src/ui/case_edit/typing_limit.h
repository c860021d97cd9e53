#pragma once
// A length limit for what the user types into a line edit. Qt's maxLength also cuts the texts
// the program sets; this limit leaves them whole (a longer stored value is shown and saved as
// it is) and only refuses an edit that makes the text longer than the limit.

class QLineEdit;

void LimitTyping(QLineEdit* edit, int maxLength);

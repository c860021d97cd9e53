#pragma once
// A length limit for what the user types or pastes into a line edit. Qt's maxLength also cuts
// the texts the program sets; this limit leaves them whole (a longer stored value is shown and
// saved as it is). An edit of the user's may not make the text longer than the limit, or than
// it was when it was longer already: what it inserted is cut from its end, as Qt cuts a paste,
// so typing stops at the limit and a longer paste keeps its beginning.

class QLineEdit;

void LimitTyping(QLineEdit* edit, int maxLength);

#pragma once
// Key filters of the number edits on the settings and treatments pages. The edits have no
// maximum length of their own (a longer stored value is shown and saved whole); typing and
// pasting stop at the given length.

#include <QChar>

class Edit;

// The stock edits and the object counts: digits, Backspace and Enter.
void edtRemainingKeyPress(const Edit& edit, QChar& key);
// The real-valued treatment edits: digits (two after the separator at most), one decimal
// separator typed as ",", ".", "Б" or "Ю" in either case, Backspace and Enter.
void edtObrabKeyPress(const Edit& edit, QChar& key);

// Binds the filters and the length limit to an edit.
void BindRemainingKeyFilter(Edit* edit, int maxLength);
void BindObrabKeyFilter(Edit* edit, int maxLength);

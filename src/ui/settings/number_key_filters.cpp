/*
 * Key filters for the number edits. Each one judges a key against the text as it would be after
 * the selection is replaced, and the Bind functions attach a filter plus a typing limit to an
 * edit.
 */
#include "ui/settings/number_key_filters.h"

#include "platform/widgets/edit.h"
#include "utility/key_filters.h"
#include "utility/typing_limit.h"

namespace {

// The text the key would be typed into: the edit's text without its selection.
QString TextAroundSelection(const Edit& edit) {
  QString text = edit.Text();
  // Example: with "12345" and "34" selected from position 2, the filter sees "125", because typing
  // replaces the selection.
  if (edit.hasSelectedText()) text.remove(edit.selectionStart(), edit.selectedText().size());
  return text;
}

}  // namespace

void edtRemainingKeyPress(const Edit& edit, QChar& key) {
  FilterDecimalKey(key, TextAroundSelection(edit), false, false);
}

// The third argument is true only here, which the header describes as allowing the decimal
// separator.
void edtObrabKeyPress(const Edit& edit, QChar& key) { FilterDecimalKey(key, TextAroundSelection(edit), true, false); }

void BindRemainingKeyFilter(Edit* edit, int maxLength) {
  edit->SetKeyPressFilter([edit](QChar& key) { edtRemainingKeyPress(*edit, key); });
  // The length limit is bound separately from the key filter, so it also applies to pasted text.
  LimitTyping(edit, maxLength);
}

void BindObrabKeyFilter(Edit* edit, int maxLength) {
  edit->SetKeyPressFilter([edit](QChar& key) { edtObrabKeyPress(*edit, key); });
  LimitTyping(edit, maxLength);
}

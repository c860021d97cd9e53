#include "ui/settings/number_key_filters.h"

#include "platform/widgets/edit.h"
#include "utility/key_filters.h"

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;

// The text the key would be typed into: the edit's text without its selection.
QString TextAroundSelection(const Edit& edit) {
  QString text = edit.Text();
  if (edit.hasSelectedText()) text.remove(edit.selectionStart(), edit.selectedText().size());
  return text;
}

void FilterNumberEditKey(const Edit& edit, QChar& key, int maxLength, bool allowDecimal) {
  const QString text = TextAroundSelection(edit);
  FilterDecimalKey(key, text, allowDecimal, false);
  const char16_t c = key.unicode();
  if (c != 0 && c != kBackspace && c != kEnter && text.size() >= maxLength) key = QChar(0);
}

}  // namespace

void edtRemainingKeyPress(const Edit& edit, QChar& key, int maxLength) {
  FilterNumberEditKey(edit, key, maxLength, false);
}

void edtObrabKeyPress(const Edit& edit, QChar& key, int maxLength) { FilterNumberEditKey(edit, key, maxLength, true); }

void BindRemainingKeyFilter(Edit* edit, int maxLength) {
  edit->SetKeyPressFilter([edit, maxLength](QChar& key) { edtRemainingKeyPress(*edit, key, maxLength); });
}

void BindObrabKeyFilter(Edit* edit, int maxLength) {
  edit->SetKeyPressFilter([edit, maxLength](QChar& key) { edtObrabKeyPress(*edit, key, maxLength); });
}

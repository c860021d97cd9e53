/*
 * Maps the language identifier to an X11 layout and sets the caption.
 */
#include "utility/keyboard_layout.h"

#include "utility/x11_keyboard.h"

void SetKeyboardLayout(int langId, QString& caption) {
  if (langId == kLanguageRussian) {
    LockX11KeyboardLayout(QStringLiteral("ru"));
  } else if (langId == kLanguageEnglish) {
    LockX11KeyboardLayout(QStringLiteral("us"));
  }
  // Set whether or not the switch succeeded.
  caption = langId == kLanguageRussian ? QStringLiteral("РУ") : QStringLiteral("EN");
}

#pragma once
// Switching the keyboard layout for the login fields.

#include <QString>

inline constexpr int kLanguageRussian = 1049;
inline constexpr int kLanguageEnglish = 1033;

// Makes the layout of the language (1049 Russian "ru", 1033 English "us") the active one when
// the keyboard has it; this acts only on X11. Caption receives "РУ" for 1049 and "EN" for any
// other identifier in every case.
void SetKeyboardLayout(int langId, QString& caption);

#pragma once
// Colours (0x00BBGGRR numbers) and sizes of the main window's frame.

#include <QtGlobal>

inline constexpr quint32 kTitleListColor = 15790320;  // RGB 240, 240, 240
inline constexpr quint32 kTitlePageColor = 14811135;  // RGB 255, 255, 225
inline constexpr quint32 kCloseListColor = 1381887;   // RGB 255, 21, 21
inline constexpr quint32 kClosePageColor = 33023;     // RGB 255, 128, 0
inline constexpr quint32 kSaveColor = 65408;          // RGB 128, 255, 0
inline constexpr quint32 kSilver = 12632256;          // RGB 192, 192, 192
inline constexpr quint32 kMenuColor = 16119285;       // RGB 245, 245, 245
inline constexpr int kMainTabHeight = 30;

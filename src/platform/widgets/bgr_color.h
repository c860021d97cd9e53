#pragma once
// Colours given as 24-bit numbers stored 0x00BBGGRR (red in the low byte).

#include <QColor>

QColor ColorFromBgr(quint32 bgr);
quint32 ColorToBgr(const QColor& color);

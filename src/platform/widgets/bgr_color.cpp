/*
 * Packs and unpacks 0x00BBGGRR colours: red in the low byte, blue in the third; the top byte is
 * dropped.
 */
#include "platform/widgets/bgr_color.h"

QColor ColorFromBgr(quint32 bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 ColorToBgr(const QColor& color) {
  return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

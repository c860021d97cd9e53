#include "utility/xkb_symbols.h"

#include <QRegularExpression>
#include <QStringList>

int XkbGroupOfLayout(const QString& symbolsName, const QString& layout) {
  // A layout is a two- or three-letter symbols file, maybe with a variant, and with ":n" for
  // every group but the first; option files ("inet(evdev)", "group(...)") have longer names.
  static const QRegularExpression kLayoutPart(
      QStringLiteral(R"(^([a-z]{2,3})(?:\([^)]*\))?(?::([1-4]))?$)"));
  for (const QString& part : symbolsName.split(u'+')) {
    const QRegularExpressionMatch match = kLayoutPart.match(part);
    if (!match.hasMatch() || match.captured(1) == QLatin1String("pc")) continue;
    if (match.captured(1) != layout) continue;
    return match.hasCaptured(2) ? match.captured(2).toInt() - 1 : 0;
  }
  return -1;
}

#include "platform/widgets/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {

// Where the Debian package fonts-wine keeps Tahoma; only its regular face is taken.
constexpr char kTahomaFile[] = "/usr/share/wine/fonts/tahoma.ttf";

// The faces bold Tahoma is drawn in, the first one installed.
constexpr const char* kBoldTahomaFaces[] = {"DejaVu Sans Condensed", "DejaVu Sans"};

// The stand-ins, closest first: Myriad Pro is a narrow humanist face like Tahoma; Verdana and
// DejaVu Sans share their wide letters and tall lower case.
struct Substitute {
  const char* family;
  const char* installed;
};
constexpr Substitute kSubstitutes[] = {
    {"Myriad Pro", "Tahoma"},
    {"Verdana", "DejaVu Sans"},
};

void AddTahoma() {
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) return;
  QFontDatabase::addApplicationFont(QString::fromLatin1(kTahomaFile));
}

}  // namespace

void RegisterFonts() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddTahoma();
  for (const Substitute& substitute : kSubstitutes) {
    const QString family = QString::fromLatin1(substitute.family);
    if (!QFontDatabase::hasFamily(family)) QFont::insertSubstitution(family, QString::fromLatin1(substitute.installed));
  }
}

QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  return WithWeight(font, bold);
}

QFont WithWeight(const QFont& font, bool bold) {
  QFont weighted = font;
  weighted.setBold(bold);
  if (!bold || QFontInfo(font).family() != QStringLiteral("Tahoma")) return weighted;
  for (const char* face : kBoldTahomaFaces) {
    const QString family = QString::fromLatin1(face);
    if (QFontDatabase::hasFamily(family)) {
      weighted.setFamily(family);
      break;
    }
  }
  return weighted;
}

#include "platform/widgets/fonts.h"

#include <QFontDatabase>

namespace {

// Where the Debian package fonts-wine keeps Tahoma. Only its regular face is taken: the
// package's bold face is drawn thin and letter-spaced, while the regular face emboldened by the
// font engine looks as a bold Tahoma should.
constexpr char kTahomaFile[] = "/usr/share/wine/fonts/tahoma.ttf";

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

QFont PixelFont(const QString& family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  return font;
}

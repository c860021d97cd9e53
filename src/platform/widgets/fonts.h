#pragma once
// The faces the windows are drawn with. The windows name Tahoma, Verdana and Myriad Pro; Tahoma
// comes from its Debian package's own folder, which fontconfig does not search, and the other two
// stand for the closest installed face unless the machine has them. That package's bold Tahoma
// is drawn thin and letter-spaced, and the regular face emboldened by the font engine loses the
// breve of "й": bold Tahoma is drawn in DejaVu Sans Condensed Bold, a face of the same design
// and about the width of a bold Tahoma.

#include <QFont>
#include <QString>

// Makes the named faces resolve: adds Tahoma from its package's folder when the font database
// lacks it, and maps Verdana and Myriad Pro to installed faces. Needs the application object;
// repeated calls do nothing more.
void RegisterFonts();

// The face of that family, `pixels` high (the height the windows give as a negative number),
// in bold when asked.
QFont PixelFont(const QString& family, int pixels, bool bold = false);
// The font, bold or not; a bold Tahoma in the face that stands for it.
QFont WithWeight(const QFont& font, bool bold);

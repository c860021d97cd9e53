#pragma once
// The faces the windows are drawn with. The windows name Tahoma, Verdana and Myriad Pro; Tahoma
// comes from its Debian package's own folder, which fontconfig does not search (its bold is the
// regular face emboldened), and the other two stand for the closest installed face unless the
// machine has them.

#include <QFont>
#include <QString>

// Makes the named faces resolve: adds Tahoma from its package's folder when the font database
// lacks it, and maps Verdana and Myriad Pro to installed faces. Needs the application object;
// repeated calls do nothing more.
void RegisterFonts();

// The face of that family, `pixels` high (the height the windows give as a negative number).
QFont PixelFont(const QString& family, int pixels);

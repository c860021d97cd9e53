#pragma once
// Options kept on the server as rows of the Options table: MO 0 for a global option, an MO's
// ID for that MO's own. Values are variants stored as text; numbers are written and read
// with the decimal separator of the program's format settings.

#include <QString>
#include <QVariant>

inline const QString OptionVersion = QStringLiteral("version");
inline const QString OptionCurrentYear = QStringLiteral("CurrentYear");
// The version the register requires unless the server says otherwise.
inline constexpr double DefaultServerVersion = 1.8;

// Updates the option's row, or adds one. Raises ERecordRead when the look-up failed (nothing is
// added then, so no second row can hide the first) and ERecordWrite when the write failed.
void WriteOption(const QString& Name, const QVariant& Value, int MO);
// The stored value as text (as a Boolean when Default is one); when the option is missing,
// adds it with Default and returns Default. A look-up without a usable answer raises
// ERecordRead and adds nothing. MO 0 finds a row of that name whatever its MO.
QVariant ReadOption(const QString& Name, const QVariant& Default, int MO);

// The global "version" as stored; a missing option is added with 1.8 first, and a refused
// read gives 1.8.
QString ReadServerVersionText();
// A version text as a number, with "." or "," as decimal separator whatever the format
// settings say; raises EConvertError when it is no number.
float ServerVersionFromText(const QString& text);
// The global "version" as a number; raises EConvertError when its text is not one.
float ReadServerVersion();
// Stores "version" = 1.8 globally.
void WriteServerVersion();

void WriteMOOption(const QString& Name, const QVariant& Value);
QVariant ReadMOOption(const QString& Name, const QVariant& Default);

// A variant as the option's text: "True"/"False", whole numbers in decimal, other numbers
// with the settings' decimal separator.
QString OptionText(const QVariant& value);
// An option's text as a Boolean: "True"/"False" in any case or a number (not 0 = true);
// raises EConvertError otherwise.
bool OptionTextToBool(const QString& text);

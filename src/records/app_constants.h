#pragma once
// Built-in values of the client.

#include <QString>

// The version the build names (the project's VERSION), as the number the version check compares
// and as the text it is written as.
inline constexpr float AppVersion = float(ORVISTA_VERSION_NUMBER);
inline const QString AppVersionText = QStringLiteral(ORVISTA_VERSION_TEXT);
inline const QString AppTitleText = QStringLiteral("Орвиста");
inline const QString DefaultServerPort = QStringLiteral("8078");
// The register server's address when config.xml is missing or unreadable: the local
// register server.
inline const QString DefaultServerHost = QStringLiteral("127.0.0.1");

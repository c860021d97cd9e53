#pragma once
// Built-in values of the client.

#include <QString>

inline constexpr float AppVersion = 1.97f;
inline const QString AppTitleText = QStringLiteral("Орвиста");
inline const QString DefaultServerPort = QStringLiteral("8078");
// The register server's address when config.xml is missing or unreadable: the local
// register server.
inline const QString DefaultServerHost = QStringLiteral("127.0.0.1");

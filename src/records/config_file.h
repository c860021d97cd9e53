#pragma once
// config.xml in the process's current folder: server address, port and the MO of the last
// session.

#include <QByteArray>
#include <QString>

inline const QString ConfigFileName = QStringLiteral("config.xml");

// Reads config.xml into Settings(): a missing, unreadable or incomplete file gives the
// default connection (CurrentMO keeps its value); a file without `connection` changes nothing.
void ReadConfig();
// Writes config.xml from Settings(), replacing the file; false when it cannot be written.
bool SaveConfig();

// The bytes SaveConfig writes.
QByteArray ConfigFileContent(const QString& host, const QString& port, int mo);

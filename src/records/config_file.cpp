/*
 * Reads and writes config.xml. ParseConfig walks the XML with a streaming reader into
 * ConfigValues, and ReadConfig either copies those values into Settings() or falls back to the
 * default connection. SaveConfig writes the text that ConfigFileContent builds from Settings().
 * Reading and writing share only the file name and the element names connection, ip, port and
 * mo_id.
 */
#include "records/config_file.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <optional>

#include "platform/format/conversions.h"
#include "records/client_settings.h"

namespace {

// Each optional stays empty while its element is absent, so an element with empty text still
// counts as present.
struct ConfigValues {
  bool HasConnection = false;
  std::optional<QString> Ip;
  std::optional<QString> Port;
  std::optional<QString> MoId;
};

// Names match regardless of case, so <IP> is read like <ip>.
bool NameIs(QStringView name, QLatin1StringView wanted) {
  return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// Reads the whole document; nothing when it cannot be read or is not well-formed.
std::optional<ConfigValues> ParseConfig(QFile& file) {
  ConfigValues values;
  QXmlStreamReader reader(&file);
  // The depth is 1 inside the root element, 2 for its children and 3 for theirs; a root of any
  // name is accepted.
  int depth = 0;
  bool inConnection = false;
  bool hasRoot = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      ++depth;
      hasRoot = true;
      const QStringView name = reader.name();
      // Only the first connection element is read; later ones are walked but their children are
      // ignored.
      if (depth == 2 && !values.HasConnection && NameIs(name, QLatin1StringView("connection"))) {
        values.HasConnection = inConnection = true;
      } else if (depth == 3 && inConnection) {
        std::optional<QString>* target = nullptr;
        if (NameIs(name, QLatin1StringView("ip"))) target = &values.Ip;
        else if (NameIs(name, QLatin1StringView("port"))) target = &values.Port;
        else if (NameIs(name, QLatin1StringView("mo_id"))) target = &values.MoId;
        if (target) {
          // readElementText consumes the element's end tag, so no end-element event follows and
          // the depth is lowered here instead.
          const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
          --depth;
          // A repeated ip, port or mo_id keeps its first value.
          if (!target->has_value()) *target = text;
        }
      }
    } else if (reader.isEndElement()) {
      --depth;
      if (depth == 1) inConnection = false;
    }
  }
  // A document with no element at all, such as an empty file, counts as unreadable.
  if (reader.hasError() || !hasRoot) return std::nullopt;
  return values;
}

// Only &, < and > are escaped, which is enough because the values go into element text only;
// quotes pass through unchanged.
QString EscapeText(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'&': escaped += QStringLiteral("&amp;"); break;
      case u'<': escaped += QStringLiteral("&lt;"); break;
      case u'>': escaped += QStringLiteral("&gt;"); break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

void ReadConfig() {
  QFile file(ConfigFileName);
  if (!file.exists()) {
    SetDefaultConnection();
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    SetDefaultConnection();
    return;
  }
  const std::optional<ConfigValues> values = ParseConfig(file);
  if (!values) {
    SetDefaultConnection();
    return;
  }
  // A well-formed file without a connection element leaves every setting as it is, unlike a broken
  // file.
  if (!values->HasConnection) return;
  int mo = 0;
  // All three values must be present and mo_id must convert to an integer; otherwise nothing from
  // the file is used.
  if (!values->Ip || !values->Port || !values->MoId || !TryStrToInt(*values->MoId, mo)) {
    SetDefaultConnection();
    return;
  }
  ClientSettings& settings = Settings();
  settings.ServerHost = *values->Ip;
  settings.ServerPort = *values->Port;
  settings.CurrentMO = mo;
}

QByteArray ConfigFileContent(const QString& host, const QString& port, int mo) {
  const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                      "<config>\r\n"
                                      "\t<connection>\r\n"
                                      "\t\t<ip>%1</ip>\r\n"
                                      "\t\t<port>%2</port>\r\n"
                                      "\t\t<mo_id>%3</mo_id>\r\n"
                                      "\t</connection>\r\n"
                                      "</config>\r\n")
                           .arg(EscapeText(host), EscapeText(port), QString::number(mo));
  return text.toUtf8();
}

bool SaveConfig() {
  const ClientSettings& settings = Settings();
  // QSaveFile writes to a temporary file and replaces config.xml only on commit, so a failed write
  // leaves the old file in place.
  QSaveFile file(ConfigFileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(ConfigFileContent(settings.ServerHost, settings.ServerPort, settings.CurrentMO));
  return file.commit();
}

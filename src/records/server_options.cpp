#include "records/server_options.h"

#include <QLocale>

#include "platform/format/conversions.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "records/record_lookup.h"
#include "records/record_types.h"

namespace {

// The option's row: by name and MO, or for MO 0 by name alone, whatever MO the row has.
RetrieveResult FindOption(TSQLRestClientURI& client, const QString& name, int mo, TSQLOptions& option) {
  if (mo != 0) return client.Retrieve(QStringLiteral("Name = ? and MO = ?"), {name, mo}, option);
  return client.Retrieve(QStringLiteral("Name = ?"), {name}, option);
}

}  // namespace

QString OptionText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return FloatToStr(value.toDouble());
    default: return value.toString();
  }
}

bool OptionTextToBool(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
  if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
  qint64 number = 0;
  if (TryStrToInt64(trimmed, number)) return number != 0;
  double real = 0;
  if (TryStrToFloat(trimmed, AppFormatSettings(), real)) return real != 0;
  throw EConvertError(QStringLiteral("Could not convert variant of type (String) into type (Boolean): '") + text +
                      u'\'');
}

void WriteOption(const QString& Name, const QVariant& Value, int MO) {
  TSQLOptions option;
  RaiseIfReadFailed(FindOption(RestClientOrRaise(), Name, MO, option));
  option.MO = MO;
  option.Name = Name;
  option.Value = OptionText(Value);
  UpdateOrAdd(option);
}

QVariant ReadOption(const QString& Name, const QVariant& Default, int MO) {
  TSQLRestClientURI* client = Connection().RestClient.get();
  if (!client) return Default;
  TSQLOptions option;
  // A look-up that failed says nothing about the option: storing the default could add a
  // second row beside the stored one.
  const RetrieveResult found = FindOption(*client, Name, MO, option);
  RaiseIfReadFailed(found);
  if (found) {
    if (Default.typeId() == QMetaType::Bool) return OptionTextToBool(option.Value);
    return option.Value;
  }
  option.MO = MO;
  option.Name = Name;
  option.Value = OptionText(Default);
  // Storing the default may fail unseen: the caller gets the default either way, and the
  // option stays missing, so the next read gives the same value and tries to store it again.
  static_cast<void>(client->Add(option));
  return Default;
}

QString ReadServerVersionText() {
  QVariant value = DefaultServerVersion;
  // A refused read gives the default, which lets the client start.
  try {
    value = ReadOption(OptionVersion, DefaultServerVersion, 0);
  } catch (const ERecordRead&) {
  }
  if (value.typeId() == QMetaType::QString) return value.toString();
  return QString::number(value.toDouble());
}

float ServerVersionFromText(const QString& text) {
  QString number = text.trimmed();
  number.replace(u',', u'.');
  bool ok = false;
  const double value = QLocale::c().toDouble(number, &ok);
  if (!ok) throw EConvertError(QStringLiteral("'") + text + QStringLiteral("' is not a valid floating point value"));
  return static_cast<float>(value);
}

float ReadServerVersion() { return ServerVersionFromText(ReadServerVersionText()); }

void WriteServerVersion() { WriteOption(OptionVersion, DefaultServerVersion, 0); }

void WriteMOOption(const QString& Name, const QVariant& Value) { WriteOption(Name, Value, Settings().CurrentMO); }

QVariant ReadMOOption(const QString& Name, const QVariant& Default) {
  return ReadOption(Name, Default, Settings().CurrentMO);
}

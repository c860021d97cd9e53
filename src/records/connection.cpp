/*
 * Keeps the process's single ClientConnection and drives it. ConnectServer rebuilds the model and
 * the client from config.xml, and when the server answers, AfterConnect does the mode's
 * maintenance under an administrator session. LoginUser then replaces that session with the user's
 * own. AdminSession ties the administrator's session to a scope so that each early return closes
 * it, and FreeClientObjects tears the objects down at the end.
 */
#include "records/connection.h"

#include <QtGlobal>
#include <cmath>
#include <limits>

#include "platform/format/conversions.h"
#include "platform/rest/curl_transport.h"
#include "records/client_settings.h"
#include "records/config_file.h"
#include "records/csv_import.h"
#include "records/server_options.h"
#include "records/working_folders.h"

namespace {

const QString kDefaultAdminName = QStringLiteral("Admin");
const QString kDefaultAdminPassword = QStringLiteral("quarlet");

ClientConnection MakeConnection() {
  ClientConnection connection;
  connection.AdminName = kDefaultAdminName;
  // The environment is read only here, when Connection() first builds the object.
  connection.AdminPassword = qEnvironmentVariableIsSet("ORVISTA_ADMIN_PASSWORD")
                                 ? qEnvironmentVariable("ORVISTA_ADMIN_PASSWORD")
                                 : kDefaultAdminPassword;
  return connection;
}

// Closes the administrator's session on every way out of the scope, also by an error, unless
// another login has taken its place.
class AdminSession {
 public:
  explicit AdminSession(TSQLRestClientURI& client) : client_(client) {}
  // Closing only while open_ is set keeps a released session from being closed after the user's
  // login has replaced it.
  ~AdminSession() {
    if (open_) client_.SessionClose();
  }
  AdminSession(const AdminSession&) = delete;
  AdminSession& operator=(const AdminSession&) = delete;

  // The next login closes the session itself.
  void Release() { open_ = false; }

 private:
  TSQLRestClientURI& client_;
  bool open_ = true;
};

}  // namespace

ClientConnection& Connection() {
  static ClientConnection connection = MakeConnection();
  return connection;
}

HttpTimeouts ConnectionTimeouts(int Mode) {
  // Mode 0 keeps the transport's default time-outs; every other mode gets the same longer values.
  if (Mode == 0) return HttpTimeouts{};
  return HttpTimeouts{1000000, 500000, 500000};
}

std::unique_ptr<TSQLModel> CreateModel() { return std::make_unique<TSQLModel>(ModelTables(), "root"); }

bool ConnectServer(int Mode) {
  ClientConnection& connection = Connection();
  // The old client goes before the model it was built on is replaced.
  connection.RestClient.reset();
  connection.RestModel = CreateModel();
  // config.xml is read again on each connect, so a changed address takes effect at the next
  // ConnectServer.
  ReadConfig();
  const ClientSettings& settings = Settings();
  connection.RestClient = std::make_unique<TSQLRestClientURI>(
      *connection.RestModel, std::make_unique<CurlTransport>(settings.ServerHost.toStdString(),
                                                             settings.ServerPort.toStdString(),
                                                             ConnectionTimeouts(Mode)));
  const bool ok = connection.RestClient->ServerTimestampSynchronize();
  if (ok) AfterConnect(Mode);
  return ok;
}

void AfterConnect(int Mode) {
  ClientConnection& connection = Connection();
  // These are cleared first so that a refused administrator leaves ServerVersion empty, and
  // StartupServerVersion then falls back to ReadServerVersion.
  connection.ServerVersion.reset();
  connection.ServerVersionText.clear();
  InitializePaths({pdData, pdExport});
  TSQLRestClientURI& client = *connection.RestClient;
  if (!client.SetUser(connection.AdminName, connection.AdminPassword)) return;
  AdminSession session(client);
  switch (Mode) {
    case 1:
      ImportLogins(QStringLiteral("logins.csv"));
      ImportCSV<TSQLMO>(client, QStringLiteral("MO.csv"), false, 100, QStringLiteral("Name"));
      ImportCSV<TSQLMestoUkusa>(client, QStringLiteral("mestoukusa.csv"), false, 100, QStringLiteral("Name"));
      break;
    case 3: WriteServerVersion(); break;
    default: break;
  }
  // Read while the administrator's session is open: a server that requires sessions refuses
  // the option to a client without one.
  connection.ServerVersionText = ReadServerVersionText();
  try {
    connection.ServerVersion = ServerVersionFromText(connection.ServerVersionText);
  } catch (const EConvertError&) {
    // NaN marks text that was read but is not a number, as distinct from the empty optional for
    // text that could not be read.
    connection.ServerVersion = std::numeric_limits<float>::quiet_NaN();
  }
}

float StartupServerVersion() {
  const ClientConnection& connection = Connection();
  if (connection.ServerVersion) return *connection.ServerVersion;
  return ReadServerVersion();
}

bool LoginUser(const QString& UserName, const QString& Password) {
  ClientSettings& settings = Settings();
  ClientConnection& connection = Connection();
  // CurrentMO is reset first so that every refused login leaves it at 0.
  settings.CurrentMO = 0;
  TSQLRestClientURI* client = connection.RestClient.get();
  if (!client || !client->SetUser(connection.AdminName, connection.AdminPassword)) return false;
  AdminSession session(*client);
  // A look-up that got no answer refuses the login like a missing user or MO.
  TSQLAuthUser user;
  if (!client->Retrieve(QStringLiteral("LogonName = ?"), {UserName}, user)) return false;
  TSQLMO mo;
  if (!client->Retrieve(QStringLiteral("Login = ?"), {UserName}, mo)) return false;
  // The refused names are checked only after both look-ups succeed; each return of false before
  // Release closes the administrator's session through the guard.
  if (UserName == RefusedLoginDZO || UserName == RefusedLoginRPN) return false;
  settings.CurrentMO = static_cast<int>(mo.ID);
  // After the release, the guard does nothing when it leaves scope, and the result is that of the
  // user's login alone.
  session.Release();
  return client->SetUser(UserName, Password);
}

void FreeClientObjects() {
  ClientConnection& connection = Connection();
  // The client goes before the model, the reverse of the order in which ConnectServer builds them.
  connection.RestClient.reset();
  connection.RestModel.reset();
  connection.LocalRest.reset();
  connection.CaseListTable.reset();
  connection.WorkListTable.reset();
}

QString GetNoResponseText() {
  return QStringLiteral("Удаленный сервер не отвечает. \n\rПроверьте поключение к ведомственной сети.");
}

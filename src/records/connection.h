#pragma once
// The connection to the register server: its REST client, its model and the result
// tables held beside it; the connection check, the administrator check and the user login.

#include <QString>
#include <memory>
#include <optional>

#include "platform/rest/rest_client.h"
#include "platform/rest/rest_model.h"
#include "platform/rest/result_table.h"

// The shared connection objects; they live from start-up to FreeClientObjects.
struct ClientConnection {
  std::unique_ptr<TSQLModel> RestModel;
  std::unique_ptr<TSQLRestClientURI> RestClient;
  // A second REST instance for local statistics; nothing creates one.
  std::unique_ptr<TSQLRestClientURI> LocalRest;
  // The result of the last case-list query (row 0 the column names); empty until a load.
  std::unique_ptr<TSQLTableJSON> CaseListTable;
  std::unique_ptr<TSQLTableJSON> WorkListTable;

  // The server's built-in administrator. The password comes from the environment variable
  // ORVISTA_ADMIN_PASSWORD when it is set, read once at start.
  QString AdminName;
  QString AdminPassword;

  // The global "version" option as AfterConnect read it under the administrator's session;
  // NaN when the stored text is not a number; empty when it could not be read.
  std::optional<float> ServerVersion;
  // The stored text of that option; empty when it could not be read.
  QString ServerVersionText;
};

ClientConnection& Connection();

// Refused login names.
inline const QString RefusedLoginDZO = QStringLiteral("ДЗО");
inline const QString RefusedLoginRPN = QStringLiteral("РПН");

// Time-outs of the HTTP client, in milliseconds, by connection mode.
HttpTimeouts ConnectionTimeouts(int Mode);

// The model of the client: root "root" and the register's tables in registration order.
std::unique_ptr<TSQLModel> CreateModel();

// Builds the model and the client for the address of config.xml, asks the server for its
// time and, when it answered, runs AfterConnect. True when the server answered.
bool ConnectServer(int Mode);

// Creates the data and export folders, opens the administrator's session, runs the
// maintenance work of the mode (1: the CSV imports; 3: WriteServerVersion), reads the server's
// version into Connection().ServerVersion and closes the session. Nothing after a refused
// administrator.
void AfterConnect(int Mode);

// The version the start-up compares with its own: the one AfterConnect read, otherwise
// ReadServerVersion.
float StartupServerVersion();

// Applies the login rule and opens the user's session: the administrator looks up the user by
// LogonName and the MO by Login (both must exist, "ДЗО" and "РПН" are refused), CurrentMO
// becomes the MO's ID, then the user's own login replaces the administrator's session. A
// refused login leaves no session open.
bool LoginUser(const QString& UserName, const QString& Password);

// Frees the client (closing its session), then the model, then LocalRest and the tables.
void FreeClientObjects();

// "Удаленный сервер не отвечает. \n\rПроверьте поключение к ведомственной сети."
QString GetNoResponseText();

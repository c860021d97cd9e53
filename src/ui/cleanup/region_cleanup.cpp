/*
 * Rewrites the bite district field of stored cases from each listed spelling to its canonical
 * value, through a separate administrator client. The client is built on the connection's REST
 * model with a transport of its own, and it logs in before any statement is sent. Each fix becomes
 * one update made by GetUpdateRecsSQL. Failures are counted, so every fix is tried before a single
 * error reports how many failed.
 */
#include "ui/cleanup/region_cleanup.h"

#include <memory>
#include <stdexcept>

#include "platform/rest/curl_transport.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "records/query_conditions.h"
#include "ui/cleanup/region_fix_list.h"

namespace {

// A client of the register server beside the connection's own, so that the administrator's
// session never replaces the user's. Its session is closed when it goes.
std::unique_ptr<TSQLRestClientURI> CreateAdminClient() {
  const ClientConnection& connection = Connection();
  // Without the model no client can be built, so the error comes before anything is sent.
  if (!connection.RestModel) throw std::runtime_error("Нет соединения с сервером");
  const ClientSettings& settings = Settings();
  return std::make_unique<TSQLRestClientURI>(
      *connection.RestModel, std::make_unique<CurlTransport>(settings.ServerHost.toStdString(),
                                                             settings.ServerPort.toStdString(),
                                                             ConnectionTimeouts(0)));
}

}  // namespace

void FixRegionNames() {
  const ClientConnection& connection = Connection();
  // The unique_ptr releases the client, and so closes its session, on every way out, including the
  // throws below.
  const std::unique_ptr<TSQLRestClientURI> admin = CreateAdminClient();
  if (!admin->SetUser(connection.AdminName, connection.AdminPassword)) {
    throw std::runtime_error(
        "Вход администратора не выполнен. Названия районов места укуса не изменены.");
  }
  const auto fixes = RegionFixList();
  int failed = 0;
  for (const RegionFix& fix : fixes) {
    const QString sql = GetUpdateRecsSQL(QStringLiteral("UkusRegion"), fix.Variant.toString(), fix.Canonical.toString());
    // A failed statement does not stop the loop. For example, 3 failures among 40 fixes give the
    // message "... 3 из 40".
    if (!admin->Execute(sql)) ++failed;
  }
  if (failed > 0) {
    throw std::runtime_error(QStringLiteral("Не выполнено исправлений районов места укуса: %1 из %2")
                                 .arg(failed)
                                 .arg(fixes.size())
                                 .toStdString());
  }
}

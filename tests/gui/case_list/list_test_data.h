#pragma once
// The cases of the list tests on the shared demo server: an MO with one case per colour rule
// in two creation years, a second MO with a case of its own, and an MO without cases, each
// with its user. Added once per test program with the administrator's session.

#include <QString>
#include <QtGlobal>
#include <memory>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "platform/rest/http_transport.h"

struct ListTestData {
  qint64 MO = 0;
  qint64 OtherMO = 0;
  qint64 EmptyMO = 0;
  // The MO's cases in the order of their ids: the rules 1 to 5, then two plain cases.
  std::vector<qint64> Cases;
  qint64 OtherMOCase = 0;
  QString User, OtherUser, EmptyUser;
  QString Password = QStringLiteral("LISTPASS");
};

// Creates the data on first use (connected to the demo server, then disconnected again).
const ListTestData& ListData();

// The fixture's options for one of the list data's users.
MainWindowFixture::Options As(const QString& user);

// Index of a case in ListTestData::Cases.
enum ListCase { HumanDisease, TickDisease, LabTest, Immunoglobulin, Vaccination, PlainA, PlainB };

// A transport that keeps every request it passes on.
class RecordingTransport : public HttpTransport {
 public:
  explicit RecordingTransport(std::unique_ptr<HttpTransport> inner) : inner_(std::move(inner)) {}
  HttpResponse Request(const HttpRequest& request) override;

  // The bodies of the list queries (GET root with a body) since the last Clear.
  std::vector<std::string> ListQueries() const;
  void Clear() { requests_.clear(); }

 private:
  std::unique_ptr<HttpTransport> inner_;
  std::vector<HttpRequest> requests_;
};

// Replaces the connection's client by one that records, logged in as the user again; the
// recorder stays owned by the client.
RecordingTransport& RecordListQueries(const QString& user, const QString& password);

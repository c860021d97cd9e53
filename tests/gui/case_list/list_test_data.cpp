/*
 * Builds the list tests' data once per test program on the demo server. It moves into a temporary
 * working folder, connects, and logs in as administrator. It then adds three MOs, each with a
 * user, seven cases for the first MO and one for the second, and finally frees the client objects
 * and clears the current MO. Each case gets a flag or date chosen by its position in the ListCase
 * order, and its creation time is then rewritten by SQL. Any failure throws runtime_error.
 * RecordingTransport wraps a curl transport so a test can read the bodies of the list queries the
 * client sends.
 */
#include "list_test_data.h"

#include <QDir>
#include <QTemporaryDir>
#include <stdexcept>

#include "main_window_fixture.h"
#include "platform/format/date_codec.h"
#include "platform/rest/curl_transport.h"
#include "platform/rest/protocol/authentication.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "records/record_types.h"

namespace {

// One case's names and bite area as UTF-8 literals, with the year and the day in May from which
// its attack, visit and extraction dates are built.
struct CaseSpec {
  const char* fam;
  const char* im;
  const char* ot;
  const char* oblUkusa;
  int year;  // of the creation time
  int napadDay;
};

// Every case is male, born 1980-06-15, at bite place 1, with all twelve laboratory and disease
// flags set to FlagNo; the visit falls a day after the attack, so napadDay 9 gives an attack on
// May 9 at 10:30 and a visit on May 10.
TSQLRecs MakeCase(qint64 mo, const CaseSpec& spec) {
  TSQLRecs recs;
  recs.MO = static_cast<qint32>(mo);
  recs.Fam = QString::fromUtf8(spec.fam);
  recs.Im = QString::fromUtf8(spec.im);
  recs.Ot = QString::fromUtf8(spec.ot);
  recs.Sex = SexMale;
  recs.Dr = EncodeDateTime({1980, 6, 15});
  recs.DateNapad = EncodeDateTime({spec.year, 5, spec.napadDay, 10, 30, 0});
  recs.DateObr = EncodeDateTime({spec.year, 5, spec.napadDay + 1});
  recs.DateIzvl = EncodeDateTime({spec.year, 5, spec.napadDay, 12, 15, 0});
  for (QString* flag : {&recs.LabIFAKlesh, &recs.LabPCRKlesh, &recs.LabIFAHuman, &recs.LabPCRHuman,
                        &recs.ZabolKVEKlesh, &recs.ZabolKBKlesh, &recs.ZabolMEKlesh, &recs.ZabolGAKlesh,
                        &recs.ZabolKVE, &recs.ZabolKB, &recs.ZabolME, &recs.ZabolGA}) {
    *flag = FlagNo;
  }
  recs.MestoUkusa = 1;
  recs.OblUkusa = QString::fromUtf8(spec.oblUkusa);
  return recs;
}

// An id of 0 from Add is taken as failure; otherwise the new id is passed back.
qint64 AddOrFail(TSQLRestClientURI& admin, TSQLRecord& record) {
  const qint64 id = admin.Add(record);
  if (id == 0) throw std::runtime_error("the list test data could not be added");
  return id;
}

// The creation time is overwritten after the add with March 1, 9:00 of the given year, packed by
// PackTimeLog and bound into the update as a parameter.
void SetCreationYear(TSQLRestClientURI& admin, qint64 id, int year) {
  const qint64 created = PackTimeLog({year, 3, 1, 9, 0, 0});
  if (!admin.Execute(FormatSQL(QStringLiteral("update recs set Created = ? where id = ?"), {created, id}))) {
    throw std::runtime_error("the creation year of a list test case could not be set");
  }
}

// The MO's name and login and the user's logon and display names all take the login; the user gets
// group rights 3 and the password's hex hash. Only the MO's id is returned.
qint64 AddMOWithUser(TSQLRestClientURI& admin, const QString& login, const QString& password) {
  TSQLMO mo;
  mo.Name = login;
  mo.Login = login;
  mo.Actual = true;
  const qint64 id = AddOrFail(admin, mo);
  TSQLAuthUser user;
  user.LogonName = login;
  user.DisplayName = login;
  user.PasswordHashHexa = QString::fromStdString(protocol::PasswordHashHexa(password.toStdString()));
  user.GroupRights = 3;
  AddOrFail(admin, user);
  return id;
}

// ConnectTo writes config.xml into the current folder and the connection reads it back; the
// programs of one test folder run at once, so the data is made in a folder of its own.
class OwnWorkingFolder {
 public:
  // The destructor body restores the previous folder before folder_ is destroyed, so the temporary
  // folder is left before it is removed.
  OwnWorkingFolder() : previous_(QDir::currentPath()) {
    if (!folder_.isValid() || !QDir::setCurrent(folder_.path())) {
      throw std::runtime_error("no working folder for the list test data");
    }
  }
  ~OwnWorkingFolder() { QDir::setCurrent(previous_); }
  OwnWorkingFolder(const OwnWorkingFolder&) = delete;
  OwnWorkingFolder& operator=(const OwnWorkingFolder&) = delete;

 private:
  QTemporaryDir folder_;
  QString previous_;
};

ListTestData CreateListData() {
  const OwnWorkingFolder folder;
  ListTestData data;
  data.User = QStringLiteral("СПИСОК1");
  data.OtherUser = QStringLiteral("СПИСОК2");
  data.EmptyUser = QStringLiteral("СПИСОК3");
  if (!ConnectTo(DemoServer())) throw std::runtime_error("the demo server does not answer");
  TSQLRestClientURI& admin = *Connection().RestClient;
  if (!admin.SetUser(Connection().AdminName, Connection().AdminPassword)) {
    throw std::runtime_error("the administrator cannot log in");
  }
  data.MO = AddMOWithUser(admin, data.User, data.Password);
  data.OtherMO = AddMOWithUser(admin, data.OtherUser, data.Password);
  data.EmptyMO = AddMOWithUser(admin, data.EmptyUser, data.Password);

  const CaseSpec specs[] = {
      {"ИВАНОВ", "ИВАН", "ИВАНОВИЧ", "ГОЛЕНЬ", 2024, 3},
      {"ИВАНОВ", "ПЕТР", "СЕРГЕЕВИЧ", "ШЕЯ", 2024, 9},
      {"ИВАНОВА", "АННА", "ПЕТРОВНА", "БЕДРО", 2023, 1},
      {"ПЕТРОВ", "ОЛЕГ", "ИГОРЕВИЧ", "ГОЛЕНЬ", 2024, 5},
      {"СИДОРОВ", "ИВАН", "ПАВЛОВИЧ", "РУКА", 2023, 7},
      {"АБРАМОВ", "ИЛЬЯ", "ИВАНОВИЧ", "ЖИВОТ", 2024, 2},
      {"ЯКОВЛЕВ", "ИГОРЬ", "ОЛЕГОВИЧ", "АРКА", 2023, 8},
  };
  for (size_t i = 0; i < std::size(specs); ++i) {
    TSQLRecs recs = MakeCase(data.MO, specs[i]);
    // The index is cast to ListCase, so the specs must stay in the enum's order; PlainA and PlainB
    // keep only the defaults.
    switch (static_cast<ListCase>(i)) {
      case HumanDisease:
        recs.ZabolKB = FlagYes;
        recs.LabIFAHuman = FlagYes;  // a laboratory test too: the disease's colour wins
        break;
      case TickDisease: recs.ZabolGAKlesh = FlagYes; break;
      case LabTest: recs.LabPCRKlesh = FlagYes; break;
      case Immunoglobulin:
        // The immunoglobulin case carries a vaccination date as well.
        recs.DateImmunog = EncodeDateTime({2024, 5, 6});
        recs.DateVakzin = EncodeDateTime({2024, 1, 10});
        break;
      case Vaccination: recs.DateVakzin = EncodeDateTime({2023, 4, 2}); break;
      default: break;
    }
    const qint64 id = AddOrFail(admin, recs);
    SetCreationYear(admin, id, specs[i].year);
    data.Cases.push_back(id);
  }
  // The second MO's case is kept apart from Cases, in OtherMOCase.
  TSQLRecs other = MakeCase(data.OtherMO, {"ИВАНОВ", "ЯКОВ", "ЯКОВЛЕВИЧ", "ШЕЯ", 2024, 4});
  data.OtherMOCase = AddOrFail(admin, other);
  SetCreationYear(admin, data.OtherMOCase, 2024);
  // The process is left disconnected with no current MO before any test uses the data.
  FreeClientObjects();
  Settings().CurrentMO = 0;
  return data;
}

}  // namespace

const ListTestData& ListData() {
  // A function-local static, made on the first call only; if creation throws, the next call tries
  // again.
  static const ListTestData data = CreateListData();
  return data;
}

MainWindowFixture::Options As(const QString& user) {
  MainWindowFixture::Options options;
  options.UserName = user;
  options.Password = ListData().Password;
  return options;
}

// The request is stored before it is passed on, so one that fails is still recorded.
HttpResponse RecordingTransport::Request(const HttpRequest& request) {
  requests_.push_back(request);
  return inner_->Request(request);
}

std::vector<std::string> RecordingTransport::ListQueries() const {
  std::vector<std::string> queries;
  for (const HttpRequest& request : requests_) {
    // Only GET requests with a non-empty body count as list queries.
    if (request.Method == HttpMethod::Get && !request.Body.empty()) queries.push_back(request.Body);
  }
  return queries;
}

RecordingTransport& RecordListQueries(const QString& user, const QString& password) {
  ClientConnection& connection = Connection();
  const ClientSettings& settings = Settings();
  // The curl transport uses the settings' host and port with ConnectionTimeouts(0).
  auto recorder = std::make_unique<RecordingTransport>(std::make_unique<CurlTransport>(
      settings.ServerHost.toStdString(), settings.ServerPort.toStdString(), ConnectionTimeouts(0)));
  RecordingTransport& recording = *recorder;
  // The recorder moves into the new client, so the returned reference stays valid only while that
  // client is the connection's.
  connection.RestClient = std::make_unique<TSQLRestClientURI>(*connection.RestModel, std::move(recorder));
  if (!connection.RestClient->SetUser(user, password)) throw std::runtime_error("the recording client cannot log in");
  // Clearing drops the login's own requests, so ListQueries sees only what follows.
  recording.Clear();
  return recording;
}

// libFuzzer target: the register server's answers as the client reads them. The input holds up
// to six answers separated by kAnswerSeparator. Each answer is read as a list answer and as a
// record answer (every cell, texts also as dates), every record type is filled from the record
// and the record written back must parse again. Then a REST client whose transport gives these
// answers synchronises its clock (answer 0: the timestamp), logs in (1: the nonce, 2: the
// login), reads a list and a record of every type (3), sends a batch (4) and adds a row (5: the
// Location of the new row).

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/format/conversions.h"
#include "platform/rest/record_json.h"
#include "platform/rest/rest_batch.h"
#include "platform/rest/rest_client.h"
#include "platform/rest/rest_model.h"
#include "platform/rest/result_table.h"
#include "records/display_texts.h"
#include "records/record_schema.h"
#include "records/record_types.h"

namespace {

constexpr std::string_view kAnswerSeparator = "\n--\n";
constexpr size_t kAnswerCount = 6;

enum Answer { kTimestamp, kNonce, kLogin, kTable, kBatch, kLocation };

using RecordFactory = std::function<std::unique_ptr<TSQLRecord>()>;

template <class TRecord>
RecordFactory Make() {
  return [] { return std::make_unique<TRecord>(); };
}

const std::vector<RecordFactory>& EveryRecordType() {
  static const std::vector<RecordFactory> types{
      Make<TSQLRecs>(),      Make<TSQLMO>(),        Make<TSQLAuthGroup>(), Make<TSQLAuthUser>(),
      Make<TSQLUser>(),      Make<TSQLOptions>(),   Make<TSQLRemaining>(), Make<TSQLObrab>(),
      Make<TSQLMestoUkusa>(), Make<TSQLWork>()};
  return types;
}

std::vector<std::string> SplitAnswers(std::string_view input) {
  std::vector<std::string> answers;
  while (answers.size() + 1 < kAnswerCount) {
    const size_t end = input.find(kAnswerSeparator);
    if (end == std::string_view::npos) break;
    answers.emplace_back(input.substr(0, end));
    input.remove_prefix(end + kAnswerSeparator.size());
  }
  answers.emplace_back(input);
  answers.resize(kAnswerCount);
  return answers;
}

void ReadEveryCell(const TSQLTableJSON& table) {
  for (int row = 0; row <= table.RowCount() && row < 64; ++row) {
    for (int field = 0; field < table.FieldCount(); ++field) {
      (void)table.GetU(row, field);
      (void)table.GetString(row, field);
      (void)table.Kind(row, field);
      (void)table.GetAsInt64(row, field);
      (void)table.GetAsDateTime(row, field);
      try {
        (void)ConvertDateText(QString::fromUtf8(table.GetU(row, field)), true);
      } catch (const EConvertError&) {
      }
    }
  }
  if (table.FieldIndexID() >= 0 && table.RowCount() > 0) {
    (void)table.RowFromID(table.GetAsInt64(1, table.FieldIndexID()));
  }
}

// Fills a record of every type from the first row; what each writes back must parse again.
void FillEveryRecordType(const TSQLTableJSON& record) {
  for (const RecordFactory& make : EveryRecordType()) {
    const std::unique_ptr<TSQLRecord> filled = make();
    FillRecordFromRow(*filled, record, 1);
    if (!TSQLTableJSON::ParseRecord(RecordToJson(*filled, true))) std::abort();
  }
}

void ReadAsTables(const std::string& answer) {
  if (const auto list = TSQLTableJSON::Parse(answer)) ReadEveryCell(*list);
  if (const auto record = TSQLTableJSON::ParseRecord(answer)) {
    ReadEveryCell(*record);
    FillEveryRecordType(*record);
  }
}

// Answers each request with the answer of its kind; other requests (closing a session) get an
// empty 200.
class AnswerTransport : public HttpTransport {
 public:
  explicit AnswerTransport(const std::vector<std::string>& answers) : answers_(answers) {}

  HttpResponse Request(const HttpRequest& request) override {
    const std::string_view url(request.Url);
    const std::string_view path = url.substr(0, url.find('?'));
    HttpResponse response;
    response.Status = 200;
    if (path == "root/Timestamp") {
      response.Body = answers_[kTimestamp];
    } else if (path == "root/Auth") {
      if (url.find("&Password=") != std::string_view::npos) {
        response.Body = answers_[kLogin];
      } else if (url.find("&Session=") == std::string_view::npos) {
        response.Body = answers_[kNonce];
      }
    } else if (path.ends_with("/Batch")) {
      response.Body = answers_[kBatch];
    } else if (request.Method == HttpMethod::Post && path.starts_with("root/")) {
      response.Status = 201;
      response.Location = answers_[kLocation];
    } else if (request.Method == HttpMethod::Get) {
      response.Body = answers_[kTable];
    }
    return response;
  }

 private:
  const std::vector<std::string>& answers_;
};

void TalkToServer(const std::vector<std::string>& answers) {
  const TSQLModel model(ModelTables(), "root");
  TSQLRestClientURI client(model, std::make_unique<AnswerTransport>(answers));
  (void)client.ServerTimestampSynchronize();
  (void)client.ServerTimestamp();
  if (client.SetUser(QStringLiteral("Admin"), QStringLiteral("password"))) {
    // Session IDs 0 and 1 are never issued.
    if (client.SessionID() <= 1 || client.SessionTimeoutMinutes() <= 0) std::abort();
  }
  if (const auto list = client.ExecuteList(QStringLiteral("SELECT ID, Name FROM MO"))) ReadEveryCell(*list);
  for (const RecordFactory& make : EveryRecordType()) {
    const std::unique_ptr<TSQLRecord> record = make();
    (void)client.Retrieve(17, *record);
    (void)client.Retrieve(QStringLiteral("Name = ?"), {QStringLiteral("X")}, *record);
  }

  TSQLRestBatch batch(client, MOTable(), 100);
  TSQLMO mo;
  mo.Name = QStringLiteral("ГБ");
  batch.Add(mo);
  mo.ID = 5;
  batch.Update(mo);
  batch.Delete(7);
  std::vector<qint64> results;
  (void)client.BatchSend(batch, &results);

  TSQLMestoUkusa place;
  if (client.Add(place) < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> answers =
      SplitAnswers(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::string& answer : answers) ReadAsTables(answer);
  TalkToServer(answers);
  return 0;
}

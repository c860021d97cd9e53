// LoadCaseList of one MO with 100 000 cases against a register-server on a loopback port, split
// into the query (HTTP exchange), the parse of the answer, the binding with its column widths
// and the paint of the grid; the memory the list takes beside the size of its JSON; a header
// sort on a text, a date and a number column; one search key release by name and by number.
// Medians of several runs, printed.

#include <malloc.h>

#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "platform/format/date_codec.h"
#include "platform/grid/draw_grid.h"
#include "platform/grid/table_to_grid.h"
#include "platform/rest/curl_transport.h"
#include "platform/rest/protocol/authentication.h"
#include "platform/widgets/edit.h"
#include "records/client_settings.h"
#include "records/connection.h"
#include "records/record_types.h"
#include "running_server.h"
#include "ui/case_list/case_list_loading.h"
#include "ui/case_list/case_list_page.h"
#include "ui/case_list/case_search.h"
#include "ui/main_window/client_app.h"
#include "ui/main_window/main_window.h"
#include "ui/message_window/message_window.h"

namespace {

// FillServer adds whole batches of kBatchRows, so it fills 10 batches here, and the final row
// check expects exactly kCases; keep kCases a multiple of kBatchRows.
constexpr int kCases = 100'000;
constexpr int kBatchRows = 10'000;
constexpr int kRuns = 5;
const QString kUser = QStringLiteral("БЕНЧСПИСОК");
const QString kPassword = QStringLiteral("BENCHLIST");

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Sorts its own copy and takes the element at size/2, the upper middle for an even count; with
// kRuns = 5 it is the third smallest of five.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Time(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Seconds(Clock::now() - start);
}

void Require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

// Resident memory in bytes.
double ResidentBytes() {
  // The VmRSS line is in kB. For "VmRSS:   204800 kB" the text after the six-character prefix
  // parses as 204800, because stod skips the spaces and stops at " kB"; that gives 209 715 200
  // bytes. Returns 0 if no such line is found.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024;
  }
  return 0;
}

// Bytes the program holds from the allocator (heap and mapped blocks in use).
double AllocatedBytes() {
  const struct mallinfo2 info = mallinfo2();
  // uordblks counts bytes in use in the malloc arenas and hblkhd counts bytes in blocks served by
  // mmap; unlike ResidentBytes, the sum leaves out free memory the allocator still holds.
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// Times the HTTP exchanges and keeps the last answer.
class TimingTransport : public HttpTransport {
 public:
  explicit TimingTransport(std::unique_ptr<HttpTransport> inner) : inner_(std::move(inner)) {}
  // Every exchange adds its time to seconds_ and records its body size. The body itself is copied
  // only for the one answer after KeepNext, because the flag is cleared after each request.
  HttpResponse Request(const HttpRequest& request) override {
    const auto start = Clock::now();
    HttpResponse response = inner_->Request(request);
    seconds_ += Seconds(Clock::now() - start);
    lastSize_ = response.Body.size();
    if (keepNext_) lastBody_ = response.Body;
    keepNext_ = false;
    return response;
  }
  // Returns the time summed since the last take and restarts the sum at zero, so each take covers
  // just the exchanges between two calls.
  double TakeSeconds() { return std::exchange(seconds_, 0.0); }
  size_t LastSize() const { return lastSize_; }
  // Keeps a copy of the next answer (outside the memory measured).
  void KeepNext() { keepNext_ = true; }
  // Moves the kept body out; lastBody_ stays moved-from until KeepNext catches another answer.
  std::string TakeBody() { return std::move(lastBody_); }

 private:
  std::unique_ptr<HttpTransport> inner_;
  double seconds_ = 0;
  size_t lastSize_ = 0;
  bool keepNext_ = false;
  std::string lastBody_;
};

// Every value follows from i alone. For i = 1000: Fam is surnames[4] with "3" appended (1000 %
// 997), Im is names[0], Sex is female (even i), and Dr is 1990-05-21 (1950 + 40, 1 + 4, 1 + 20).
TSQLRecs BenchCase(int i, qint64 mo) {
  static const char* const surnames[] = {"ИВАНОВ", "ПЕТРОВА", "СИДОРОВ", "КУЗНЕЦОВА", "СМИРНОВ", "ПОПОВА"};
  static const char* const names[] = {"АЛЕКСАНДР", "МАРИЯ", "СЕРГЕЙ", "ОЛЬГА", "ДМИТРИЙ"};
  TSQLRecs recs;
  recs.MO = static_cast<qint32>(mo);
  recs.Fam = QString::fromUtf8(surnames[i % 6]) + QString::number(i % 997);
  recs.Im = QString::fromUtf8(names[i % 5]);
  recs.Ot = QStringLiteral("СЕРГЕЕВИЧ");
  recs.Sex = i % 2 ? SexMale : SexFemale;
  recs.Dr = EncodeDateTime({1950 + i % 60, 1 + i % 12, 1 + i % 28});
  // bite falls in months 4 to 9 of 2024, days 1 to 28 and hours 8 to 17. DateObr takes its day
  // with no time, and DateIzvl takes the same day at 18:30.
  const DateTimeParts bite{2024, 4 + i % 6, 1 + i % 28, 8 + i % 10, i % 60, 0};
  recs.DateNapad = EncodeDateTime(bite);
  recs.DateObr = EncodeDateTime({bite.Year, bite.Month, bite.Day});
  recs.DateIzvl = EncodeDateTime({bite.Year, bite.Month, bite.Day, 18, 30, 0});
  // DateImmunog is set on every third case, equal to DateObr, and DateVakzin on every eleventh;
  // the others keep 0.
  recs.DateImmunog = i % 3 ? 0 : recs.DateObr;
  recs.DateVakzin = i % 11 ? 0 : EncodeDateTime({2023, 3, 1});
  // All twelve flags start as FlagNo, so only the two set just below vary.
  for (QString* flag : {&recs.LabIFAKlesh, &recs.LabPCRKlesh, &recs.LabIFAHuman, &recs.LabPCRHuman,
                        &recs.ZabolKVEKlesh, &recs.ZabolKBKlesh, &recs.ZabolMEKlesh, &recs.ZabolGAKlesh,
                        &recs.ZabolKVE, &recs.ZabolKB, &recs.ZabolME, &recs.ZabolGA}) {
    *flag = FlagNo;
  }
  // ZabolKBKlesh is FlagYes on every 7th case and LabIFAKlesh on every 13th.
  if (i % 7 == 0) recs.ZabolKBKlesh = FlagYes;
  if (i % 13 == 0) recs.LabIFAKlesh = FlagYes;
  recs.MestoUkusa = 1 + i % 16;
  recs.OblUkusa = QStringLiteral("ГОЛЕНЬ");
  return recs;
}

// The MO goes in first because each case carries its ID, and the user takes the MO's Login as its
// logon name. Rows go in kBatchRows-sized batches, each sent on its own and required to answer
// 200.
void FillServer(TSQLRestClientURI& admin) {
  TSQLMO mo;
  mo.Name = mo.Login = kUser;
  mo.Actual = true;
  const qint64 moId = admin.Add(mo);
  Require(moId != 0, "adding the MO");
  TSQLAuthUser user;
  user.LogonName = user.DisplayName = kUser;
  user.PasswordHashHexa = QString::fromStdString(protocol::PasswordHashHexa(kPassword.toStdString()));
  user.GroupRights = 3;
  Require(admin.Add(user) != 0, "adding the user");
  for (int start = 0; start < kCases; start += kBatchRows) {
    // A fresh batch per chunk, so each BatchSend carries kBatchRows rows.
    TSQLRestBatch batch(admin, RecsTable(), kBatchRows);
    for (int i = start; i < start + kBatchRows; ++i) {
      TSQLRecs recs = BenchCase(i, moId);
      batch.Add(recs);
    }
    Require(admin.BatchSend(batch) == 200, "adding the cases");
  }
}

// A client of the connection that times its exchanges, logged in as the bench's user.
TimingTransport& TimedClient() {
  // Swaps the connection's REST client for one built on a TimingTransport, so every later request
  // from client code, such as LoadCaseList's, passes through the timer.
  ClientConnection& connection = Connection();
  auto transport = std::make_unique<TimingTransport>(std::make_unique<CurlTransport>(
      Settings().ServerHost.toStdString(), Settings().ServerPort.toStdString(), ConnectionTimeouts(0)));
  // Taken before the move: the unique_ptr then owns the transport inside the new client, so the
  // returned reference holds only while that client stays in Connection().
  TimingTransport& timing = *transport;
  connection.RestClient = std::make_unique<TSQLRestClientURI>(*connection.RestModel, std::move(transport));
  Require(connection.RestClient->SetUser(kUser, kPassword), "the timed client's login");
  // Drops the login exchange's time, so the first take holds only list traffic.
  timing.TakeSeconds();
  return timing;
}

// The seconds of the last list query in the server's log ("GET /root 200 <ms>ms").
double LoggedListSeconds(const std::string& logPath) {
  // Reads the whole log and keeps the last match. substr(14) skips "GET /root 200 " and stod stops
  // at "ms", so "GET /root 200 312ms" gives 0.312. Returns 0 if no line matches.
  std::ifstream log(logPath);
  std::string line;
  double last = 0;
  while (std::getline(log, line)) {
    if (line.rfind("GET /root 200 ", 0) == 0) last = std::stod(line.substr(14)) / 1000;
  }
  return last;
}

void RepaintGrid() {
  DrawGrid* grid = frmMain->caseList->dgList;
  // repaint() paints at once instead of queueing an update, so Time around this call covers the
  // painting of the rows and of the header.
  grid->viewport()->repaint();
  grid->horizontalHeader()->viewport()->repaint();
}

void Run() {
  RunningServer::Options options;
  options.AdminPassword = "bench-admin";
  options.AllowExternal = false;
  RunningServer server(ClientTestServerOptions(options));
  QTemporaryDir folder;
  // Files written relative to the working directory land in the temporary folder, which is removed
  // with folder when Run ends.
  QDir::setCurrent(folder.path());
  AppFormatSettings() = FormatSettings::Russian();
  SetAppDefaults();
  Require(ConnectTo(server), "connecting");
  // The administrator must be logged in for FillServer's adds.
  Require(Connection().RestClient->SetUser(Connection().AdminName, Connection().AdminPassword), "administrator");
  const double fill = Time([] { FillServer(*Connection().RestClient); });
  std::printf("filled %d cases in %.1f s\n", kCases, fill);
  Require(LoginUser(kUser, kPassword), "user login");
  std::unique_ptr<TfrmMain> window = OpenMainWindow();
  window->show();
  QApplication::processEvents();
  // Called once the window is open, replacing the client that LoginUser set up.
  TimingTransport& timing = TimedClient();

  // The parse alone, of the same answer.
  timing.KeepNext();
  LoadCaseList();
  timing.TakeSeconds();
  const std::string answer = timing.TakeBody();
  std::vector<double> parse;
  for (int run = 0; run < kRuns; ++run) {
    // Parse takes the string by rvalue, so each run gets a fresh copy, made outside the timed
    // lambda.
    std::string copy = answer;
    parse.push_back(Time([&] { Require(TSQLTableJSON::Parse(std::move(copy)) != nullptr, "parse"); }));
  }

  // Loads into an empty list, so that the memory afterwards is the new list's.
  std::vector<double> query, serverPart, binding, paint, total, growth, held;
  size_t jsonBytes = 0;
  for (int run = 0; run < kRuns; ++run) {
    // Unbinding the grid and dropping the table free the previous list, and malloc_trim hands
    // freed heap back, so before is taken with no list held.
    frmMain->caseList->listGrid->Bind(nullptr);
    Connection().CaseListTable.reset();
    malloc_trim(0);
    const double before = ResidentBytes();
    const double allocatedBefore = AllocatedBytes();
    CurrentMode = 1;
    const double load = Time([] { LoadCaseList(); });
    const double painting = Time(RepaintGrid);
    growth.push_back(ResidentBytes() - before);
    held.push_back(AllocatedBytes() - allocatedBefore);
    // Taken after the paint, so it holds every exchange since the last take, including any made
    // while painting.
    const double exchange = timing.TakeSeconds();
    jsonBytes = timing.LastSize();
    query.push_back(exchange);
    serverPart.push_back(LoggedListSeconds(server.LogPath()));
    // Derived, not measured: with load 1.2 s, exchange 0.4 s and a parse median of 0.3 s, binding
    // is 0.5 s. The parse median comes from the separate runs above, not from this load's own
    // parse.
    binding.push_back(load - exchange - Median(parse));
    paint.push_back(painting);
    total.push_back(load + painting);
  }
  // Checked once after the loop, so only the last load's row count is verified.
  Require(Connection().CaseListTable && Connection().CaseListTable->RowCount() == kCases, "the whole list");
  std::printf("LoadCaseList of %d cases, %.1f MB of JSON, medians of %d:\n", kCases, jsonBytes / 1e6, kRuns);
  std::printf("  query %.3f s (the server's own part %.3f s), parse %.3f s, binding with widths %.3f s,"
              " paint %.3f s; total %.3f s\n",
              Median(query), Median(serverPart), Median(parse), Median(binding), Median(paint), Median(total));
  // Both figures are divided by the JSON size; for example, 60 MB held over 20 MB of JSON prints
  // 3.00.
  std::printf("  memory: the list holds %.1f MB = %.2f x the JSON; resident growth %.1f MB = %.2f x (with what the"
              " allocator keeps of the transfer's buffers)\n",
              Median(held) / 1e6, Median(held) / jsonBytes, Median(growth) / 1e6, Median(growth) / jsonBytes);

  TSQLTableToGrid* grid = frmMain->caseList->listGrid;
  const struct {
    const char* name;
    int column;
  } sorts[] = {{"Fam (text)", 1}, {"DateNapad (date)", 6}, {"number", 0}};
  for (const auto& sort : sorts) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
      times.push_back(Time([&] {
        grid->SortChange(sort.column);
        RepaintGrid();
      }));
    }
    std::printf("header sort by %s with repaint: %.3f s (median of %d, alternating directions)\n", sort.name,
                Median(times), kRuns);
  }

  // A surname with an initial, a case number and a single letter. Each text is set once, outside
  // the timing, and SearchKeyUp is timed kRuns times on it.
  const QString texts[] = {QStringLiteral("ИВАНОВ А"), QStringLiteral("50000"), QStringLiteral("Я")};
  for (const QString& text : texts) {
    frmMain->caseList->edtSearch->SetText(text);
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) times.push_back(Time([] { SearchKeyUp(); }));
    std::printf("search key release \"%s\": %.3f s (median of %d)\n", text.toUtf8().constData(), Median(times), kRuns);
  }
  // The window is freed before the message windows and the client objects.
  window.reset();
  FreeMessageWindows();
  FreeClientObjects();
}

}  // namespace

int main(int argc, char** argv) {
  // Line buffering shows each result line as it is printed, even when stdout is a pipe or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Defaults to the offscreen platform so the bench runs without a display, but keeps a platform
  // the caller has set.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    // A failed Require ends the bench with its message on stderr and exit status 1.
    Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "case_list_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}

// Starts the client again and again against a local register-server with the demo data and
// prints how long it takes from the process's start to the login face, and from the login to
// the main window painted with the demo list (this includes the login face's 300 ms fade-out).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "running_server.h"

namespace {

constexpr int kRuns = 10;

// Sorts a copy and takes the element at size / 2: of the 10 runs, the sixth smallest.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RunningServer::Options options;
  options.ExtraArguments = {"--seed-demo"};
  // One server with the demo data is started once and shared by all runs.
  RunningServer server(options);

  std::vector<double> toLogin;
  std::vector<double> toMain;
  for (int run = 0; run < kRuns; ++run) {
    // Each run gets a fresh folder, removed at the end of the iteration, so no config, settings or
    // runtime files carry over to the next run.
    QTemporaryDir folder;
    QFile config(folder.filePath(QStringLiteral("config.xml")));
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral("<config><connection><ip>%1</ip><port>%2</port><mo_id>0</mo_id></connection></config>")
                     .arg(QString::fromStdString(server.Host()))
                     .arg(server.Port())
                     .toUtf8());
    config.close();
    QDir(folder.path()).mkpath(QStringLiteral("runtime"));
    // The XDG rule wants the runtime directory to be owner-only, and Qt checks it.
    QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("settings")));
    environment.insert(QStringLiteral("ORVISTA_ADMIN_PASSWORD"), QString::fromStdString(server.AdminPassword()));
    // With no X display the client paints offscreen, so the benchmark also runs headless.
    if (!environment.contains(QStringLiteral("DISPLAY"))) {
      environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    QProcess client;
    client.setProcessEnvironment(environment);
    client.setWorkingDirectory(folder.path());
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    client.start(QStringLiteral(STARTUP_BENCH_CLIENT), {});
    // Waits until a whole line is buffered; each wait gives up after 30 s without data, and the
    // line read below may then be empty.
    while (!client.canReadLine() && client.waitForReadyRead(30000)) {
    }
    const QByteArray first = client.readLine().trimmed();
    // Start to login is timed here, from just before the process starts to the moment its first
    // line is read.
    toLogin.push_back(double(clock.nsecsElapsed()) / 1e6);
    while (!client.canReadLine() && client.waitForReadyRead(30000)) {
    }
    const QByteArray second = client.readLine().trimmed();
    client.waitForFinished(30000);
    if (first != "login" || !second.startsWith("main ")) {
      std::fprintf(stderr, "unexpected output: %s / %s\n", first.constData(), second.constData());
      return 1;
    }
    // The second mark carries the client's own count: "main 850" gives 850 ms.
    toMain.push_back(second.mid(5).toDouble());
  }
  std::printf("client start to the login face painted: median %.0f ms, best %.0f ms (%d runs)\n", Median(toLogin),
              *std::min_element(toLogin.begin(), toLogin.end()), kRuns);
  std::printf("login (Enter) to the main window's demo list painted: median %.0f ms, best %.0f ms\n", Median(toMain),
              *std::min_element(toMain.begin(), toMain.end()));
  return 0;
}

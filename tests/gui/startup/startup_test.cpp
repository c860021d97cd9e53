/*
 * Runs the start-up driver as a separate process against test register-servers and checks the
 * lines it prints, its exit code and the config.xml it leaves. ProgramRun gives each run its own
 * temporary folder with a hand-written config.xml and an environment that points the runtime
 * folder, settings and admin password into that folder. Run waits for the process to end, while
 * Start leaves it running for the test that needs two copies. The shared demo server serves the
 * logins, and a second server started in initTestCase is the one whose global version option
 * SetVersion rewrites, leaving the demo server's options as they are.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "main_window_fixture.h"
#include "records/app_constants.h"
#include "records/config_file.h"
#include "platform/rest/protocol/authentication.h"
#include "records/connection.h"
#include "records/record_types.h"
#include "records/server_options.h"
#include "window_test_main.h"

namespace {

// As the driver prints it, its line break written out.
const QString kNoResponse = QStringLiteral("Удаленный сервер не отвечает. \\n\\rПроверьте поключение к ведомственной сети.");
// The rows append the server's version text to this, so the expected line ends with that text,
// such as abc.
const QString kOutdated =
    QStringLiteral("Вы используйте устаревшую версию программы, скачайте с сайта ВЕЛТОР обновление до версии: ");

// A port nothing listens on.
int ClosedPort() {
  // Binding to port 0 lets the system pick a free loopback port, getsockname reads it back through
  // the in/out length, and closing the socket leaves nothing listening there.
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(socket);
  return ntohs(address.sin_port);
}

// One run of the program in a folder of its own: config.xml, the lock folder and the settings.
class ProgramRun {
 public:
  // The mo_id is written as 0; each test later compares the file with ConfigFileContent, so a run
  // that did not rewrite it fails that check.
  ProgramRun(const QString& host, int port, const QString& adminPassword) {
    QFile config(folder_.filePath(QStringLiteral("config.xml")));
    // Not in the form the program writes, so a rewrite shows.
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral("<config><connection><ip>%1</ip><port>%2</port><mo_id>0</mo_id></connection></config>")
                     .arg(host)
                     .arg(port)
                     .toUtf8());
    config.close();
    // The runtime folder is made readable, writable and enterable by its owner alone, the mode
    // XDG_RUNTIME_DIR is expected to have.
    QDir(folder_.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(folder_.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The rest of the test's environment is kept. Runtime and config homes then point into this
    // folder, so the lock folder and stored settings of one run never meet another run's.
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.filePath(QStringLiteral("runtime")));
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath(QStringLiteral("settings")));
    environment_.insert(QStringLiteral("ORVISTA_ADMIN_PASSWORD"), adminPassword);
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }

  // LC_ALL overrides every other locale variable. Rows use this to check that 1.8 and 1,8 both
  // count as the client's version under a Russian and under the C locale.
  void SetLocale(const QString& locale) {
    environment_.insert(QStringLiteral("LC_ALL"), locale);
    environment_.insert(QStringLiteral("LANG"), locale);
  }

  // Standard error is forwarded to the test's own, and standard output stays captured for the
  // lines. The caller owns the process and must wait for it or end it.
  std::unique_ptr<QProcess> Start(const QString& script) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment_);
    process->setWorkingDirectory(folder_.path());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(STARTUP_DRIVER), {script});
    return process;
  }

  // Runs the program to its end; its output lines.
  QStringList Run(const QString& script, int* exitCode = nullptr) {
    std::unique_ptr<QProcess> process = Start(script);
    // A run that hangs is killed after 60 s, and the lines it printed so far are still returned,
    // so the comparison fails instead of the test hanging.
    if (!process->waitForFinished(60000)) process->kill();
    if (exitCode) *exitCode = process->exitCode();
    // SkipEmptyParts drops the empty piece after the last line break.
    return QString::fromUtf8(process->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }

  // Raw bytes, compared byte for byte with ConfigFileContent; a file that cannot be opened gives
  // an empty array.
  QByteArray Config() const {
    QFile config(folder_.filePath(QStringLiteral("config.xml")));
    config.open(QIODevice::ReadOnly);
    return config.readAll();
  }

 private:
  QTemporaryDir folder_;
  QProcessEnvironment environment_;
};

// Reads a line of the process's output, waiting for it.
QString NextLine(QProcess& process) {
  // Up to 300 waits of 100 ms, about 30 s in all; if no full line has come by then, readLine
  // returns whatever there is, possibly nothing, and the caller's comparison fails.
  for (int i = 0; i < 300 && !process.canReadLine(); ++i) process.waitForReadyRead(100);
  return QString::fromUtf8(process.readLine()).trimmed();
}

}  // namespace

// QtTest runs the slots in declaration order, so initTestCase starts the second server before any
// row.
class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void waysOfEnding_data();
  void waysOfEnding();
  void aSecondCopy();
  void anErrorWhileTheMainWindowIsPrepared();

 private:
  void SetVersion(const QString& text);

  // The second server, the only one whose version option is rewritten; the demo server is reached
  // through DemoServer.
  std::unique_ptr<RunningServer> versionServer_;
};

// DemoServer is called first, so the shared demo server is started before the second one; both get
// the same one-millisecond login delay.
void StartupTest::initTestCase() {
  DemoServer();
  RunningServer::Options options;
  options.ExtraArguments = {"--seed-demo", "--login-delay", "1", "--login-delay-max", "1"};
  versionServer_ = std::make_unique<RunningServer>(ClientTestServerOptions(options));
}

void StartupTest::cleanupTestCase() { versionServer_.reset(); }

// Stores the global "version" option as that text on the second server.
void StartupTest::SetVersion(const QString& text) {
  // The admin connection is made from a throwaway current folder, and the folder is restored
  // afterwards; FreeClientObjects drops the connection, so the test holds no session while the
  // driver runs.
  QTemporaryDir folder;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path());
  QVERIFY(ConnectTo(*versionServer_));
  QVERIFY(Connection().RestClient->SetUser(Connection().AdminName, Connection().AdminPassword));
  WriteOption(OptionVersion, text, 0);
  FreeClientObjects();
  QDir::setCurrent(previous);
}

// The last expected line matches the exit code: 1 when the server does not answer or its version
// differs, 0 otherwise. The moId column is 1 after a login typed with the name гб1, with the right
// or the wrong password, and 0 in every other row.
void StartupTest::waysOfEnding_data() {
  QTest::addColumn<QString>("server");   // "demo", "version" (with the version below) or "closed"
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("script");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<int>("moId");  // written into config.xml at the end

  const QString login = QStringLiteral("face tsLogin|Авторизация|");
  const QString ended = QStringLiteral("ended 0");
  const QString failed = QStringLiteral("ended 1");
  QTest::newRow("closed port") << "closed" << "" << "" << "esc"
                               << QStringList{"face tsError|Ошибка!|" + kNoResponse, failed} << 0;
  // AppVersion plus 0.01 with two decimals: if AppVersion is 1.8, the row writes 1.81.
  const QString newer = QString::number(AppVersion + 0.01, 'f', 2);
  QTest::newRow("a newer version") << "version" << newer << "" << "esc"
                                   << QStringList{"face tsError|Внимание|" + kOutdated + newer, failed} << 0;
  QTest::newRow("version abc") << "version" << "abc" << "" << "esc"
                               << QStringList{"face tsError|Внимание|" + kOutdated + "abc", failed} << 0;
  QTest::newRow("the client's own version") << "version" << AppVersionText << "" << "esc" << QStringList{login, ended}
                                            << 0;
  for (const char* locale : {"ru_RU.UTF-8", "C"}) {
    for (const char* version : {"1.8", "1,8"}) {
      QTest::addRow("version %s under %s", version, locale)
          << "version" << version << locale << "esc" << QStringList{login, ended} << 0;
    }
  }
  // The wrong password is still refused after the login delay, and no session is left open.
  QTest::newRow("wrong password") << "demo" << "" << "" << "login:гб1:wrong"
                                  << QStringList{login, "refused none", ended} << 1;
  QTest::newRow("refused name") << "demo" << "" << "" << "login:дзо:dzo2024"
                                << QStringList{login, "refused none", ended} << 0;
  QTest::newRow("Esc on the login face") << "demo" << "" << "" << "esc" << QStringList{login, ended} << 0;
  QTest::newRow("close button on the login face") << "demo" << "" << "" << "close" << QStringList{login, ended} << 0;
  // The name and password are the fixture's ГБ1 and GB1PASS typed in lower case, and the run still
  // reaches the main window under ГБ1.
  QTest::newRow("demo login in lower case") << "demo" << "" << "" << "login:гб1:gb1pass"
                                            << QStringList{login, "main tsList|ГБ1", ended} << 1;
}

// Each way the program ends, from its start to config.xml written anew at the end.
void StartupTest::waysOfEnding() {
  // Version rows set the second server's option first. Closed rows keep the demo server's host but
  // use a port nothing listens on, so the driver gets no answer.
  QFETCH(QString, server);
  QFETCH(QString, version);
  QFETCH(QString, locale);
  QFETCH(QString, script);
  QFETCH(QStringList, lines);
  QFETCH(int, moId);
  if (server == "version") SetVersion(version);
  const RunningServer& target = server == "version" ? *versionServer_ : DemoServer();
  const QString host = QString::fromStdString(target.Host());
  const int port = server == "closed" ? ClosedPort() : target.Port();
  ProgramRun run(host, port, QString::fromStdString(target.AdminPassword()));
  if (!locale.isEmpty()) run.SetLocale(locale);

  int exitCode = -1;
  QCOMPARE(run.Run(script, &exitCode), lines);
  // The printed ended line must agree with the exit code the process really returned.
  QCOMPARE(QStringLiteral("ended %1").arg(exitCode), lines.last());
  QCOMPARE(run.Config(), ConfigFileContent(host, QString::number(port), moId));
}

// A second copy says so in a plain box and ends at once, leaving config.xml alone; the first
// copy ends in order on SIGTERM.
void StartupTest::aSecondCopy() {
  // Both copies share one folder, and so one runtime folder for the lock. The first copy waits on
  // the login face, and reading its face line first puts it past its start-up before the second
  // copy begins.
  const RunningServer& server = DemoServer();
  const QString host = QString::fromStdString(server.Host());
  ProgramRun run(host, server.Port(), QString::fromStdString(server.AdminPassword()));
  // The hand-written config from before either copy runs; the second copy must leave it byte for
  // byte.
  const QByteArray untouched = run.Config();
  std::unique_ptr<QProcess> first = run.Start(QStringLiteral("wait"));
  QCOMPARE(NextLine(*first), QStringLiteral("face tsLogin|Авторизация|"));

  int exitCode = -1;
  QCOMPARE(run.Run(QStringLiteral("esc"), &exitCode), QStringList{QStringLiteral("box Внимание! Программа уже запущена.")});
  QCOMPARE(exitCode, 0);
  QCOMPARE(run.Config(), untouched);

  // terminate sends SIGTERM. The first copy must exit with 0 and print its ended line, and only
  // then is config.xml expected in the program's form.
  first->terminate();
  QVERIFY(first->waitForFinished(30000));
  QCOMPARE(first->exitCode(), 0);
  QCOMPARE(NextLine(*first), QStringLiteral("ended 0"));
  QCOMPARE(run.Config(), ConfigFileContent(host, QString::number(server.Port()), 0));
}

// A user whose group may read no table: the first list load fails while the main window is
// prepared. The error face shows it and the program ends in order, without the event loop.
void StartupTest::anErrorWhileTheMainWindowIsPrepared() {
  // Logged in as admin on the second server, this adds the group described above, a user in it and
  // an actual MO bound to that user's login.
  QTemporaryDir folder;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path());
  QVERIFY(ConnectTo(*versionServer_));
  TSQLRestClientURI& admin = *Connection().RestClient;
  QVERIFY(admin.SetUser(Connection().AdminName, Connection().AdminPassword));
  TSQLAuthGroup group;
  group.Ident = QStringLiteral("Nothing");
  group.SessionTimeout = 60;
  group.AccessRights = QStringLiteral("0,0,0,0,0");
  const qint64 groupId = admin.Add(group);
  // Add returning 0 is taken as a failed insert.
  QVERIFY(groupId != 0);
  TSQLAuthUser user;
  user.LogonName = user.DisplayName = QStringLiteral("ГОСТЬ");
  // The stored hash is of the upper-case password, while the driver types both name and password
  // in lower case.
  user.PasswordHashHexa = QString::fromStdString(protocol::PasswordHashHexa("GUEST1"));
  user.GroupRights = groupId;
  QVERIFY(admin.Add(user) != 0);
  TSQLMO mo;
  mo.Name = QStringLiteral("ГОСТЕВАЯ МО");
  mo.Login = QStringLiteral("ГОСТЬ");
  mo.Actual = true;
  const qint64 moId = admin.Add(mo);
  QVERIFY(moId != 0);
  // The admin connection is dropped and the folder restored before the driver starts.
  FreeClientObjects();
  QDir::setCurrent(previous);

  const QString host = QString::fromStdString(versionServer_->Host());
  ProgramRun run(host, versionServer_->Port(), QString::fromStdString(versionServer_->AdminPassword()));
  // Earlier rows leave their own version text on this server; 1.8 is written so the run gets past
  // the version check to the login face.
  SetVersion(QStringLiteral("1.8"));
  int exitCode = -1;
  const QStringList lines = run.Run(QStringLiteral("login:гость:guest1"), &exitCode);
  QCOMPARE(lines.size(), 3);
  QCOMPARE(lines[0], QStringLiteral("face tsLogin|Авторизация|"));
  // The error text comes from the failed load, so only the start of the line is compared; QVERIFY2
  // prints the whole line when the check fails.
  QVERIFY2(lines[1].startsWith(QStringLiteral("face tsError|Ошибка!|")), qPrintable(lines[1]));
  QCOMPARE(lines[2], QStringLiteral("ended 1"));
  QCOMPARE(exitCode, 1);
  // Although the start ended in an error, config.xml is rewritten with the id of the MO added
  // above.
  QCOMPARE(run.Config(), ConfigFileContent(host, QString::number(versionServer_->Port()), int(moId)));
}

WINDOW_TEST_MAIN(StartupTest)
#include "startup_test.moc"

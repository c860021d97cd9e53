/*
 * Tests CheckSingleInstance through single_instance_helper processes. Each Copy starts one with
 * its own XDG_RUNTIME_DIR, so copies that share a folder count as one session. WaitUntilRunning
 * reads output until the helper says running, EndNormally closes its input so it quits, and Kill
 * ends it with SIGKILL. The cases check that a second copy in the same session shows the box and
 * exits without running. They also check that a start after the first ended or was killed passes,
 * and that another session is never refused.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

const QString kTitle = QStringLiteral("Орвиста");

// A copy of the program started with its own runtime folder (one user session).
class Copy {
 public:
  explicit Copy(const QString& runtimeFolder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    // Offscreen is forced so the helper needs no display, even when the test has one.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // SINGLE_INSTANCE_HELPER is a path fixed at compile time, and kTitle is passed as the helper's
    // single argument.
    process_.start(QStringLiteral(SINGLE_INSTANCE_HELPER), {kTitle});
  }
  ~Copy() {
    // A copy still running when its Copy goes out of scope is killed and reaped, so no helper
    // outlives its case.
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  bool WaitUntilRunning() {
    while (!output_.contains("running\n")) {
      // Gives up after 10 seconds without new output. Output gathers across calls so that Output
      // later sees all of it.
      if (!process_.waitForReadyRead(10000)) return false;
      output_ += process_.readAllStandardOutput();
    }
    return true;
  }
  bool WaitForEnd() {
    const bool finished = process_.waitForFinished(10000);
    // Output printed just before the exit is read after waitForFinished.
    output_ += process_.readAllStandardOutput();
    return finished;
  }
  void EndNormally() { process_.closeWriteChannel(); }
  // SIGKILL gives the helper no chance to run its exit handler, unlike EndNormally.
  void Kill() { ::kill(pid_t(process_.processId()), SIGKILL); }

  QString Output() const { return QString::fromUtf8(output_); }
  QProcess& Process() { return process_; }

 private:
  QProcess process_;
  QByteArray output_;
};

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void secondCopyIsRefusedWhileTheFirstRuns();
  void nextStartPassesAfterTheFirstEnds_data();
  void nextStartPassesAfterTheFirstEnds();
  void copyOfAnotherSessionPasses();
};

void SingleInstanceTest::secondCopyIsRefusedWhileTheFirstRuns() {
  QTemporaryDir session;
  Copy first(session.path());
  QVERIFY(first.WaitUntilRunning());

  Copy second(session.path());
  QVERIFY(second.WaitForEnd());
  // The refused copy exits normally with code 0 before printing running, and without running its
  // exit handler.
  QCOMPARE(second.Process().exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.Process().exitCode(), 0);
  const QString said = second.Output();
  QVERIFY2(said.contains(QStringLiteral("box: Внимание! Программа уже запущена.\n")), qPrintable(said));
  QVERIFY2(said.contains(QStringLiteral("centred\n")), qPrintable(said));
  QVERIFY2(said.contains(QStringLiteral("no icon\n")), qPrintable(said));
  QVERIFY2(!said.contains(QStringLiteral("running")), qPrintable(said));
  QVERIFY2(!said.contains(QStringLiteral("exit work")), qPrintable(said));

  // The first copy keeps running throughout, and ends normally through its exit handler without
  // ever seeing a box.
  QCOMPARE(first.Process().state(), QProcess::Running);
  first.EndNormally();
  QVERIFY(first.WaitForEnd());
  QVERIFY(!first.Output().contains(QStringLiteral("box:")));
  QVERIFY(first.Output().contains(QStringLiteral("exit work")));
}

void SingleInstanceTest::nextStartPassesAfterTheFirstEnds_data() {
  QTest::addColumn<bool>("killed");
  QTest::newRow("ended normally") << false;
  QTest::newRow("killed") << true;
}

void SingleInstanceTest::nextStartPassesAfterTheFirstEnds() {
  QFETCH(bool, killed);
  QTemporaryDir session;
  {
    Copy first(session.path());
    QVERIFY(first.WaitUntilRunning());
    if (killed) {
      // A killed first copy must not leave the session blocked for the next start.
      first.Kill();
    } else {
      first.EndNormally();
    }
    QVERIFY(first.WaitForEnd());
  }
  Copy next(session.path());
  QVERIFY2(next.WaitUntilRunning(), qPrintable(next.Output()));
  QVERIFY(!next.Output().contains(QStringLiteral("box:")));
}

void SingleInstanceTest::copyOfAnotherSessionPasses() {
  QTemporaryDir session;
  QTemporaryDir otherSession;
  Copy first(session.path());
  QVERIFY(first.WaitUntilRunning());
  Copy other(otherSession.path());
  // A different runtime folder is a different session, so the second copy runs alongside the
  // first.
  QVERIFY2(other.WaitUntilRunning(), qPrintable(other.Output()));
}

// No widgets are needed in this process, since the windows live in the helper processes.
QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"

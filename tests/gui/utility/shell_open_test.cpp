/*
 * Tests ExecuteFile, which hands a file to the desktop's opener. It covers the errors raised with
 * no opener on PATH, with an empty name, with a missing file and with parameters, and the URL the
 * opener receives for absolute and relative names. FakeDesktop writes an xdg-open script into a
 * temporary folder, and cases point PATH at it. cleanup restores the PATH saved in initTestCase.
 * The refusal case has to come first.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "event_waits.h"
#include "utility/shell_open.h"
#include "window_test_main.h"

namespace {

// A desktop whose file opener writes the name it was given into a file beside it.
class FakeDesktop {
 public:
  FakeDesktop() {
    const QString opener = folder_.filePath(QStringLiteral("xdg-open"));
    QFile script(opener);
    script.open(QIODevice::WriteOnly);
    // The opener runs with nothing else on its PATH.
    const QByteArray folder = folder_.path().toLocal8Bit();
    // The script writes opened.tmp and then renames it to opened, so TakeOpened, which waits for
    // opened to exist, never reads a half-written file.
    script.write("#!/bin/sh\nprintf '%s' \"$*\" > '" + folder + "/opened.tmp'\n"
                 "exec /bin/mv '" + folder + "/opened.tmp' '" + folder + "/opened'\n");
    script.close();
    // Owner permissions are enough, since the test process itself runs the opener.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString Folder() const { return folder_.path(); }
  // What the opener was last asked to open; empty when it was not called by the deadline.
  QString TakeOpened() const {
    QFile file(folder_.filePath(QStringLiteral("opened")));
    // Returns empty both when the opener did not run within WaitUntil's deadline and when the file
    // cannot be opened.
    if (!WaitUntil([&file] { return file.exists(); }) || !file.open(QIODevice::ReadOnly)) return {};
    const QString opened = QString::fromUtf8(file.readAll());
    // Removing the file makes a later case wait for a fresh one.
    file.remove();
    return opened;
  }

 private:
  QTemporaryDir folder_;
};

// The offscreen platform opens no documents at all; the desktop's opener needs a window system.
#define SkipWithoutDesktop()                                                  \
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {       \
    QSKIP("the offscreen platform opens no documents; run under an X server"); \
  }

// The opener is expected to receive a percent-encoded file URL, for example a space becomes %20.
QString Encoded(const QString& path) { return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); }

QString Touch(const QTemporaryDir& folder, const QString& name) {
  const QString path = folder.filePath(name);
  QFile file(path);
  // One byte is written so the file exists; it is closed when file goes out of scope.
  file.open(QIODevice::WriteOnly);
  file.write("x");
  return path;
}

}  // namespace

class ShellOpenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    savedPath_ = qgetenv("PATH");
    desktop_ = std::make_unique<FakeDesktop>();
  }
  void cleanup() { qputenv("PATH", savedPath_); }
  // The desktop's opener is looked up once and then kept: the refusal comes first.
  void desktopWithoutOpenerRefuses();
  void emptyNameAsserts();
  void missingFileRaisesTheSystemText();
  void parametersAreRefused();
  void fileIsHandedToTheDesktop();
  void relativeNameIsTakenFromTheWorkingFolder();

 private:
  QByteArray savedPath_;
  std::unique_ptr<FakeDesktop> desktop_;
};

void ShellOpenTest::desktopWithoutOpenerRefuses() {
  QTemporaryDir files;
  const QString workbook = Touch(files, QStringLiteral("Отчет 01.05.2024.xls"));
  QTemporaryDir emptyFolder;
  // PATH names only an empty folder, so no xdg-open can be found there.
  qputenv("PATH", emptyFolder.path().toLocal8Bit());
  try {
    ExecuteFile(workbook, QString(), QString());
    QFAIL("no error raised");
  } catch (const ENoProgramOpened& error) {
    // The refusal carries code 0 and a generic message rather than an errno.
    QCOMPARE(error.Code(), 0);
    QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("A call to an OS function failed"));
  }
}

void ShellOpenTest::emptyNameAsserts() {
  try {
    ExecuteFile(QString(), QString(), QString());
    QFAIL("no error raised");
  } catch (const EAssertionFailed& error) {
    // Only the message's prefix is checked, because the line number in shell_open.cpp varies.
    QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Assertion failure (shell_open.cpp, line ")),
             error.what());
  }
}

void ShellOpenTest::missingFileRaisesTheSystemText() {
  QTemporaryDir files;
  try {
    ExecuteFile(files.filePath(QStringLiteral("нет такого.xls")), QString(), QString());
    QFAIL("no error raised");
  } catch (const EOSError& error) {
    // A missing file yields ENOENT, with the system's text for it from strerror in the message.
    QCOMPARE(error.Code(), ENOENT);
    QVERIFY2(QString::fromUtf8(error.what()).contains(QString::fromLocal8Bit(std::strerror(ENOENT))),
             error.what());
  }
}

void ShellOpenTest::parametersAreRefused() {
  QTemporaryDir files;
  const QString workbook = Touch(files, QStringLiteral("book.xls"));
  // A parameters string, here /p, is refused with EOSError even for a file that exists.
  QVERIFY_THROWS_EXCEPTION(EOSError, ExecuteFile(workbook, QString(), QStringLiteral("/p")));
}

void ShellOpenTest::fileIsHandedToTheDesktop() {
  SkipWithoutDesktop();
  qputenv("PATH", desktop_->Folder().toLocal8Bit());
  QTemporaryDir files;
  const QString workbook = Touch(files, QStringLiteral("Приложение 1 01.05.2024.xls"));
  ExecuteFile(workbook, QString(), QString());
  // The opener must receive the file URL of the absolute path.
  QCOMPARE(desktop_->TakeOpened(), Encoded(workbook));
}

void ShellOpenTest::relativeNameIsTakenFromTheWorkingFolder() {
  SkipWithoutDesktop();
  qputenv("PATH", desktop_->Folder().toLocal8Bit());
  QTemporaryDir files;
  const QString workbook = Touch(files, QStringLiteral("book.xls"));
  // A bare name joined with the working folder must reach the opener as the same URL its full path
  // would give.
  ExecuteFile(QStringLiteral("book.xls"), files.path(), QString());
  QCOMPARE(desktop_->TakeOpened(), Encoded(workbook));
}

WINDOW_TEST_MAIN(ShellOpenTest)
#include "shell_open_test.moc"

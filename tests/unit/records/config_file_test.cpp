/*
 * Checks reading and writing of config.xml, which holds the server host, port and MO id of the
 * shared Settings(). Each test runs in its own empty temporary folder. ReadConfig falls back to
 * the default host and port 8078 when the file is missing, malformed, or has a missing or
 * non-numeric value. It leaves the settings alone when no connection element sits directly under
 * the root. SaveConfig writes a fixed layout, whose exact bytes are checked and which ReadConfig
 * reads back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "records/app_constants.h"
#include "records/client_settings.h"
#include "records/config_file.h"

namespace {

// Runs each test in an empty current folder, since config.xml is a relative name.
class ConfigFileTest : public ::testing::Test {
 protected:
  // The folder must exist before it becomes current. The previous folder is kept so TearDown can
  // return to it.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    // These known values differ from the defaults, so a case can tell whether ReadConfig replaced,
    // defaulted or kept each setting.
    Settings() = ClientSettings{QStringLiteral("old-host"), QStringLiteral("1"), 7, QString()};
  }
  // Restores the previous current folder; dir_ itself is removed later, when the fixture is
  // destroyed.
  void TearDown() override { QDir::setCurrent(previous_); }

  static void WriteConfig(const QByteArray& content) {
    QFile file(QStringLiteral("config.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

 private:
  QTemporaryDir dir_;
  QString previous_;
};

struct ReadCase {
  const char* name;
  const char* content;  // nullptr: no file
  // nullptr means DefaultServerHost is expected, a value this test does not fix.
  const char* host;
  const char* port;
  // An mo of 7 means CurrentMO kept its earlier value: falling back resets only host and port.
  int mo;
};

TEST_F(ConfigFileTest, ReadsOrFallsBackAsTheRulesSay) {
  const QString defaultHost = DefaultServerHost;
  const ReadCase cases[] = {
      {"usual file", "<?xml version=\"1.0\"?><config><connection><ip>10.0.0.5</ip><port>9000</port><mo_id>12</mo_id></connection></config>",
       "10.0.0.5", "9000", 12},
      {"another root name", "<settings><connection><ip>h</ip><port>1</port><mo_id>3</mo_id></connection></settings>", "h", "1", 3},
      {"capital names", "<CONFIG><Connection><IP>h2</IP><PORT>2</PORT><MO_ID>4</MO_ID></Connection></CONFIG>", "h2", "2", 4},
      {"first match counts", "<c><connection><ip>a</ip><ip>b</ip><port>5</port><mo_id>6</mo_id></connection><connection><ip>z</ip><port>9</port><mo_id>9</mo_id></connection></c>",
       "a", "5", 6},
      {"extra elements and attributes", "<c x=\"1\"><other/><connection id=\"2\"><note>n</note><ip>h</ip><port>8</port><mo_id> 15</mo_id></connection></c>",
       "h", "8", 15},
      {"escaped text", "<c><connection><ip>a&amp;b</ip><port>1</port><mo_id>0</mo_id></connection></c>", "a&b", "1", 0},
      {"mo_id abc", "<config><connection><ip>h</ip><port>1</port><mo_id>abc</mo_id></connection></config>", nullptr, "8078", 7},
      {"missing port", "<config><connection><ip>h</ip><mo_id>3</mo_id></connection></config>", nullptr, "8078", 7},
      {"malformed", "<config><connection><ip>h</ip><port>1</port><mo_id>3</mo_id></connection>", nullptr, "8078", 7},
      {"empty file", "", nullptr, "8078", 7},
      {"no connection", "<config><ip>h</ip></config>", "old-host", "1", 7},
      {"connection too deep", "<config><x><connection><ip>h</ip><port>1</port><mo_id>3</mo_id></connection></x></config>",
       "old-host", "1", 7},
      {"missing file", nullptr, nullptr, "8078", 7},
  };
  for (const ReadCase& c : cases) {
    // Reset for each case, since ReadConfig changes Settings(). Removing the previous file lets
    // the missing-file case find none.
    Settings() = ClientSettings{QStringLiteral("old-host"), QStringLiteral("1"), 7, QString()};
    QFile::remove(QStringLiteral("config.xml"));
    if (c.content) WriteConfig(c.content);
    ReadConfig();
    const QString host = c.host ? QString::fromUtf8(c.host) : defaultHost;
    EXPECT_EQ(Settings().ServerHost, host) << c.name;
    EXPECT_EQ(Settings().ServerPort, QString::fromUtf8(c.port)) << c.name;
    EXPECT_EQ(Settings().CurrentMO, c.mo) << c.name;
  }
}

TEST_F(ConfigFileTest, WritesTheExactBytes) {
  // The expected text escapes '<', '>' and '&' but not double quotes, indents with tabs and ends
  // each line with CRLF.
  Settings() = ClientSettings{QStringLiteral("a<b>&c \"d\""), QStringLiteral("8078"), 17, QString()};
  ASSERT_TRUE(SaveConfig());
  QFile file(QStringLiteral("config.xml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(),
            QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                       "<config>\r\n"
                       "\t<connection>\r\n"
                       "\t\t<ip>a&lt;b&gt;&amp;c \"d\"</ip>\r\n"
                       "\t\t<port>8078</port>\r\n"
                       "\t\t<mo_id>17</mo_id>\r\n"
                       "\t</connection>\r\n"
                       "</config>\r\n"));
}

TEST_F(ConfigFileTest, SavedFileReadsBack) {
  // Non-ASCII text, a '%' and a negative id must all survive a save and a read.
  Settings() = ClientSettings{QStringLiteral("сервер&1"), QStringLiteral("80%1"), -3, QString()};
  ASSERT_TRUE(SaveConfig());
  Settings() = ClientSettings{};
  ReadConfig();
  EXPECT_EQ(Settings().ServerHost, QStringLiteral("сервер&1"));
  EXPECT_EQ(Settings().ServerPort, QStringLiteral("80%1"));
  EXPECT_EQ(Settings().CurrentMO, -3);
}

// "<config/>" has no connection, so reading leaves the empty settings in place. Saving then writes
// empty values, which read back as an empty host and port and MO 0.
TEST_F(ConfigFileTest, FileWithoutConnectionIsWrittenBackEmpty) {
  WriteConfig("<config/>");
  Settings() = ClientSettings{};
  ReadConfig();
  EXPECT_TRUE(Settings().ServerHost.isEmpty());
  ASSERT_TRUE(SaveConfig());
  ReadConfig();
  EXPECT_TRUE(Settings().ServerHost.isEmpty());
  EXPECT_TRUE(Settings().ServerPort.isEmpty());
  EXPECT_EQ(Settings().CurrentMO, 0);
}

TEST_F(ConfigFileTest, DefaultsAndTitle) {
  SetAppDefaults();
  EXPECT_EQ(Settings().AppTitle, QStringLiteral("Орвиста"));
  SetDefaultConnection();
  EXPECT_EQ(Settings().ServerHost, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(Settings().ServerPort, QStringLiteral("8078"));
}

}  // namespace

/*
 * Checks that ServerVersionFromText reads a version written with a point or a comma, with
 * surrounding spaces trimmed, whatever decimal separator the global settings hold. It also checks
 * that text which is not a single number throws EConvertError.
 */
#include <gtest/gtest.h>

#include "platform/format/conversions.h"
#include "platform/format/format_settings.h"
#include "records/server_options.h"

namespace {

// The version text reads the same whatever decimal separator the program's settings use.
TEST(ServerVersionText, EitherDecimalSeparator) {
  struct Case {
    const char* text;
    float version;
  };
  const Case numbers[] = {{"1.8", 1.8f}, {"1,8", 1.8f}, {" 1.97 ", 1.97f}, {"1,98", 1.98f}, {"2", 2.0f}};
  // The global settings are saved here and restored at the end, so later tests start with the
  // separator they had.
  const FormatSettings previous = AppFormatSettings();
  for (const QChar separator : {QChar(u','), QChar(u'.')}) {
    AppFormatSettings().DecimalSeparator = separator;
    for (const Case& c : numbers) {
      SCOPED_TRACE(std::string(c.text) + " with " + QString(separator).toStdString());
      EXPECT_FLOAT_EQ(ServerVersionFromText(QString::fromUtf8(c.text)), c.version);
    }
    for (const char* text : {"abc", "", "1.x", "1.8.1"}) {
      SCOPED_TRACE(text);
      EXPECT_THROW(ServerVersionFromText(QString::fromUtf8(text)), EConvertError);
    }
  }
  AppFormatSettings() = previous;
}

}  // namespace

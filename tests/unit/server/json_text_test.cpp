/*
 * Checks the JSON text writers and the Base64 coder. Each test appends into an empty string and
 * compares the exact text produced. The string and blob tests also check that the length functions
 * predict the appended size byte for byte, so a buffer can be sized before anything is written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base64.h"
#include "json_text.h"

namespace {

TEST(JsonText, FloatsAsTheProtocolWritesThem) {
  struct Case { double value; const char* text; };
  // 123456789012345678 and 1/3 show rounding to 15 significant digits, and 1.5e20 against 1.5
  // shows where the upper-case exponent form starts; NaN and the infinities come out as quoted
  // words, since JSON has no literal for them.
  const Case cases[] = {
      {0, "0"},
      {2, "2"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {-7.25, "-7.25"},
      {1.5e20, "1.5E20"},
      {1e-5, "1E-5"},
      {123456789012345678.0, "1.23456789012346E17"},
      {1.0 / 3, "0.333333333333333"},
      {std::numeric_limits<double>::quiet_NaN(), "\"NaN\""},
      {std::numeric_limits<double>::infinity(), "\"Infinity\""},
      {-std::numeric_limits<double>::infinity(), "\"-Infinity\""},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonDouble(out, c.value);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

TEST(JsonText, StringsKeepUtf8AndEscapeControls) {
  struct Case { std::string text; const char* json; };
  const Case cases[] = {
      {"a/b", "\"a/b\""},
      {"Ваня", "\"Ваня\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {std::string("a\0b", 3), "\"a\\u0000b\""},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, c.json);
    EXPECT_EQ(JsonStringLength(c.text), out.size()) << c.json;
  }
}

// Each maximal ill-formed part becomes one U+FFFD, so that every answer is UTF-8.
TEST(JsonText, IllFormedUtf8BecomesReplacementCharacters) {
  struct Case { std::string text; std::string json; };
  // r is the three-byte UTF-8 form of U+FFFD, so every replaced part costs three bytes in the
  // output.
  const std::string r = "\xEF\xBF\xBD";
  // In the last case a lead byte cut short by a quote becomes one replacement, and the quote is
  // still escaped after it.
  const Case cases[] = {
      {"\xBF", "\"" + r + "\""},
      {"a\xFF\xFE" "b", "\"a" + r + r + "b\""},
      {"A\xFF" "B", "\"A" + r + "B\""},
      {"\xC0\xAF", "\"" + r + r + "\""},                    // overlong: no lead may start it
      {"\xE0\x80\xAF", "\"" + r + r + r + "\""},
      {"\xED\xA0\x80", "\"" + r + r + r + "\""},            // an encoded surrogate
      {"\xF4\x90\x80\x80", "\"" + r + r + r + r + "\""},    // beyond U+10FFFF
      {"\xE2\x82", "\"" + r + "\""},                         // a cut sequence is one part
      {"\xE2\x82x", "\"" + r + "x\""},
      {"\xF0\x9F\x98", "\"" + r + "\""},
      {"\xD0\x94\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xD0\x94\xE2\x82\xAC\xF0\x9F\x98\x80\""},  // kept as it is
      {"\xD0\"\xD0", "\"" + r + "\\\"" + r + "\""},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, c.json);
    EXPECT_EQ(JsonStringLength(c.text), out.size()) << c.json;
  }
}

TEST(JsonText, StringLengthOfEveryByte) {
  // Three copies of every byte value cover escapes, ASCII, stray continuation bytes and leads cut
  // short at the end; only the length agreement is checked.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text(3, static_cast<char>(byte));
    std::string out;
    AppendJsonString(out, text);
    EXPECT_EQ(JsonStringLength(text), out.size()) << byte;
  }
}

TEST(JsonText, BlobLengthIsWhatIsWritten) {
  // Sizes 0 to 6 step through each remainder of three, where the padding differs.
  for (const size_t size : {0, 1, 2, 3, 4, 5, 6, 100}) {
    std::string out;
    AppendJsonBlob(out, std::string(size, '\xff'));
    EXPECT_EQ(JsonBlobLength(size), out.size()) << size;
  }
}

TEST(Base64, RoundTripsAndRefusesMalformedText) {
  for (const std::string& bytes : {std::string(), std::string("\x01"), std::string("\x01\x02"),
                                  std::string("\x01\x02\x03"), std::string("\xff\x00\xfe\x7f", 4)}) {
    std::string text;
    AppendBase64(text, bytes);
    EXPECT_EQ(DecodeBase64(text), bytes);
  }
  std::string text;
  AppendBase64(text, "\x01\x02\x03");
  EXPECT_EQ(text, "AQID");
  // Refused whole: a length not a multiple of four, padding before data, too much padding, a
  // character outside the alphabet, leading padding.
  for (const char* bad : {"AQI", "AQ=D", "A===", "AQ*D", "=AQI"}) EXPECT_EQ(DecodeBase64(bad), std::nullopt) << bad;
}

}  // namespace

/*
 * Checks the key filters, which look at one typed character and the text already in an edit, then
 * keep the character, replace it with another or refuse it. A filter signals this by changing the
 * key in place and setting it to 0 to refuse. Apply sends each table case to its filter and
 * returns the key as the filter left it. The fixture installs Russian format settings, whose
 * decimal separator is a comma, and puts the saved settings back after each test. The decimal
 * filter reads its separator from those process-wide settings.
 */
#include <gtest/gtest.h>

#include "platform/format/format_settings.h"
#include "utility/key_filters.h"

namespace {

// The three Decimal values call the same function and differ only in the flag pair that Apply
// passes.
enum class Filter { Number, Decimal, DecimalNoSeparator, DecimalWithMinus, Name };

struct KeyCase {
  Filter filter;
  char16_t key;
  const char16_t* text;
  char16_t expected;  // 0: refused
};

// Gives a label for failure messages only; it has no effect on the filtering.
const char* FilterName(Filter filter) {
  switch (filter) {
    case Filter::Number: return "FilterNumberKey";
    case Filter::Decimal: return "FilterDecimalKey(decimal)";
    case Filter::DecimalNoSeparator: return "FilterDecimalKey(integer)";
    case Filter::DecimalWithMinus: return "FilterDecimalKey(decimal, minus)";
    case Filter::Name: return "FilterNameKey";
  }
  return "";
}

// Each filter takes the key by reference and changes it in place, so returning key gives the
// filter's verdict. The Name filter does not look at the text.
QChar Apply(Filter filter, QChar key, const QString& text) {
  switch (filter) {
    case Filter::Number: FilterNumberKey(key, text); break;
    case Filter::Decimal: FilterDecimalKey(key, text, true, false); break;
    case Filter::DecimalNoSeparator: FilterDecimalKey(key, text, false, false); break;
    case Filter::DecimalWithMinus: FilterDecimalKey(key, text, true, true); break;
    case Filter::Name: FilterNameKey(key); break;
  }
  return key;
}

// In the table below, Backspace and Enter pass every filter tested. Ctrl+C, Ctrl+V, Ctrl+X and Esc
// are refused by every filter they are tried with.
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kCtrlC = 3;
constexpr char16_t kCtrlV = 22;
constexpr char16_t kCtrlX = 24;
constexpr char16_t kEsc = 27;

// Each case applies its filter to key over text, and expected is the key afterwards, 0 meaning
// refused. For example, '3' over "12,57" is refused because two places already follow the comma,
// while '3' over "123456" is kept because there is no limit before the separator. The Arabic-Indic
// three is refused by the number filter even though IsAllDigits below accepts it.
const KeyCase kKeyCases[] = {
    // Numbers of the case search: "#" or "№" only at the start, digits, no letters.
    {Filter::Number, u'#', u"", u'#'},
    {Filter::Number, u'№', u"", u'№'},
    {Filter::Number, u'#', u"1", 0},
    {Filter::Number, u'№', u"12", 0},
    {Filter::Number, u'7', u"12", u'7'},
    {Filter::Number, u'0', u"", u'0'},
    {Filter::Number, u'q', u"1", 0},
    {Filter::Number, u'ф', u"1", 0},
    {Filter::Number, u'Ф', u"1", 0},
    {Filter::Number, u'+', u"1", 0},
    {Filter::Number, u' ', u"1", 0},
    {Filter::Number, u'٣', u"1", 0},
    {Filter::Number, kBackspace, u"12", kBackspace},
    {Filter::Number, kEnter, u"12", kEnter},
    {Filter::Number, kCtrlC, u"12", 0},
    {Filter::Number, kCtrlV, u"12", 0},
    {Filter::Number, kCtrlX, u"12", 0},
    {Filter::Number, kEsc, u"12", 0},
    // Treatment edits: one separator typed as , . б ю, two places after it.
    {Filter::Decimal, u'.', u"", u','},
    {Filter::Decimal, u',', u"", u','},
    {Filter::Decimal, u'ю', u"12", u','},
    {Filter::Decimal, u'Ю', u"12", u','},
    {Filter::Decimal, u'б', u"12", u','},
    {Filter::Decimal, u'Б', u"12", u','},
    {Filter::Decimal, u',', u"12,5", 0},
    {Filter::Decimal, u'.', u"12,5", 0},
    {Filter::Decimal, u'7', u"12,5", u'7'},
    {Filter::Decimal, u'3', u"12,57", 0},
    {Filter::Decimal, u'3', u"12", u'3'},
    {Filter::Decimal, u'3', u"123456", u'3'},
    {Filter::Decimal, u'-', u"", 0},
    {Filter::Decimal, u'-', u"12", 0},
    {Filter::Decimal, u'a', u"12", 0},
    {Filter::Decimal, u'ж', u"12", 0},
    {Filter::Decimal, kBackspace, u"12,57", kBackspace},
    {Filter::Decimal, kEnter, u"12,57", kEnter},
    {Filter::Decimal, kCtrlC, u"12", 0},
    {Filter::Decimal, kCtrlV, u"12", 0},
    {Filter::Decimal, kCtrlX, u"12", 0},
    {Filter::Decimal, kEsc, u"12", 0},
    // Stock edits: digits only, as many as typed.
    {Filter::DecimalNoSeparator, u',', u"12", 0},
    {Filter::DecimalNoSeparator, u'.', u"12", 0},
    {Filter::DecimalNoSeparator, u'Б', u"12", 0},
    {Filter::DecimalNoSeparator, u'Ю', u"12", 0},
    {Filter::DecimalNoSeparator, u'ю', u"", 0},
    {Filter::DecimalNoSeparator, u'-', u"", 0},
    {Filter::DecimalNoSeparator, u'9', u"12345678901234", u'9'},
    {Filter::DecimalNoSeparator, u'0', u"", u'0'},
    {Filter::DecimalNoSeparator, kBackspace, u"1", kBackspace},
    {Filter::DecimalNoSeparator, kEnter, u"1", kEnter},
    {Filter::DecimalNoSeparator, kCtrlV, u"1", 0},
    // A minus sign, where allowed, only into an empty text.
    {Filter::DecimalWithMinus, u'-', u"", u'-'},
    {Filter::DecimalWithMinus, u'-', u"1", 0},
    // Names of the case search: capitals of the Russian alphabet, digits, blank, + and -.
    {Filter::Name, u'ф', u"", u'Ф'},
    {Filter::Name, u'ё', u"", u'Ё'},
    {Filter::Name, u'а', u"", u'А'},
    {Filter::Name, u'я', u"", u'Я'},
    {Filter::Name, u'Ж', u"", u'Ж'},
    {Filter::Name, u'q', u"", 0},
    {Filter::Name, u'Q', u"", 0},
    {Filter::Name, u'і', u"", 0},
    {Filter::Name, u'ў', u"", 0},
    {Filter::Name, u'5', u"", u'5'},
    {Filter::Name, u'+', u"", u'+'},
    {Filter::Name, u'-', u"", u'-'},
    {Filter::Name, u' ', u"", u' '},
    {Filter::Name, u',', u"", 0},
    {Filter::Name, u'.', u"", 0},
    {Filter::Name, kBackspace, u"", kBackspace},
    {Filter::Name, kEnter, u"", kEnter},
    {Filter::Name, kCtrlC, u"", 0},
    {Filter::Name, kCtrlV, u"", 0},
    {Filter::Name, kCtrlX, u"", 0},
    {Filter::Name, kEsc, u"", 0},
};

class KeyFilters : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current settings are saved before being overwritten, so TearDown can restore whatever
    // the process had and the Russian settings do not leak into later tests.
    saved_ = AppFormatSettings();
    AppFormatSettings() = FormatSettings::Russian();
  }
  void TearDown() override { AppFormatSettings() = saved_; }

 private:
  FormatSettings saved_;
};

TEST_F(KeyFilters, KeysAreKeptReplacedOrRefused) {
  // The commas expected in the table hold only while this separator is in force.
  ASSERT_EQ(AppFormatSettings().DecimalSeparator, QChar(u','));
  for (const KeyCase& c : kKeyCases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(Apply(c.filter, QChar(c.key), text).unicode(), c.expected)
        << FilterName(c.filter) << " key " << int(c.key) << " text \"" << text.toStdString() << '"';
  }
}

TEST_F(KeyFilters, DecimalSeparatorComesFromTheFormatSettings) {
  // With '.' as the separator, a typed comma turns into '.'. Then 'ю' is refused because "12.5"
  // already has a separator. Then '4' goes into "12,55" because the comma no longer counts as a
  // separator, so the two-place limit does not apply.
  AppFormatSettings().DecimalSeparator = u'.';
  QChar key = u',';
  FilterDecimalKey(key, QStringLiteral("12"), true, false);
  EXPECT_EQ(key, QChar(u'.'));
  key = u'ю';
  FilterDecimalKey(key, QStringLiteral("12.5"), true, false);
  EXPECT_EQ(key.unicode(), 0);
  key = u'4';
  FilterDecimalKey(key, QStringLiteral("12,55"), true, false);
  EXPECT_EQ(key, QChar(u'4'));
}

TEST(IsAllDigits, AsciiAndUnicodeDecimalDigits) {
  const struct {
    const char16_t* text;
    bool expected;
  } cases[] = {
      {u"", true},          {u"0042", true},       {u"12a", false},
      {u"#12", false},      {u" 12", false},       {u"12 ", false},
      {u"١٢٣", true},       {u"１２", true},       {u"4४", true},
      {u"²", false},        {u"1¹", false},        {u"½", false},
      {u"Ⅻ", false},
  };
  // Empty text counts as all digits. Decimal digits of other scripts and fullwidth digits pass,
  // while superscripts, fractions and Roman numerals do not.
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(IsAllDigits(text), c.expected) << text.toStdString();
  }
}

}  // namespace

/*
 * Key filters for the edits: each leaves the typed key, rewrites it, or sets it to code 0 through
 * Refuse. The decimal filter reads the separator from the format settings on every call.
 */
#include "utility/key_filters.h"

#include "platform/format/format_settings.h"

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kNumeroSign = 0x2116;  // №
constexpr char16_t kCapitalIo = 0x0401;   // Ё
constexpr char16_t kCapitalA = 0x0410;    // А
constexpr char16_t kCapitalYa = 0x042F;   // Я
constexpr char16_t kCapitalBe = 0x0411;   // Б
constexpr char16_t kCapitalYu = 0x042E;   // Ю

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void Refuse(QChar& key) { key = QChar(0); }

}  // namespace

void FilterNumberKey(QChar& key, const QString& text) {
  const char16_t c = key.unicode();
  // No upper-casing happens here, so only the exact "#" and "№" codes count as the number sign.
  if (c == u'#' || c == kNumeroSign) {
    if (!text.isEmpty()) Refuse(key);
    return;
  }
  if (c == kBackspace || c == kEnter || IsAsciiDigit(c)) return;
  Refuse(key);
}

void FilterDecimalKey(QChar& key, const QString& text, bool allowDecimal, bool allowMinus) {
  // Upper-casing first lets the lower-case "б" and "ю" match the capital codes tested below.
  key = key.toUpper();
  const QChar separator = AppFormatSettings().DecimalSeparator;
  const char16_t c = key.unicode();
  if (c == kBackspace || c == kEnter) return;
  if (c == u',' || c == u'.' || c == kCapitalBe || c == kCapitalYu) {
    if (!allowDecimal || text.contains(separator)) {
      Refuse(key);
    } else {
      key = separator;
    }
    return;
  }
  if (c == u'-') {
    if (!allowMinus || !text.isEmpty()) Refuse(key);
    return;
  }
  if (IsAsciiDigit(c)) {
    // With no separator, indexOf gives -1, so position is 0 and any digit passes. For "12,5"
    // position is 3 and size 4 is not above 4, so one more digit fits, while "12,55" refuses the
    // next.
    const qsizetype position = text.indexOf(separator) + 1;
    if (allowDecimal && position > 0 && text.size() > position + 1) Refuse(key);
    return;
  }
  Refuse(key);
}

bool IsAllDigits(const QString& text) {
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    const bool digit = IsAsciiDigit(code) || (code > 255 && c.category() == QChar::Number_DecimalDigit);
    if (!digit) return false;
  }
  return true;
}

void FilterNameKey(QChar& key) {
  key = key.toUpper();
  const char16_t c = key.unicode();
  const bool allowed = c == kBackspace || c == kEnter || c == u' ' || c == u'+' || c == u'-' ||
                       IsAsciiDigit(c) || c == kCapitalIo || (c >= kCapitalA && c <= kCapitalYa);
  if (!allowed) Refuse(key);
}

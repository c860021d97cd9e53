#include "client_json.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <string>

#include "http_error.h"
#include "platform/rest/protocol/json_depth.h"
#include "platform/rest/protocol/whole_number.h"
#include "utf8_text.h"

namespace {

// Turns the number texts of the reader into the document's numbers: integers that fit as
// integers, anything else as the nearest double; stops at a number out of a double's range.
class NumberReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, NumberReader> {
 public:
  explicit NumberReader(ClientJsonDocument& document) : document_(document) {}

  bool OutOfRange() const { return outOfRange_; }
  bool InvalidText() const { return invalidText_; }

  bool Default() { return false; }
  bool Null() { return document_.Null(); }
  bool Bool(bool value) { return document_.Bool(value); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    const char* end = text + length;
    if (const auto whole = WholeNumber<int64_t>(std::string_view(text, length))) return document_.Int64(*whole);
    // A whole number beyond 64 bits would be stored as an inexact REAL.
    if (std::string_view(text, length).find_first_of(".eE") == std::string_view::npos) {
      outOfRange_ = true;
      return false;
    }
    double value = 0;
    const auto result = std::from_chars(text, end, value);
    if (result.ec != std::errc() || result.ptr != end) {
      outOfRange_ = true;
      return false;
    }
    return document_.Double(value);
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return IsStorableText(text, length) && document_.String(text, length, copy);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    return IsStorableText(text, length) && document_.Key(text, length, copy);
  }
  bool StartObject() { return document_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) { return document_.EndObject(members); }
  bool StartArray() { return document_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) { return document_.EndArray(elements); }

 private:
  // Well-formed UTF-8 without NUL (a "\u0000" escape or a lone surrogate escape included): what
  // every list answer can write back as JSON.
  bool IsStorableText(const char* text, rapidjson::SizeType length) {
    const std::string_view view(text, length);
    if (view.find('\0') == std::string_view::npos && IsValidUtf8(view)) return true;
    invalidText_ = true;
    return false;
  }

  ClientJsonDocument& document_;
  bool outOfRange_ = false;
  bool invalidText_ = false;
};

}  // namespace

JsonVerdict ReadClientJson(std::string_view text, ClientDocument& document) {
  // The reader would take a NUL byte for the end of the text and ignore what follows it.
  if (text.find('\0') != std::string_view::npos) return JsonVerdict::NulByte;
  JsonVerdict verdict = JsonVerdict::Parsed;
  auto parse = [&](ClientJsonDocument& target) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    NumberReader numbers(target);
    DepthLimitedHandler<NumberReader> limited(numbers);
    // Texts are gathered on the reader's stack before the document copies them.
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, CountedJsonAllocator> reader(&document.allocator_);
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, limited);
    if (!result.IsError()) return true;
    const bool outOfRange = numbers.OutOfRange() || result.Code() == rapidjson::kParseErrorNumberTooBig;
    verdict = limited.TooDeep()       ? JsonVerdict::TooDeep
              : outOfRange            ? JsonVerdict::NumberOutOfRange
              : numbers.InvalidText() ? JsonVerdict::InvalidText
              : result.Code() == rapidjson::kParseErrorDocumentRootNotSingular ? JsonVerdict::TextAfterValue
                                                                                : JsonVerdict::Malformed;
    return false;
  };
  document.document_.Populate(parse);
  return verdict;
}

void ParseClientJson(std::string_view text, ClientDocument& document) {
  const JsonVerdict verdict = ReadClientJson(text, document);
  if (verdict != JsonVerdict::Parsed) throw HttpError(400, {}, JsonVerdictText(verdict));
}

std::string JsonVerdictText(JsonVerdict verdict) {
  switch (verdict) {
    case JsonVerdict::Parsed: return "parsed";
    case JsonVerdict::Malformed: return "malformed JSON";
    case JsonVerdict::TooDeep: return "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    case JsonVerdict::NumberOutOfRange: return "a number out of range";
    case JsonVerdict::InvalidText: return "a text that is no UTF-8 or holds NUL";
    case JsonVerdict::NulByte: return "a NUL byte in the JSON text";
    case JsonVerdict::TextAfterValue: return "text after the JSON value";
  }
  return {};
}

#pragma once
// The nesting bound of JSON that either side reads from the other. The protocol's documents
// nest a few levels (a batch: object, array, record, a value's own JSON); the bound keeps a
// hostile text from exhausting the stack or the time of a parse.

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdint>
#include <string_view>

inline constexpr int kMaxJsonDepth = 32;

// A SAX handler that passes every event on to `Target` and stops the parse as soon as arrays
// and objects nest deeper than kMaxJsonDepth. Parse with rapidjson::kParseIterativeFlag, so
// that the reader itself never recurses.
template <typename Target>
class DepthLimitedHandler {
 public:
  explicit DepthLimitedHandler(Target& target) : target_(target) {}

  // True when the parse stopped at the bound.
  bool TooDeep() const { return tooDeep_; }

  bool Null() { return target_.Null(); }
  bool Bool(bool value) { return target_.Bool(value); }
  bool Int(int value) { return target_.Int(value); }
  bool Uint(unsigned value) { return target_.Uint(value); }
  bool Int64(int64_t value) { return target_.Int64(value); }
  bool Uint64(uint64_t value) { return target_.Uint64(value); }
  bool Double(double value) { return target_.Double(value); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
    return target_.RawNumber(text, length, copy);
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) { return target_.String(text, length, copy); }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) { return target_.Key(text, length, copy); }
  bool StartObject() { return Deeper() && target_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) {
    --depth_;
    return target_.EndObject(members);
  }
  bool StartArray() { return Deeper() && target_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth_;
    return target_.EndArray(elements);
  }

 private:
  bool Deeper() {
    if (++depth_ <= kMaxJsonDepth) return true;
    tooDeep_ = true;
    return false;
  }

  Target& target_;
  int depth_ = 0;
  bool tooDeep_ = false;
};

// `text` into `document` without recursion; false when it is no JSON or nests too deep.
inline bool ParseDocumentWithinDepth(std::string_view text, rapidjson::Document& document) {
  bool parsed = false;
  auto parse = [&](rapidjson::Document& target) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    DepthLimitedHandler<rapidjson::Document> limited(target);
    rapidjson::Reader reader;
    parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, limited).IsError();
    return parsed;
  };
  document.Populate(parse);
  return parsed;
}

#pragma once
// JSON a client sent (record bodies, batches), parsed without recursion and refused beyond
// kMaxJsonDepth levels of nesting; the document's pool allocator frees it without recursion.
// Numbers are read exactly; a whole number beyond 64 bits, or one that a double cannot hold
// (1e-999, 1e999), is refused rather than stored inexact, as 0 or as infinity. Texts must be
// well-formed UTF-8 without NUL. The text is one JSON value, with nothing but blanks around it, and
// holds no NUL byte anywhere. The memory of reading and of the document is counted in a budget
// (see JsonMemory).

#include <rapidjson/document.h>

#include <string>
#include <string_view>

#include "json_memory.h"

enum class JsonVerdict { Parsed, Malformed, TooDeep, NumberOutOfRange, InvalidText, NulByte, TextAfterValue };

using ClientJsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<CountedJsonAllocator>,
                                                      CountedJsonAllocator>;
using ClientValue = ClientJsonDocument::ValueType;

// A client's JSON document, counted in `memory`, which must outlive it.
class ClientDocument {
 public:
  explicit ClientDocument(JsonMemory& memory)
      : allocator_(memory), pool_(kChunkBytes, &allocator_), document_(&pool_, kStackBytes, &allocator_) {}
  ClientDocument(const ClientDocument&) = delete;
  ClientDocument& operator=(const ClientDocument&) = delete;

  const ClientValue& Root() const { return document_; }

 private:
  friend JsonVerdict ReadClientJson(std::string_view text, ClientDocument& document);
  static constexpr size_t kChunkBytes = 64 * 1024;
  static constexpr size_t kStackBytes = 1024;

  CountedJsonAllocator allocator_;
  rapidjson::MemoryPoolAllocator<CountedJsonAllocator> pool_;
  ClientJsonDocument document_;
};

// Reads `text` into an empty `document`. Throws HttpError 413 or 503 when the budget cannot hold
// what reading takes (see JsonMemory).
JsonVerdict ReadClientJson(std::string_view text, ClientDocument& document);
// The same; throws HttpError 400 unless the text was parsed.
void ParseClientJson(std::string_view text, ClientDocument& document);
// Why the text was refused, for an error answer.
std::string JsonVerdictText(JsonVerdict verdict);

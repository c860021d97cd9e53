#pragma once
// JSON a client sent (record bodies, batches), parsed without recursion and refused beyond
// kMaxJsonDepth levels of nesting; the document's pool allocator frees it without recursion.
// Numbers are read exactly; a whole number beyond 64 bits, or one that a double cannot hold
// (1e-999, 1e999), is refused rather than stored inexact, as 0 or as infinity. Texts must be
// well-formed UTF-8 without NUL.

#include <rapidjson/document.h>

#include <string>
#include <string_view>

enum class JsonVerdict { Parsed, Malformed, TooDeep, NumberOutOfRange, InvalidText };

JsonVerdict ReadClientJson(std::string_view text, rapidjson::Document& document);
// The same; throws HttpError 400 unless the text was parsed.
void ParseClientJson(std::string_view text, rapidjson::Document& document);
// Why the text was refused, for an error answer.
std::string JsonVerdictText(JsonVerdict verdict);

#pragma once
// The current UTC time, as the protocol's TTimeLog and as date parts.

#include <cstdint>

#include "platform/format/date_codec.h"

DateTimeParts UtcNowParts();
int64_t UtcNowTimeLog();

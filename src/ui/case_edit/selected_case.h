#pragma once
// The case of the case list's cursor row, fetched from the server.

#include <memory>

class TSQLRecs;

// ID 0 and empty fields when the server no longer has the case; raises EConvertError when the
// list has no such row and ERecordRead when the fetch got no usable answer.
std::unique_ptr<TSQLRecs> SelectedCase();

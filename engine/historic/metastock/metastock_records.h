#pragma once
// Reads the fixed-length records of a MetaStock file after its header record (one record long),
// whole records only, in blocks of a fixed number of records: a trailing partial record is
// never read.

#include <cstdint>
#include <functional>

#include "platform/win/cstring.h"

// Calls `each` with every record; false when the file cannot be opened.
bool ForEachMetaStockRecord(const CString& path, std::uint32_t recordBytes, std::uint32_t blockRecords,
                            const std::function<void(const unsigned char*)>& each);

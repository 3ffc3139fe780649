#pragma once
// The key that new database files are encrypted with: a setting of the options store whose
// default must stay this text, since every file written with the default opens only with it.
// The key is never written to a log.

namespace jov::database {

inline constexpr const wchar_t* kDefaultDatabaseKey = L"Wobblyfernquiltpans";

}  // namespace jov::database

#pragma once
// Database files of the framework's tests in the test's home: their paths, their bytes, and the
// copy an owner's report says a damaged one was kept as.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/database/database.h"
#include "tests/support/test_home.h"

namespace jov::database::test {

inline CString PathIn(const char* name) { return CString((jov::test::TestHome() / name).string()); }
inline std::string FileOf(const CString& path) { return (path + kDatabaseExtension).ToUtf8(); }

inline std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file that the owner's report says a damaged one is kept as.
inline std::string KeptFileOf(const CVDBDatabase& owner) {
    const std::string report = owner.OpenReport().ToUtf8();
    const size_t at = report.find("kept as ");
    if (at == std::string::npos) return std::string();
    return report.substr(at + 8, report.find(';', at) - at - 8);
}

}  // namespace jov::database::test

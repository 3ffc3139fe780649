#pragma once
// Portfolio files in the test's home folder, written from a text or read back as one.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "companion/core/files/portfolio_file.h"
#include "companion/core/files/portfolio_model.h"
#include "companion/core/rows/tests/row_test_support.h"
#include "platform/win/cstring.h"
#include "tests/support/test_home.h"

inline std::filesystem::path PortfolioPath(const char* name = "portfolio.jvp") {
    return jov::test::TestHome() / name;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads a file of that text; the warnings the reader gave go to `warnings`.
inline bool LoadText(CPortfolioDocument& document, const CGlobalOptionsCompanion& options,
                     const std::string& text, std::vector<CString>* warnings = nullptr) {
    const std::filesystem::path path = PortfolioPath("loaded.jvp");
    WriteBytes(path, text);
    return LoadPortfolioFile(document, CString(path.wstring()), options, [warnings](const CString& message) {
        if (warnings) warnings->push_back(message);
    });
}

// A file of one tab whose one row has these attributes.
inline std::string OneRowFile(const std::string& dataAttributes, const std::string& gridChildren = "") {
    return "<jovCompanionDataFile><Grid Title=\"T\">" + gridChildren + "<Data " + dataAttributes +
           "/></Grid></jovCompanionDataFile>";
}

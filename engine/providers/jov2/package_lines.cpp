#include "engine/providers/jov2/package_lines.h"

#include <cwchar>
#include <string>

CPackageUpdateLine ReadPackageUpdateLine(std::wstring_view line) {
    CPackageUpdateLine update;
    constexpr std::wstring_view kUpdate = L"Update:";
    constexpr std::wstring_view kFields = L",Fields:";
    if (line.substr(0, kUpdate.size()) != kUpdate) return update;
    update.isUpdateLine = true;
    const size_t fields = line.find(kFields);
    if (fields == std::wstring_view::npos || fields == 0) return update;
    update.hasFields = true;
    update.version = line.substr(kUpdate.size(), 11);
    const std::wstring digits(line.substr(fields + kFields.size(), 2));
    update.columnCount = static_cast<int>(std::wcstol(digits.c_str(), nullptr, 10));
    return update;
}

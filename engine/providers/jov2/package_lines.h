#pragma once
// The lines of a package file: every line handed on ends with its line feed; text after the
// last line feed is not a line, and a text that begins with a line feed (or has none) has no
// lines at all.

#include <string_view>

template <class Visit>
void ForEachPackageLine(std::wstring_view text, Visit&& visit) {
    size_t end = text.find(L'\n');
    if (end == std::wstring_view::npos || end == 0) return;
    size_t start = 0;
    for (int number = 0; end != std::wstring_view::npos; ++number) {
        visit(number, text.substr(start, end + 1 - start));
        start = end + 1;
        end = text.find(L'\n', start);
    }
}

// The update line of a package file ("Update:" + version + ",Fields:" + count), when line 1
// is one: the 11-character version and the declared column count (0 when it gives none).
struct CPackageUpdateLine {
    bool isUpdateLine = false;  // the line begins with "Update:"
    bool hasFields = false;     // ... and declares its fields
    std::wstring_view version;
    int columnCount = 0;
};
CPackageUpdateLine ReadPackageUpdateLine(std::wstring_view line);

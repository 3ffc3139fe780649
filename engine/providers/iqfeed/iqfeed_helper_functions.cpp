#include "engine/providers/iqfeed/iqfeed_helper_functions.h"

#include <cwchar>

namespace {

// Widens bytes [from, to) into the buffer, keeping at most size - 1 characters.
void CopyWidened(const char* bytes, int from, int to, wchar_t* buffer, int size) {
    int length = to - from;
    if (length > size - 1) length = size - 1;
    for (int i = 0; i < length; ++i)
        buffer[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[from + i]));
    buffer[length] = 0;
}

}  // namespace

bool CIQFeedHelperFunctions::ReadIQFeedField(const char* bytes, int& position, int count) {
    int end = position;
    while (end < count && bytes[end] != ',' && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    if (end >= count) return false;
    CopyWidened(bytes, position, end, m_field, kFieldBufferSize);
    m_fieldEndedLine = bytes[end] != ',';
    int next = end + 1;
    if (bytes[end] == '\r' && next < count && bytes[next] == '\n') ++next;
    position = next;
    return true;
}

bool CIQFeedHelperFunctions::ReadIQFeedRestOfLine(const char* bytes, int& position, int count) {
    int end = position;
    while (end < count && bytes[end] != '\n') ++end;
    if (end >= count) return false;
    CopyWidened(bytes, position, end, m_line, kLineBufferSize);
    position = end + 1;
    return true;
}

bool CIQFeedHelperFunctions::SkipLine(const char* bytes, int& position, int count) {
    int end = position;
    while (end < count && bytes[end] != '\n') ++end;
    if (end >= count) return false;
    position = end + 1;
    return true;
}

CString CIQFeedHelperFunctions::LineWithoutEnd() const {
    CString text(m_line);
    text.TrimRight(L"\r");
    return text;
}

bool CIQFeedHelperFunctions::FieldIs(const wchar_t* text) const { return std::wcscmp(m_field, text) == 0; }

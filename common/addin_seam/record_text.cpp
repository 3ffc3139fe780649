#include "common/addin_seam/record_text.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

RecordText::~RecordText() { std::free(text_); }

RecordText& RecordText::operator=(const RecordText& other) {
    if (this != &other) Assign(other.GetString(), static_cast<std::size_t>(other.GetLength()));
    return *this;
}

RecordText& RecordText::operator=(const CString& text) {
    Assign(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    return *this;
}

RecordText& RecordText::operator=(const wchar_t* text) {
    Assign(text, text ? std::wcslen(text) : 0);
    return *this;
}

int RecordText::GetLength() const { return text_ ? static_cast<int>(std::wcslen(text_)) : 0; }

void RecordText::Empty() {
    std::free(text_);
    text_ = nullptr;
}

void RecordText::Assign(const wchar_t* text, std::size_t length) {
    wchar_t* copy = nullptr;
    if (text && length > 0) {
        copy = static_cast<wchar_t*>(std::malloc((length + 1) * sizeof(wchar_t)));
        if (copy) {
            std::memcpy(copy, text, length * sizeof(wchar_t));
            copy[length] = L'\0';
        }
    }
    std::free(text_);
    text_ = copy;
}

bool operator==(const RecordText& a, const wchar_t* b) {
    return std::wcscmp(a.GetString(), b ? b : L"") == 0;
}

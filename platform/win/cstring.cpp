#include "platform/win/cstring.h"

#include <locale.h>
#include <wctype.h>
#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <utility>
#include <vector>

#include "platform/win/text_convert.h"

namespace {

bool Contains(const wchar_t* chars, wchar_t c) { return chars && std::wcschr(chars, c) != nullptr && c != 0; }

// The locale is freed with this code (at exit, or when a library holding it is unloaded); a
// call made later, by another object's destructor, falls back to the built-in "C" locale, which
// the C library never allocates.
class OwnedLocale {
  public:
    explicit OwnedLocale(locale_t locale) : locale_(locale) {}
    OwnedLocale(const OwnedLocale&) = delete;
    OwnedLocale& operator=(const OwnedLocale&) = delete;
    ~OwnedLocale() {
        if (locale_t owned = std::exchange(locale_, locale_t{})) freelocale(owned);
    }
    locale_t Get() const { return locale_ ? locale_ : newlocale(LC_CTYPE_MASK, "C", nullptr); }

  private:
    locale_t locale_;
};

// Case mapping for the whole of Unicode, independent of the process's locale setting.
locale_t UnicodeLocale() {
    static const OwnedLocale loc(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr));
    return loc.Get();
}

wchar_t FoldCase(wchar_t c) {
    return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), UnicodeLocale()));
}
wchar_t UpperCase(wchar_t c) {
    return static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), UnicodeLocale()));
}
bool IsSpace(wchar_t c) { return iswspace_l(static_cast<wint_t>(c), UnicodeLocale()) != 0; }

}  // namespace

CString::CString(const char* utf8) : s_(utf8 ? jov::WideFromUtf8(utf8) : std::wstring()) {}
CString::CString(const std::string& utf8) : s_(jov::WideFromUtf8(utf8)) {}

std::string CString::ToUtf8() const { return jov::Utf8FromWide(s_); }

int CString::Compare(const wchar_t* other) const {
    int r = s_.compare(other ? other : L"");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const wchar_t* other) const {
    const wchar_t* a = s_.c_str();
    const wchar_t* b = other ? other : L"";
    for (;; ++a, ++b) {
        wchar_t ca = FoldCase(*a), cb = FoldCase(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    first = std::max(first, 0);
    count = std::max(count, 0);
    if (first >= GetLength()) return CString();
    return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const wchar_t* chars) const {
    size_t n = 0;
    while (n < s_.size() && Contains(chars, s_[n])) ++n;
    return CString(s_.substr(0, n));
}

CString CString::SpanExcluding(const wchar_t* chars) const {
    size_t n = 0;
    while (n < s_.size() && !Contains(chars, s_[n])) ++n;
    return CString(s_.substr(0, n));
}

int CString::Find(wchar_t c, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    auto p = s_.find(c, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const wchar_t* sub, int start) const {
    if (!sub || start < 0 || start > GetLength()) return -1;
    auto p = s_.find(sub, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(wchar_t c) const {
    auto p = s_.rfind(c);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const wchar_t* chars) const {
    if (!chars) return -1;
    auto p = s_.find_first_of(chars);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(wchar_t from, wchar_t to) {
    int n = 0;
    for (auto& c : s_) {
        if (c == from) {
            c = to;
            ++n;
        }
    }
    return n;
}

int CString::Replace(const wchar_t* from, const wchar_t* to) {
    if (!from || !*from) return 0;
    const std::wstring f(from), t(to ? to : L"");
    std::wstring out;
    int n = 0;
    size_t pos = 0;
    for (;;) {
        size_t hit = s_.find(f, pos);
        if (hit == std::wstring::npos) break;
        out.append(s_, pos, hit - pos);
        out += t;
        pos = hit + f.size();
        ++n;
    }
    if (n) {
        out.append(s_, pos, std::wstring::npos);
        s_.swap(out);
    }
    return n;
}

int CString::Remove(wchar_t c) {
    auto old = s_.size();
    std::erase(s_, c);
    return static_cast<int>(old - s_.size());
}

int CString::Insert(int index, wchar_t c) {
    index = std::clamp(index, 0, GetLength());
    s_.insert(static_cast<size_t>(index), 1, c);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* s) {
    index = std::clamp(index, 0, GetLength());
    if (s) s_.insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::TrimLeft() {
    size_t n = 0;
    while (n < s_.size() && IsSpace(s_[n])) ++n;
    s_.erase(0, n);
    return *this;
}

CString& CString::TrimRight() {
    size_t n = s_.size();
    while (n > 0 && IsSpace(s_[n - 1])) --n;
    s_.resize(n);
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft(const wchar_t* chars) {
    size_t n = 0;
    while (n < s_.size() && Contains(chars, s_[n])) ++n;
    s_.erase(0, n);
    return *this;
}

CString& CString::TrimRight(const wchar_t* chars) {
    size_t n = s_.size();
    while (n > 0 && Contains(chars, s_[n - 1])) --n;
    s_.resize(n);
    return *this;
}

CString& CString::Trim(const wchar_t* chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::TrimLeft(wchar_t c) {
    const wchar_t chars[2] = {c, 0};
    return TrimLeft(chars);
}

CString& CString::TrimRight(wchar_t c) {
    const wchar_t chars[2] = {c, 0};
    return TrimRight(chars);
}

CString& CString::Trim(wchar_t c) { return TrimRight(c).TrimLeft(c); }

CString& CString::MakeUpper() {
    for (auto& c : s_) c = UpperCase(c);
    return *this;
}

CString& CString::MakeLower() {
    for (auto& c : s_) c = FoldCase(c);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(s_.begin(), s_.end());
    return *this;
}

CString CString::Tokenize(const wchar_t* delimiters, int& start) const {
    if (start < 0) return CString();
    if (!delimiters || !*delimiters) {
        // MFC returns the rest of the text when there are no delimiters.
        if (start < GetLength()) {
            CString rest = Mid(start);
            start = GetLength();
            return rest;
        }
        start = -1;
        return CString();
    }
    size_t pos = static_cast<size_t>(start);
    while (pos < s_.size() && Contains(delimiters, s_[pos])) ++pos;
    if (pos >= s_.size()) {
        start = -1;
        return CString();
    }
    size_t end = pos;
    while (end < s_.size() && !Contains(delimiters, s_[end])) ++end;
    start = static_cast<int>(end + 1);
    return CString(s_.substr(pos, end - pos));
}

wchar_t* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength));
    return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        newLength = static_cast<int>(std::wcslen(s_.c_str()));
    }
    s_.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

wchar_t* CString::GetBufferSetLength(int length) {
    s_.resize(static_cast<size_t>(std::max(length, 0)));
    return s_.data();
}

void CString::Truncate(int length) {
    if (length >= 0 && length < GetLength()) s_.resize(static_cast<size_t>(length));
}

CString::NarrowArg CString::FormatArg(const char* s) {
    return NarrowArg{s ? jov::WideFromUtf8(s) : L"(null)"};
}
CString::NarrowArg CString::FormatArg(const std::string& s) { return NarrowArg{jov::WideFromUtf8(s)}; }

std::wstring TranslateMfcFormat(const wchar_t* format) {
    std::wstring out;
    if (!format) return out;
    const wchar_t* p = format;
    while (*p) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        out += *p++;
        if (*p == L'%') {
            out += *p++;
            continue;
        }
        // flags, width, precision
        while (*p && std::wcschr(L"-+ #0", *p)) out += *p++;
        while (*p == L'*' || (*p >= L'0' && *p <= L'9')) out += *p++;
        if (*p == L'.') {
            out += *p++;
            while (*p == L'*' || (*p >= L'0' && *p <= L'9')) out += *p++;
        }
        // length modifiers: MFC's I64/I32/I, h, l, ll
        if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
            out += L"ll";
            p += 3;
        } else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
            p += 3;
        } else if (p[0] == L'I') {
            out += L"z";
            p += 1;
        } else if (p[0] == L'h' && (p[1] == L's' || p[1] == L'S' || p[1] == L'c' || p[1] == L'C')) {
            ++p;  // narrow text/char: the argument was already widened
        } else if (p[0] == L'l' && (p[1] == L's' || p[1] == L'c')) {
            ++p;
        } else {
            while (*p && std::wcschr(L"hlLqjzt", *p)) out += *p++;
        }
        if (!*p) break;
        switch (*p) {
            case L's':
            case L'S':
                out += L"ls";
                break;
            case L'c':
            case L'C':
                out += L"lc";
                break;
            default:
                out += *p;
        }
        ++p;
    }
    return out;
}

void CString::AppendFormatV(const wchar_t* format, ...) {
    const std::wstring fmt = TranslateMfcFormat(format);
    std::vector<wchar_t> buf(256);
    for (;;) {
        va_list args;
        va_start(args, format);
        int n = std::vswprintf(buf.data(), buf.size(), fmt.c_str(), args);
        va_end(args);
        if (n >= 0) {
            s_.append(buf.data(), static_cast<size_t>(n));
            return;
        }
        // glibc answers -1 both for "too small" and for a bad format: bound the growth.
        if (buf.size() >= (size_t{1} << 24)) return;
        buf.resize(buf.size() * 4);
    }
}

#pragma once
// CString: wide text with the MFC operations the system uses. Indexes are in characters.
// Format follows MFC's wide-build meaning: %s and %S take a string (CString, wide or
// narrow literal), %c takes a character; arguments are made safe before they reach swprintf.

#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/win/export.h"
#include "platform/win/win_types.h"

class JOV_WIN_API CString {
  public:
    CString() = default;
    CString(const wchar_t* s) : s_(s ? s : L"") {}
    CString(const wchar_t* s, int length) : s_(s ? std::wstring(s, static_cast<size_t>(length)) : L"") {}
    CString(std::wstring s) : s_(std::move(s)) {}
    CString(std::wstring_view s) : s_(s) {}
    // Narrow text is UTF-8.
    CString(const char* utf8);
    CString(const std::string& utf8);
    CString(wchar_t c, int count = 1) : s_(count > 0 ? static_cast<size_t>(count) : 0, c) {}

    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    wchar_t GetAt(int i) const { return s_.at(static_cast<size_t>(i)); }
    void SetAt(int i, wchar_t c) { s_.at(static_cast<size_t>(i)) = c; }
    wchar_t operator[](int i) const { return GetAt(i); }
    operator const wchar_t*() const { return s_.c_str(); }
    const wchar_t* GetString() const { return s_.c_str(); }
    const std::wstring& str() const { return s_; }
    std::wstring& str() { return s_; }
    std::string ToUtf8() const;

    CString& operator=(const wchar_t* s) {
        s_ = s ? s : L"";
        return *this;
    }
    CString& operator=(const char* utf8) { return *this = CString(utf8); }
    CString& operator=(wchar_t c) {
        s_.assign(1, c);
        return *this;
    }
    CString& operator+=(const CString& s) {
        s_ += s.s_;
        return *this;
    }
    CString& operator+=(const wchar_t* s) {
        if (s) s_ += s;
        return *this;
    }
    CString& operator+=(wchar_t c) {
        s_ += c;
        return *this;
    }
    CString& operator+=(const char* utf8) { return *this += CString(utf8); }
    void Append(const CString& s) { s_ += s.s_; }
    void AppendChar(wchar_t c) { s_ += c; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
    friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.s_ + (b ? b : L"")); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.s_); }
    friend CString operator+(const CString& a, wchar_t b) { return CString(a.s_ + b); }
    friend CString operator+(wchar_t a, const CString& b) { return CString(std::wstring(1, a) + b.s_); }

    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    // Walks the other text along this one, so that comparing with a literal, which mostly differs
    // at once, needs no count of its length. A text may hold NUL characters: the other's
    // terminator ends it all the same.
    friend bool operator==(const CString& a, const wchar_t* b) {
        if (!b) return a.s_.empty();
        const std::size_t length = a.s_.size();
        const wchar_t* chars = a.s_.data();
        for (std::size_t i = 0; i < length; ++i)
            if (b[i] == L'\0' || b[i] != chars[i]) return false;
        return b[length] == L'\0';
    }
    friend auto operator<=>(const CString& a, const CString& b) { return a.s_ <=> b.s_; }

    // <0, 0, >0 as wcscmp; the NoCase form folds case as MFC does for the whole of Unicode.
    int Compare(const wchar_t* other) const;
    int CompareNoCase(const wchar_t* other) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const wchar_t* chars) const;
    CString SpanExcluding(const wchar_t* chars) const;

    // -1 when not found; a start past the end finds nothing.
    int Find(wchar_t c, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const;
    int ReverseFind(wchar_t c) const;
    int FindOneOf(const wchar_t* chars) const;

    // Return the number of replacements / removals.
    int Replace(wchar_t from, wchar_t to);
    int Replace(const wchar_t* from, const wchar_t* to);
    int Remove(wchar_t c);
    int Insert(int index, wchar_t c);
    int Insert(int index, const wchar_t* s);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(wchar_t c);
    CString& Trim(const wchar_t* chars);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t c);
    CString& TrimLeft(const wchar_t* chars);
    CString& TrimRight();
    CString& TrimRight(wchar_t c);
    CString& TrimRight(const wchar_t* chars);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // MFC's Tokenize: skips leading delimiters, returns the next token and moves start past
    // it; at the end returns an empty text and sets start to -1.
    CString Tokenize(const wchar_t* delimiters, int& start) const;

    // Buffer access for code that writes characters in place.
    wchar_t* GetBuffer(int minLength);
    wchar_t* GetBuffer() { return s_.data(); }
    void ReleaseBuffer(int newLength = -1);
    wchar_t* GetBufferSetLength(int length);
    void Truncate(int length);

    template <typename... Args>
    void Format(const wchar_t* format, Args&&... args) {
        s_.clear();
        AppendFormat(format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void AppendFormat(const wchar_t* format, Args&&... args) {
        AppendFormatImpl(format, FormatArg(std::forward<Args>(args))...);
    }

  private:
    // Every string argument reaches swprintf as const wchar_t*; narrow ones are converted first.
    struct NarrowArg {
        std::wstring wide;
    };
    static const wchar_t* FormatArg(const CString& s) { return s.GetString(); }
    static const wchar_t* FormatArg(const std::wstring& s) { return s.c_str(); }
    static const wchar_t* FormatArg(const wchar_t* s) { return s ? s : L"(null)"; }
    static const wchar_t* FormatArg(wchar_t* s) { return s ? s : L"(null)"; }
    static NarrowArg FormatArg(const char* s);
    static NarrowArg FormatArg(char* s) { return FormatArg(static_cast<const char*>(s)); }
    static NarrowArg FormatArg(const std::string& s);
    template <typename T>
    requires(std::is_arithmetic_v<std::decay_t<T>> || std::is_enum_v<std::decay_t<T>> ||
             std::is_pointer_v<std::decay_t<T>>) static auto FormatArg(T v) {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, bool>)
            return static_cast<int>(v);
        else if constexpr (std::is_enum_v<D>)
            return static_cast<std::underlying_type_t<D>>(v);
        else if constexpr (std::is_same_v<D, char> || std::is_same_v<D, wchar_t>)
            return static_cast<wint_t>(v);
        else if constexpr (std::is_same_v<D, float>)
            return static_cast<double>(v);
        else
            return v;
    }
    template <typename... Args>
    void AppendFormatImpl(const wchar_t* format, Args&&... args) {
        AppendFormatV(format, Unwrap(args)...);
    }
    static const wchar_t* Unwrap(const NarrowArg& a) { return a.wide.c_str(); }
    template <typename T>
    static T Unwrap(T v) {
        return v;
    }
    void AppendFormatV(const wchar_t* format, ...);

    std::wstring s_;
};

// The translation of MFC's wide-build format into glibc's: %s/%S/%hs -> %ls, %c/%C/%hc -> %lc,
// %I64d -> %lld. Exposed for tests.
JOV_WIN_API std::wstring TranslateMfcFormat(const wchar_t* format);

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>()(s.str()); }
};

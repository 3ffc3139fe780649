#pragma once
// RecordText: a text field of a record that the add-in library and its loader exchange by
// pointer. It is one 8-byte handle (a pointer to a zero-terminated wide text on the C heap, null
// for the empty text), so that the record keeps its fixed layout, and both libraries share this
// one implementation and the one C heap of the process: either side may replace or free a text
// that the other side assigned.

#include <cstddef>

#include "platform/win/cstring.h"

class RecordText {
  public:
    RecordText() noexcept = default;
    RecordText(const RecordText& other) { Assign(other.GetString(), other.GetLength()); }
    explicit RecordText(const CString& text) { Assign(text.GetString(), text.GetLength()); }
    ~RecordText();

    RecordText& operator=(const RecordText& other);
    RecordText& operator=(const CString& text);
    RecordText& operator=(const wchar_t* text);

    // Never null: the empty text is L"".
    const wchar_t* GetString() const { return text_ ? text_ : L""; }
    operator CString() const { return CString(GetString()); }
    bool IsEmpty() const { return !text_ || !*text_; }
    int GetLength() const;
    void Empty();

    friend bool operator==(const RecordText& a, const wchar_t* b);

  private:
    // Replaces the text; when the heap is exhausted the field becomes empty.
    void Assign(const wchar_t* text, std::size_t length);

    wchar_t* text_ = nullptr;
};

static_assert(sizeof(RecordText) == 8, "a record text is one 8-byte handle");

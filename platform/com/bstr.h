#pragma once
// BSTR allocation: wide text with its length kept in front, embedded NULs kept.

#include "platform/com/export.h"
#include "platform/com/ole_types.h"

// A copy of a NUL-terminated text; null for a null text.
JOV_COM_API BSTR SysAllocString(const OLECHAR* text);
// length characters copied from text (which may hold NULs), or left zeroed when text is null.
JOV_COM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Replace *target with a new copy, freeing the old one; FALSE when out of memory.
JOV_COM_API INT SysReAllocString(BSTR* target, const OLECHAR* text);
JOV_COM_API INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);
JOV_COM_API void SysFreeString(BSTR text);
// Characters (not counting the terminator); 0 for null.
JOV_COM_API UINT SysStringLen(BSTR text);
JOV_COM_API UINT SysStringByteLen(BSTR text);

namespace jov::com {

// A BSTR that frees itself: the owning form used inside the layer.
class JOV_COM_API UniqueBstr {
  public:
    UniqueBstr() = default;
    explicit UniqueBstr(BSTR owned) : s_(owned) {}
    UniqueBstr(const UniqueBstr&) = delete;
    UniqueBstr& operator=(const UniqueBstr&) = delete;
    UniqueBstr(UniqueBstr&& other) noexcept : s_(other.Detach()) {}
    UniqueBstr& operator=(UniqueBstr&& other) noexcept {
        if (this != &other) Reset(other.Detach());
        return *this;
    }
    ~UniqueBstr() { SysFreeString(s_); }

    BSTR Get() const { return s_; }
    BSTR* Out() {
        Reset();
        return &s_;
    }
    BSTR Detach() {
        BSTR s = s_;
        s_ = nullptr;
        return s;
    }
    void Reset(BSTR owned = nullptr) {
        if (s_ != owned) SysFreeString(s_);
        s_ = owned;
    }

  private:
    BSTR s_ = nullptr;
};

}  // namespace jov::com

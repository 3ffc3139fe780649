#pragma once
// The compact binary form of values on a local-server connection. Little-endian; doubles and
// floats are sent as their bits; texts as a 32-bit byte count (0xFFFFFFFF for a null BSTR)
// and UTF-8; arrays with their element kind, dimension count and each dimension's count and
// lower bound, then the elements in storage order. A by-reference variant carries its type with
// VT_BYREF and the value it refers to, so that the receiver can give the callee storage of its
// own and send the value back after the call.
//
// The reader trusts nothing: every count is checked against the bytes that remain, nesting is
// bounded, and a malformed or truncated input gives RPC_E_INVALID_DATAPACKET with nothing
// leaked.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/com/export.h"
#include "platform/com/interfaces.h"

namespace jov::com::wire {

class Writer;
class Reader;

// Objects cross a connection as references that the connection's two sides understand; the
// codec asks this interface to write and read them.
class JOV_COM_API ObjectMarshaler {
  public:
    virtual ~ObjectMarshaler() = default;
    // Writes a reference to a non-null interface pointer of the given kind.
    virtual HRESULT WriteInterface(Writer& out, IUnknown* object, REFIID iid) = 0;
    // Reads a reference into a new interface pointer (one reference owned by the caller).
    virtual HRESULT ReadInterface(Reader& in, REFIID iid, IUnknown** object) = 0;
};

inline constexpr std::size_t kMaxArrayDims = 16;
inline constexpr int kMaxNesting = 8;

class JOV_COM_API Writer {
  public:
    explicit Writer(std::vector<std::uint8_t>& buffer) : buf_(buffer) {}

    void U8(std::uint8_t v) { buf_.push_back(v); }
    void U16(std::uint16_t v) { Raw(&v, 2); }
    void U32(std::uint32_t v) { Raw(&v, 4); }
    void I32(std::int32_t v) { Raw(&v, 4); }
    void U64(std::uint64_t v) { Raw(&v, 8); }
    void F64(double v) { Raw(&v, 8); }
    void Guid(const GUID& g) { Raw(&g, sizeof(GUID)); }
    void Raw(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        // The fixed-size fields (at most 8 bytes, most of a frame) stay inline.
        if (n <= 8) {
            for (std::size_t i = 0; i < n; ++i) buf_.push_back(p[i]);
            return;
        }
        buf_.insert(buf_.end(), p, p + n);
    }
    // A BSTR (null kept apart from empty) or any wide text.
    void Text(BSTR s);
    void Text(std::wstring_view s);
    void Utf8(std::string_view s);
    // A variant with its type; by-reference variants carry the value they refer to.
    HRESULT Variant(const VARIANT& v, ObjectMarshaler* marshaler);
    // One array (not its variant header).
    HRESULT Array(SAFEARRAY* psa, VARTYPE elementType, ObjectMarshaler* marshaler);

    std::size_t Size() const { return buf_.size(); }
    std::vector<std::uint8_t>& Buffer() { return buf_; }

  private:
    HRESULT Value(VARTYPE vt, const VARIANT& byValue, ObjectMarshaler* marshaler, int depth);
    HRESULT VariantAt(const VARIANT& v, ObjectMarshaler* marshaler, int depth);
    HRESULT ArrayAt(SAFEARRAY* psa, VARTYPE elementType, ObjectMarshaler* marshaler, int depth);
    HRESULT VariantElements(const VARIANT* elements, std::size_t count, ObjectMarshaler* marshaler,
                            int depth);

    std::vector<std::uint8_t>& buf_;
};

class JOV_COM_API Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    explicit Reader(std::string_view bytes)
        : Reader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) {}

    bool U8(std::uint8_t& v) { return Raw(&v, 1); }
    bool U16(std::uint16_t& v) { return Raw(&v, 2); }
    bool U32(std::uint32_t& v) { return Raw(&v, 4); }
    bool I32(std::int32_t& v) { return Raw(&v, 4); }
    bool U64(std::uint64_t& v) { return Raw(&v, 8); }
    bool F64(double& v) { return Raw(&v, 8); }
    bool Guid(GUID& g) { return Raw(&g, sizeof(GUID)); }
    bool Raw(void* out, std::size_t n) {
        if (Remaining() < n) return false;
        if (n == 0) return true;  // an empty array or text may have no storage at all
        std::memcpy(out, p_, n);
        p_ += n;
        return true;
    }
    bool Skip(std::size_t n) {
        if (Remaining() < n) return false;
        p_ += n;
        return true;
    }
    // A text into a new BSTR (null when it was sent null).
    HRESULT Text(BSTR& out);
    bool Utf8(std::string& out);
    // A variant sent by value (a result, an array element); a reference is malformed here.
    HRESULT Variant(VARIANT& out, ObjectMarshaler* marshaler);
    // The value of one variant sent by its Writer::Variant, written into the storage it came
    // from: a reference variant's referent is replaced (an array of the same shape and kind is
    // overwritten in place, so that the caller's pointer stays valid), a by-value variant is
    // cleared and replaced. The sent type must match the target's reference shape.
    HRESULT VariantInto(VARIANT& target, ObjectMarshaler* marshaler);
    // The pieces the argument slots are built from.
    HRESULT Value(VARTYPE vt, VARIANT& out, ObjectMarshaler* marshaler, int depth = 0);
    // As Value; an array of the same kind and shape as `storage` is written into it (its texts
    // of the same length too) instead of being allocated. `storage` passes to `out` or, when it
    // does not fit, is destroyed; it is null afterwards.
    HRESULT ValueInto(VARTYPE vt, VARIANT& out, SAFEARRAY*& storage, ObjectMarshaler* marshaler);
    HRESULT Type(VARTYPE& vt);

    std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }
    bool AtEnd() const { return p_ == end_; }

  private:
    HRESULT VariantAt(VARIANT& out, ObjectMarshaler* marshaler, int depth);
    HRESULT ArrayAt(VARTYPE expectedKind, SAFEARRAY*& out, ObjectMarshaler* marshaler, int depth);
    HRESULT ArrayInto(SAFEARRAY*& target, VARTYPE kind, ObjectMarshaler* marshaler);
    HRESULT ReferentInto(VARTYPE vt, void* referent, ObjectMarshaler* marshaler);
    HRESULT TextInto(BSTR& target);
    HRESULT InterfaceAt(VARTYPE vt, IUnknown*& out, ObjectMarshaler* marshaler);

    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// The storage a callee gets for one argument sent by reference; it owns the values and
// frees them when cleared.
struct JOV_COM_API ArgumentSlot {
    VARIANT value;  // the argument itself, or what a VT_VARIANT reference refers to
    VARIANT inner;  // what value refers to when value is itself a reference
    VARTYPE wireType = VT_EMPTY;

    ArgumentSlot() {
        value.vt = inner.vt = VT_EMPTY;
        value.llVal = inner.llVal = 0;
    }
    ArgumentSlot(const ArgumentSlot&) = delete;
    ArgumentSlot& operator=(const ArgumentSlot&) = delete;
    ~ArgumentSlot() { Clear(); }

    // Reads one argument and makes arg the variant to hand the callee.
    HRESULT Read(Reader& in, ObjectMarshaler* marshaler, VARIANT& arg);
    bool IsReference() const { return (wireType & VT_BYREF) != 0; }
    // Writes back what the callee left in the argument's storage.
    HRESULT WriteBack(Writer& out, const VARIANT& arg, ObjectMarshaler* marshaler) const;
    void Clear();
};

}  // namespace jov::com::wire

/*
 * Turns VARIANTs, BSTRs and SAFEARRAYs into the bytes of a connection frame and back. Writing
 * appends to the caller's buffer and reading moves a cursor over the received bytes, so both sides
 * must handle the same fields in the same order: type before value, array header before elements.
 * ArgumentSlot::Read unpacks an argument into storage the slot owns, WriteBack sends it after the
 * call, and Reader::VariantInto puts the answer into the caller's own storage. A decoding buffer
 * and a few finished arrays are kept per thread to save allocations. A failure does not rewind the
 * buffer or the cursor, so neither is usable afterwards.
 */
#include "platform/com/wire_format.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace jov::com::wire {
namespace {

constexpr HRESULT kMalformed = RPC_E_INVALID_DATAPACKET;
// Stands where a byte count would. A reader of texts has to test for it before comparing the count
// with the remaining bytes, or a null BSTR would be refused as too long.
constexpr std::uint32_t kNullText = 0xFFFFFFFF;

// ---- UTF-8, written straight into the frame and read into a reused buffer ----

void AppendUtf8(std::vector<std::uint8_t>& out, const wchar_t* s, std::size_t n) {
    // A leading run of ASCII (most texts are nothing else) in one step.
    std::size_t ascii = 0;
    while (ascii < n && static_cast<std::uint32_t>(s[ascii]) < 0x80) ++ascii;
    if (ascii > 0) {
        const std::size_t at = out.size();
        out.resize(at + ascii);
        for (std::size_t i = 0; i < ascii; ++i) out[at + i] = static_cast<std::uint8_t>(s[i]);
    }
    // From the first non-ASCII character on, each wchar_t is taken as one whole code point;
    // surrogate pairs are not joined.
    for (std::size_t i = ascii; i < n; ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(s[i]);
        if (c < 0x80) {
            out.push_back(static_cast<std::uint8_t>(c));
            continue;
        }
        // Surrogates and values past the Unicode range have no valid UTF-8 form. Written as they
        // are, a lone surrogate's three bytes would come back from DecodeUtf8 as three U+FFFD
        // instead of one.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        // The branches write the lead byte and any middle bytes; the last byte is common to them
        // and follows below. U+20AC gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, that is E2 82 AC.
        if (c < 0x800) {
            out.push_back(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
            out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(static_cast<std::uint8_t>(0xF0 | (c >> 18)));
            out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        }
        out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    }
}

// Invalid sequences become U+FFFD, one per offending byte.
void DecodeUtf8(const std::uint8_t* p, std::size_t n, std::wstring& out) {
    out.clear();
    // A leading run of ASCII in one step.
    std::size_t ascii = 0;
    while (ascii < n && p[ascii] < 0x80) ++ascii;
    out.resize(ascii);
    for (std::size_t i = 0; i < ascii; ++i) out[i] = static_cast<wchar_t>(p[i]);
    for (std::size_t i = ascii; i < n;) {
        const std::uint8_t b = p[i];
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        // The number of continuation bytes the lead byte announces. 0x80 to 0xC1 and 0xF5 upward
        // cannot start a valid sequence: they are continuation bytes, leads of overlong forms, or
        // leads beyond U+10FFFF.
        const int extra = (b >= 0xC2 && b <= 0xDF)   ? 1
                          : (b >= 0xE0 && b <= 0xEF) ? 2
                          : (b >= 0xF0 && b <= 0xF4) ? 3
                                                     : -1;
        std::uint32_t c = extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        // The last byte of the sequence must lie inside the input, which is settled before the
        // loop reads ahead. With only E2 82 left the test is 0 + 2 < 2, so both bytes end up as
        // U+FFFD.
        bool ok = extra > 0 && i + static_cast<std::size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (ok) {
            // The smallest code point that needs this many bytes. E0 80 80 decodes to 0, below
            // 0x800, and is refused as an overlong form.
            const std::uint32_t min = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
            if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ok = false;
        }
        if (!ok) {
            out += L'\xFFFD';
            // Only the offending byte is skipped, so decoding picks up again at the next one: E2
            // 41 gives U+FFFD followed by the letter A.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

// One buffer per thread, shared by Reader::Text and Reader::TextInto. Its content lasts only until
// the next decode on the same thread, so both copy the text into a BSTR before they return.
std::wstring& Scratch() {
    thread_local std::wstring scratch;
    return scratch;
}

// The fixed-size kinds that own nothing. An array of one of these is moved as a single block of
// memory, so a kind whose elements hold pointers must not be added.
bool IsNumericKind(VARTYPE vt) {
    switch (vt) {
        case VT_I1:
        case VT_UI1:
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_ERROR:
        case VT_R8:
        case VT_DATE:
        case VT_I8:
        case VT_UI8:
        case VT_CY:
            return true;
        default:
            return false;
    }
}

// The bytes a variant of a plain value kind carries after its type (the start of its value
// union, as Writer::Value writes it); -1 for a kind that owns something or is not plain.
int ScalarPayloadBytes(VARTYPE vt) {
    // By type number: VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, (VT_BSTR,
    // VT_DISPATCH), VT_ERROR, VT_BOOL, (VT_VARIANT, VT_UNKNOWN, VT_DECIMAL, 15), VT_I1, VT_UI1,
    // VT_UI2, VT_UI4, VT_I8, VT_UI8, VT_INT, VT_UINT. A look-up: it is asked for every element.
    static constexpr std::int8_t kBytes[24] = {0,  0,  2,  4,  4, 8, 8, 8, -1, -1, 4, 2,
                                               -1, -1, -1, -1, 1, 1, 2, 4, 8,  8,  4, 4};
    // VT_ARRAY and VT_BYREF are high bits, so a type carrying either falls outside the table and
    // gives -1: VT_I4 | VT_BYREF is 0x4003, not 3. Callers rely on this to send such types down
    // the slower path.
    return vt < 24 ? kBytes[vt] : -1;
}
// The type and the widest plain value: the room that must be free before VariantElements writes an
// element without a further check.
constexpr std::size_t kMostScalarVariantBytes = 2 + 8;

// A plain value's bytes in one fixed-size copy each (a copy of a size known only at run time
// would be a library call per element).
void CopyPayload(void* to, const void* from, int bytes) {
    switch (bytes) {
        case 1:
            std::memcpy(to, from, 1);
            break;
        case 2:
            std::memcpy(to, from, 2);
            break;
        case 4:
            std::memcpy(to, from, 4);
            break;
        case 8:
            std::memcpy(to, from, 8);
            break;
        // VT_EMPTY and VT_NULL have a payload of 0 bytes and end here.
        default:
            break;
    }
}

bool IsArrayKind(VARTYPE vt) {
    return IsNumericKind(vt) || vt == VT_BSTR || vt == VT_VARIANT || vt == VT_DISPATCH || vt == VT_UNKNOWN;
}

// Fewest bytes one element of the kind takes on the wire.
std::size_t MinWireSize(VARTYPE kind) {
    // The result is used as a divisor in Reader::ArrayAt, so it must not be zero for a kind that
    // IsArrayKind accepts. Setting it above the true minimum would make valid arrays fail the size
    // check.
    if (IsNumericKind(kind)) return SafeArrayElementSize(kind);
    // An empty or null text is its 32-bit count alone.
    if (kind == VT_BSTR) return 4;
    // A VT_EMPTY element is its type alone.
    if (kind == VT_VARIANT) return 2;
    return 1;  // interface: its presence byte
}

const IID& InterfaceIdOf(VARTYPE vt) { return vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown; }

// Arrays a callee got by reference, kept on the thread once its call is done: the next call's
// request array of the same shape is written into one, so that a call allocates nothing per
// element (the texts keep their storage when their length does not change).
class SpareArrays {
  public:
    static constexpr std::size_t kKept = 2;
    // Limits both the memory a thread holds on to and the length of the pass over the elements in
    // Keep.
    static constexpr std::size_t kMostElements = 4096;
    ~SpareArrays() {
        for (SAFEARRAY*& psa : arrays_)
            if (psa) SafeArrayDestroy(psa);
    }
    // Hands ownership to the caller. The shape is not looked at here: Reader::ArrayInto compares
    // it and replaces an array that does not match.
    SAFEARRAY* Take() {
        for (SAFEARRAY*& psa : arrays_)
            if (psa) return std::exchange(psa, nullptr);
        return nullptr;
    }
    // True when it kept the array (which then holds only numbers and texts).
    bool Keep(SAFEARRAY* psa) {
        // On false the caller still owns the array, and its elements are unchanged. A locked array
        // is turned down because someone may still be using its data.
        VARTYPE kind = 0;
        if (!psa || psa->cLocks != 0 || FAILED(SafeArrayGetVartype(psa, &kind)) || kind != VT_VARIANT ||
            SafeArrayElementCount(psa) > kMostElements)
            return false;
        for (SAFEARRAY*& slot : arrays_) {
            if (slot) continue;
            // Nothing that holds a reference stays held: objects and nested arrays go now.
            auto* elements = static_cast<VARIANT*>(psa->pvData);
            // After this pass an element is a plain value, a text or VT_EMPTY, so an object is
            // released when the call's slot is cleared and not at some later call.
            for (std::size_t i = 0, n = SafeArrayElementCount(psa); i < n; ++i)
                if (elements[i].vt != VT_BSTR && ScalarPayloadBytes(elements[i].vt) < 0)
                    VariantClear(&elements[i]);
            slot = psa;
            return true;
        }
        return false;
    }

  private:
    SAFEARRAY* arrays_[kKept] = {};
};

// One store per thread, so taking and keeping need no lock. What is left in it is destroyed when
// the thread ends.
SpareArrays& Spares() {
    thread_local SpareArrays spares;
    return spares;
}

}  // namespace

// ---- Writer ----

void Writer::Text(BSTR s) {
    // A null BSTR is the marker alone, while an empty one is a count of 0, so the two stay
    // distinct. The length comes from the BSTR itself, so embedded null characters are sent too.
    if (!s) {
        U32(kNullText);
        return;
    }
    Text(std::wstring_view(s, SysStringLen(s)));
}

void Writer::Text(std::wstring_view s) {
    // An index and not a pointer, because appending the text may move the buffer. The count is
    // unknown until the text is encoded, so four bytes are held open and filled in afterwards: an
    // "a" followed by U+00E9 is patched to 3.
    const std::size_t at = buf_.size();
    U32(0);
    AppendUtf8(buf_, s.data(), s.size());
    const std::uint32_t n = static_cast<std::uint32_t>(buf_.size() - at - 4);
    std::memcpy(buf_.data() + at, &n, 4);
}

void Writer::Utf8(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    Raw(s.data(), s.size());
}

HRESULT Writer::Variant(const VARIANT& v, ObjectMarshaler* marshaler) { return VariantAt(v, marshaler, 0); }

HRESULT Writer::Array(SAFEARRAY* psa, VARTYPE elementType, ObjectMarshaler* marshaler) {
    return ArrayAt(psa, elementType, marshaler, 0);
}

// Writes the type and then the value. Bytes already appended stay in the buffer when a later step
// fails, so the caller has to drop the frame.
HRESULT Writer::VariantAt(const VARIANT& v, ObjectMarshaler* marshaler, int depth) {
    if (depth > kMaxNesting) return E_INVALIDARG;
    if (!IsValidVariantType(v.vt) || (v.vt & VT_TYPEMASK) == VT_DECIMAL) return DISP_E_BADVARTYPE;
    // The type goes out with its VT_BYREF flag, which tells the receiver to provide storage for
    // the callee to write to.
    U16(v.vt);
    if (v.vt == (VT_VARIANT | VT_BYREF)) {
        if (!v.pvarVal) return E_INVALIDARG;
        // Only one level of variant reference can be sent. The inner variant follows with a type
        // of its own: a reference to a VT_I4 of 7 becomes 0C 40, 03 00, 07 00 00 00.
        if (v.pvarVal->vt == (VT_VARIANT | VT_BYREF)) return DISP_E_BADVARTYPE;
        return VariantAt(*v.pvarVal, marshaler, depth + 1);
    }
    if (v.vt & VT_BYREF) {
        VARIANT value;
        if (HRESULT hr = DereferenceVariant(&v, value); FAILED(hr)) return hr;
        // The type with its flag is already in the frame; what follows is the payload of the value
        // referred to.
        return Value(value.vt, value, marshaler, depth);
    }
    return Value(v.vt, v, marshaler, depth);
}

// Writes the payload only, so the type must already be in the frame. A type that still carries
// VT_BYREF ends in DISP_E_BADVARTYPE.
HRESULT Writer::Value(VARTYPE vt, const VARIANT& v, ObjectMarshaler* marshaler, int depth) {
    // An array counts as one level and each variant inside it as another. From depth 0, nested
    // variant arrays stand at 1, 3, 5 and 7, and a fifth at 9 is refused. Reader::Value counts the
    // same way, and the two must stay in step.
    if (vt & VT_ARRAY) return ArrayAt(v.parray, vt & VT_TYPEMASK, marshaler, depth + 1);
    if (const int bytes = ScalarPayloadBytes(vt); bytes >= 0) {
        // The members of the union share one address, so the first bytes at llVal are the value,
        // whatever its kind.
        Raw(&v.llVal, static_cast<std::size_t>(bytes));
        return S_OK;
    }
    switch (vt) {
        case VT_BSTR:
            Text(v.bstrVal);
            return S_OK;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            U8(v.punkVal ? 1 : 0);
            // The presence byte is enough for a null pointer, so no marshaler is needed for one.
            if (!v.punkVal) return S_OK;
            if (!marshaler) return DISP_E_BADVARTYPE;
            return marshaler->WriteInterface(*this, v.punkVal, InterfaceIdOf(vt));
        default:
            return DISP_E_BADVARTYPE;
    }
}

HRESULT Writer::ArrayAt(SAFEARRAY* psa, VARTYPE elementType, ObjectMarshaler* marshaler, int depth) {
    if (depth > kMaxNesting) return E_INVALIDARG;
    // A null array is a single zero byte. An empty array differs: it has a full header in which
    // some dimension counts 0.
    if (!psa) {
        U8(0);
        return S_OK;
    }
    // The kind recorded in the array has to agree with the one its variant claims, since
    // Reader::ArrayAt refuses a header that differs from the type before it.
    VARTYPE kind = 0;
    if (FAILED(SafeArrayGetVartype(psa, &kind)) || kind != elementType || !IsArrayKind(kind))
        return DISP_E_BADVARTYPE;
    // The upper limit is the one the reader applies, and it also lets the count fit the single
    // byte written below.
    if (psa->cDims == 0 || psa->cDims > kMaxArrayDims) return E_INVALIDARG;
    U8(1);
    U16(kind);
    U8(static_cast<std::uint8_t>(psa->cDims));
    for (UINT i = 0; i < psa->cDims; ++i) {
        const SAFEARRAYBOUND& b = SafeArrayBound(psa, i);
        U32(b.cElements);
        I32(b.lLbound);
    }
    const std::size_t count = SafeArrayElementCount(psa);
    if (count == 0) return S_OK;
    const auto* data = static_cast<const std::uint8_t*>(psa->pvData);
    if (IsNumericKind(kind)) {
        // Elements go out exactly as they lie in memory. A one-dimensional array of 100 VT_R8
        // takes 12 bytes of header and 800 of data.
        Raw(data, count * psa->cbElements);
        return S_OK;
    }
    if (kind == VT_VARIANT)
        return VariantElements(static_cast<const VARIANT*>(psa->pvData), count, marshaler, depth);
    for (std::size_t i = 0; i < count; ++i) {
        const void* element = data + i * psa->cbElements;
        HRESULT hr = S_OK;
        if (kind == VT_BSTR) {
            Text(*static_cast<const BSTR*>(element));
        } else {
            IUnknown* p = *static_cast<IUnknown* const*>(element);
            U8(p ? 1 : 0);
            if (p)
                hr = marshaler ? marshaler->WriteInterface(*this, p, InterfaceIdOf(kind)) : DISP_E_BADVARTYPE;
        }
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Throughout the loop `at` is the true end of the frame, while buf_ may be longer by room not yet
// used. The buffer must be cut back to `at` before anything else appends to it and before a
// successful return.
HRESULT Writer::VariantElements(const VARIANT* elements, std::size_t count, ObjectMarshaler* marshaler,
                                int depth) {
    // Most elements of a request array are numbers: their types and values go into room made
    // for a run of them at once, rather than byte by byte; any other element is written as a
    // variant of its own in its place. The room is made a run at a time, not for every element
    // still to come: a text between numbers would otherwise clear the room of all the rest
    // again, and an array of many rows with a text in each would be cleared row after row.
    constexpr std::size_t kRun = 64;
    // When the elements would lie too deep, plain values also go through VariantAt, which refuses
    // them, so the fast path cannot get round the nesting limit.
    const bool plainFits = depth + 1 <= kMaxNesting;
    std::size_t at = buf_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const VARIANT& v = elements[i];
        const int bytes = plainFits ? ScalarPayloadBytes(v.vt) : -1;
        if (bytes >= 0) {
            // For 100 VT_I4 elements this makes room once for 64 * 10 = 640 bytes. They use 6
            // each, 600 in all, and the last 40 are cut off after the loop.
            if (buf_.size() - at < kMostScalarVariantBytes)
                buf_.resize(at + std::min(count - i, kRun) * kMostScalarVariantBytes);
            // Fetched anew for each element, as the resize may have moved the buffer.
            std::uint8_t* to = buf_.data() + at;
            std::memcpy(to, &v.vt, 2);
            CopyPayload(to + 2, &v.llVal, bytes);
            at += 2 + static_cast<std::size_t>(bytes);
            continue;
        }
        // Without this cut the element would be appended after the unused room, leaving stray zero
        // bytes in the frame.
        buf_.resize(at);
        // Reader::VariantAt takes no reference inside an array, so one is refused before its type
        // is written.
        if (v.vt & VT_BYREF) return DISP_E_BADVARTYPE;
        if (HRESULT hr = VariantAt(v, marshaler, depth + 1); FAILED(hr)) return hr;
        at = buf_.size();
    }
    buf_.resize(at);
    return S_OK;
}

// ---- Reader ----

HRESULT Reader::Text(BSTR& out) {
    // Stays null on failure, so an array that is destroyed half read finds no stray pointer in
    // this element.
    out = nullptr;
    std::uint32_t n = 0;
    if (!U32(n)) return kMalformed;
    if (n == kNullText) return S_OK;
    // The count is checked before decoding, so a false length can neither read past the end nor
    // cause a large allocation.
    if (n > Remaining()) return kMalformed;
    std::wstring& s = Scratch();
    DecodeUtf8(p_, n, s);
    p_ += n;
    out = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    // An empty text still gives a non-null BSTR, so null here can only mean that memory ran out.
    return out ? S_OK : E_OUTOFMEMORY;
}

HRESULT Reader::TextInto(BSTR& target) {
    std::uint32_t n = 0;
    if (!U32(n)) return kMalformed;
    if (n == kNullText) {
        SysFreeString(target);
        target = nullptr;
        return S_OK;
    }
    if (n > Remaining()) return kMalformed;
    std::wstring& s = Scratch();
    DecodeUtf8(p_, n, s);
    p_ += n;
    // The same length reuses the caller's string: no allocation on an unchanged answer.
    if (target && SysStringLen(target) == s.size()) {
        // The lengths are compared in characters after decoding, not in bytes, so the string's
        // stored length and its terminator remain right.
        std::wmemcpy(target, s.data(), s.size());
        return S_OK;
    }
    // The new string is made before the old one is freed, so the target keeps its text when memory
    // runs out.
    BSTR fresh = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    if (!fresh) return E_OUTOFMEMORY;
    SysFreeString(target);
    target = fresh;
    return S_OK;
}

// The null marker has no meaning here; 0xFFFFFFFF is simply a count. The bytes are copied without
// decoding, and `out` is left alone on failure.
bool Reader::Utf8(std::string& out) {
    std::uint32_t n = 0;
    if (!U32(n) || n > Remaining()) return false;
    out.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return true;
}

// VT_BYREF and VT_ARRAY are let through; whether a reference is allowed at this point is for the
// caller to decide.
HRESULT Reader::Type(VARTYPE& vt) {
    if (!U16(vt)) return kMalformed;
    if (!IsValidVariantType(vt) || (vt & VT_TYPEMASK) == VT_DECIMAL) return kMalformed;
    return S_OK;
}

// Gives the caller one reference to own, or null when the sender had none. A presence byte other
// than 0 or 1 is malformed.
HRESULT Reader::InterfaceAt(VARTYPE vt, IUnknown*& out, ObjectMarshaler* marshaler) {
    out = nullptr;
    std::uint8_t present = 0;
    if (!U8(present) || present > 1) return kMalformed;
    if (!present) return S_OK;
    if (!marshaler) return kMalformed;
    return marshaler->ReadInterface(*this, InterfaceIdOf(vt), &out);
}

HRESULT Reader::Variant(VARIANT& out, ObjectMarshaler* marshaler) {
    // `out` is overwritten without being cleared, so it must not own anything on entry. On failure
    // it stays empty.
    VariantInit(&out);
    return VariantAt(out, marshaler, 0);
}

HRESULT Reader::VariantAt(VARIANT& out, ObjectMarshaler* marshaler, int depth) {
    if (depth > kMaxNesting) return kMalformed;
    VARTYPE vt = 0;
    if (HRESULT hr = Type(vt); FAILED(hr)) return hr;
    if (vt & VT_BYREF) return kMalformed;
    return Value(vt, out, marshaler, depth);
}

HRESULT Reader::Value(VARTYPE vt, VARIANT& out, ObjectMarshaler* marshaler, int depth) {
    VariantInit(&out);
    if (vt & VT_BYREF) return kMalformed;
    if (vt & VT_ARRAY) {
        SAFEARRAY* psa = nullptr;
        if (HRESULT hr = ArrayAt(vt & VT_TYPEMASK, psa, marshaler, depth + 1); FAILED(hr)) return hr;
        out.vt = vt;
        out.parray = psa;
        return S_OK;
    }
    // The value is built aside and copied out only when complete, so `out` does not get a type
    // whose value was not read.
    VARIANT v;
    VariantInit(&v);
    if (const int bytes = ScalarPayloadBytes(vt); bytes >= 0) {
        if (!Raw(&v.llVal, static_cast<std::size_t>(bytes))) return kMalformed;
    } else if (vt == VT_BSTR) {
        if (HRESULT hr = Text(v.bstrVal); FAILED(hr)) return hr;
    } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        if (HRESULT hr = InterfaceAt(vt, v.punkVal, marshaler); FAILED(hr)) return hr;
    } else {
        return kMalformed;
    }
    v.vt = vt;
    out = v;
    return S_OK;
}

HRESULT Reader::ArrayAt(VARTYPE expectedKind, SAFEARRAY*& out, ObjectMarshaler* marshaler, int depth) {
    out = nullptr;
    if (depth > kMaxNesting) return kMalformed;
    std::uint8_t present = 0;
    if (!U8(present) || present > 1) return kMalformed;
    if (!present) return S_OK;
    VARTYPE kind = 0;
    std::uint8_t dims = 0;
    if (!U16(kind) || kind != expectedKind || !IsArrayKind(kind)) return kMalformed;
    if (!U8(dims) || dims == 0 || dims > kMaxArrayDims) return kMalformed;
    SAFEARRAYBOUND bounds[kMaxArrayDims];
    // A zero in one dimension makes the whole array empty. The loop below is then skipped, which
    // also keeps it from dividing by zero.
    bool empty = false;
    for (std::uint8_t i = 0; i < dims; ++i) {
        if (!U32(bounds[i].cElements) || !I32(bounds[i].lLbound)) return kMalformed;
        empty = empty || bounds[i].cElements == 0;
    }
    // Even at the fewest bytes per element the elements must fit in what remains: checked
    // before anything is allocated.
    const std::size_t fit = Remaining() / MinWireSize(kind);
    std::size_t count = empty ? 0 : 1;
    for (std::uint8_t i = 0; i < dims && count; ++i) {
        // Dividing instead of multiplying keeps a huge count from overflowing. With 100 bytes left
        // and VT_R8, fit is 12; for 4 by 4 elements the limit is 12 / 4 = 3, so 1 passes, and then
        // 4 fails.
        if (count > fit / bounds[i].cElements) return kMalformed;
        count *= bounds[i].cElements;
    }
    // The elements must start out empty: when one of them fails, the array is destroyed with the
    // rest still unread.
    SAFEARRAY* psa = SafeArrayCreate(kind, dims, bounds);
    if (!psa) return E_OUTOFMEMORY;
    auto* data = static_cast<std::uint8_t*>(psa->pvData);
    HRESULT hr = S_OK;
    if (IsNumericKind(kind)) {
        if (!Raw(data, count * psa->cbElements)) hr = kMalformed;
    } else {
        for (std::size_t i = 0; i < count && SUCCEEDED(hr); ++i) {
            void* element = data + i * psa->cbElements;
            if (kind == VT_BSTR)
                hr = Text(*static_cast<BSTR*>(element));
            else if (kind == VT_VARIANT)
                hr = VariantAt(*static_cast<VARIANT*>(element), marshaler, depth + 1);
            else
                hr = InterfaceAt(kind, *static_cast<IUnknown**>(element), marshaler);
        }
    }
    if (FAILED(hr)) {
        SafeArrayDestroy(psa);
        return hr;
    }
    out = psa;
    return S_OK;
}

HRESULT Reader::ValueInto(VARTYPE vt, VARIANT& out, SAFEARRAY*& storage, ObjectMarshaler* marshaler) {
    if (!(vt & VT_ARRAY) || (vt & VT_BYREF)) {
        // The storage can only serve an array, so it is given up at once for any other value.
        if (storage) SafeArrayDestroy(std::exchange(storage, nullptr));
        return Value(vt, out, marshaler);
    }
    VariantInit(&out);
    if (HRESULT hr = ArrayInto(storage, vt & VT_TYPEMASK, marshaler); FAILED(hr)) {
        // ArrayInto may have failed with some elements already replaced, so the storage is not
        // handed back.
        if (storage) SafeArrayDestroy(std::exchange(storage, nullptr));
        return hr;
    }
    out.vt = vt;
    out.parray = std::exchange(storage, nullptr);
    return S_OK;
}

// A failure while elements are being overwritten leaves the target a valid array with some new and
// some old elements. The target may be null on entry, and becomes null when a null array was sent.
HRESULT Reader::ArrayInto(SAFEARRAY*& target, VARTYPE kind, ObjectMarshaler* marshaler) {
    // Look ahead at the shape: when it matches the target, overwrite the elements in place.
    const std::uint8_t* start = p_;
    std::uint8_t present = 0, dims = 0;
    VARTYPE sentKind = 0, targetKind = 0;
    bool sameShape = target && U8(present) && present == 1 && U16(sentKind) && sentKind == kind && U8(dims) &&
                     SUCCEEDED(SafeArrayGetVartype(target, &targetKind)) && targetKind == kind &&
                     dims == target->cDims && target->cLocks == 0;
    for (std::uint8_t i = 0; sameShape && i < dims; ++i) {
        SAFEARRAYBOUND b{};
        const SAFEARRAYBOUND& have = SafeArrayBound(target, i);
        sameShape =
            U32(b.cElements) && I32(b.lLbound) && b.cElements == have.cElements && b.lLbound == have.lLbound;
    }
    if (!sameShape) {
        // The look-ahead has used up part of the header, and ArrayAt needs to read it from the
        // start.
        p_ = start;
        SAFEARRAY* fresh = nullptr;
        if (HRESULT hr = ArrayAt(kind, fresh, marshaler, 1); FAILED(hr)) return hr;
        // The old array goes only once the new one is complete, so a malformed answer leaves the
        // caller's array in place.
        if (target) SafeArrayDestroy(target);
        target = fresh;
        return S_OK;
    }
    const std::size_t count = SafeArrayElementCount(target);
    auto* data = static_cast<std::uint8_t*>(target->pvData);
    // Raw checks the whole length before it copies, so a truncated block changes nothing in the
    // target.
    if (IsNumericKind(kind)) return Raw(data, count * target->cbElements) ? S_OK : kMalformed;
    for (std::size_t i = 0; i < count; ++i) {
        void* element = data + i * target->cbElements;
        HRESULT hr = S_OK;
        if (kind == VT_BSTR) {
            hr = TextInto(*static_cast<BSTR*>(element));
        } else if (kind == VT_VARIANT) {
            auto& v = *static_cast<VARIANT*>(element);
            VARTYPE vt = 0;
            if (FAILED(hr = Type(vt))) return hr;
            if (vt & VT_BYREF) return kMalformed;
            // A number over a number (the usual answer in a request array): its bytes go
            // straight into the element, with nothing to free first.
            if (const int bytes = ScalarPayloadBytes(vt); bytes >= 0) {
                // Checked before the element is touched, because the copy below reads straight
                // from p_ without Raw's own check.
                if (Remaining() < static_cast<std::size_t>(bytes)) return kMalformed;
                // Only an old value that owns something needs freeing; a number or VT_EMPTY is
                // simply written over.
                if (ScalarPayloadBytes(v.vt) < 0) VariantClear(&v);
                v.vt = vt;
                v.wReserved1 = v.wReserved2 = v.wReserved3 = 0;
                // A shorter value must not leave bytes of the old one behind: a VT_I2 over a VT_R8
                // copies two bytes, and the other six are zero.
                v.llVal = 0;
                CopyPayload(&v.llVal, p_, bytes);
                p_ += bytes;
                continue;
            }
            if (vt == VT_BSTR && v.vt == VT_BSTR) {
                hr = TextInto(v.bstrVal);
            } else {
                VARIANT fresh;
                // Read in full before the old value is cleared, so a failure leaves the element as
                // it was.
                if (FAILED(hr = Value(vt, fresh, marshaler, 1))) return hr;
                VariantClear(&v);
                v = fresh;
            }
        } else {
            IUnknown* p = nullptr;
            if (FAILED(hr = InterfaceAt(kind, p, marshaler))) return hr;
            IUnknown*& slot = *static_cast<IUnknown**>(element);
            // Released after the new pointer was read, so an object sent back to the same slot
            // does not lose its last reference in between.
            if (slot) slot->Release();
            slot = p;
        }
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// `vt` comes without VT_BYREF, and `referent` must point to storage of just that type, since
// nothing here can verify its size.
HRESULT Reader::ReferentInto(VARTYPE vt, void* referent, ObjectMarshaler* marshaler) {
    if (!referent) return E_INVALIDARG;
    if (vt & VT_ARRAY) return ArrayInto(*static_cast<SAFEARRAY**>(referent), vt & VT_TYPEMASK, marshaler);
    if (vt == VT_BSTR) return TextInto(*static_cast<BSTR*>(referent));
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        IUnknown* p = nullptr;
        if (HRESULT hr = InterfaceAt(vt, p, marshaler); FAILED(hr)) return hr;
        IUnknown*& slot = *static_cast<IUnknown**>(referent);
        if (slot) slot->Release();
        slot = p;
        return S_OK;
    }
    const ULONG size = SafeArrayElementSize(vt);
    if (size == 0) return kMalformed;
    return Raw(referent, size) ? S_OK : kMalformed;
}

// Three cases, told apart by the target's own type: a reference to a variant, a reference to a
// plain type, and a value. The first two write through the caller's pointer; the last replaces
// what the target holds.
HRESULT Reader::VariantInto(VARIANT& target, ObjectMarshaler* marshaler) {
    VARTYPE vt = 0;
    if (HRESULT hr = Type(vt); FAILED(hr)) return hr;
    if (target.vt == (VT_VARIANT | VT_BYREF)) {
        if (vt != target.vt || !target.pvarVal) return kMalformed;
        VARIANT& inner = *target.pvarVal;
        VARTYPE innerType = 0;
        if (HRESULT hr = Type(innerType); FAILED(hr)) return hr;
        if (innerType == (VT_VARIANT | VT_BYREF)) return kMalformed;
        // The variant still refers to the same type, so the answer goes into the storage it
        // already points to.
        if ((inner.vt & VT_BYREF) && innerType == inner.vt)
            return ReferentInto(innerType & ~VT_BYREF, inner.byref, marshaler);
        // The callee changed what the variant holds: it now owns a value of its own.
        VARIANT fresh;
        if (HRESULT hr = Value(innerType & ~VT_BYREF, fresh, marshaler); FAILED(hr)) return hr;
        VariantClear(&inner);
        inner = fresh;
        return S_OK;
    }
    if (target.vt & VT_BYREF) {
        // The caller's storage has a fixed size, so the type may not change: a VT_R8 written
        // through a VT_I4 reference would put 8 bytes where 4 belong.
        if (vt != target.vt) return kMalformed;
        return ReferentInto(vt & ~VT_BYREF, target.byref, marshaler);
    }
    if (vt & VT_BYREF) return kMalformed;
    VARIANT fresh;
    if (HRESULT hr = Value(vt, fresh, marshaler); FAILED(hr)) return hr;
    // The old value is cleared only after the new one was read whole.
    VariantClear(&target);
    target = fresh;
    return S_OK;
}

// ---- ArgumentSlot ----

HRESULT ArgumentSlot::Read(Reader& in, ObjectMarshaler* marshaler, VARIANT& arg) {
    // Frees what an earlier argument left, so a slot can be used again. The variant made in `arg`
    // points into the slot or shares its value, so the slot must stay in place until the call and
    // WriteBack are done.
    Clear();
    VariantInit(&arg);
    if (HRESULT hr = in.Type(wireType); FAILED(hr)) return hr;
    if (!(wireType & VT_BYREF)) {
        if (HRESULT hr = in.Value(wireType, value, marshaler); FAILED(hr)) return hr;
        // A plain copy of the struct: both now name the same string, array or object, but the slot
        // alone owns it, so `arg` must not be cleared.
        arg = value;
        return S_OK;
    }
    if (wireType != (VT_VARIANT | VT_BYREF)) {
        if (HRESULT hr = in.Value(wireType & ~VT_BYREF, value, marshaler); FAILED(hr)) return hr;
        arg.vt = wireType;
        // The callee writes straight into the union of `value`, whose vt stays the type without
        // VT_BYREF, so Clear later frees whatever the callee left there.
        arg.byref = &value.llVal;
        return S_OK;
    }
    VARTYPE innerType = 0;
    if (HRESULT hr = in.Type(innerType); FAILED(hr)) return hr;
    if (innerType == (VT_VARIANT | VT_BYREF)) return RPC_E_INVALID_DATAPACKET;
    if (innerType & VT_BYREF) {
        // An array by reference (a request array the callee answers in place): into a spare.
        SAFEARRAY* spare = (innerType & VT_ARRAY) ? Spares().Take() : nullptr;
        // The spare is used up either way: it ends in `inner`, or it is destroyed when the shape
        // differs or reading fails.
        if (HRESULT hr = in.ValueInto(innerType & ~VT_BYREF, inner, spare, marshaler); FAILED(hr)) return hr;
        // Makes a chain in which `arg` refers to `value` and `value` to the data in `inner`. It is
        // set only after `inner` was read, so a failure leaves `value` empty.
        value.vt = innerType;
        value.byref = &inner.llVal;
    } else if (HRESULT hr = in.Value(innerType, value, marshaler); FAILED(hr)) {
        return hr;
    }
    arg.vt = wireType;
    arg.pvarVal = &value;
    return S_OK;
}

HRESULT ArgumentSlot::WriteBack(Writer& out, const VARIANT& arg, ObjectMarshaler* marshaler) const {
    // `arg` still refers to the slot's storage, so writing it follows the references to what the
    // callee left. A reference keeps its flag, which Reader::VariantInto needs to match the
    // caller's variant.
    return out.Variant(arg, marshaler);
}

// A callee may have put a value of its own into `value`. It is then freed here, and `inner` is
// still dealt with separately below.
void ArgumentSlot::Clear() {
    // value refers into inner only while it is a reference; it owns its value otherwise.
    if (value.vt & VT_BYREF)
        VariantInit(&value);
    else
        VariantClear(&value);
    // Once the spares have kept the array, `inner` must only be reset: clearing it would destroy
    // an array the thread's store now owns.
    if (inner.vt == (VT_ARRAY | VT_VARIANT) && Spares().Keep(inner.parray))
        VariantInit(&inner);
    else
        VariantClear(&inner);
    wireType = VT_EMPTY;
}

}  // namespace jov::com::wire

/*
 * Converts, copies and frees Excel values in both XLL forms, and turns them into plain texts. A
 * text inside a value is counted: its first unit holds the length, the characters follow, and the
 * blocks built here add a zero that is not counted. Converters and copiers overwrite the
 * destination without freeing what it held, and fill it with malloc blocks that the free functions
 * or Excel's xlAutoFree calls release later. A value that cannot be built is left nil, so that
 * freeing it does nothing.
 */
#include "addin/xloper_functions.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/text_convert.h"

namespace {

// The owner of a value is marked in the same field as its type, so types must be compared without
// these bits: a text owned by Excel has 0x1002, and TypeOf gives 2, xltypeStr.
constexpr WORD kOwnershipBits = xlbitXLFree | xlbitDLLFree;

WORD TypeOf(const XLOPER& x) { return x.xltype & ~kOwnershipBits; }
DWORD TypeOf(const XLOPER12& x) { return x.xltype & ~static_cast<DWORD>(kOwnershipBits); }

std::u16string Utf16FromBytes(const char* bytes, std::size_t count) {
    return jov::Utf16FromUtf8(std::string_view(bytes, count));
}

std::string BytesFromUtf16(const XCHAR* units, std::size_t count) {
    return jov::Utf8FromUtf16(std::u16string_view(units, count));
}

// The longest prefix of at most `limit` bytes that ends between two UTF-8 characters.
std::size_t Utf8Prefix(const char* bytes, std::size_t length, std::size_t limit) {
    if (length <= limit) return length;
    // bytes[limit] is the first byte to be dropped. If it continues a character (top bits 10), the
    // cut moves back to that character's lead byte. "aé" is 61 C3 A9: with limit 2 the byte A9
    // moves the end to 1, where C3 stops it, and only "a" stays.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
    return end;
}

// At most `limit` UTF-16 units without splitting a surrogate pair.
std::size_t Utf16Prefix(const XCHAR* units, std::size_t length, std::size_t limit) {
    if (length <= limit) return length;
    std::size_t end = limit;
    // A high surrogate as the last kept unit has its partner just past the cut, so it goes too;
    // the result may be one unit shorter than the limit.
    if (end > 0 && units[end - 1] >= 0xD800 && units[end - 1] <= 0xDBFF) --end;
    return end;
}

// The count must fit one byte, so callers cut the text first. The two extra bytes are the count
// and the closing zero: "abc" takes 5 bytes, 03 61 62 63 00. Null when out of memory.
char* NewCountedBytes(const char* bytes, std::size_t count) {
    auto* block = static_cast<char*>(std::malloc(count + 2));
    if (!block) return nullptr;
    block[0] = static_cast<char>(static_cast<unsigned char>(count));
    if (count) std::memcpy(block + 1, bytes, count);
    block[count + 1] = '\0';
    return block;
}

XCHAR* NewCountedWide(const XCHAR* units, std::size_t count) {
    auto* block = static_cast<XCHAR*>(std::malloc((count + 2) * sizeof(XCHAR)));
    if (!block) return nullptr;
    block[0] = static_cast<XCHAR>(count);
    if (count) std::memcpy(block + 1, units, count * sizeof(XCHAR));
    block[count + 1] = 0;
    return block;
}

// xlCoerce takes the wanted type as an integer argument, hence a type code stored as a value.
XLOPER TextType() {
    XLOPER t{};
    t.xltype = xltypeInt;
    t.val.w = xltypeStr;
    return t;
}

XLOPER12 TextType12() {
    XLOPER12 t{};
    t.xltype = xltypeInt;
    t.val.w = xltypeStr;
    return t;
}

}  // namespace

int WideLength(const XCHAR* text) {
    int n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

// Cuts twice, since the limit counts bytes and one unit can become up to three: first the units,
// which bounds the conversion, then the bytes at a character boundary. Null and empty texts both
// give null, as does a failed allocation.
char* WideToCountedBytes(const XCHAR* text) {
    if (!text || !*text) return nullptr;
    std::size_t length = static_cast<std::size_t>(WideLength(text));
    std::string bytes = BytesFromUtf16(text, Utf16Prefix(text, length, kMaxCountedBytes));
    return NewCountedBytes(bytes.data(), Utf8Prefix(bytes.data(), bytes.size(), kMaxCountedBytes));
}

XCHAR* BytesToCountedWide(const char* text) {
    if (!text || !*text) return nullptr;
    std::size_t length = std::strlen(text);
    // UTF-16 needs no more units than UTF-8 needs bytes ("é" is two bytes but one unit), so
    // limiting the bytes also limits the units.
    std::u16string units = Utf16FromBytes(text, Utf8Prefix(text, length, kMaxCountedWide));
    return NewCountedWide(units.data(), std::min<std::size_t>(units.size(), kMaxCountedWide));
}

XCHAR* WideToCountedWide(const XCHAR* text) {
    if (!text || !*text) return nullptr;
    std::size_t length = static_cast<std::size_t>(WideLength(text));
    return NewCountedWide(text, Utf16Prefix(text, length, kMaxCountedWide));
}

// The first text is kept whole and the second loses what does not fit. Neither input is freed, so
// the caller still owns both.
char* JoinCountedBytes(const char* first, const char* second) {
    if (!first || !second) return nullptr;
    std::size_t a = static_cast<unsigned char>(first[0]);
    std::size_t b = static_cast<unsigned char>(second[0]);
    std::size_t total = std::min<std::size_t>(a + b, kMaxCountedBytes);
    // total - a is the room after the first text. If 2 bytes are left and the second text starts
    // with a three-byte character, nothing is taken, which is why the stored count is a + taken
    // and not total.
    std::size_t taken = Utf8Prefix(second + 1, b, total - a);
    auto* block = static_cast<char*>(std::malloc(a + taken + 2));
    if (!block) return nullptr;
    block[0] = static_cast<char>(static_cast<unsigned char>(a + taken));
    std::memcpy(block + 1, first + 1, a);
    std::memcpy(block + 1 + a, second + 1, taken);
    block[a + taken + 1] = '\0';
    return block;
}

XCHAR* JoinCountedWide(const XCHAR* first, const XCHAR* second) {
    if (!first || !second) return nullptr;
    // Capped so that total cannot be smaller than a; otherwise the unsigned total - a would wrap
    // to a huge copy length.
    std::size_t a = std::min<std::size_t>(first[0], kMaxCountedWide);
    std::size_t b = second[0];
    std::size_t total = std::min<std::size_t>(a + b, kMaxCountedWide);
    std::size_t taken = total - a;
    auto* block = static_cast<XCHAR*>(std::malloc((total + 2) * sizeof(XCHAR)));
    if (!block) return nullptr;
    block[0] = static_cast<XCHAR>(total);
    std::memcpy(block + 1, first + 1, a * sizeof(XCHAR));
    std::memcpy(block + 1 + a, second + 1, taken * sizeof(XCHAR));
    block[total + 1] = 0;
    return block;
}

// Gives a zero-terminated copy that the caller releases with free, or null for null, missing, nil
// and values Excel cannot turn into text. A text without characters gives an empty copy, not null.
char* XloperToText(const XLOPER* value) {
    if (!value || TypeOf(*value) == xltypeMissing || TypeOf(*value) == xltypeNil) return nullptr;
    XLOPER coerced{};
    const XLOPER* text = value;
    if (TypeOf(*value) != xltypeStr) {
        XLOPER type = TextType();
        if (Excel4(xlCoerce, &coerced, 2, const_cast<XLOPER*>(value), &type) != xlretSuccess) return nullptr;
        if (!(coerced.xltype & xltypeStr)) {
            Excel4(xlFree, nullptr, 1, &coerced);
            return nullptr;
        }
        text = &coerced;
    }
    // The count byte goes up to 255; read as a signed char, 200 would become -56.
    std::size_t count = text->val.str ? static_cast<unsigned char>(text->val.str[0]) : 0;
    auto* result = static_cast<char*>(std::malloc(count + 1));
    if (result) {
        if (count) std::memcpy(result, text->val.str + 1, count);
        result[count] = '\0';
    }
    // Only a coerced text belongs to Excel, and it must outlive the copying above. A text the
    // caller passed in is left alone.
    if (text == &coerced) Excel4(xlFree, nullptr, 1, &coerced);
    return result;
}

namespace {

// The text units of an XLOPER12 (coerced by Excel when it is no text), handed to `use`.
template <typename Use>
auto WithWideText(const XLOPER12* value, Use use) -> decltype(use(static_cast<const XCHAR*>(nullptr), 0)) {
    if (!value || TypeOf(*value) == xltypeMissing || TypeOf(*value) == xltypeNil) return nullptr;
    XLOPER12 coerced{};
    const XLOPER12* text = value;
    if (TypeOf(*value) != xltypeStr) {
        XLOPER12 type = TextType12();
        if (Excel12(xlCoerce, &coerced, 2, const_cast<XLOPER12*>(value), &type) != xlretSuccess)
            return nullptr;
        if (!(coerced.xltype & xltypeStr)) {
            Excel12(xlFree, nullptr, 1, &coerced);
            return nullptr;
        }
        text = &coerced;
    }
    std::size_t count = text->val.str ? text->val.str[0] : 0;
    // The callback must copy what it needs and go by the count: a coerced text is freed right
    // after, and the units may be null when the count is zero.
    auto result = use(text->val.str ? text->val.str + 1 : nullptr, count);
    if (text == &coerced) Excel12(xlFree, nullptr, 1, &coerced);
    return result;
}

}  // namespace

char* Xloper12ToText(const XLOPER12* value) {
    return WithWideText(value, [](const XCHAR* units, std::size_t count) -> char* {
        std::string bytes = count ? BytesFromUtf16(units, count) : std::string();
        auto* result = static_cast<char*>(std::malloc(bytes.size() + 1));
        if (result) std::memcpy(result, bytes.c_str(), bytes.size() + 1);
        return result;
    });
}

XCHAR* Xloper12ToWideText(const XLOPER12* value) {
    return WithWideText(value, [](const XCHAR* units, std::size_t count) -> XCHAR* {
        auto* result = static_cast<XCHAR*>(std::malloc((count + 1) * sizeof(XCHAR)));
        if (result) {
            if (count) std::memcpy(result, units, count * sizeof(XCHAR));
            result[count] = 0;
        }
        return result;
    });
}

// Builds a value that shares no memory with the source, so either can be freed first. False means
// a null argument, an empty reference or lack of memory.
bool XloperToXloper12(XLOPER12* destination, const XLOPER* source) {
    if (!destination || !source) return false;
    std::memset(destination, 0, sizeof *destination);
    WORD type = TypeOf(*source);
    destination->xltype = type;
    switch (type) {
        case xltypeNum:
            destination->val.num = source->val.num;
            return true;
        case xltypeStr: {
            std::size_t count = source->val.str ? static_cast<unsigned char>(source->val.str[0]) : 0;
            // An empty text keeps its type with a null pointer; the readers here take null as
            // length zero.
            if (count == 0) {
                destination->val.str = nullptr;
                return true;
            }
            std::u16string units = Utf16FromBytes(source->val.str + 1, count);
            destination->val.str = NewCountedWide(units.data(), units.size());
            if (!destination->val.str) {
                // Nil tells a failed copy from an empty text, which a null pointer would otherwise
                // mean.
                destination->xltype = xltypeNil;
                return false;
            }
            return true;
        }
        case xltypeBool:
            destination->val.xbool = source->val.xbool;
            return true;
        case xltypeErr:
            destination->val.err = source->val.err;
            return true;
        case xltypeInt:
            destination->val.w = source->val.w;
            return true;
        case xltypeRef: {
            const XLMREF* from = source->val.mref.lpmref;
            if (!from || from->count == 0) {
                destination->xltype = xltypeNil;
                return false;
            }
            // The struct already declares the table inside it, so the size runs from the table's
            // offset: the header plus exactly count entries.
            auto* block = static_cast<XLMREF12*>(
                std::malloc(offsetof(XLMREF12, reftbl) + from->count * sizeof(XLREF12)));
            if (!block) {
                destination->xltype = xltypeNil;
                return false;
            }
            block->count = from->count;
            for (int i = 0; i < from->count; ++i)
                block->reftbl[i] = {from->reftbl[i].rwFirst, from->reftbl[i].rwLast, from->reftbl[i].colFirst,
                                    from->reftbl[i].colLast};
            destination->val.mref.lpmref = block;
            destination->val.mref.idSheet = source->val.mref.idSheet;
            return true;
        }
        case xltypeSRef: {
            const XLREF& r = source->val.sref.ref;
            destination->val.sref.count = 1;
            destination->val.sref.ref = {r.rwFirst, r.rwLast, r.colFirst, r.colLast};
            return true;
        }
        case xltypeMulti: {
            int rows = source->val.array.rows;
            int columns = source->val.array.columns;
            std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
            // At least one element is allocated, because calloc may return null for size zero and
            // null must mean out of memory here.
            auto* elements =
                static_cast<XLOPER12*>(std::calloc(std::max<std::size_t>(count, 1), sizeof(XLOPER12)));
            if (!elements) {
                destination->xltype = xltypeNil;
                return false;
            }
            // An element that cannot be converted is left nil and does not fail the array. Without
            // a source block the elements stay zeroed.
            for (std::size_t i = 0; i < count; ++i)
                if (source->val.array.lparray) XloperToXloper12(&elements[i], &source->val.array.lparray[i]);
            destination->val.array.lparray = elements;
            destination->val.array.rows = rows;
            destination->val.array.columns = columns;
            return true;
        }
        default:
            return true;  // the type alone (missing, nil, flow, big data)
    }
}

// The older form holds less: long texts are cut, areas clipped and arrays trimmed, all without
// reporting failure. False is for an area that starts outside the older grid, an empty reference,
// a null argument or lack of memory.
bool Xloper12ToXloper(XLOPER* destination, const XLOPER12* source) {
    if (!destination || !source) return false;
    std::memset(destination, 0, sizeof *destination);
    DWORD type = TypeOf(*source);
    destination->xltype = static_cast<WORD>(type);
    switch (type) {
        case xltypeNum:
            destination->val.num = source->val.num;
            return true;
        case xltypeStr: {
            std::size_t count = source->val.str ? source->val.str[0] : 0;
            if (count == 0) {
                destination->val.str = nullptr;
                return true;
            }
            std::string bytes = BytesFromUtf16(source->val.str + 1, count);
            // One unit can give up to three bytes, so 200 units of "€" make 600 bytes; the cut
            // drops whole characters until the count fits its byte.
            destination->val.str =
                NewCountedBytes(bytes.data(), Utf8Prefix(bytes.data(), bytes.size(), kMaxCountedBytes));
            if (!destination->val.str) {
                destination->xltype = xltypeNil;
                return false;
            }
            return true;
        }
        case xltypeBool:
            destination->val.xbool = static_cast<WORD>(source->val.xbool & 0xFFFF);
            return true;
        case xltypeErr:
            destination->val.err = static_cast<WORD>(source->val.err & 0xFFFF);
            return true;
        case xltypeInt:
            destination->val.w = static_cast<short>(source->val.w & 0xFFFF);
            return true;
        case xltypeRef: {
            const XLMREF12* from = source->val.mref.lpmref;
            if (!from || from->count == 0) {
                destination->xltype = xltypeNil;
                return false;
            }
            auto* block =
                static_cast<XLMREF*>(std::malloc(offsetof(XLMREF, reftbl) + from->count * sizeof(XLREF)));
            if (!block) {
                destination->xltype = xltypeNil;
                return false;
            }
            block->count = from->count;
            for (int i = 0; i < from->count; ++i) {
                const XLREF12& r = from->reftbl[i];
                // An area whose first cell lies outside the grid of 65536 rows by 256 columns has
                // no counterpart, so the whole reference fails. The destination does not hold the
                // block yet, so it must be freed here.
                if (r.colFirst > 255 || r.rwFirst > 65535) {
                    std::free(block);
                    destination->xltype = xltypeNil;
                    return false;
                }
                // Last rows and columns are clipped instead: rows 0 to 1048575, a whole column,
                // become 0 to 65535, again a whole column.
                block->reftbl[i] = {
                    static_cast<WORD>(r.rwFirst), static_cast<WORD>(std::min(r.rwLast, 65535)),
                    static_cast<BYTE>(r.colFirst), static_cast<BYTE>(std::min(r.colLast, 255))};
            }
            destination->val.mref.lpmref = block;
            destination->val.mref.idSheet = source->val.mref.idSheet;
            return true;
        }
        case xltypeSRef: {
            const XLREF12& r = source->val.sref.ref;
            if (r.colFirst >= 256 || r.rwFirst >= 65536) {
                destination->xltype = xltypeNil;
                return false;
            }
            destination->val.sref.count = 1;
            destination->val.sref.ref = {
                static_cast<WORD>(r.rwFirst), static_cast<WORD>(std::min(r.rwLast, 65535)),
                static_cast<BYTE>(r.colFirst), static_cast<BYTE>(std::min(r.colLast, 255))};
            return true;
        }
        case xltypeMulti: {
            // Kept apart from the trimmed count because it remains the row length of the source
            // block.
            int sourceColumns = std::max(source->val.array.columns, 0);
            int rows = std::min(std::max(source->val.array.rows, 0), 65535);
            int columns = std::min(sourceColumns, 256);
            std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
            auto* elements =
                static_cast<XLOPER*>(std::calloc(std::max<std::size_t>(count, 1), sizeof(XLOPER)));
            if (!elements) {
                destination->xltype = xltypeNil;
                return false;
            }
            // The two blocks differ in row length. With 300 source columns trimmed to 256, row 1
            // column 0 is read from index 300 and written to index 256.
            if (source->val.array.lparray)
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < columns; ++c)
                        Xloper12ToXloper(
                            &elements[r * columns + c],
                            &source->val.array.lparray[static_cast<std::size_t>(r) * sourceColumns + c]);
            destination->val.array.lparray = elements;
            destination->val.array.rows = static_cast<WORD>(rows);
            destination->val.array.columns = static_cast<WORD>(columns);
            return true;
        }
        default:
            return true;
    }
}

namespace {

// Copies a text or reference block of a value so that the copy owns it; arrays are handled by
// the callers because their elements get their own rules.
template <typename Oper, typename Char, typename MRef, typename Ref>
bool CopyOwnMemory(Oper* destination, const Oper* source) {
    // The caller has already copied the value flat, so until a new block is stored the destination
    // points into the source. On false it still does, and the caller must make it nil, or a later
    // free would release the source's memory.
    auto type = TypeOf(*source);
    if (type == xltypeStr) {
        if (!source->val.str) return true;
        // The unsigned type keeps a count byte above 127 from turning negative where char is
        // signed.
        std::size_t count = static_cast<std::make_unsigned_t<Char>>(source->val.str[0]);
        auto* block = static_cast<Char*>(std::malloc((count + 2) * sizeof(Char)));
        if (!block) return false;
        // Copies the count unit along with the characters; the closing zero is set separately, as
        // a counted text need not have one.
        std::memcpy(block, source->val.str, (count + 1) * sizeof(Char));
        block[count + 1] = 0;
        destination->val.str = block;
        return true;
    }
    if (type == xltypeRef) {
        const MRef* from = source->val.mref.lpmref;
        if (!from) return true;
        std::size_t bytes = offsetof(MRef, reftbl) + std::max<std::size_t>(from->count, 1) * sizeof(Ref);
        auto* block = static_cast<MRef*>(std::malloc(bytes));
        if (!block) return false;
        std::memcpy(block, from, offsetof(MRef, reftbl) + from->count * sizeof(Ref));
        destination->val.mref.lpmref = block;
        return true;
    }
    return true;
}

template <typename Oper, typename Char, typename MRef, typename Ref>
bool CopyValue(Oper* destination, const Oper* source) {
    // Copying a value onto itself is refused: its own pointer would be replaced by the new block
    // and the old one lost.
    if (!destination || !source || destination == source) return false;
    *destination = *source;
    // The copy's memory comes from malloc, so the source's flags must not travel with it; with
    // xlbitXLFree left set, Excel could be asked to free a block it never allocated.
    destination->xltype &= ~kOwnershipBits;
    auto type = TypeOf(*destination);
    switch (type) {
        case xltypeNum:
        case xltypeBool:
        case xltypeErr:
        case xltypeMissing:
        case xltypeNil:
        case xltypeSRef:
        case xltypeInt:
            return true;
        case xltypeStr:
        case xltypeRef:
            if (CopyOwnMemory<Oper, Char, MRef, Ref>(destination, source)) return true;
            destination->xltype = xltypeNil;
            return false;
        case xltypeMulti: {
            // Widened before multiplying: 1048576 rows by 16384 columns would overflow an int.
            long long rows = source->val.array.rows, columns = source->val.array.columns;
            std::size_t count = rows > 0 && columns > 0 ? static_cast<std::size_t>(rows * columns) : 0;
            auto* elements = static_cast<Oper*>(std::calloc(std::max<std::size_t>(count, 1), sizeof(Oper)));
            if (!elements) {
                destination->xltype = xltypeNil;
                return false;
            }
            for (std::size_t i = 0; i < count && source->val.array.lparray; ++i) {
                Oper& element = elements[i];
                element = source->val.array.lparray[i];
                element.xltype &= ~kOwnershipBits;
                auto elementType = TypeOf(element);
                if (elementType == xltypeStr) {
                    // Running out of memory for one text costs only that element; the array still
                    // succeeds.
                    if (!CopyOwnMemory<Oper, Char, MRef, Ref>(&element, &source->val.array.lparray[i])) {
                        element.xltype = xltypeNil;
                    }
                } else if (elementType == xltypeRef || elementType == xltypeMulti) {
                    // Freeing an array releases only the texts in it, so a nested reference or
                    // array would leak if copied, and it must not keep pointing into the source.
                    element.xltype = xltypeNil;
                }
            }
            destination->val.array.lparray = elements;
            return true;
        }
        default:
            destination->xltype = xltypeNil;
            return false;
    }
}

}  // namespace

bool CopyXloper(XLOPER* destination, const XLOPER* source) {
    return CopyValue<XLOPER, char, XLMREF, XLREF>(destination, source);
}

bool CopyXloper12(XLOPER12* destination, const XLOPER12* source) {
    return CopyValue<XLOPER12, XCHAR, XLMREF12, XLREF12>(destination, source);
}

// Releases the blocks without looking at the ownership flags, so the caller must know that the
// library owns them. The pointers are not cleared: the value must be reset or dropped afterwards,
// because a second call would free them again.
void FreeXloperMemory(XLOPER* value) {
    if (!value) return;
    switch (TypeOf(*value)) {
        case xltypeMulti:
            if (value->val.array.lparray) {
                int count = value->val.array.rows * value->val.array.columns;
                for (int i = 0; i < count; ++i)
                    if (TypeOf(value->val.array.lparray[i]) == xltypeStr)
                        std::free(value->val.array.lparray[i].val.str);
                std::free(value->val.array.lparray);
            }
            break;
        case xltypeStr:
            std::free(value->val.str);
            break;
        case xltypeRef:
            std::free(value->val.mref.lpmref);
            break;
        default:
            break;
    }
}

void FreeXloper12Memory(XLOPER12* value) {
    if (!value) return;
    switch (TypeOf(*value)) {
        case xltypeMulti:
            if (value->val.array.lparray) {
                // Rows times columns can pass the range of int on the Excel 12 grid, so the
                // product is 64-bit.
                long long count = static_cast<long long>(value->val.array.rows) * value->val.array.columns;
                for (long long i = 0; i < count; ++i)
                    if (TypeOf(value->val.array.lparray[i]) == xltypeStr)
                        std::free(value->val.array.lparray[i].val.str);
                std::free(value->val.array.lparray);
            }
            break;
        case xltypeStr:
            std::free(value->val.str);
            break;
        case xltypeRef:
            std::free(value->val.mref.lpmref);
            break;
        default:
            break;
    }
}

// Excel calls this once it has read a result returned with xlbitDLLFree. The blocks the value
// points to are freed, the XLOPER itself is not.
extern "C" void xlAutoFree(LPXLOPER value) {
    if (!value) return;
    WORD type = TypeOf(*value);
    if (type == xltypeMulti) {
        int count = value->val.array.rows * value->val.array.columns;
        for (int i = 0; i < count && value->val.array.lparray; ++i) {
            XLOPER& element = value->val.array.lparray[i];
            if (TypeOf(element) != xltypeStr) continue;
            // Texts in one array can have different owners: the library's go to free, Excel's to
            // xlFree. One with neither flag is left alone.
            if (element.xltype & xlbitDLLFree)
                std::free(element.val.str);
            else if (element.xltype & xlbitXLFree)
                Excel4(xlFree, nullptr, 1, &element);
        }
        // Must come after the loop, because the elements and their flags live in this block.
        std::free(value->val.array.lparray);
    } else if (type == xltypeStr) {
        std::free(value->val.str);
    } else if (type == xltypeRef) {
        std::free(value->val.mref.lpmref);
    }
}

extern "C" void xlAutoFree12(LPXLOPER12 value) {
    if (!value) return;
    DWORD type = TypeOf(*value);
    if (type == xltypeMulti) {
        long long count = static_cast<long long>(value->val.array.rows) * value->val.array.columns;
        for (long long i = 0; i < count && value->val.array.lparray; ++i) {
            XLOPER12& element = value->val.array.lparray[i];
            if (TypeOf(element) != xltypeStr) continue;
            // As in xlAutoFree, each text follows its own flag; Excel's go back through Excel12,
            // the form they are held in.
            if (element.xltype & xlbitDLLFree)
                std::free(element.val.str);
            else if (element.xltype & xlbitXLFree)
                Excel12(xlFree, nullptr, 1, &element);
        }
        std::free(value->val.array.lparray);
    } else if (type == xltypeStr) {
        std::free(value->val.str);
    } else if (type == xltypeRef) {
        std::free(value->val.mref.lpmref);
    }
}

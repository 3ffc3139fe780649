/*
 * Reads the type text of a worksheet function and calls a function through libffi with arguments
 * whose number and types are known only at run time. The codes 'B' and 'C' choose a double or a
 * text pointer, and any other code passes the oper pointer.
 */
#include "platform/excel/entry_point_call.h"

#include <ffi.h>

namespace jov::excel {

// With excel12, "UCB$" gives return code U, arguments "CB" and a thread-safe mark; without it,
// both U and $ are refused. On false, the output may be partly filled.
bool ReadTypeText(const std::string& text, bool excel12, TypeText& out) {
    out = {};
    if (text.empty()) return false;
    out.returnCode = text[0];
    if (out.returnCode != 'R' && !(excel12 && out.returnCode == 'U')) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '#') {
            out.macroEquivalent = true;
        } else if (c == '!') {
            out.isVolatile = true;
        } else if (c == '$' && excel12) {
            out.threadSafe = true;
        } else if (c == 'C' || c == 'B' || c == 'R' || (excel12 && c == 'U')) {
            out.argumentCodes += c;
        } else {
            return false;
        }
    }
    return true;
}

void* CallEntryPoint(void* function, const std::vector<EntryArgument>& arguments) {
    // The usual argument counts on the stack; Excel's largest (255) on the heap.
    constexpr std::size_t kInline = 32;
    const std::size_t count = arguments.size();
    ffi_type* inlineTypes[kInline];
    void* inlineValues[kInline];
    std::vector<ffi_type*> heapTypes;
    std::vector<void*> heapValues;
    ffi_type** types = inlineTypes;
    void** values = inlineValues;
    // The vectors are declared outside this block because the call below still reads through them.
    if (count > kInline) {
        heapTypes.resize(count);
        heapValues.resize(count);
        types = heapTypes.data();
        values = heapValues.data();
    }
    for (std::size_t i = 0; i < count; ++i) {
        const EntryArgument& a = arguments[i];
        if (a.code == 'B') {
            types[i] = &ffi_type_double;
            // libffi wants the address of each argument's value, so these point into the caller's
            // vector, which must stay unchanged until the call returns.
            values[i] = const_cast<double*>(&a.number);
        } else if (a.code == 'C') {
            types[i] = &ffi_type_pointer;
            values[i] = const_cast<const char**>(&a.text);
        } else {
            types[i] = &ffi_type_pointer;
            values[i] = const_cast<void**>(&a.oper);
        }
    }
    ffi_cif cif;
    // A failed preparation returns null, which a caller cannot tell from a null the function
    // itself returned.
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(count), &ffi_type_pointer,
                     count ? types : nullptr) != FFI_OK)
        return nullptr;
    void* result = nullptr;
    ffi_call(&cif, reinterpret_cast<void (*)()>(function), &result, count ? values : nullptr);
    return result;
}

}  // namespace jov::excel

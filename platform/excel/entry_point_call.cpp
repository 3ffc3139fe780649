#include "platform/excel/entry_point_call.h"

#include <ffi.h>

namespace jov::excel {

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
    std::vector<ffi_type*> types;
    std::vector<void*> values;
    types.reserve(arguments.size());
    values.reserve(arguments.size());
    for (const EntryArgument& a : arguments) {
        if (a.code == 'B') {
            types.push_back(&ffi_type_double);
            values.push_back(const_cast<double*>(&a.number));
        } else if (a.code == 'C') {
            types.push_back(&ffi_type_pointer);
            values.push_back(const_cast<const char**>(&a.text));
        } else {
            types.push_back(&ffi_type_pointer);
            values.push_back(const_cast<void**>(&a.oper));
        }
    }
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), &ffi_type_pointer,
                     types.empty() ? nullptr : types.data()) != FFI_OK)
        return nullptr;
    void* result = nullptr;
    ffi_call(&cif, reinterpret_cast<void (*)()>(function), &result, values.empty() ? nullptr : values.data());
    return result;
}

}  // namespace jov::excel

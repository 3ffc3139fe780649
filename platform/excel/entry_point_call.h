#pragma once
// Calling an exported worksheet function the way Excel does: the registered type text says what
// each argument is, and the arguments are laid out for the function's C calling convention at
// run time (through libffi), since the signature is known only from the registration.

#include <string>
#include <vector>

#include "platform/excel/export.h"

namespace jov::excel {

// One argument in the form the type text asks for.
struct JOV_EXCEL_API EntryArgument {
    char code = 'B';             // 'C' text, 'B' double, 'R' XLOPER*, 'U' XLOPER12*
    const char* text = nullptr;  // 'C'
    double number = 0.0;         // 'B'
    void* oper = nullptr;        // 'R', 'U'
};

// The type text's return code and argument codes, without the modifiers "#", "!", "$".
struct JOV_EXCEL_API TypeText {
    char returnCode = 0;
    std::string argumentCodes;
    bool macroEquivalent = false;  // "#"
    bool isVolatile = false;       // "!"
    bool threadSafe = false;       // "$"
};

// False for a text the host cannot call: empty, or a code other than R, U, C and B.
JOV_EXCEL_API bool ReadTypeText(const std::string& text, bool excel12, TypeText& out);

// Calls the function and returns the pointer it returns.
JOV_EXCEL_API void* CallEntryPoint(void* function, const std::vector<EntryArgument>& arguments);

}  // namespace jov::excel

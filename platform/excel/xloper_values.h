#pragma once
// Conversions between the host's ExcelValue and the two XLL value forms. Reading never takes
// ownership; writing allocates every block from a HostMemory so that xlFree can give it back.

#include "platform/excel/excel_value.h"
#include "platform/excel/export.h"
#include "platform/excel/host_memory.h"
#include "platform/excel/xlcall.h"

namespace jov::excel {

// The value an XLOPER holds; the ownership bits are ignored. Unknown types read as nil.
JOV_EXCEL_API ExcelValue ValueFromXloper(const XLOPER& oper);
JOV_EXCEL_API ExcelValue ValueFromXloper12(const XLOPER12& oper);

// Writes a value in the older form: texts are cut to 255 bytes (whole UTF-8 characters),
// integers to 16 bits; a reference that does not fit the older grid becomes #REF!.
JOV_EXCEL_API void ValueToXloper(const ExcelValue& value, XLOPER& oper, HostMemory& memory);
JOV_EXCEL_API void ValueToXloper12(const ExcelValue& value, XLOPER12& oper, HostMemory& memory);

// Frees the blocks of a value written by ValueToXloper(12) and leaves it nil. Blocks that the
// memory does not own are left alone.
JOV_EXCEL_API void ReleaseXloper(XLOPER& oper, HostMemory& memory);
JOV_EXCEL_API void ReleaseXloper12(XLOPER12& oper, HostMemory& memory);

// UTF-8 cut to at most `limit` bytes without splitting a character.
JOV_EXCEL_API std::string CutUtf8(const std::string& text, std::size_t limit);

}  // namespace jov::excel

#include "platform/excel/xloper_values.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/win/text_convert.h"

namespace jov::excel {

namespace {

constexpr int kOlderMaxRow = 65535;
constexpr int kOlderMaxColumn = 255;

ExcelValue TextFromBytes(const char* counted) {
    if (!counted) return ExcelValue::Text({});
    auto length = static_cast<unsigned char>(counted[0]);
    return ExcelValue::TextUtf8(std::string(counted + 1, length));
}

ExcelValue TextFromUnits(const XCHAR* counted) {
    if (!counted) return ExcelValue::Text({});
    return ExcelValue::Text(std::u16string(counted + 1, static_cast<std::size_t>(counted[0])));
}

}  // namespace

std::string CutUtf8(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    // Step back over continuation bytes so that no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

ExcelValue ValueFromXloper(const XLOPER& oper) {
    switch (oper.xltype & ~(xlbitXLFree | xlbitDLLFree)) {
        case xltypeNum:
            return ExcelValue::Number(oper.val.num);
        case xltypeStr:
            return TextFromBytes(oper.val.str);
        case xltypeBool:
            return ExcelValue::Bool(oper.val.xbool != 0);
        case xltypeErr:
            return ExcelValue::Error(oper.val.err);
        case xltypeInt:
            return ExcelValue::Int(oper.val.w);
        case xltypeMissing:
            return ExcelValue::Missing();
        case xltypeMulti: {
            std::vector<ExcelValue> elements;
            int count = oper.val.array.rows * oper.val.array.columns;
            if (oper.val.array.lparray)
                for (int i = 0; i < count; ++i)
                    elements.push_back(ValueFromXloper(oper.val.array.lparray[i]));
            return ExcelValue::Array(oper.val.array.rows, oper.val.array.columns, std::move(elements));
        }
        case xltypeSRef: {
            const XLREF& r = oper.val.sref.ref;
            return ExcelValue::SheetReference({r.rwFirst, r.rwLast, r.colFirst, r.colLast});
        }
        case xltypeRef: {
            std::vector<CellArea> areas;
            if (const XLMREF* m = oper.val.mref.lpmref)
                for (int i = 0; i < m->count; ++i)
                    areas.push_back({m->reftbl[i].rwFirst, m->reftbl[i].rwLast, m->reftbl[i].colFirst,
                                     m->reftbl[i].colLast});
            return ExcelValue::Reference(oper.val.mref.idSheet, std::move(areas));
        }
        default:
            return ExcelValue::Nil();
    }
}

ExcelValue ValueFromXloper12(const XLOPER12& oper) {
    switch (oper.xltype & ~(xlbitXLFree | xlbitDLLFree)) {
        case xltypeNum:
            return ExcelValue::Number(oper.val.num);
        case xltypeStr:
            return TextFromUnits(oper.val.str);
        case xltypeBool:
            return ExcelValue::Bool(oper.val.xbool != 0);
        case xltypeErr:
            return ExcelValue::Error(oper.val.err);
        case xltypeInt:
            return ExcelValue::Int(oper.val.w);
        case xltypeMissing:
            return ExcelValue::Missing();
        case xltypeMulti: {
            std::vector<ExcelValue> elements;
            long long count = static_cast<long long>(oper.val.array.rows) * oper.val.array.columns;
            if (oper.val.array.lparray && count > 0)
                for (long long i = 0; i < count; ++i)
                    elements.push_back(ValueFromXloper12(oper.val.array.lparray[i]));
            return ExcelValue::Array(std::max(oper.val.array.rows, 0), std::max(oper.val.array.columns, 0),
                                     std::move(elements));
        }
        case xltypeSRef: {
            const XLREF12& r = oper.val.sref.ref;
            return ExcelValue::SheetReference({r.rwFirst, r.rwLast, r.colFirst, r.colLast});
        }
        case xltypeRef: {
            std::vector<CellArea> areas;
            if (const XLMREF12* m = oper.val.mref.lpmref)
                for (int i = 0; i < m->count; ++i)
                    areas.push_back({m->reftbl[i].rwFirst, m->reftbl[i].rwLast, m->reftbl[i].colFirst,
                                     m->reftbl[i].colLast});
            return ExcelValue::Reference(oper.val.mref.idSheet, std::move(areas));
        }
        default:
            return ExcelValue::Nil();
    }
}

void ValueToXloper(const ExcelValue& value, XLOPER& oper, HostMemory& memory) {
    std::memset(&oper, 0, sizeof oper);
    oper.xltype = xltypeNil;
    switch (value.kind) {
        case ValueKind::kNil:
            break;
        case ValueKind::kMissing:
            oper.xltype = xltypeMissing;
            break;
        case ValueKind::kNumber:
            oper.xltype = xltypeNum;
            oper.val.num = value.number;
            break;
        case ValueKind::kText: {
            std::string bytes = CutUtf8(value.TextUtf8(), 255);
            auto* block = static_cast<char*>(memory.Allocate(bytes.size() + 2));
            if (!block) break;
            block[0] = static_cast<char>(static_cast<unsigned char>(bytes.size()));
            std::memcpy(block + 1, bytes.data(), bytes.size());
            oper.xltype = xltypeStr;
            oper.val.str = block;
            break;
        }
        case ValueKind::kBool:
            oper.xltype = xltypeBool;
            oper.val.xbool = value.boolean ? 1 : 0;
            break;
        case ValueKind::kError:
            oper.xltype = xltypeErr;
            oper.val.err = static_cast<WORD>(value.code);
            break;
        case ValueKind::kInt:
            oper.xltype = xltypeInt;
            oper.val.w = static_cast<short>(std::clamp(value.code, -32768, 32767));
            break;
        case ValueKind::kArray: {
            int rows = std::min(value.rows, kOlderMaxRow);
            int columns = std::min(value.columns, kOlderMaxColumn + 1);
            auto* elements = static_cast<XLOPER*>(
                memory.Allocate(sizeof(XLOPER) * static_cast<std::size_t>(std::max(rows * columns, 1))));
            if (!elements) break;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    ValueToXloper(value.elements[static_cast<std::size_t>(r * value.columns + c)],
                                  elements[r * columns + c], memory);
            oper.xltype = xltypeMulti;
            oper.val.array.lparray = elements;
            oper.val.array.rows = static_cast<WORD>(rows);
            oper.val.array.columns = static_cast<WORD>(columns);
            break;
        }
        case ValueKind::kReference: {
            for (const CellArea& a : value.areas)
                if (a.firstRow > kOlderMaxRow || a.lastRow > kOlderMaxRow ||
                    a.firstColumn > kOlderMaxColumn || a.lastColumn > kOlderMaxColumn) {
                    oper.xltype = xltypeErr;
                    oper.val.err = xlerrRef;
                    return;
                }
            if (value.sheetLess && value.areas.size() == 1) {
                const CellArea& a = value.areas.front();
                oper.xltype = xltypeSRef;
                oper.val.sref.count = 1;
                oper.val.sref.ref = {static_cast<WORD>(a.firstRow), static_cast<WORD>(a.lastRow),
                                     static_cast<BYTE>(a.firstColumn), static_cast<BYTE>(a.lastColumn)};
                break;
            }
            std::size_t count = std::max<std::size_t>(value.areas.size(), 1);
            auto* block =
                static_cast<XLMREF*>(memory.Allocate(offsetof(XLMREF, reftbl) + count * sizeof(XLREF)));
            if (!block) break;
            block->count = static_cast<WORD>(value.areas.size());
            for (std::size_t i = 0; i < value.areas.size(); ++i) {
                const CellArea& a = value.areas[i];
                block->reftbl[i] = {static_cast<WORD>(a.firstRow), static_cast<WORD>(a.lastRow),
                                    static_cast<BYTE>(a.firstColumn), static_cast<BYTE>(a.lastColumn)};
            }
            oper.xltype = xltypeRef;
            oper.val.mref.lpmref = block;
            oper.val.mref.idSheet = value.sheetId;
            break;
        }
    }
}

void ValueToXloper12(const ExcelValue& value, XLOPER12& oper, HostMemory& memory) {
    std::memset(&oper, 0, sizeof oper);
    oper.xltype = xltypeNil;
    switch (value.kind) {
        case ValueKind::kNil:
            break;
        case ValueKind::kMissing:
            oper.xltype = xltypeMissing;
            break;
        case ValueKind::kNumber:
            oper.xltype = xltypeNum;
            oper.val.num = value.number;
            break;
        case ValueKind::kText: {
            std::size_t length = std::min<std::size_t>(value.text.size(), 32767);
            auto* block = static_cast<XCHAR*>(memory.Allocate((length + 2) * sizeof(XCHAR)));
            if (!block) break;
            block[0] = static_cast<XCHAR>(length);
            std::memcpy(block + 1, value.text.data(), length * sizeof(XCHAR));
            oper.xltype = xltypeStr;
            oper.val.str = block;
            break;
        }
        case ValueKind::kBool:
            oper.xltype = xltypeBool;
            oper.val.xbool = value.boolean ? 1 : 0;
            break;
        case ValueKind::kError:
            oper.xltype = xltypeErr;
            oper.val.err = value.code;
            break;
        case ValueKind::kInt:
            oper.xltype = xltypeInt;
            oper.val.w = value.code;
            break;
        case ValueKind::kArray: {
            std::size_t count =
                static_cast<std::size_t>(value.rows) * static_cast<std::size_t>(value.columns);
            auto* elements =
                static_cast<XLOPER12*>(memory.Allocate(sizeof(XLOPER12) * std::max<std::size_t>(count, 1)));
            if (!elements) break;
            for (std::size_t i = 0; i < count; ++i) ValueToXloper12(value.elements[i], elements[i], memory);
            oper.xltype = xltypeMulti;
            oper.val.array.lparray = elements;
            oper.val.array.rows = value.rows;
            oper.val.array.columns = value.columns;
            break;
        }
        case ValueKind::kReference: {
            if (value.sheetLess && value.areas.size() == 1) {
                const CellArea& a = value.areas.front();
                oper.xltype = xltypeSRef;
                oper.val.sref.count = 1;
                oper.val.sref.ref = {a.firstRow, a.lastRow, a.firstColumn, a.lastColumn};
                break;
            }
            std::size_t count = std::max<std::size_t>(value.areas.size(), 1);
            auto* block =
                static_cast<XLMREF12*>(memory.Allocate(offsetof(XLMREF12, reftbl) + count * sizeof(XLREF12)));
            if (!block) break;
            block->count = static_cast<WORD>(value.areas.size());
            for (std::size_t i = 0; i < value.areas.size(); ++i) {
                const CellArea& a = value.areas[i];
                block->reftbl[i] = {a.firstRow, a.lastRow, a.firstColumn, a.lastColumn};
            }
            oper.xltype = xltypeRef;
            oper.val.mref.lpmref = block;
            oper.val.mref.idSheet = value.sheetId;
            break;
        }
    }
}

void ReleaseXloper(XLOPER& oper, HostMemory& memory) {
    WORD type = oper.xltype & ~(xlbitXLFree | xlbitDLLFree);
    if (type == xltypeStr) {
        memory.Release(oper.val.str);
    } else if (type == xltypeRef) {
        memory.Release(oper.val.mref.lpmref);
    } else if (type == xltypeMulti && oper.val.array.lparray) {
        int count = oper.val.array.rows * oper.val.array.columns;
        for (int i = 0; i < count; ++i) ReleaseXloper(oper.val.array.lparray[i], memory);
        memory.Release(oper.val.array.lparray);
    }
    oper.xltype = xltypeNil;
}

void ReleaseXloper12(XLOPER12& oper, HostMemory& memory) {
    DWORD type = oper.xltype & ~static_cast<DWORD>(xlbitXLFree | xlbitDLLFree);
    if (type == xltypeStr) {
        memory.Release(oper.val.str);
    } else if (type == xltypeRef) {
        memory.Release(oper.val.mref.lpmref);
    } else if (type == xltypeMulti && oper.val.array.lparray) {
        long long count = static_cast<long long>(oper.val.array.rows) * oper.val.array.columns;
        for (long long i = 0; i < count; ++i) ReleaseXloper12(oper.val.array.lparray[i], memory);
        memory.Release(oper.val.array.lparray);
    }
    oper.xltype = xltypeNil;
}

}  // namespace jov::excel

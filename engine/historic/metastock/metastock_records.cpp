#include "engine/historic/metastock/metastock_records.h"

#include <algorithm>
#include <vector>

#include "platform/win/file.h"

bool ForEachMetaStockRecord(const CString& path, std::uint32_t recordBytes, std::uint32_t blockRecords,
                            const std::function<void(const unsigned char*)>& each) {
    CFile file;
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return false;
    const ULONGLONG size = file.GetLength();
    if (recordBytes == 0 || blockRecords == 0 || size <= recordBytes ||
        file.Seek(recordBytes, CFile::begin) != recordBytes)
        return true;
    ULONGLONG recordsLeft = (size - recordBytes) / recordBytes;
    std::vector<unsigned char> block(static_cast<size_t>(recordBytes) * blockRecords);
    while (recordsLeft > 0) {
        const auto wanted = static_cast<std::uint32_t>(std::min<ULONGLONG>(recordsLeft, blockRecords));
        const std::uint32_t whole = file.Read(block.data(), wanted * recordBytes) / recordBytes;
        for (std::uint32_t i = 0; i < whole; ++i) each(block.data() + static_cast<size_t>(i) * recordBytes);
        if (whole < wanted) break;
        recordsLeft -= whole;
    }
    return true;
}

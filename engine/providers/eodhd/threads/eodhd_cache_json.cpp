#include "engine/providers/eodhd/threads/eodhd_cache_json.h"

#include <string>

#include "engine/core/status_logs.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/settings/data_files.h"
#include "engine/settings/data_folders.h"
#include "engine/settings/global_options.h"
#include "platform/win/file.h"

namespace {
constexpr int kProgressLog = 16;
constexpr std::size_t kMaxHeaderLength = 254;
}  // namespace

CString GetExchangeSuffix(const CDataRequestKind& kind, const CString& symbol) {
    if (kind.m_nSourceId != CDataRequestKind::kSourceEodhd || symbol.IsEmpty()) return CString();
    return GetSymbolExchangeCode(symbol);
}

bool LoadEODHDCacheJson(const CString& fileKey, const CString& symbol, const CDataRequestKind& kind,
                        CJsonDocument& document) {
    const CString subFolder = GetExchangeSuffix(kind, symbol);
    const CString fileName = kind.FileName(fileKey);
    // Keys and exchange codes come from symbols that users type: none may leave the folder.
    if (!jov::options::IsSafeFileName(fileName) || !jov::options::IsSafeSubFolder(subFolder) ||
        subFolder.Find(L'/') >= 0 || subFolder.Find(L'\\') >= 0)
        return false;
    int age = -1;
    if (!OpenEODHDDataFile(fileName, subFolder, kind.m_strName, age)) return false;
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    CFile file;
    if (!options->GetDataFiles().OpenDataFolderFile(jov::options::folder_ids::kEodhd, kind.m_strName,
                                                    fileName, subFolder, file, jov::options::kOpenRead, age))
        return false;
    AddStatusLine(kProgressLog, L"Load: " + fileName);
    const auto length = static_cast<std::size_t>(file.GetLength());
    std::string bytes(length, '\0');
    const std::size_t read = length ? file.Read(bytes.data(), static_cast<UINT>(length)) : 0;
    file.Close();
    bytes.resize(read);
    const std::size_t lineEnd = bytes.find('\n');
    if (bytes.empty() || lineEnd == std::string::npos || lineEnd > kMaxHeaderLength) return false;
    return document.Parse(bytes.c_str() + lineEnd + 1);
}

#include "engine/net/csv_cache_file.h"

#include <cwchar>

#include "platform/win/text_convert.h"

bool CCsvCacheFile::LoadIfPresent(const CDataRequestKind& kind, const CString& nameArgument,
                                  const CString& folderArgument) {
    std::int32_t age = 0;
    if (!GetFileAge(kind, nameArgument, folderArgument, age)) return false;
    return LoadFromFolder(m_nFolderOptionId, kind.m_strName, kind.FileName(nameArgument),
                          kind.ExchangeFolder(folderArgument));
}

bool CCsvCacheFile::LoadFromFolder(std::int32_t folderOptionId, const CString& kindFolder,
                                   const CString& fileName, const CString& exchangeFolder) {
    const CString path = ComposePath(folderOptionId, kindFolder, fileName, exchangeFolder);
    return m_csv.LoadFile(std::filesystem::path(jov::Utf8FromWide(path.str())), true);
}

double CCsvCacheFile::GetCellDouble(int row, int column) {
    m_strCell = m_csv.GetCell(row, column);
    return std::wcstod(m_strCell.GetString(), nullptr);
}

bool CCsvCacheFile::GetCellBool(int row, int column) {
    m_strCell = m_csv.GetCell(row, column);
    CString upper = m_strCell;
    upper.MakeUpper();
    return upper == CString(L"TRUE");
}

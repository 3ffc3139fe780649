#pragma once
// CCsvCacheFile: a cached CSV answer loaded as a table (UTF-8, first line the column names),
// placed exactly as CReadWriteFileHelper places cache files, with typed cell reads.

#include "engine/net/csv_table.h"
#include "engine/net/read_write_file_helper.h"

class CCsvCacheFile : public CReadWriteFileHelper {
  public:
    using CReadWriteFileHelper::CReadWriteFileHelper;

    // Loads the cache file when it exists; false when missing or not loadable.
    bool LoadIfPresent(const CDataRequestKind& kind, const CString& nameArgument,
                       const CString& folderArgument);
    bool LoadFromFolder(std::int32_t folderOptionId, const CString& kindFolder, const CString& fileName,
                        const CString& exchangeFolder);

    // The cell's leading number (wide-text-to-double); 0 when it does not start with one.
    double GetCellDouble(int row, int column);
    // True when the cell's text, upper-cased, is "TRUE".
    bool GetCellBool(int row, int column);

    CString m_strCell;  // the text of the cell read last
    CCsvTable m_csv;    // row and column counts and names are read here directly
};

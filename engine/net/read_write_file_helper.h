#pragma once
// CReadWriteFileHelper: where provider answers kept on disk live. The provider clients and
// updater threads carry it as a second base; it places every cache file below the data folder
// of a text setting, in a sub-folder named after the data kind and, for EODHD symbols, after
// the exchange, creating missing folders on the way; and it writes cache files and tells
// their age in days.

#include <cstdint>
#include <string_view>

#include "engine/net/data_request_kind.h"
#include "platform/win/cstring.h"
#include "platform/win/stdio_file.h"

class CReadWriteFileHelper {
  public:
    static constexpr int kModeWrite = 1;
    static constexpr int kModeAge = 3;

    CReadWriteFileHelper(std::uint32_t logSourceId = 0, std::int32_t folderOptionId = 0)
        : m_nLogSourceId(logSourceId), m_nFolderOptionId(folderOptionId) {}

    // Writes narrow (UTF-8) content, such as a request's response bytes.
    void WriteFile(const CDataRequestKind& kind, const CString& nameArgument, const CString& folderArgument,
                   std::string_view content);
    // As WriteFile, for answers that carry the user's own data (accounts, transactions): the file
    // is readable by its user only before anything is written into it, also when it existed.
    void WritePrivateFile(const CDataRequestKind& kind, const CString& nameArgument,
                          const CString& folderArgument, std::string_view content);
    // Creates or truncates the cache file and writes the content as text (line feeds as CR LF).
    // When the file cannot be opened nothing is written (the failure has been shown).
    void WriteFileText(const CDataRequestKind& kind, const CString& nameArgument,
                       const CString& folderArgument, const CString& content, bool ownerOnly = false);
    // True when the cache file exists; age: whole days between its last write and today (local
    // dates), or -1 when its time cannot be read.
    bool GetFileAge(const CDataRequestKind& kind, const CString& nameArgument, const CString& folderArgument,
                    std::int32_t& age);
    // Mode 3 tests existence and age; any other mode creates (or truncates) the file for writing
    // into `file`, and a failure is shown in a system-modal error box.
    bool OpenFile(std::int32_t folderOptionId, const CString& kindFolder, const CString& fileName,
                  const CString& exchangeFolder, CStdioFile& file, int mode, std::int32_t& age);

    // The full name of a cache file: the data folder of the setting, the exchange folder, the
    // kind folder, the file name; missing folders are created on the way.
    static CString ComposePath(std::int32_t folderOptionId, const CString& kindFolder,
                               const CString& fileName, const CString& exchangeFolder);

    std::uint32_t m_nLogSourceId;    // the status log the owner writes to
    std::int32_t m_nFolderOptionId;  // the text setting that holds the data folder
};

#pragma once
// CDataFiles: the openers of the engine's data files. Each builds its path from a folder
// setting, prepares the folder (creating it when missing) and opens the file in the caller's
// CFile; a failed open that the user should hear about shows a system-modal error box.
//
// Open modes: kOpenRead opens an existing file for reading, kOpenExists only tests that the
// file exists, kOpenDelete (OpenEngineDataFile only) deletes it, and every other mode creates
// the file for writing, replacing an existing one.
//
// File and sub-folder names are often made from symbols that users type: a name with a
// separator, or a sub-folder that would climb out of its folder, is refused (false, no box).

#include <cstdint>

#include "engine/settings/data_folders.h"
#include "platform/win/cstring.h"

class CFile;

namespace jov::options {

inline constexpr int kOpenRead = 0;
inline constexpr int kOpenWrite = 1;
inline constexpr int kOpenDelete = 2;
inline constexpr int kOpenExists = 3;

// The message an opener shows for a failed open, by the cause of the file exception, with the
// name as the caller gave it; empty when no message is shown (none, generic, file not found).
CString FileOpenErrorText(int cause, const CString& name);

class CDataFiles {
  public:
    // The folder settings are read through `getString` at every call.
    explicit CDataFiles(StringOptionGetter getString) : getString_(std::move(getString)) {}

    // A file of a provider folder: folder setting + outerSub + innerSub + name. With
    // kOpenExists, ageDays receives the whole days since the file was last written (local
    // dates), else it stays -1.
    bool OpenDataFolderFile(std::int32_t folderOption, const CString& innerSub, const CString& name,
                            const CString& outerSub, CFile& file, int mode, int& ageDays) const;
    // A file of the Stockwatch folder (option 89) or its sub-folder. Any mode but kOpenExists
    // creates the file for writing.
    bool OpenStockwatchFile(const CString& sub, const CString& name, CFile& file, int mode) const;
    // A file of the data folder (option 22); a file left only in the previous data folder
    // (option 23) moves into the current one when read, and is removed from it when the file
    // is written or deleted.
    bool OpenEngineDataFile(const CString& name, CFile& file, int mode) const;
    // The same over the intraday folder pair (options 56 and 57).
    bool OpenIntradayFile(const CString& name, CFile& file, bool forWriting) const;

    // A file by its full path (the error box names the path).
    static bool OpenFileWithErrorBox(const CString& path, CFile& file, int mode);

  private:
    bool OpenInFolderPair(std::int32_t firstOption, std::int32_t secondOption, const CString& name,
                          CFile& file, int mode) const;

    StringOptionGetter getString_;
};

}  // namespace jov::options

#include "engine/settings/data_folders.h"

#include <filesystem>

#include "platform/win/file_system.h"
#include "platform/win/folders.h"

namespace jov::options {
namespace {

// The first ten masks are deleted in both data folders, the last three in the current one only.
// A database file goes with SQLite's WAL, shared-memory and rollback journal files beside it.
const wchar_t* const kDatabaseMasks[] = {L"*.jov",
                                         L"*.jvi",
                                         L"*.jov2db1",
                                         L"*.jov2db2",
                                         L"*.jov2db3",
                                         L"*.jov2db4",
                                         L"*.jov2db1.journal",
                                         L"*.jov2db1-wal",
                                         L"*.jov2db1-shm",
                                         L"*.jov2db1-journal",
                                         L"*.jov2db1.blb",
                                         L"*.jov2db1.dat",
                                         L"*.jov2db1.ind"};
constexpr int kMasksOfThePreviousFolder = 10;

bool IsWindowsStyle(const CString& path) { return path.Find(L'\\') >= 0 && path.Find(L'/') < 0; }

}  // namespace

bool IsPathSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool EndsWithSeparator(const CString& path) {
    return !path.IsEmpty() && IsPathSeparator(path[path.GetLength() - 1]);
}

CString WithFinalSeparator(CString path) {
    if (!path.IsEmpty() && !EndsWithSeparator(path)) path += IsWindowsStyle(path) ? L'\\' : L'/';
    return path;
}

CString DataRoot() { return WithFinalSeparator(CString(jov::WidePath(jov::DataFolder()))); }

CString HelpFilePath() { return CString(jov::WidePath(jov::ProgramFolder() / "jov.chm")); }

void FillDefaultDataFolders(const CString& root, const StringOptionGetter& get,
                            const StringOptionSetter& set) {
    using namespace folder_ids;
    const struct {
        std::int32_t id;
        const wchar_t* sub;
    } defaults[] = {{kData, L""},
                    {kPreviousData, L""},
                    {kIntraday, L"IntraDay"},
                    {kPreviousIntraday, L"IntraDay"},
                    {kStockwatch, L"StockWatch"},
                    {kEodhd, L"EODHD"},
                    {kFmp, L"FMP"},
                    {kEtrade, L"ETrade"},
                    {kTradier, L"Tradier"},
                    {kSchwab, L"Schwab"},
                    {kIqfeed, L"IQFeed"},
                    {kIb, L"IB"},
                    {kTda, L"TDA"},
                    {kIntradayDownloads, L"Downloads"}};
    const CString base = WithFinalSeparator(root);
    for (const auto& d : defaults) {
        if (!get(d.id).IsEmpty()) continue;
        set(d.id, *d.sub ? WithFinalSeparator(base + d.sub) : base);
    }
}

bool PrepareFolder(CString& path) {
    const bool windowsStyle = IsWindowsStyle(path);
    while (EndsWithSeparator(path)) path.Truncate(path.GetLength() - 1);
    if (path.IsEmpty()) return false;
    const wchar_t separator = windowsStyle ? L'\\' : L'/';
    const DWORD attributes = GetFileAttributes(path.GetString());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;  // a file: nothing appended
        path += separator;
        return true;
    }
    if (!CreateDirectory(path.GetString(), nullptr)) return false;
    path += separator;
    return true;
}

bool EnsureFolderExists(const CString& path) {
    if (path.IsEmpty()) return true;
    CString copy = path;
    return PrepareFolder(copy);
}

bool IsSafeFileName(const CString& name) {
    if (name.IsEmpty() || name == L"." || name == L"..") return false;
    return name.FindOneOf(L"/\\") < 0;
}

bool IsSafeSubFolder(const CString& subFolder) {
    if (subFolder.IsEmpty()) return true;
    if (IsPathSeparator(subFolder[0])) return false;
    if (subFolder.GetLength() >= 2 && subFolder[1] == L':') return false;  // a drive letter
    int start = 0;
    while (start <= subFolder.GetLength()) {
        int end = start;
        while (end < subFolder.GetLength() && !IsPathSeparator(subFolder[end])) ++end;
        const CString element = subFolder.Mid(start, end - start);
        if (element == L"." || element == L"..") return false;
        start = end + 1;
    }
    return true;
}

void DeleteMatchingFiles(const CString& folder, const CString& mask) {
    for (const jov::FoundFile& found : jov::FindFiles((folder + mask).GetString())) {
        if (found.isFolder) continue;
        DeleteFile((folder + found.name).GetString());  // a file in use stays
    }
}

void DeleteDatabaseFiles(const CString& dataFolder, const CString& previousDataFolder) {
    for (const wchar_t* mask : kDatabaseMasks) DeleteMatchingFiles(dataFolder, mask);
    for (int i = 0; i < kMasksOfThePreviousFolder; ++i)
        DeleteMatchingFiles(previousDataFolder, kDatabaseMasks[i]);
}

bool RemoveProviderFolder(const CString& folder) {
    // A relative setting would be taken from the working folder, whatever that is.
    if (folder.IsEmpty() || !jov::NativePath(folder.GetString()).is_absolute()) return false;
    if (jov::IsProtectedFolder(folder.GetString())) return false;
    const DWORD result = jov::RemoveFolderTree(folder.GetString());
    return result == ERROR_SUCCESS || result == ERROR_PATH_NOT_FOUND;
}

// The folder under `base` whose names match the relative path's ignoring case, as Windows
// compares them: the engine creates "IQFeed", the switches name "IQFEED". A name with no match
// stays as written.
CString FolderIgnoringCase(const CString& base, const CString& relative) {
    std::filesystem::path folder = jov::NativePath(base.GetString());
    CString rest = relative;
    rest.Replace(L'\\', L'/');
    int start = 0;
    while (start <= rest.GetLength()) {
        int end = rest.Find(L'/', start);
        if (end < 0) end = rest.GetLength();
        const CString name = rest.Mid(start, end - start);
        start = end + 1;
        if (name.IsEmpty()) continue;
        std::filesystem::path next = folder / name.GetString();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (!entry.is_directory(ec)) continue;
            if (name.CompareNoCase(CString(jov::WidePath(entry.path().filename()))) == 0) {
                next = entry.path();
                break;
            }
        }
        folder = next;
    }
    return CString(jov::WidePath(folder));
}

void TidyDataFolders(bool atStart, const LongOptionGetter& getLong, const StringOptionGetter& getString,
                     const LongOptionSetter& setLong) {
    const bool all = getLong(333) == 1;
    const CString data = getString(folder_ids::kData);
    // Sub-folders of the data folder only when there is one.
    auto inData = [&](const wchar_t* sub) {
        return data.IsEmpty() ? CString() : FolderIgnoringCase(WithFinalSeparator(data), sub);
    };
    if (all || getLong(334) == 1) RemoveProviderFolder(getString(folder_ids::kEodhd));
    if (all || getLong(335) == 1) RemoveProviderFolder(getString(folder_ids::kFmp));
    if (all || getLong(336) == 1) RemoveProviderFolder(inData(L"IB"));
    if (all || getLong(337) == 1) RemoveProviderFolder(inData(L"IQFEED"));
    if (getLong(338) == 0) RemoveProviderFolder(inData(L"IB\\Intraday"));
    if (getLong(339) == 0) RemoveProviderFolder(inData(L"IQFEED\\Intraday"));
    if (atStart)
        for (std::int32_t id : {333, 334, 335, 336, 337}) setLong(id, 0);
}

}  // namespace jov::options

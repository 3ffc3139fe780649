#include "engine/net/read_write_file_helper.h"

#include <chrono>

#include "engine/net/cache_file_support.h"
#include "engine/net/net_settings.h"
#include "platform/win/clock.h"
#include "platform/win/file_system.h"
#include "platform/win/text_convert.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Drops trailing separators, then makes sure the folder exists (creating one level); a
// separator is appended only when it does, so a failure shows later as a file that cannot be
// opened or found.
void EnsureFolder(CString& path) {
    while (!path.IsEmpty() && IsSeparator(path[path.GetLength() - 1])) path.Truncate(path.GetLength() - 1);
    if (path.IsEmpty()) return;
    if (jov::FolderExists(path)) {
        path += L'/';
    } else if (!jov::PathExists(path) && CreateDirectory(path, nullptr)) {
        path += L'/';
    }
}

// The local calendar day of an instant, as a day count.
std::int64_t LocalDay(std::chrono::system_clock::time_point instant) {
    return std::chrono::floor<std::chrono::days>(jov::ToLocalTime(instant)).time_since_epoch().count();
}

}  // namespace

CString CReadWriteFileHelper::ComposePath(std::int32_t folderOptionId, const CString& kindFolder,
                                          const CString& fileName, const CString& exchangeFolder) {
    CString path = jov::net::NetStringOption(folderOptionId);
    EnsureFolder(path);
    if (!exchangeFolder.IsEmpty()) {
        path += exchangeFolder;
        EnsureFolder(path);
    }
    if (!kindFolder.IsEmpty()) path += kindFolder;
    if (!path.IsEmpty()) EnsureFolder(path);
    return path + fileName;
}

bool CReadWriteFileHelper::OpenFile(std::int32_t folderOptionId, const CString& kindFolder,
                                    const CString& fileName, const CString& exchangeFolder, CStdioFile& file,
                                    int mode, std::int32_t& age) {
    const CString fullName = ComposePath(folderOptionId, kindFolder, fileName, exchangeFolder);
    if (mode == kModeAge) {
        age = -1;
        if (!jov::FileExists(fullName)) return false;
        if (auto written = jov::LastWriteTime(fullName))
            age = static_cast<std::int32_t>(LocalDay(jov::Clock::UtcNow()) - LocalDay(*written));
        return true;
    }
    CFileException error;
    if (file.Open(fullName, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &error)) return true;
    jov::net::ReportCacheFileOpenFailure(fullName, error.m_cause);
    return false;
}

void CReadWriteFileHelper::WriteFile(const CDataRequestKind& kind, const CString& nameArgument,
                                     const CString& folderArgument, std::string_view content) {
    WriteFileText(kind, nameArgument, folderArgument, CString(jov::WideFromUtf8(content)));
}

void CReadWriteFileHelper::WritePrivateFile(const CDataRequestKind& kind, const CString& nameArgument,
                                            const CString& folderArgument, std::string_view content) {
    WriteFileText(kind, nameArgument, folderArgument, CString(jov::WideFromUtf8(content)), true);
}

void CReadWriteFileHelper::WriteFileText(const CDataRequestKind& kind, const CString& nameArgument,
                                         const CString& folderArgument, const CString& content,
                                         bool ownerOnly) {
    CStdioFile file;
    std::int32_t age = 0;
    if (!OpenFile(m_nFolderOptionId, kind.m_strName, kind.FileName(nameArgument),
                  kind.ExchangeFolder(folderArgument), file, kModeWrite, age))
        return;
    // The open has emptied the file, so nothing of the new content is seen under a wider mode;
    // if the mode cannot be narrowed the content is not written.
    if (ownerOnly && !file.RestrictToOwner()) {
        file.Abort();
        return;
    }
    file.WriteString(jov::net::TextModeContent(content));
    file.Close();
}

bool CReadWriteFileHelper::GetFileAge(const CDataRequestKind& kind, const CString& nameArgument,
                                      const CString& folderArgument, std::int32_t& age) {
    CStdioFile unused;
    return OpenFile(m_nFolderOptionId, kind.m_strName, kind.FileName(nameArgument),
                    kind.ExchangeFolder(folderArgument), unused, kModeAge, age);
}

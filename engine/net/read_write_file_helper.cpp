#include "engine/net/read_write_file_helper.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/net/cache_file_support.h"
#include "engine/net/net_settings.h"
#include "platform/win/text_convert.h"

namespace {

namespace fs = std::filesystem;

fs::path NativePath(const CString& path) { return fs::path(jov::Utf8FromWide(path.str())); }

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Drops trailing separators, then makes sure the folder exists; a separator is appended only
// when it does (or was just created), so a failure shows as a missing file later.
void EnsureFolder(CString& path) {
    while (!path.IsEmpty() && IsSeparator(path[path.GetLength() - 1])) path.Truncate(path.GetLength() - 1);
    if (path.IsEmpty()) return;
    std::error_code ec;
    fs::path native = NativePath(path);
    fs::file_status status = fs::status(native, ec);
    if (fs::is_directory(status)) {
        path += L'/';
    } else if (!fs::exists(status) && fs::create_directory(native, ec) && !ec) {
        path += L'/';
    }
}

// Local calendar days since 1970-01-01 of a moment.
std::int64_t LocalDayNumber(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    using namespace std::chrono;
    year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                        day{static_cast<unsigned>(local.tm_mday)}};
    return sys_days(date).time_since_epoch().count();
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

bool CReadWriteFileHelper::OpenFile(std::int32_t folderOptionId, const CString& kindFolder, const CString& fileName,
                                    const CString& exchangeFolder, std::ofstream& file, int mode, std::int32_t& age) {
    const CString fullName = ComposePath(folderOptionId, kindFolder, fileName, exchangeFolder);
    const fs::path native = NativePath(fullName);
    if (mode == kModeAge) {
        age = -1;
        std::error_code ec;
        if (!fs::is_regular_file(native, ec)) return false;
        fs::file_time_type written = fs::last_write_time(native, ec);
        if (!ec) {
            auto writtenSystem = std::chrono::file_clock::to_sys(written);
            std::time_t writtenAt = std::chrono::system_clock::to_time_t(
                std::chrono::time_point_cast<std::chrono::system_clock::duration>(writtenSystem));
            age = static_cast<std::int32_t>(LocalDayNumber(jov::net::CacheClockNow()) - LocalDayNumber(writtenAt));
        }
        return true;
    }
    file.open(native, std::ios::binary | std::ios::trunc);
    if (file.is_open()) return true;
    const int cause = errno;
    jov::net::ReportCacheFileOpenFailure(fullName, cause);
    return false;
}

void CReadWriteFileHelper::WriteFile(const CDataRequestKind& kind, const CString& nameArgument,
                                     const CString& folderArgument, std::string_view content) {
    WriteFileText(kind, nameArgument, folderArgument, CString(jov::WideFromUtf8(content)));
}

void CReadWriteFileHelper::WriteFileText(const CDataRequestKind& kind, const CString& nameArgument,
                                         const CString& folderArgument, const CString& content) {
    std::ofstream file;
    std::int32_t age = 0;
    if (!OpenFile(m_nFolderOptionId, kind.m_strName, kind.FileName(nameArgument), kind.ExchangeFolder(folderArgument),
                  file, kModeWrite, age))
        return;
    const std::string text = jov::net::TextModeBytes(content);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool CReadWriteFileHelper::GetFileAge(const CDataRequestKind& kind, const CString& nameArgument,
                                      const CString& folderArgument, std::int32_t& age) {
    std::ofstream unused;
    return OpenFile(m_nFolderOptionId, kind.m_strName, kind.FileName(nameArgument),
                    kind.ExchangeFolder(folderArgument), unused, kModeAge, age);
}

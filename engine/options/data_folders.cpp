#include "engine/options/data_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/win/folders.h"

namespace jov::options {
namespace {

namespace fs = std::filesystem;

fs::path ToPath(const CString& text) {
    std::wstring s = text.str();
    for (auto& c : s)
        if (c == L'\\') c = L'/';
    return fs::path(s);
}

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Windows-style wildcard match of a whole name.
bool Matches(const wchar_t* name, const wchar_t* mask) {
    if (*mask == 0) return *name == 0;
    if (*mask == L'*') return Matches(name, mask + 1) || (*name && Matches(name + 1, mask));
    if (*name == 0) return false;
    return (*mask == L'?' || *mask == *name) && Matches(name + 1, mask + 1);
}

const wchar_t* const kDatabaseMasks[] = {
    L"*.jov", L"*.jvi", L"*.jov2db1", L"*.jov2db2", L"*.jov2db3", L"*.jov2db4", L"*.jov2db1.journal",
    L"*.jov2db1.blb", L"*.jov2db1.dat", L"*.jov2db1.ind"};

}  // namespace

bool EndsWithSeparator(const CString& path) { return !path.IsEmpty() && IsSeparator(path[path.GetLength() - 1]); }

CString WithFinalSeparator(CString path) {
    if (!path.IsEmpty() && !EndsWithSeparator(path)) path += kPathSeparator;
    return path;
}

CString DataRoot() { return WithFinalSeparator(CString(jov::DataFolder().wstring())); }

void FillDefaultDataFolders(const CString& root, const std::function<CString(std::int32_t)>& get,
                            const std::function<void(std::int32_t, const CString&)>& set) {
    const struct {
        std::int32_t id;
        const wchar_t* sub;
    } defaults[] = {{22, L""},         {23, L""},        {56, L"IntraDay"}, {57, L"IntraDay"}, {89, L"StockWatch"},
                    {289, L"EODHD"},   {314, L"FMP"},    {400, L"ETrade"},  {415, L"Tradier"}, {426, L"Schwab"},
                    {301, L"IQFeed"},  {306, L"IB"},     {307, L"TDA"},     {131, L"Downloads"}};
    for (const auto& d : defaults) {
        if (!get(d.id).IsEmpty()) continue;
        set(d.id, *d.sub ? WithFinalSeparator(root + d.sub) : root);
    }
}

bool PrepareFolder(CString& path) {
    while (EndsWithSeparator(path)) path.Truncate(path.GetLength() - 1);
    if (path.IsEmpty()) return false;
    std::error_code ec;
    const fs::path p = ToPath(path);
    const auto status = fs::status(p, ec);
    if (fs::is_directory(status)) {
        path += kPathSeparator;
        return true;
    }
    if (fs::exists(status)) return false;  // a file: nothing appended
    if (fs::create_directory(p, ec) && !ec) {
        path += kPathSeparator;
        return true;
    }
    return false;
}

bool EnsureFolderExists(const CString& path) {
    if (path.IsEmpty()) return true;
    CString copy = path;
    return PrepareFolder(copy);
}

bool IsSafeFileName(const CString& name) {
    if (name.IsEmpty() || name == L"." || name == L"..") return false;
    if (name.FindOneOf(L"/\\") >= 0) return false;
    return name.Find(L"..") < 0;
}

void DeleteMatchingFiles(const CString& folder, const CString& mask) {
    std::error_code ec;
    for (fs::directory_iterator it(ToPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (Matches(it->path().filename().wstring().c_str(), mask.GetString())) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

void DeleteDatabaseFiles(const CString& dataFolder, const CString& previousDataFolder) {
    for (const wchar_t* mask : kDatabaseMasks) DeleteMatchingFiles(dataFolder, mask);
    for (int i = 0; i < 7; ++i) DeleteMatchingFiles(previousDataFolder, kDatabaseMasks[i]);
}

bool RemoveProviderFolder(const CString& folder) {
    if (folder.IsEmpty() || !ToPath(folder).is_absolute()) return false;
    std::error_code ec;
    fs::path target = fs::weakly_canonical(ToPath(folder), ec);
    if (ec) return false;
    if (target.has_filename() == false) target = target.parent_path();
    if (target.empty() || target == target.root_path()) return false;
    if (const char* home = std::getenv("HOME"); home && *home) {
        const fs::path homePath = fs::weakly_canonical(fs::path(home), ec);
        // The home folder itself, or any folder that holds it.
        auto rel = homePath.lexically_relative(target);
        if (!rel.empty() && *rel.begin() != "..") return false;
    }
    if (!fs::exists(target, ec)) return true;
    fs::remove_all(target, ec);
    return !ec;
}

void TidyDataFolders(bool atStart, const std::function<std::int32_t(std::int32_t)>& getLong,
                     const std::function<CString(std::int32_t)>& getString,
                     const std::function<bool(std::int32_t, std::int32_t)>& setLong) {
    const bool all = getLong(333) == 1;
    const CString data = getString(22);
    // Sub-folders of the data folder only when there is one (never relative to the working folder).
    auto inData = [&](const wchar_t* sub) { return data.IsEmpty() ? CString() : WithFinalSeparator(data) + sub; };
    if (all || getLong(334) == 1) RemoveProviderFolder(getString(289));
    if (all || getLong(335) == 1) RemoveProviderFolder(getString(314));
    if (all || getLong(336) == 1) RemoveProviderFolder(inData(L"IB"));
    if (all || getLong(337) == 1) RemoveProviderFolder(inData(L"IQFEED"));
    if (getLong(338) == 0) RemoveProviderFolder(inData(L"IB/Intraday"));
    if (getLong(339) == 0) RemoveProviderFolder(inData(L"IQFEED/Intraday"));
    if (atStart)
        for (std::int32_t id : {333, 334, 335, 336, 337}) setLong(id, 0);
}

}  // namespace jov::options

namespace jov::options {

CString FileOpenErrorText(int cause, const CString& name) {
    constexpr int kNone = 0, kGeneric = 1, kFileNotFound = 2, kSharingViolation = 11, kEndOfFile = 14;
    if (cause == kNone || cause == kGeneric || cause == kFileNotFound || cause < 0 || cause > kEndOfFile)
        return CString();
    if (cause == kSharingViolation) return L"JOV: " + name + L"  Already in Use, Cannot Open";
    return L"JOV: " + name + L"  An OS File Error Occured, Cannot Open";
}

}  // namespace jov::options

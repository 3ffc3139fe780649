#include "engine/settings/data_files.h"

#include <cmath>

#include "platform/win/clock.h"
#include "platform/win/file.h"
#include "platform/win/file_system.h"
#include "platform/win/message_box.h"

namespace jov::options {
namespace {

bool Exists(const CString& path) { return jov::FileExists(path.GetString()); }

UINT OpenFlags(int mode) {
    return mode == kOpenRead ? CFile::modeRead : CFile::modeCreate | CFile::modeWrite;
}

// Shows the error box of a failed open when its cause is one the user should hear about.
void ReportOpenFailure(const CFileException& error, const CString& name) {
    const CString text = FileOpenErrorText(error.m_cause, name);
    if (!text.IsEmpty()) AfxMessageBox(text.GetString(), MB_SYSTEMMODAL | MB_ICONERROR | MB_OK);
}

bool OpenOrReport(const CString& path, const CString& name, CFile& file, int mode) {
    CFileException error;
    if (file.Open(path.GetString(), OpenFlags(mode), &error)) return true;
    ReportOpenFailure(error, name);
    return false;
}

// Whole local days from the file's last write to today; -1 when its time cannot be read.
int AgeInDays(const CString& path) {
    const auto written = jov::LastWriteTime(path.GetString());
    if (!written) return -1;
    const double fileDay = std::trunc(jov::OleDateFromSystemTime(jov::ToLocalSystemTime(*written)));
    const double today = std::trunc(jov::Clock::OleNow());
    return static_cast<int>(today - fileDay);
}

bool RefuseName() {
    SetLastError(ERROR_INVALID_NAME);
    return false;
}

}  // namespace

CString FileOpenErrorText(int cause, const CString& name) {
    switch (cause) {
        case CFileException::none:
        case CFileException::genericException:
        case CFileException::fileNotFound:
            return CString();
        case CFileException::sharingViolation:
            return L"JOV: " + name + L"  Already in Use, Cannot Open";
        case CFileException::badPath:
        case CFileException::tooManyOpenFiles:
        case CFileException::accessDenied:
        case CFileException::invalidFile:
        case CFileException::removeCurrentDir:
        case CFileException::directoryFull:
        case CFileException::badSeek:
        case CFileException::hardIO:
        case CFileException::lockViolation:
        case CFileException::diskFull:
        case CFileException::endOfFile:
            return L"JOV: " + name + L"  An OS File Error Occured, Cannot Open";
        default:
            return CString();
    }
}

bool CDataFiles::OpenDataFolderFile(std::int32_t folderOption, const CString& innerSub, const CString& name,
                                    const CString& outerSub, CFile& file, int mode, int& ageDays) const {
    ageDays = -1;
    if (!IsSafeFileName(name) || !IsSafeSubFolder(innerSub) || !IsSafeSubFolder(outerSub))
        return RefuseName();
    CString folder = getString_(folderOption);
    if (!folder.IsEmpty()) PrepareFolder(folder);
    if (!outerSub.IsEmpty()) {
        folder += outerSub;
        PrepareFolder(folder);
    }
    if (!innerSub.IsEmpty()) {
        folder += innerSub;
        if (!folder.IsEmpty()) PrepareFolder(folder);
    }
    const CString path = folder + name;
    if (mode == kOpenExists) {
        if (!Exists(path)) return false;
        ageDays = AgeInDays(path);
        return true;
    }
    return OpenOrReport(path, name, file, mode);
}

bool CDataFiles::OpenStockwatchFile(const CString& sub, const CString& name, CFile& file, int mode) const {
    if (!IsSafeFileName(name) || !IsSafeSubFolder(sub)) return RefuseName();
    CString folder = getString_(folder_ids::kStockwatch);
    PrepareFolder(folder);
    if (!sub.IsEmpty()) {
        folder += sub;
        PrepareFolder(folder);
    }
    const CString path = folder + name;
    if (mode == kOpenExists) return Exists(path);
    return OpenOrReport(path, name, file, mode);
}

bool CDataFiles::OpenFileWithErrorBox(const CString& path, CFile& file, int mode) {
    if (mode == kOpenExists) return Exists(path);
    return OpenOrReport(path, path, file, mode);
}

bool CDataFiles::OpenEngineDataFile(const CString& name, CFile& file, int mode) const {
    return OpenInFolderPair(folder_ids::kData, folder_ids::kPreviousData, name, file, mode);
}

bool CDataFiles::OpenIntradayFile(const CString& name, CFile& file, bool forWriting) const {
    return OpenInFolderPair(folder_ids::kIntraday, folder_ids::kPreviousIntraday, name, file,
                            forWriting ? kOpenWrite : kOpenRead);
}

bool CDataFiles::OpenInFolderPair(std::int32_t firstOption, std::int32_t secondOption, const CString& name,
                                  CFile& file, int mode) const {
    if (!IsSafeFileName(name)) return RefuseName();
    const CString first = getString_(firstOption);
    const CString second = getString_(secondOption);
    CString prepared = first;
    PrepareFolder(prepared);  // creates the current folder when missing

    const CString firstPath = first + name;
    const CString secondPath = second + name;
    // Without a previous folder setting its path would be relative to the working folder.
    const bool hasSecond = !second.IsEmpty();

    if (mode == kOpenDelete) {
        if (Exists(firstPath)) DeleteFile(firstPath.GetString());
        if (hasSecond && Exists(secondPath)) DeleteFile(secondPath.GetString());
        return false;
    }
    if (mode == kOpenExists) return Exists(firstPath) || (hasSecond && Exists(secondPath));
    if (mode == kOpenRead) {
        // A file left in the previous folder moves into the current one; nothing is overwritten.
        if (hasSecond && !Exists(firstPath) && Exists(secondPath))
            MoveFile(secondPath.GetString(), firstPath.GetString());
    } else if (hasSecond && firstPath != secondPath && Exists(secondPath)) {
        DeleteFile(secondPath.GetString());
    }

    CFileException error;
    if (file.Open(firstPath.GetString(), OpenFlags(mode), &error)) return true;
    if (hasSecond) {
        error = CFileException();
        if (file.Open(secondPath.GetString(), OpenFlags(mode), &error)) return true;
    }
    ReportOpenFailure(error, name);
    return false;
}

}  // namespace jov::options

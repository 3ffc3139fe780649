#pragma once
// CFile: a file opened with MFC's modes and Windows share modes (see file_share_lock.h), read and
// written without buffering. Paths may be written the Windows way (backslashes, a drive letter);
// they become native paths. Failures are results, never exceptions: Open returns FALSE and fills
// the CFileException given to it; Read, Write, Seek and the others set the last error.
// As in MFC, the share mode shareCompat (the default) denies every other opener.

#include "platform/win/cstring.h"
#include "platform/win/export.h"
#include "platform/win/win_types.h"

// Why an open or a file operation failed, in MFC's terms.
class JOV_WIN_API CFileException {
  public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException() = default;
    CFileException(int cause, LONG osError, LPCWSTR fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    static int OsErrorToException(LONG osError);

    int m_cause = none;
    LONG m_lOsError = -1;
    CString m_strFileName;
};

class JOV_WIN_API CFile {
  public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    static inline const HANDLE hFileNull = INVALID_HANDLE_VALUE;

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens `fileName` (closing a file still open). Without modeCreate the file must exist; with
    // it the file is made, and emptied unless modeNoTruncate is given. Opening a folder is
    // ERROR_ACCESS_DENIED; a holder whose share mode conflicts gives ERROR_SHARING_VIOLATION.
    virtual BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* error = nullptr);
    virtual void Close();
    // Closes without reporting anything.
    virtual void Abort();

    // The count of bytes read, 0 at the end of the file or on a failure.
    virtual UINT Read(void* buffer, UINT count);
    // MFC's Write reports a failure by an exception; here the result says it.
    virtual BOOL Write(const void* buffer, UINT count);
    // The new position from the start, or (ULONGLONG)-1 on a failure (ERROR_NEGATIVE_SEEK).
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual BOOL SetLength(ULONGLONG newLength);
    virtual BOOL Flush();
    // Makes the open file readable and writable by its owner only. A file this process creates
    // is so from the start; one that existed before keeps its mode until this is called.
    BOOL RestrictToOwner();

    bool IsOpen() const { return fd_ >= 0; }
    // The path as given to Open, and its last element.
    CString GetFilePath() const { return path_; }
    CString GetFileName() const;

    // The open file, INVALID_HANDLE_VALUE when closed.
    HANDLE m_hFile = INVALID_HANDLE_VALUE;

  protected:
    int Descriptor() const { return fd_; }
    UINT Flags() const { return flags_; }
    // Every read and write checks the mode of the open.
    bool CanRead() const;
    bool CanWrite() const;

  private:
    int fd_ = -1;
    UINT flags_ = 0;
    CString path_;
};

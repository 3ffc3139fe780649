#pragma once
// CStdioFile: a CFile read and written as text, line by line, through a buffer. It also stands
// in for CStdioFileEx. Texts are UTF-8 in the file: ReadString decodes them (skipping a UTF-8
// byte-order mark at the start of the file), WriteString encodes them. Lines end with "\n" or
// "\r\n" on reading; WriteString writes exactly the characters given ("\n" stays "\n").

#include <string>

#include "platform/win/export.h"
#include "platform/win/file.h"

class JOV_WIN_API CStdioFile : public CFile {
  public:
    CStdioFile() = default;
    ~CStdioFile() override;

    BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    void Close() override;
    void Abort() override;

    // The next line without its end; FALSE at the end of the file (or on a failure) when nothing
    // was left to read. A last line without an end is still returned.
    BOOL ReadString(CString& line);
    // The text as UTF-8; FALSE when it could not be written.
    BOOL WriteString(LPCWSTR text);

    UINT Read(void* buffer, UINT count) override;
    BOOL Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    BOOL SetLength(ULONGLONG newLength) override;
    // Hands the buffered text to the system (not a disk sync).
    BOOL Flush() override;

  private:
    static constexpr size_t kBufferSize = 64 * 1024;

    // Refills the read buffer; false at the end of the file or on a failure.
    bool Fill();
    // Brings the descriptor's position to the logical one: writes what is buffered and gives
    // back what was read ahead.
    bool Sync() const;
    void Reset();

    mutable std::string readBuffer_;
    mutable size_t readPos_ = 0;
    mutable std::string writeBuffer_;
};

#pragma once
// CArchive: MFC's binary archive over a CFile, byte for byte as MFC writes it, for the stored
// formats that depend on it. Integers and floating-point values are little-endian in their
// natural sizes; a CString is written in MFC's wide form (the byte FF and the 16-bit tag FFFE,
// then the length in UTF-16 code units as one byte below 255, else FF and a 16-bit length
// below FFFE, else FF FFFF and a 32-bit length, then the UTF-16LE code units). The reader also
// takes MFC's untagged 8-bit form (read as UTF-8 here). Counts (WriteCount/ReadCount) are a
// 16-bit value, or FFFF followed by a 32-bit value.
//
// As in MFC, a failure while reading or writing throws: a CArchiveException (end of file, bad
// data) or a CFileException-carrying CArchiveException (the file refused a read or a write).
// Data pass through a buffer; Flush or Close writes what is buffered.

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/win/cstring.h"
#include "platform/win/export.h"
#include "platform/win/file.h"
#include "platform/win/win_types.h"

class JOV_WIN_API CArchiveException {
  public:
    enum Cause {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        bufferFull,
    };

    explicit CArchiveException(int cause = none, LPCWSTR fileName = nullptr)
        : m_cause(cause), m_strFileName(fileName) {}

    int m_cause;
    CString m_strFileName;
};

class JOV_WIN_API CArchive {
  public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // The file must stay open for the life of the archive. bufferSize below 16 is taken as 16.
    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    // Flushes a storing archive unless bNoFlushOnDelete; errors are swallowed here, as in MFC.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return loading_; }
    bool IsStoring() const { return !loading_; }
    CFile* GetFile() const { return file_; }

    // Raw bytes. Read returns how many it could read (fewer only at the end of the file).
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    void Flush();
    // Flushes (storing) and detaches from the file; the file stays open.
    void Close();
    // Detaches without writing what is buffered.
    void Abort();

    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();

    CArchive& operator<<(BYTE value) { return WriteValue(value); }
    CArchive& operator<<(WORD value) { return WriteValue(value); }
    CArchive& operator<<(short value) { return WriteValue(value); }
    CArchive& operator<<(int value) { return WriteValue(static_cast<std::int32_t>(value)); }
    CArchive& operator<<(unsigned value) { return WriteValue(static_cast<std::uint32_t>(value)); }
    CArchive& operator<<(LONGLONG value) { return WriteValue(value); }
    CArchive& operator<<(ULONGLONG value) { return WriteValue(value); }
    CArchive& operator<<(float value) { return WriteValue(value); }
    CArchive& operator<<(double value) { return WriteValue(value); }
    CArchive& operator<<(const CString& text);

    CArchive& operator>>(BYTE& value) { return ReadValue(value); }
    CArchive& operator>>(WORD& value) { return ReadValue(value); }
    CArchive& operator>>(short& value) { return ReadValue(value); }
    CArchive& operator>>(int& value) { return ReadValue(value); }
    CArchive& operator>>(unsigned& value) { return ReadValue(value); }
    CArchive& operator>>(LONGLONG& value) { return ReadValue(value); }
    CArchive& operator>>(ULONGLONG& value) { return ReadValue(value); }
    CArchive& operator>>(float& value) { return ReadValue(value); }
    CArchive& operator>>(double& value) { return ReadValue(value); }
    CArchive& operator>>(CString& text);

  private:
    template <class T>
    CArchive& WriteValue(T value);
    template <class T>
    CArchive& ReadValue(T& value);
    // The length prefix of a string; sets `wide` when the Unicode tag came first.
    ULONGLONG ReadStringLength(bool& wide);
    void ReadExact(void* buffer, UINT count);
    void FillBuffer();
    [[noreturn]] void ThrowFileError() const;

    CFile* file_;
    bool loading_;
    bool noFlushOnDelete_;
    std::vector<BYTE> buffer_;
    size_t position_ = 0;  // next byte to read, or the count of bytes waiting to be written
    size_t filled_ = 0;    // bytes held for reading
};

template <class T>
CArchive& CArchive::WriteValue(T value) {
    static_assert(std::endian::native == std::endian::little, "the archive is written little-endian");
    Write(&value, sizeof value);
    return *this;
}

template <class T>
CArchive& CArchive::ReadValue(T& value) {
    ReadExact(&value, sizeof value);
    return *this;
}

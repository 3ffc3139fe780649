#include "platform/win/stdio_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/win/os_error.h"
#include "platform/win/text_convert.h"

namespace {
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
}

CStdioFile::~CStdioFile() { Sync(); }

BOOL CStdioFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error) {
    if (IsOpen()) Close();
    Reset();
    return CFile::Open(fileName, openFlags, error);
}

void CStdioFile::Close() {
    Sync();
    Reset();
    CFile::Close();
}

void CStdioFile::Abort() {
    Reset();
    CFile::Abort();
}

void CStdioFile::Reset() {
    readBuffer_.clear();
    readPos_ = 0;
    writeBuffer_.clear();
}

bool CStdioFile::Sync() const {
    if (!IsOpen()) return true;
    if (!writeBuffer_.empty()) {
        std::string pending;
        pending.swap(writeBuffer_);
        if (!const_cast<CStdioFile*>(this)->CFile::Write(pending.data(), static_cast<UINT>(pending.size())))
            return false;
    }
    if (readPos_ < readBuffer_.size()) {
        off_t unread = static_cast<off_t>(readBuffer_.size() - readPos_);
        if (::lseek(Descriptor(), -unread, SEEK_CUR) < 0) {
            jov::SetLastErrorFromErrno(errno);
            return false;
        }
    }
    readBuffer_.clear();
    readPos_ = 0;
    return true;
}

bool CStdioFile::Fill() {
    if (!writeBuffer_.empty() && !Sync()) return false;
    off_t at = ::lseek(Descriptor(), 0, SEEK_CUR);
    readBuffer_.resize(kBufferSize);
    readPos_ = 0;
    UINT n = CFile::Read(readBuffer_.data(), static_cast<UINT>(kBufferSize));
    readBuffer_.resize(n);
    // A byte-order mark is no text: skipped when the file's first bytes are read.
    if (at == 0 && n >= 3 && std::memcmp(readBuffer_.data(), kUtf8Bom, 3) == 0) readPos_ = 3;
    return readPos_ < readBuffer_.size();
}

BOOL CStdioFile::ReadString(CString& line) {
    line.Empty();
    if (!CanRead()) return FALSE;
    std::string bytes;
    bool any = false;
    for (;;) {
        if (readPos_ >= readBuffer_.size() && !Fill()) break;
        any = true;
        const char* start = readBuffer_.data() + readPos_;
        size_t available = readBuffer_.size() - readPos_;
        const void* newline = std::memchr(start, '\n', available);
        if (newline) {
            size_t length = static_cast<const char*>(newline) - start;
            bytes.append(start, length);
            readPos_ += length + 1;
            if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
            line = CString(jov::WideFromUtf8(bytes));
            return TRUE;
        }
        bytes.append(start, available);
        readPos_ += available;
    }
    if (!any) return FALSE;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    line = CString(jov::WideFromUtf8(bytes));
    return TRUE;
}

BOOL CStdioFile::WriteString(LPCWSTR text) {
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string utf8 = jov::Utf8FromWide(text);
    return Write(utf8.data(), static_cast<UINT>(utf8.size()));
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    if (!CanRead()) return 0;
    if (!writeBuffer_.empty() && !Sync()) return 0;
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (readPos_ >= readBuffer_.size()) {
            // Large reads go straight to the file.
            if (count - done >= kBufferSize) return done + CFile::Read(out + done, count - done);
            if (!Fill()) break;
        }
        size_t take = std::min<size_t>(count - done, readBuffer_.size() - readPos_);
        std::memcpy(out + done, readBuffer_.data() + readPos_, take);
        readPos_ += take;
        done += static_cast<UINT>(take);
    }
    return done;
}

BOOL CStdioFile::Write(const void* buffer, UINT count) {
    if (!CanWrite()) return FALSE;
    if (!readBuffer_.empty() && !Sync()) return FALSE;
    if (count == 0) return TRUE;
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    writeBuffer_.append(static_cast<const char*>(buffer), count);
    return writeBuffer_.size() < kBufferSize || Sync();
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
    if (!Sync()) return static_cast<ULONGLONG>(-1);
    return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const {
    ULONGLONG at = CFile::GetPosition();
    return at + writeBuffer_.size() - (readBuffer_.size() - readPos_);
}

ULONGLONG CStdioFile::GetLength() const {
    Sync();
    return CFile::GetLength();
}

BOOL CStdioFile::SetLength(ULONGLONG newLength) {
    if (!Sync()) return FALSE;
    return CFile::SetLength(newLength);
}

BOOL CStdioFile::Flush() { return Sync() ? TRUE : FALSE; }

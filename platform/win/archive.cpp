#include "platform/win/archive.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/text_convert.h"

namespace {

constexpr BYTE kByteEscape = 0xFF;
constexpr WORD kUnicodeTag = 0xFFFE;
constexpr WORD kWordEscape = 0xFFFF;
constexpr DWORD kDwordEscape = 0xFFFFFFFF;

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : file_(file),
      loading_((mode & load) != 0),
      noFlushOnDelete_((mode & bNoFlushOnDelete) != 0),
      buffer_(static_cast<size_t>(std::max(bufferSize, 16))) {}

CArchive::~CArchive() {
    if (!file_) return;
    if (IsStoring() && !noFlushOnDelete_) {
        try {
            Flush();
        } catch (const CArchiveException&) {
            // A destructor cannot report it; Close is the call that does.
        }
    }
    file_ = nullptr;
}

void CArchive::ThrowFileError() const {
    throw CArchiveException(CArchiveException::genericException,
                            file_ ? file_->GetFilePath().GetString() : nullptr);
}

void CArchive::Write(const void* data, UINT count) {
    if (!file_) throw CArchiveException(CArchiveException::genericException);
    if (loading_) throw CArchiveException(CArchiveException::readOnly);
    const BYTE* bytes = static_cast<const BYTE*>(data);
    while (count > 0) {
        if (position_ == buffer_.size()) Flush();
        size_t n = std::min<size_t>(count, buffer_.size() - position_);
        std::memcpy(buffer_.data() + position_, bytes, n);
        position_ += n;
        bytes += n;
        count -= static_cast<UINT>(n);
    }
}

void CArchive::Flush() {
    if (!file_ || loading_ || position_ == 0) return;
    size_t pending = position_;
    position_ = 0;
    if (!file_->Write(buffer_.data(), static_cast<UINT>(pending))) ThrowFileError();
}

void CArchive::FillBuffer() {
    position_ = 0;
    filled_ = file_->Read(buffer_.data(), static_cast<UINT>(buffer_.size()));
}

UINT CArchive::Read(void* data, UINT count) {
    if (!file_) throw CArchiveException(CArchiveException::genericException);
    if (!loading_) throw CArchiveException(CArchiveException::writeOnly);
    BYTE* bytes = static_cast<BYTE*>(data);
    UINT done = 0;
    while (done < count) {
        if (position_ == filled_) {
            FillBuffer();
            if (filled_ == 0) break;
        }
        size_t n = std::min<size_t>(count - done, filled_ - position_);
        std::memcpy(bytes + done, buffer_.data() + position_, n);
        position_ += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::ReadExact(void* data, UINT count) {
    if (Read(data, count) != count) {
        throw CArchiveException(CArchiveException::endOfFile,
                                file_ ? file_->GetFilePath().GetString() : nullptr);
    }
}

void CArchive::Close() {
    if (!file_) return;
    if (IsStoring()) Flush();
    file_ = nullptr;
}

void CArchive::Abort() {
    position_ = filled_ = 0;
    file_ = nullptr;
}

void CArchive::WriteCount(DWORD_PTR count) {
    if (count < kWordEscape) {
        *this << static_cast<WORD>(count);
    } else {
        *this << kWordEscape << static_cast<unsigned>(count);
    }
}

DWORD_PTR CArchive::ReadCount() {
    WORD shortCount = 0;
    *this >> shortCount;
    if (shortCount != kWordEscape) return shortCount;
    unsigned count = 0;
    *this >> count;
    return count;
}

CArchive& CArchive::operator<<(const CString& text) {
    std::u16string units = jov::Utf16FromWide(text.str());
    ULONGLONG length = units.size();
    *this << kByteEscape << kUnicodeTag;
    if (length < kByteEscape) {
        *this << static_cast<BYTE>(length);
    } else if (length < kUnicodeTag) {
        *this << kByteEscape << static_cast<WORD>(length);
    } else if (length < kDwordEscape) {
        *this << kByteEscape << kWordEscape << static_cast<unsigned>(length);
    } else {
        *this << kByteEscape << kWordEscape << kDwordEscape << length;
    }
    for (char16_t unit : units) *this << static_cast<WORD>(unit);
    return *this;
}

ULONGLONG CArchive::ReadStringLength(bool& wide) {
    wide = false;
    BYTE byteLength = 0;
    *this >> byteLength;
    if (byteLength < kByteEscape) return byteLength;
    WORD wordLength = 0;
    *this >> wordLength;
    if (wordLength == kUnicodeTag) {
        // The tag comes once, before the real length.
        wide = true;
        *this >> byteLength;
        if (byteLength < kByteEscape) return byteLength;
        *this >> wordLength;
        if (wordLength == kUnicodeTag) throw CArchiveException(CArchiveException::badSchema);
    }
    if (wordLength < kWordEscape) return wordLength;
    unsigned dwordLength = 0;
    *this >> dwordLength;
    if (dwordLength < kDwordEscape) return dwordLength;
    ULONGLONG longLength = 0;
    *this >> longLength;
    return longLength;
}

CArchive& CArchive::operator>>(CString& text) {
    bool wide = false;
    ULONGLONG length = ReadStringLength(wide);
    // The length is outside data: never allocate more than the file can still hold.
    if (file_) {
        ULONGLONG fileLength = file_->GetLength();
        ULONGLONG bytes = wide ? length * 2 : length;
        if (fileLength != static_cast<ULONGLONG>(-1) && bytes > fileLength) {
            throw CArchiveException(CArchiveException::endOfFile, file_->GetFilePath().GetString());
        }
    }
    if (wide) {
        std::u16string units(static_cast<size_t>(length), u'\0');
        for (char16_t& unit : units) {
            WORD value = 0;
            *this >> value;
            unit = static_cast<char16_t>(value);
        }
        text = CString(jov::WideFromUtf16(units));
    } else {
        std::string bytes(static_cast<size_t>(length), '\0');
        if (length > 0) ReadExact(bytes.data(), static_cast<UINT>(length));
        text = CString(jov::WideFromUtf8(bytes));
    }
    return *this;
}

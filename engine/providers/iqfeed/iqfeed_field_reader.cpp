// One field of an IQFeed line at a time.

#include "engine/providers/iqfeed/iqfeed_field_reader.h"

#include "engine/core/date_helpers.h"

bool CIQFeedFieldReader::Next() {
    int end = at_;
    while (end < count_ && bytes_[end] != ',' && bytes_[end] != '\n') ++end;
    if (end >= count_) return false;
    length_ = end - at_ > kMaxFieldLength ? kMaxFieldLength : end - at_;
    for (int i = 0; i < length_; ++i) field_[i] = bytes_[at_ + i];
    field_[length_] = 0;
    endsLine_ = bytes_[end] == '\n';
    at_ = end + 1;
    return true;
}

CString IQFeedFieldText(const char* text, int length, int maxLength) {
    if (length > maxLength) length = maxLength;
    if (length > CIQFeedFieldReader::kMaxFieldLength) length = CIQFeedFieldReader::kMaxFieldLength;
    wchar_t wide[CIQFeedFieldReader::kMaxFieldLength + 1];
    for (int i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(text[i]);
    return CString(wide, length);
}

double IQFeedDateValue(const CString& text) {
    constexpr int kSlashDateLayout = 2;
    return ParseTimestampText(text, nullptr, kSlashDateLayout);
}

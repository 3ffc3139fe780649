#include "engine/providers/ib/ib_wire.h"

#include <charconv>

#include "engine/core/plain_number.h"

CIBFrameBuilder& CIBFrameBuilder::Add(std::string_view text) {
    body_.append(text);
    body_.push_back('\0');
    return *this;
}

CIBFrameBuilder& CIBFrameBuilder::Add(int value) { return Add(static_cast<long long>(value)); }

CIBFrameBuilder& CIBFrameBuilder::Add(long long value) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return Add(std::string_view(text, static_cast<std::size_t>(end - text)));
}

CIBFrameBuilder& CIBFrameBuilder::Add(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return Add(std::string_view(text, static_cast<std::size_t>(end - text)));
}

CIBFrameBuilder& CIBFrameBuilder::Add(bool value) { return Add(value ? 1 : 0); }

std::string CIBFrameBuilder::Frame() const { return IBLengthPrefix(body_.size()) + body_; }

std::string IBLengthPrefix(std::size_t length) {
    const auto n = static_cast<std::uint32_t>(length);
    return {static_cast<char>(n >> 24), static_cast<char>((n >> 16) & 0xff),
            static_cast<char>((n >> 8) & 0xff), static_cast<char>(n & 0xff)};
}

void CIBFrameSplitter::Append(const char* data, std::size_t length) {
    // Consumed bytes go before the buffer grows, so it holds at most one partial frame more.
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(data, length);
}

CIBFrameSplitter::Result CIBFrameSplitter::Next(std::string_view& body) {
    if (Buffered() < 4) return Result::kNeedMore;
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + start_);
    const std::uint32_t length = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                 (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
    if (length > kIBMaxFrameLength) return Result::kTooLong;
    if (Buffered() < 4 + std::size_t(length)) return Result::kNeedMore;
    body = std::string_view(buffer_.data() + start_ + 4, length);
    start_ += 4 + std::size_t(length);
    return Result::kFrame;
}

void CIBFrameSplitter::Clear() {
    buffer_.clear();
    start_ = 0;
}

std::string_view CIBFieldReader::Text() {
    if (failed_) return {};
    const std::size_t end = rest_.find('\0');
    if (end == std::string_view::npos) {
        failed_ = true;
        return {};
    }
    const std::string_view field = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return field;
}

long long CIBFieldReader::GeneralLong() {
    const std::string_view field = Text();
    long long value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

double CIBFieldReader::GeneralDouble() {
    const std::string_view field = Text();
    double value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

#pragma once
// The workstation's socket framing: every message is a 4-byte big-endian length followed by
// that many bytes of NUL-ended text fields. The builder makes one frame, the splitter cuts a
// byte stream into frames, the reader takes the fields of one frame apart.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/plain_number.h"

// A frame longer than this is no message of the workstation: the connection is dropped.
inline constexpr std::size_t kIBMaxFrameLength = 16u * 1024u * 1024u;

class CIBFrameBuilder {
  public:
    CIBFrameBuilder& Add(std::string_view text);
    // Without it a literal would pick the bool overload.
    CIBFrameBuilder& Add(const char* text) { return Add(std::string_view(text)); }
    CIBFrameBuilder& Add(int value);
    CIBFrameBuilder& Add(long long value);
    CIBFrameBuilder& Add(double value);
    CIBFrameBuilder& Add(bool value);
    // The fields with the length in front.
    std::string Frame() const;
    const std::string& Body() const { return body_; }

  private:
    std::string body_;
};

// The 4-byte big-endian length prefix of a frame body of that size.
std::string IBLengthPrefix(std::size_t length);

class CIBFrameSplitter {
  public:
    enum class Result { kFrame, kNeedMore, kTooLong };

    void Append(const char* data, std::size_t length);
    // The next complete frame body; the view stays valid until the next Append or Next.
    Result Next(std::string_view& body);
    void Clear();
    std::size_t Buffered() const { return buffer_.size() - start_; }

  private:
    std::string buffer_;
    std::size_t start_ = 0;
};

class CIBFieldReader {
  public:
    explicit CIBFieldReader(std::string_view body) : rest_(body) {}

    // The next field; empty and Failed() once a field is read past the end of the frame.
    std::string_view Text();
    // Nearly every number field is plain: read inline, in the pass that finds its end.
    int Int() { return static_cast<int>(Long()); }
    long long Long() {
        plain_number::CPlainDigits number;
        const char* stop = PlainFieldEnd(18, false, number);
        if (!stop) return GeneralLong();
        TakeFieldUpTo(stop);
        const auto digits = static_cast<long long>(number.digits);
        return number.negative ? -digits : digits;
    }
    // An empty field reads as 0, as the workstation writes an unset number.
    double Double() {
        plain_number::CPlainDigits number;
        double value = 0;
        const char* stop = PlainFieldEnd(plain_number::kMaxDecimalDigits, true, number);
        if (!stop || !plain_number::DecimalOf(number, value)) return GeneralDouble();
        TakeFieldUpTo(stop);
        return value;
    }
    bool Bool() { return Int() != 0; }
    // Skipped fields are short (versions, attributes): a byte loop costs less than a search call.
    void Skip(int count) {
        for (int i = 0; i < count && !failed_; ++i) {
            const char* p = rest_.data();
            const char* const end = p + rest_.size();
            while (p < end && *p != '\0') ++p;
            if (p == end) {
                failed_ = true;
                return;
            }
            TakeFieldUpTo(p);
        }
    }
    bool Failed() const { return failed_; }

  private:
    // The end of the next field when it is a plain number the frame holds all of; else null.
    const char* PlainFieldEnd(int maxDigits, bool allowPoint, plain_number::CPlainDigits& number) const {
        if (failed_) return nullptr;
        return plain_number::PlainFieldEnd(
            rest_.data(), rest_.data() + rest_.size(), maxDigits, allowPoint,
            [](char c) { return c == '\0'; }, number);
    }
    void TakeFieldUpTo(const char* stop) {
        rest_.remove_prefix(static_cast<std::size_t>(stop - rest_.data()) + 1);
    }
    // The next field by the standard readers (the exponent form, "Infinity", a sign or digits
    // beyond the plain forms); an empty or unreadable field reads as 0.
    long long GeneralLong();
    double GeneralDouble();

    std::string_view rest_;
    bool failed_ = false;
};

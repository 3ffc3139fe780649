#pragma once
// What a fuzz target reads: the fuzzer's bytes as the text of one answer, file or frame. A target
// that covers several readers of one provider takes the first byte as the choice of reader, so
// the fuzzer learns each reader's shape from the seeds without a target per answer kind. The
// first input of a process also makes the engine state around the readers (FuzzHome).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/json_document.h"
#include "engine/net/curl_single.h"
#include "fuzz/fuzz_home.h"
#include "platform/win/cstring.h"
#include "platform/win/text_convert.h"

namespace jov::fuzz {

class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size) {
        FuzzHome();
    }

    // The first byte modulo `count` (0 for an empty input), taken off the text.
    int Choose(int count) {
        if (bytes_.empty() || count <= 1) return 0;
        const int choice = static_cast<unsigned char>(bytes_.front()) % count;
        bytes_.remove_prefix(1);
        return choice;
    }

    std::string_view View() const { return bytes_; }
    // A NUL-ended copy, for readers of C strings (an embedded NUL ends the text there, as it
    // would for them).
    std::string Text() const { return std::string(bytes_); }
    CString Wide() const { return CString(WideFromUtf8(bytes_)); }

  private:
    std::string_view bytes_;
};

// Parses the text as JSON and runs the reader over its root; an unparsable text reads nothing,
// as every caller of the readers skips it.
template <typename Reader>
void WithJsonRoot(const FuzzInput& input, Reader reader) {
    CJsonDocument document;
    const std::string text = input.Text();
    if (document.Parse(text.c_str()) && document.GetRoot() != nullptr) reader(*document.GetRoot());
}

// Hands the bytes to a request as libcurl would deliver a completed answer's body.
inline void DeliverAnswer(CjovCurlSingle& request, std::string_view bytes) {
    std::string body(bytes);
    if (!body.empty()) CjovCurlSingle::CurlWriteCallback(body.data(), 1, body.size(), &request);
    request.m_nResponseCode = 200;
}

inline void DeliverAnswer(CjovCurlSingle& request, const FuzzInput& input) {
    DeliverAnswer(request, input.View());
}

}  // namespace jov::fuzz

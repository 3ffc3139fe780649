/*
 * Reads the pass phrase from the settings file, or builds it from the three pieces when the file
 * cannot be opened or holds nothing but line ends. Nothing is cached, so a changed file counts
 * from the next call.
 */
#include "common/options/settings_pass_phrase.h"

#include <fstream>
#include <iterator>
#include <string>

#include "platform/win/folders.h"
#include "platform/win/text_convert.h"

namespace jov::options {
namespace {

// Three pieces, interleaved when the phrase is built.
constexpr char kPieceA[] = "VJ#r7k!q";
constexpr char kPieceB[] = "aE2x@mZ9";
constexpr char kPieceC[] = "tL5w&pN3";

}  // namespace

CString SettingsPassPhrase() {
    const auto file = jov::ConfigFolder() / "settings.passphrase";
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (!text.empty()) {
            std::wstring wide = jov::WideFromUtf8(text);
            // The cut comes after the conversion, so it counts wide characters and not UTF-8
            // bytes; a shorter phrase is not padded.
            if (wide.size() > static_cast<size_t>(kPassPhraseLength)) wide.resize(kPassPhraseLength);
            return CString(wide);
        }
    }
    std::wstring phrase;
    phrase.reserve(kPassPhraseLength);
    // Eight rounds of three characters give the full 24. A change to the order or the pieces
    // changes the phrase, and settings enciphered with the former one no longer decipher.
    for (int i = 0; i < 8; ++i) {
        phrase += static_cast<wchar_t>(kPieceA[i]);
        phrase += static_cast<wchar_t>(kPieceC[7 - i]);
        phrase += static_cast<wchar_t>(kPieceB[i]);
    }
    return CString(phrase);
}

}  // namespace jov::options

#include "common/settings/settings_pass_phrase.h"

namespace jov::options {
namespace {

// Three pieces, interleaved when the phrase is built.
constexpr char kPieceA[] = "VJ#r7k!q";
constexpr char kPieceB[] = "aE2x@mZ9";
constexpr char kPieceC[] = "tL5w&pN3";

}  // namespace

std::string BuiltInSettingsPassPhrase() {
    std::string phrase;
    phrase.reserve(kPassPhraseLength);
    for (int i = 0; i < 8; ++i) {
        phrase += kPieceA[i];
        phrase += kPieceC[7 - i];
        phrase += kPieceB[i];
    }
    return phrase;
}

}  // namespace jov::options

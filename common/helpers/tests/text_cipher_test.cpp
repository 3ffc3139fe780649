/*
 * Checks the text cipher and the hex helpers by round trips: a text is enciphered, in some tests
 * altered or encoded anew, and read back with DecryptText. Each enciphering draws a new salt, so
 * the tests compare deciphered texts, line lengths or emptiness and not a fixed cipher text. A
 * refused text shows as an empty result, not as an exception.
 */
#include "common/helpers/text_cipher.h"

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

#include <string>

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>

namespace {

constexpr const char* kPassphrase = "test pass phrase, 24 byt";

// Splits at line feeds only. A closing line feed adds no empty entry, so "ab\ncd\n" gives two
// lines, and a last piece without one still counts.
std::vector<std::string> Lines(const CString& text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text.ToUtf8()) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

TEST(TextCipher, RoundTripsEveryTextWithItsPassphraseOnly) {
    // The samples cover a single byte, characters of two and three UTF-8 bytes, and a carriage
    // return with line feed that must come back unchanged.
    for (const wchar_t* plain :
         {L"a", L"secret-token-123", L"Gr\u00fc\u00dfe \u20ac \u6771\u4eac", L"line\r\nbreak"}) {
        const CString enciphered = EncryptText(plain, kPassphrase);
        ASSERT_FALSE(enciphered.IsEmpty()) << CString(plain).ToUtf8();
        EXPECT_EQ(DecryptText(enciphered, kPassphrase, kCipherTextBase64), plain);
        EXPECT_EQ(DecryptText(enciphered, "another pass phrase", kCipherTextBase64), L"");
    }
}

TEST(TextCipher, EachEncryptionDrawsAFreshSalt) {
    // The two texts differ although text and pass phrase are the same; both can be read because
    // the salt travels inside the enciphered text.
    const CString first = EncryptText(L"same text", kPassphrase);
    const CString second = EncryptText(L"same text", kPassphrase);
    EXPECT_NE(first, second);
    EXPECT_EQ(DecryptText(first, kPassphrase, kCipherTextBase64), L"same text");
    EXPECT_EQ(DecryptText(second, kPassphrase, kCipherTextBase64), L"same text");
}

TEST(TextCipher, WritesBase64InLinesOf72) {
    const CString shortText = EncryptText(L"x", kPassphrase);
    EXPECT_EQ(Lines(shortText).size(), 1u);
    EXPECT_EQ(shortText.Right(1), L"\n");

    // The 200 plain bytes alone need 268 Base64 characters, more than three full lines of 72
    // (216), so the loop below has full lines to check.
    const CString longText = EncryptText(CString(L'z', 200), kPassphrase);
    const auto lines = Lines(longText);
    // Stops the test here on a short result, as lines.back() below needs at least one line.
    ASSERT_GT(lines.size(), 2u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 72u) << "line " << i;
    EXPECT_LE(lines.back().size(), 72u);
    EXPECT_EQ(longText.Right(1), L"\n");
}

TEST(TextCipher, ReadsBase64WithoutLineFeedsOrWithBlanks) {
    const CString enciphered = EncryptText(CString(L'q', 120), kPassphrase);
    CString joined = enciphered;
    joined.Remove(L'\n');
    EXPECT_EQ(DecryptText(joined, kPassphrase, kCipherTextBase64), CString(L'q', 120));
    CString spaced = enciphered;
    spaced.Replace(L"\n", L" \n  ");
    EXPECT_EQ(DecryptText(spaced, kPassphrase, kCipherTextBase64), CString(L'q', 120));
}

TEST(TextCipher, AlteredTruncatedOrForeignTextsDecipherToEmpty) {
    const CString enciphered = EncryptText(L"account secret", kPassphrase);
    CString altered = enciphered;
    // A character in the middle: each of its six bits carries cipher text (the last characters
    // may hold padding bits that decoding drops).
    int middle = altered.GetLength() / 2;
    while (altered[middle] == L'\n') ++middle;
    // An A becomes B and any other character becomes A, so the character is sure to change and
    // stays within the Base64 alphabet.
    altered.SetAt(middle, altered[middle] == L'A' ? L'B' : L'A');
    EXPECT_EQ(DecryptText(altered, kPassphrase, kCipherTextBase64), L"");
    // Twelve Base64 characters hold nine bytes, fewer than the 20 of the HMAC-SHA1 value alone.
    EXPECT_EQ(DecryptText(enciphered.Left(12), kPassphrase, kCipherTextBase64), L"");
    EXPECT_EQ(DecryptText(L"", kPassphrase, kCipherTextBase64), L"");
    EXPECT_EQ(DecryptText(L"not a cipher text at all", kPassphrase, kCipherTextBase64), L"");
    // A null pass phrase is taken as an empty one, so this is a case of the wrong pass phrase.
    EXPECT_EQ(DecryptText(enciphered, nullptr, kCipherTextBase64), L"");
}

TEST(TextCipher, ReadsTheHexForm) {
    const CString enciphered = EncryptText(L"start-up message", kPassphrase);
    std::string hex;
    // Turns the same cipher bytes from Base64 into hex digits. The source pumps everything through
    // in its constructor, so hex is complete once the statement ends.
    CryptoPP::StringSource(
        enciphered.ToUtf8(), true,
        new CryptoPP::Base64Decoder(new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex))));
    EXPECT_EQ(DecryptText(CString(hex), kPassphrase, kCipherTextHex), L"start-up message");
    EXPECT_EQ(DecryptText(enciphered, kPassphrase, kCipherTextHex), L"") << "Base64 read as hex";
}

TEST(HexText, EncodesUpperCaseAndDecodesLeniently) {
    EXPECT_EQ(HexEncodeText(L"AB"), L"4142");
    EXPECT_EQ(HexEncodeText(L"\u00e9?"), L"C3A93F") << "the UTF-8 bytes";
    EXPECT_EQ(HexEncodeText(L""), L"");
    EXPECT_EQ(HexDecodeText(L"4142"), L"AB");
    EXPECT_EQ(HexDecodeText(L"4 1 4 2"), L"AB");
    EXPECT_EQ(HexDecodeText(L"4a6b"), L"Jk");
    EXPECT_EQ(HexDecodeText(L"C3A93F"), L"\u00e9?");
    // The bytes are 41 00 41 42; the text ends at the 00, and the AB after it is lost.
    EXPECT_EQ(HexDecodeText(L"41004142"), L"A") << "up to the first zero byte";
    EXPECT_EQ(HexDecodeText(L"414"), L"A") << "a lone last digit is dropped";
}

}  // namespace

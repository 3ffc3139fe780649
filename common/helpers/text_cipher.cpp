#include "common/helpers/text_cipher.h"

#include <cstring>
#include <string>

#include <cryptopp/base64.h>
#include <cryptopp/default.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>

#include "platform/win/text_convert.h"

namespace {

std::string Bytes(const CString& text) { return jov::Utf8FromWide(text.str()); }

const char* Passphrase(const char* passphrase) { return passphrase ? passphrase : ""; }

// Narrow bytes up to the first zero byte, as wide text.
CString TextUpToZero(const std::string& bytes) {
    return CString(jov::WideFromUtf8(std::string(bytes.c_str(), std::strlen(bytes.c_str()))));
}

const CryptoPP::byte* Data(const std::string& s) { return reinterpret_cast<const CryptoPP::byte*>(s.data()); }

// Deciphers with a decryptor that raises no errors of its own (the cipher mode below it still
// may); true only when the pass phrase checked out and the MAC verified.
bool DecipherQuietly(const std::string& encoded, const char* passphrase, bool hex, std::string& plain) {
    auto* decryptor =
        new CryptoPP::LegacyDecryptorWithMAC(Passphrase(passphrase), new CryptoPP::StringSink(plain), false);
    CryptoPP::BufferedTransformation* decoder = nullptr;
    if (hex)
        decoder = new CryptoPP::HexDecoder(decryptor);
    else
        decoder = new CryptoPP::Base64Decoder(decryptor);
    CryptoPP::StringSource source(encoded, false, decoder);
    source.PumpAll();
    // After the message the decryptor waits for the next key check again, so only a refused
    // pass phrase shows in its state.
    return decryptor->CurrentState() != CryptoPP::LegacyDecryptor::KEY_BAD && decryptor->CheckLastMAC();
}

}  // namespace

CString EncryptText(CString text, const char* passphrase) {
    const std::string plain = Bytes(text);
    std::string encoded;
    {
        CryptoPP::LegacyEncryptorWithMAC encryptor(
            Passphrase(passphrase), new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), true, 72));
        encryptor.Put(Data(plain), plain.size());
        encryptor.MessageEnd();
    }
    // Read it back with a decryptor that raises on a bad pass phrase or MAC.
    std::string check;
    try {
        CryptoPP::StringSource(encoded, true,
                               new CryptoPP::Base64Decoder(new CryptoPP::LegacyDecryptorWithMAC(
                                   Passphrase(passphrase), new CryptoPP::StringSink(check), true)));
    } catch (const CryptoPP::Exception&) {
        return CString();
    }
    if (check != plain) return CString();
    return CString(jov::WideFromUtf8(encoded));
}

CString DecryptText(CString text, const char* passphrase, int mode) {
    try {
        std::string plain;
        if (!DecipherQuietly(Bytes(text), passphrase, mode == kCipherTextHex, plain)) return CString();
        return TextUpToZero(plain);
    } catch (...) {
        // Whatever the library raised on the way, the value is missing.
        return CString();
    }
}

CString HexEncodeText(CString text) {
    const std::string bytes = Bytes(text);
    std::string hex;
    CryptoPP::StringSource(bytes, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true, 0));
    std::string back;
    CryptoPP::StringSource(hex, true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(back)));
    if (back != bytes) return CString();
    return CString(jov::WideFromUtf8(hex));
}

CString HexDecodeText(CString text) {
    std::string bytes;
    CryptoPP::StringSource(Bytes(text), true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(bytes)));
    return TextUpToZero(bytes);
}

#pragma once
// Enciphering and encoding of texts into printable forms and back: protected settings values,
// the check marks of the quote configuration, the start-up message, grid layouts as hex text.
// Texts travel as UTF-8 bytes. Every failure gives an empty text; nothing here keeps state.
//
// The enciphered form is Crypto++'s legacy password-based format with MAC (DES-EDE2 in CBC
// mode, keys derived from the pass phrase with SHA-1 and a fresh salt, HMAC-SHA1 over the
// plain text), written as Base64 in lines of 72 characters. Callers supply their pass phrase;
// none is built in here.

#include "platform/win/cstring.h"

// The form of an enciphered text that DecryptText reads.
inline constexpr int kCipherTextHex = 1;
inline constexpr int kCipherTextBase64 = 2;

// The enciphered text in Base64, a line feed after every 72 characters and one at the end;
// empty when the result does not decipher back to the text.
CString EncryptText(CString text, const char* passphrase);

// The plain text (up to its first zero byte), or empty for a wrong pass phrase, a failed MAC, a
// truncated or malformed text. kCipherTextHex reads hex digits, any other mode Base64; line
// feeds and blanks between the characters are skipped.
CString DecryptText(CString text, const char* passphrase, int mode);

// Upper-case hex digits of the text's bytes, no separators; empty when it does not decode back.
CString HexEncodeText(CString text);

// The text whose bytes the hex digits give (either case, other characters skipped), up to its
// first zero byte. A lone last digit is dropped.
CString HexDecodeText(CString text);

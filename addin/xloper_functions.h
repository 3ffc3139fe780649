#pragma once
// The free functions the value pair is built from: counted-string builders and joiners, text
// extractors, the conversions between the two value forms, deep copies and the release of
// library-owned memory. Every block they allocate comes from the C heap (malloc), because
// xlAutoFree and xlAutoFree12 release what the library returned with free. None throws; each
// returns null or false when it cannot do its work.
//
// The 8-bit texts of the older form are UTF-8 (this system's ANSI code page): a counted byte
// string holds at most 255 bytes, cut between whole characters.

#include "platform/excel/xlcall.h"

inline constexpr int kMaxCountedBytes = 255;
inline constexpr int kMaxCountedWide = 32767;

// New counted strings from zero-terminated texts; null for a null or empty text.
char* WideToCountedBytes(const XCHAR* text);
XCHAR* BytesToCountedWide(const char* text);
XCHAR* WideToCountedWide(const XCHAR* text);
// A new counted string: the first, then as much of the second as the limit allows.
char* JoinCountedBytes(const char* first, const char* second);
XCHAR* JoinCountedWide(const XCHAR* first, const XCHAR* second);

// A value's text as a new zero-terminated string (a non-text is coerced by Excel); null for
// missing, nil, or a value Excel cannot turn into a text.
char* XloperToText(const XLOPER* value);
char* Xloper12ToText(const XLOPER12* value);
XCHAR* Xloper12ToWideText(const XLOPER12* value);

// The value in the other form, with memory of its own; false (and no memory held) when a block
// cannot be allocated or a reference does not fit the older form.
bool XloperToXloper12(XLOPER12* destination, const XLOPER* source);
bool Xloper12ToXloper(XLOPER* destination, const XLOPER12* source);

// Deep copies with the ownership bits cleared; false for null or identical pointers and for a
// type that cannot be copied.
bool CopyXloper(XLOPER* destination, const XLOPER* source);
bool CopyXloper12(XLOPER12* destination, const XLOPER12* source);

// Releases the library-owned memory of a value (texts of an array's elements, the array, a text,
// a reference block).
void FreeXloperMemory(XLOPER* value);
void FreeXloper12Memory(XLOPER12* value);

// The length of a zero-terminated UTF-16 text.
int WideLength(const XCHAR* text);

extern "C" {
// Called by Excel for a value the library returned marked xlbitDLLFree.
void xlAutoFree(LPXLOPER value);
void xlAutoFree12(LPXLOPER12 value);
}

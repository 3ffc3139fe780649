#pragma once
// The line readers shared by the IQFeed sessions and the level-1 receiver: a field buffer of 80
// and a line buffer of 2,048 wide characters. A field or line longer than its buffer is cut to
// the buffer and the rest of it consumed, so a malformed reply can never write past a buffer.

#include "platform/win/cstring.h"

class CIQFeedHelperFunctions {
  public:
    static constexpr int kFieldBufferSize = 80;
    static constexpr int kLineBufferSize = 2048;

    // Copies the characters up to the next comma, CR or LF into the field buffer and moves past
    // that delimiter (and past an LF right after a CR). False, with the position unchanged, when
    // the bytes end before the delimiter.
    bool ReadIQFeedField(const char* bytes, int& position, int count);
    // Copies the characters up to the next LF into the line buffer and moves past the LF. False,
    // with the position unchanged, when the bytes end before it.
    bool ReadIQFeedRestOfLine(const char* bytes, int& position, int count);
    // Moves past the current line's LF; false (position unchanged) when it has not arrived.
    static bool SkipLine(const char* bytes, int& position, int count);

    const wchar_t* FieldText() const { return m_field; }
    const wchar_t* LineText() const { return m_line; }
    CString Field() const { return CString(m_field); }
    // The rest of the line without its trailing CR.
    CString LineWithoutEnd() const;
    // Whether the field read last ended its line (CR or LF).
    bool FieldEndedLine() const { return m_fieldEndedLine; }
    bool FieldIs(const wchar_t* text) const;

  protected:
    wchar_t m_field[kFieldBufferSize] = {};
    wchar_t m_line[kLineBufferSize] = {};
    bool m_fieldEndedLine = false;
};

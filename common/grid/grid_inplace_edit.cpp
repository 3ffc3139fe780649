#include "common/grid/grid_inplace_edit.h"

#include <algorithm>
#include <cwctype>

#include "common/grid/grid_keys.h"

CGridEditMask::CGridEditMask(const CString& mask, const CString& maskTemplate, const CString& validChars)
    : m_mask(mask), m_template(maskTemplate), m_validChars(validChars) {
    // A template shorter than its mask is filled with blanks.
    while (m_template.GetLength() < m_mask.GetLength()) m_template += L" ";
}

bool CGridEditMask::IsInputPlace(int position) const {
    if (m_mask.IsEmpty()) return position >= 0;
    return position >= 0 && position < m_mask.GetLength() && m_mask[position] != L' ';
}

wchar_t CGridEditMask::Placeholder(int position) const {
    return IsInputPlace(position) || position >= m_template.GetLength() ? L' ' : m_template[position];
}

bool CGridEditMask::Accepts(int position, wchar_t ch) const {
    if (!m_validChars.IsEmpty() && m_validChars.Find(ch) < 0) return false;
    if (m_mask.IsEmpty()) return std::iswprint(static_cast<wint_t>(ch)) != 0;
    switch (m_mask[position]) {
        case L'D':
            return std::iswdigit(static_cast<wint_t>(ch)) != 0;
        case L'd':
            return ch == L' ' || std::iswdigit(static_cast<wint_t>(ch)) != 0;
        case L'C':
            return std::iswalpha(static_cast<wint_t>(ch)) != 0;
        case L'c':
            return ch == L' ' || std::iswalpha(static_cast<wint_t>(ch)) != 0;
        case L'A':
            return std::iswalnum(static_cast<wint_t>(ch)) != 0;
        case L'a':
            return ch == L' ' || std::iswalnum(static_cast<wint_t>(ch)) != 0;
        case L'+':
            return ch == L'+' || ch == L'-' || ch == L' ';
        case L'*':
            return std::iswprint(static_cast<wint_t>(ch)) != 0;
        default:
            return false;
    }
}

CString CGridEditMask::Apply(const CString& value) const {
    if (m_mask.IsEmpty()) return value;
    if (value.GetLength() == m_mask.GetLength()) {
        bool templated = true;
        for (int i = 0; i < value.GetLength() && templated; ++i)
            templated = IsInputPlace(i) || value[i] == m_template[i];
        if (templated) return value;
    }
    CString text;
    int next = 0;
    for (int i = 0; i < m_mask.GetLength(); ++i) {
        if (!IsInputPlace(i)) {
            text += m_template[i];
            continue;
        }
        while (next < value.GetLength() && !Accepts(i, value[next])) ++next;
        text += next < value.GetLength() ? value[next++] : Placeholder(i);
    }
    return text;
}

bool CGridEditMask::TypeChar(CString& text, int& caret, wchar_t ch) const {
    if (m_mask.IsEmpty()) {
        if (!Accepts(0, ch)) return false;
        caret = std::clamp(caret, 0, text.GetLength());
        text.Insert(caret, ch);
        ++caret;
        return true;
    }
    int place = std::max(0, caret);
    while (place < m_mask.GetLength() && !IsInputPlace(place)) ++place;
    if (place >= m_mask.GetLength() || !Accepts(place, ch)) return false;
    if (text.GetLength() != m_mask.GetLength()) text = Apply(text);
    text.SetAt(place, ch);
    caret = place + 1;
    while (caret < m_mask.GetLength() && !IsInputPlace(caret)) ++caret;
    return true;
}

void CGridEditMask::Erase(CString& text, int& caret, bool backspace) const {
    if (m_mask.IsEmpty()) {
        const int at = backspace ? caret - 1 : caret;
        if (at < 0 || at >= text.GetLength()) return;
        text.Delete(at);
        caret = at;
        return;
    }
    if (text.GetLength() != m_mask.GetLength()) text = Apply(text);
    int place = backspace ? caret - 1 : caret;
    if (backspace)
        while (place >= 0 && !IsInputPlace(place)) --place;
    else
        while (place < m_mask.GetLength() && !IsInputPlace(place)) ++place;
    if (place < 0 || place >= m_mask.GetLength()) return;
    text.SetAt(place, Placeholder(place));
    caret = backspace ? place : caret;
}

GridEditKeyAction InplaceEditKeyRule(UINT key, bool shift, int selectionStart, int selectionEnd,
                                     int textLength) {
    const bool towardsStart = key == GridKey::kHome || key == GridKey::kLeft;
    const bool towardsEnd = key == GridKey::kEnd || key == GridKey::kRight;
    if (!towardsStart && !towardsEnd) return GridEditKeyAction::Grid;
    if (shift) return GridEditKeyAction::Editor;
    const int start = std::min(selectionStart, selectionEnd);
    const int end = std::max(selectionStart, selectionEnd);
    if (start != end) return towardsStart ? GridEditKeyAction::CaretToStart : GridEditKeyAction::CaretToEnd;
    if (towardsStart) return start > 0 ? GridEditKeyAction::Editor : GridEditKeyAction::Grid;
    return end < textLength ? GridEditKeyAction::Editor : GridEditKeyAction::Grid;
}

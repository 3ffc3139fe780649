#pragma once
// CGridCellFormat: the text a grid cell or a property item shows for a number or a date held as
// a double, chosen by a format code. Numbers follow the user's locale with a fixed number of
// decimals; dates and times follow fixed patterns.

#include <cstdint>

#include "common/grid/number_locale.h"
#include "platform/com/ole_types.h"
#include "platform/win/cstring.h"

class CGridCellFormat {
  public:
    // The user's locale, read now.
    CGridCellFormat();
    explicit CGridCellFormat(const NumberLocale& locale);

    CString FormatNumber(double value, unsigned type) const;
    // A value of any kind: nothing (and a kind that is no number or text) shows empty, a text as
    // it is, a number or a date as FormatNumber shows it for the type.
    CString FormatValue(const VARIANT& value, unsigned type) const;

    std::int32_t m_nFormat = 0;    // the format code; the owner sets it
    std::int32_t m_nDecimals = 3;  // 1 or more overrides the code's default decimals
    // Copied numbers must read back: a separator other than a comma or a period is left out.
    bool m_bNoGroupingWhenCopying = false;

    const NumberLocale& Locale() const { return m_locale; }

  private:
    CString FormatDecimal(double value, int defaultDecimals, NegativeStyle negative) const;

    NumberLocale m_locale;
};

// Set while a grid copies its selection, on the GUI thread: numbers formatted meanwhile leave
// out separators the user's locale would not read back.
class GridCopyScope {
  public:
    GridCopyScope();
    ~GridCopyScope();
    GridCopyScope(const GridCopyScope&) = delete;
    GridCopyScope& operator=(const GridCopyScope&) = delete;

    static bool Active();
};

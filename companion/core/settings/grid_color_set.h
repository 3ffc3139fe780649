#pragma once
// CGridColorSet: the grid colours every portfolio grid of the companion applies, one set for the
// process, made at start-up. Its line intensity is the companion's setting 1013; until the
// application has copied that setting in, the grids keep their own colours. The set is plain
// data, so that the settings need no window: the grids read it through their theme.

#include <atomic>
#include <cstdint>

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

// The colours of one grid theme that the grids take from the set: those of its horizontal and
// vertical lines, the grids' standard light grey (the colour of intensity 10) unless changed.
struct GridColorTable {
    COLORREF horizontalLine = RGB(229, 233, 238);
    COLORREF verticalLine = RGB(229, 233, 238);
    bool operator==(const GridColorTable&) const = default;
};

class CGridColorSet {
  public:
    // Both tables start as copies of the default table.
    CGridColorSet() = default;
    CGridColorSet(const CGridColorSet&) = delete;
    CGridColorSet& operator=(const CGridColorSet&) = delete;

    void SetLineIntensity(std::int32_t intensity) { m_nLineIntensity.store(intensity); }
    std::int32_t GetLineIntensity() const { return m_nLineIntensity.load(); }
    // False until the application has given the set an intensity.
    bool HasGridColors() const { return m_nLineIntensity.load() >= 0; }

    CString m_strName;
    // The grids apply the first table, its line colours those of the intensity.
    GridColorTable m_colors;
    GridColorTable m_alternateColors;

  private:
    std::atomic<std::int32_t> m_nLineIntensity{-1};  // -1 until the application sets it
};

#pragma once
// CGridColorScheme: the colour scheme every grid of the engine applies, made once at start-up.
// The options pass a new grid-line intensity (option 151) on to it while it exists. The colour
// sets themselves come with the engine's windows.

#include <atomic>
#include <cstdint>

#include "common/grid/grid_colors.h"
#include "engine/settings/global_options.h"
#include "platform/win/cstring.h"

class CGridColorScheme : public IGridAppearance, public IGridTheme {
  public:
    CGridColorScheme() = default;
    void SetLineIntensity(std::int32_t percent) override { m_nLineIntensity.store(percent); }
    std::int32_t GetLineIntensity() const override { return m_nLineIntensity.load(); }
    // The grids keep their own colours until the options have given an intensity.
    bool HasGridColors() const override { return m_nLineIntensity.load() >= 0; }
    GridRgb GetLineColor() const { return GridLineColor(GetLineIntensity()); }

    CString m_strName;

  private:
    std::atomic<std::int32_t> m_nLineIntensity{-1};  // -1 until set
};

#pragma once
// The process's grid colour set as the theme every portfolio grid applies: the grids take their
// line colour from the set's intensity, which the settings keep up to date.

#include "common/grid/grid_colors.h"
#include "companion/core/settings/grid_color_set.h"

class CGridColorSetTheme : public IGridTheme {
  public:
    explicit CGridColorSetTheme(const CGridColorSet& colors) : m_colors(colors) {}

    bool HasGridColors() const override { return m_colors.HasGridColors(); }
    std::int32_t GetLineIntensity() const override { return m_colors.GetLineIntensity(); }

  private:
    const CGridColorSet& m_colors;
};

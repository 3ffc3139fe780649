#pragma once
// The colour of a grid's lines for the user's grid-line intensity (option 151): 10 is the
// standard light grey; higher values darken the lines, lower values lighten them steadily down
// to 0. The engine's grids and the companion's share it.

#include <cstdint>

struct GridRgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const GridRgb&) const = default;
};

GridRgb GridLineColor(std::int32_t intensity);

// The application's grid colours as a grid applies them: none until the user's colour settings
// exist; the line intensity sets the line colour.
class IGridTheme {
  public:
    virtual ~IGridTheme() = default;
    virtual bool HasGridColors() const = 0;
    virtual std::int32_t GetLineIntensity() const = 0;
};

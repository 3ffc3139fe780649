#pragma once
// Pictures of the resource table (resource_table.h) as the toolkit draws them: one square cell of
// an image strip, or a whole image, at a size in pixels. Internal to the toolkit's windows.

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <string_view>

namespace jov::ui {

// The size an SVG text declares on its root element (its width and height attributes).
wxSize DeclaredSize(std::string_view svg);

// The cell `image` of a strip of square cells, `cellSize` pixels square; an invalid bitmap for
// a missing resource, a negative index or a cell past the strip's end.
wxBitmap ResourceStripCell(unsigned imageResource, int image, int cellSize);

// The whole image `height` pixels high (0: its own height), its width in proportion; an invalid
// bitmap when the resource is missing.
wxBitmap ResourceImage(unsigned imageResource, int height);

}  // namespace jov::ui

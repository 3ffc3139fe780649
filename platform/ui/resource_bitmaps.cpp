#include "platform/ui/resource_bitmaps.h"

#include <wx/bmpbndl.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/ui/resource_table.h"

namespace jov::ui {

wxSize DeclaredSize(std::string_view svg) {
    auto number = [&](std::string_view attribute) {
        int value = 0;
        const std::size_t at = svg.find(attribute);
        if (at == std::string_view::npos) return value;
        const char* first = svg.data() + at + attribute.size();
        std::from_chars(first, svg.data() + svg.size(), value);
        return value;
    };
    return {number("width=\""), number("height=\"")};
}

namespace {

// The image's bundle and its natural size, the one it declares.
wxBitmapBundle BundleOf(unsigned imageResource, wxSize& natural) {
    const std::string_view svg = FindResource(ResourceKind::Image, imageResource);
    natural = DeclaredSize(svg);
    if (svg.empty() || natural.x <= 0 || natural.y <= 0) return {};
    return wxBitmapBundle::FromSVG(std::string(svg).c_str(), natural);
}

}  // namespace

wxBitmap ResourceStripCell(unsigned imageResource, int image, int cellSize) {
    wxSize natural;
    const wxBitmapBundle bundle = BundleOf(imageResource, natural);
    if (image < 0 || cellSize <= 0 || !bundle.IsOk()) return wxBitmap();
    const int cells = std::max(1, natural.x / natural.y);
    if (image >= cells) return wxBitmap();
    const wxBitmap strip = bundle.GetBitmap(wxSize(cellSize * cells, cellSize));
    if (!strip.IsOk()) return wxBitmap();
    return strip.GetSubBitmap(wxRect(cellSize * image, 0, cellSize, cellSize));
}

wxBitmap ResourceImage(unsigned imageResource, int height) {
    wxSize natural;
    const wxBitmapBundle bundle = BundleOf(imageResource, natural);
    if (!bundle.IsOk() || height < 0) return wxBitmap();
    if (height == 0) height = natural.y;
    return bundle.GetBitmap(wxSize(natural.x * height / natural.y, height));
}

}  // namespace jov::ui

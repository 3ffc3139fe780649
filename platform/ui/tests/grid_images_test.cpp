// Image strips decoded headless: a file cut into its square cells left to right, each cell's
// pixels with their transparency, and nothing from bytes that are no image.

#include "platform/ui/grid_images.h"

#include <gtest/gtest.h>
#include <wx/imagbmp.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <cstdint>
#include <vector>

namespace {

// A PNG of `cells` cells of 4x4 pixels, cell n coloured (n * 40, 200, 0), its top-left pixel
// transparent.
std::vector<std::uint8_t> StripPng(int cells) {
    wxImage image(cells * 4, 4);
    image.InitAlpha();
    for (int x = 0; x < cells * 4; ++x)
        for (int y = 0; y < 4; ++y) {
            image.SetRGB(x, y, static_cast<unsigned char>(x / 4 * 40), 200, 0);
            image.SetAlpha(x, y, x % 4 == 0 && y == 0 ? 0 : 255);
        }
    wxMemoryOutputStream out;
    wxPNGHandler png;
    EXPECT_TRUE(png.SaveFile(&image, out, false));
    std::vector<std::uint8_t> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The same strip as a 24-bit BMP (no transparency: every pixel opaque).
std::vector<std::uint8_t> StripBmp(int cells) {
    wxImage image(cells * 4, 4);
    for (int x = 0; x < cells * 4; ++x)
        for (int y = 0; y < 4; ++y)
            image.SetRGB(x, y, static_cast<unsigned char>(x / 4 * 40), 200,
                         static_cast<unsigned char>(y * 50));
    image.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_24BPP);
    wxMemoryOutputStream out;
    wxBMPHandler bmp;
    EXPECT_TRUE(bmp.SaveFile(&image, out, false));
    std::vector<std::uint8_t> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

TEST(ImageStripTest, ABitmapFileIsCutTopRowFirstWithEveryPixelOpaque) {
    const jov::ui::ImageStrip strip = jov::ui::ImageStrip::Decode(StripBmp(2), 4);
    ASSERT_EQ(strip.GetCount(), 2);
    for (int cell = 0; cell < 2; ++cell) {
        const std::vector<std::uint8_t> pixels = strip.GetCellPixels(cell);
        ASSERT_EQ(pixels.size(), 4u * 4u * 4u);
        for (int row = 0; row < 4; ++row) {
            const std::size_t first = static_cast<std::size_t>(row) * 4 * 4;
            EXPECT_EQ(pixels[first], cell * 40) << "cell " << cell << " row " << row;
            EXPECT_EQ(pixels[first + 1], 200);
            EXPECT_EQ(pixels[first + 2], row * 50) << "rows come top first";
            EXPECT_EQ(pixels[first + 3], 255);
        }
    }
    std::vector<std::uint8_t> cut = StripBmp(2);
    cut.resize(cut.size() / 2);
    EXPECT_EQ(jov::ui::ImageStrip::Decode(cut, 4).GetCount(), 0) << "a file cut short holds no cell";
}

TEST(ImageStripTest, CutsTheFileIntoSquareCellsWithTheirColoursAndTransparency) {
    const std::vector<std::uint8_t> png = StripPng(3);
    const jov::ui::ImageStrip strip = jov::ui::ImageStrip::Decode(png, 4);
    ASSERT_EQ(strip.GetCount(), 3);
    for (int cell = 0; cell < 3; ++cell) {
        const std::vector<std::uint8_t> pixels = strip.GetCellPixels(cell);
        ASSERT_EQ(pixels.size(), 4u * 4u * 4u);
        EXPECT_EQ(pixels[3], 0) << "top-left pixel of cell " << cell << " is transparent";
        const std::size_t last = pixels.size() - 4;
        EXPECT_EQ(pixels[last], cell * 40);
        EXPECT_EQ(pixels[last + 1], 200);
        EXPECT_EQ(pixels[last + 3], 255);
    }
    EXPECT_TRUE(strip.GetCellPixels(3).empty());
    EXPECT_TRUE(strip.GetCellPixels(-1).empty());
}

TEST(ImageStripTest, GivesAnEmptyStripForWhatHoldsNoCell) {
    const std::vector<std::uint8_t> png = StripPng(2);
    const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        std::vector<std::uint8_t> bytes;
        int cellSize;
        int count;
    } cases[] = {{png, 4, 2}, {png, 3, 2}, {png, 5, 0}, {png, 0, 0}, {garbage, 4, 0}, {{}, 4, 0}};
    for (const auto& c : cases) {
        const jov::ui::ImageStrip strip = jov::ui::ImageStrip::Decode(c.bytes, c.cellSize);
        EXPECT_EQ(strip.GetCount(), c.count) << c.bytes.size() << " bytes, cell " << c.cellSize;
    }
}

}  // namespace

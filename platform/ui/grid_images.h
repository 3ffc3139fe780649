#pragma once
// The pictures the grids draw: the column-header buttons and the images beside the header
// menu's commands, cut from the resource library's image files. Until they are set (no library)
// the header buttons are drawn by hand and the menu items show no images.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace jov::ui {

// A row of square pictures cut from one PNG or BMP file, left to right. Decoding needs no display.
class ImageStrip {
  public:
    // Empty when the bytes are no image or the image is narrower or lower than one cell.
    static ImageStrip Decode(std::span<const std::uint8_t> file, int cellSize);

    int GetCount() const { return count_; }
    int GetCellSize() const { return cellSize_; }
    // A cell's pixels row by row, four bytes (red, green, blue, alpha) each; empty for a cell the
    // strip does not hold.
    std::vector<std::uint8_t> GetCellPixels(int index) const;

  private:
    int cellSize_ = 0;
    int count_ = 0;
    int width_ = 0;
    std::vector<std::uint8_t> rgba_;  // the whole strip, width_ x cellSize_
};

// The column-header buttons: plain, sorted up, sorted down, filtered, filtered and sorted up,
// filtered and sorted down. An empty strip brings back the drawn buttons.
void SetGridHeaderButtons(ImageStrip buttons);
std::shared_ptr<const ImageStrip> GetGridHeaderButtons();

// The command images and the command of each image, in the strip's order.
void SetGridCommandImages(ImageStrip images, std::vector<unsigned> commands);
// The pixels of a command's image (see GetCellPixels) and its size; empty when it has none.
std::vector<std::uint8_t> FindGridCommandImage(unsigned command, int& size);

}  // namespace jov::ui

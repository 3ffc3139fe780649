#include "platform/ui/grid_images.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

namespace jov::ui {

namespace {

// A decoded picture, four bytes (red, green, blue, alpha) a pixel, row by row from the top.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

bool DecodePng(std::span<const std::uint8_t> file, Rgba& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

std::uint32_t LittleEndian(std::span<const std::uint8_t> file, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file[at + static_cast<std::size_t>(i)];
    return value;
}

// An uncompressed BMP of 8 (with its palette), 24 or 32 bits a pixel; a 32-bit one takes its
// fourth byte as transparency only when its bit fields name an alpha mask, as the format says.
bool DecodeBmp(std::span<const std::uint8_t> file, Rgba& picture) {
    constexpr std::size_t kFileHeader = 14;
    if (file.size() < kFileHeader + 40) return false;
    const std::uint32_t dataAt = LittleEndian(file, 10, 4);
    const std::uint32_t headerSize = LittleEndian(file, kFileHeader, 4);
    const auto width = static_cast<std::int32_t>(LittleEndian(file, kFileHeader + 4, 4));
    const auto height = static_cast<std::int32_t>(LittleEndian(file, kFileHeader + 8, 4));
    const std::uint32_t bits = LittleEndian(file, kFileHeader + 14, 2);
    const std::uint32_t compression = LittleEndian(file, kFileHeader + 16, 4);
    if (width <= 0 || height == 0 || width > 1 << 15 || height > 1 << 15 || height < -(1 << 15)) return false;
    if ((bits != 8 && bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32)))
        return false;
    const bool alpha = compression == 3 && headerSize >= 56 && LittleEndian(file, kFileHeader + 52, 4) != 0;
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    if (dataAt > file.size() || file.size() - dataAt < stride * rows) return false;
    const std::size_t paletteAt = kFileHeader + headerSize;
    std::uint32_t colours = bits == 8 ? LittleEndian(file, kFileHeader + 32, 4) : 0;
    if (bits == 8 && colours == 0) colours = 256;
    if (bits == 8 && (colours > 256 || paletteAt + colours * 4 > dataAt)) return false;
    picture.width = width;
    picture.height = static_cast<int>(rows);
    picture.pixels.assign(static_cast<std::size_t>(width) * rows * 4, 255);
    for (std::size_t row = 0; row < rows; ++row) {
        // Rows are stored bottom up unless the height is negative.
        const std::size_t stored = height < 0 ? row : rows - 1 - row;
        const std::uint8_t* from = file.data() + dataAt + stored * stride;
        std::uint8_t* to = &picture.pixels[row * static_cast<std::size_t>(width) * 4];
        for (int x = 0; x < width; ++x, to += 4) {
            const std::uint8_t* bgr = from;
            if (bits == 8) {
                if (from[x] >= colours) return false;
                bgr = file.data() + paletteAt + from[x] * 4u;
            } else {
                bgr = from + static_cast<std::size_t>(x) * (bits / 8);
            }
            to[0] = bgr[2];
            to[1] = bgr[1];
            to[2] = bgr[0];
            if (alpha) to[3] = bgr[3];
        }
    }
    return true;
}

// The picture of a PNG or BMP file, read by the image libraries alone: decoding needs no toolkit.
bool LoadImage(std::span<const std::uint8_t> file, Rgba& picture) {
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
    if (file.size() >= 4 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), file.begin()))
        return DecodePng(file, picture);
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return DecodeBmp(file, picture);
    return false;
}

struct Images {
    std::mutex lock;
    std::shared_ptr<const ImageStrip> headerButtons = std::make_shared<const ImageStrip>();
    std::shared_ptr<const ImageStrip> commandImages = std::make_shared<const ImageStrip>();
    std::vector<unsigned> commands;
};

Images& Shared() {
    static Images images;
    return images;
}

}  // namespace

ImageStrip ImageStrip::Decode(std::span<const std::uint8_t> file, int cellSize) {
    ImageStrip strip;
    if (file.empty() || cellSize <= 0) return strip;
    Rgba image;
    if (!LoadImage(file, image) || image.width < cellSize || image.height < cellSize) return strip;
    strip.cellSize_ = cellSize;
    strip.count_ = image.width / cellSize;
    strip.width_ = strip.count_ * cellSize;
    strip.rgba_.resize(static_cast<size_t>(strip.width_) * cellSize * 4);
    for (int y = 0; y < cellSize; ++y)
        std::memcpy(&strip.rgba_[static_cast<size_t>(y) * strip.width_ * 4],
                    &image.pixels[static_cast<size_t>(y) * image.width * 4],
                    static_cast<size_t>(strip.width_) * 4);
    return strip;
}

std::vector<std::uint8_t> ImageStrip::GetCellPixels(int index) const {
    std::vector<std::uint8_t> pixels;
    if (index < 0 || index >= count_) return pixels;
    pixels.reserve(static_cast<size_t>(cellSize_) * cellSize_ * 4);
    for (int y = 0; y < cellSize_; ++y) {
        const auto row = rgba_.begin() + (static_cast<std::ptrdiff_t>(y) * width_ + index * cellSize_) * 4;
        pixels.insert(pixels.end(), row, row + cellSize_ * 4);
    }
    return pixels;
}

void SetGridHeaderButtons(ImageStrip buttons) {
    Images& images = Shared();
    std::lock_guard guard(images.lock);
    images.headerButtons = std::make_shared<const ImageStrip>(std::move(buttons));
}

std::shared_ptr<const ImageStrip> GetGridHeaderButtons() {
    Images& images = Shared();
    std::lock_guard guard(images.lock);
    return images.headerButtons;
}

void SetGridCommandImages(ImageStrip strip, std::vector<unsigned> commands) {
    Images& images = Shared();
    std::lock_guard guard(images.lock);
    images.commandImages = std::make_shared<const ImageStrip>(std::move(strip));
    images.commands = std::move(commands);
}

std::vector<std::uint8_t> FindGridCommandImage(unsigned command, int& size) {
    Images& images = Shared();
    std::lock_guard guard(images.lock);
    size = images.commandImages->GetCellSize();
    const auto found = std::find(images.commands.begin(), images.commands.end(), command);
    if (command == 0 || found == images.commands.end()) return {};
    return images.commandImages->GetCellPixels(static_cast<int>(found - images.commands.begin()));
}

}  // namespace jov::ui

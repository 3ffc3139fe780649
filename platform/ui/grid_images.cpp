#include "platform/ui/grid_images.h"

#include <wx/imagbmp.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace jov::ui {

namespace {

// The image of a PNG or BMP file, read by a decoder of its own: registering decoders with
// wxImage would leave them behind in processes that never run the toolkit.
bool LoadImage(std::span<const std::uint8_t> file, wxImage& image) {
    wxMemoryInputStream stream(file.data(), file.size());
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
    if (file.size() >= 4 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), file.begin())) {
        wxPNGHandler png;
        return png.LoadFile(&image, stream, false);
    }
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') {
        wxBMPHandler bmp;
        return bmp.LoadFile(&image, stream, false);
    }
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
    wxLogNull quiet;  // a broken file gives an empty strip, not a message box
    wxImage image;
    if (!LoadImage(file, image) || !image.IsOk() || image.GetWidth() < cellSize ||
        image.GetHeight() < cellSize)
        return strip;
    strip.cellSize_ = cellSize;
    strip.count_ = image.GetWidth() / cellSize;
    strip.width_ = strip.count_ * cellSize;
    strip.rgba_.resize(static_cast<size_t>(strip.width_) * cellSize * 4);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < strip.width_; ++x) {
            const size_t from = static_cast<size_t>(y) * image.GetWidth() + x;
            std::uint8_t* to = &strip.rgba_[(static_cast<size_t>(y) * strip.width_ + x) * 4];
            std::copy_n(rgb + from * 3, 3, to);
            if (alpha)
                to[3] = alpha[from];
            else if (image.HasMask())
                to[3] = image.IsTransparent(x, y) ? 0 : 255;
            else
                to[3] = 255;
        }
    }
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

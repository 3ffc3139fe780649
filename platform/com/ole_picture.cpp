#include "platform/com/ole_picture.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/com/automation_object.h"
#include "platform/win/resources.h"

namespace {

// Pixels of a PNG file's header (width and height, big-endian, after the signature and the
// IHDR chunk's length and type); 0 when the bytes are no PNG.
std::uint32_t PngDimension(std::span<const std::uint8_t> png, std::size_t offset) {
    constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin())) return 0;
    return std::uint32_t{png[offset]} << 24 | std::uint32_t{png[offset + 1]} << 16 |
           std::uint32_t{png[offset + 2]} << 8 | std::uint32_t{png[offset + 3]};
}

// HIMETRIC of a screen at 96 dots per inch.
LONG Himetric(std::uint32_t pixels) { return static_cast<LONG>(pixels * 2540 / 96); }

class CPicture final : public CAutomationObject {
  public:
    CPicture(short type, HICON icon) : type_(type), icon_(icon) {
        if (const jov::win::ImageResource* image = jov::win::GetIconImage(icon)) {
            width_ = Himetric(PngDimension(image->bytes, 16));
            height_ = Himetric(PngDimension(image->bytes, 20));
        }
    }
    const CDispatchMap* GetDispatchMap() const override {
        static const CDispatchMap map{
            DispMethod(DISPID_PICT_HANDLE, L"Handle", &CPicture::GetHandle),
            DispMethod(DISPID_PICT_TYPE, L"Type", &CPicture::GetType),
            DispMethod(DISPID_PICT_WIDTH, L"Width", &CPicture::GetWidth),
            DispMethod(DISPID_PICT_HEIGHT, L"Height", &CPicture::GetHeight),
        };
        return &map;
    }

  protected:
    void* GetInterfaceHook(REFIID iid) override {
        return iid == IID_IPictureDisp ? GetIDispatch(FALSE) : nullptr;
    }

  private:
    LONG GetHandle() { return static_cast<LONG>(reinterpret_cast<std::uintptr_t>(icon_)); }
    short GetType() { return type_; }
    LONG GetWidth() { return width_; }
    LONG GetHeight() { return height_; }

    short type_;
    HICON icon_;
    LONG width_ = 0;
    LONG height_ = 0;
};

}  // namespace

HRESULT OleCreatePictureIndirect(LPPICTDESC lpPictDesc, REFIID riid, BOOL, LPVOID* lplpvObj) {
    if (!lplpvObj) return E_POINTER;
    *lplpvObj = nullptr;
    short type = PICTYPE_NONE;
    HICON icon = nullptr;
    if (lpPictDesc) {
        if (lpPictDesc->cbSizeofstruct < sizeof(PICTDESC)) return E_INVALIDARG;
        if (lpPictDesc->picType == static_cast<UINT>(PICTYPE_ICON)) {
            if (!jov::win::GetIconImage(lpPictDesc->icon.hicon)) return E_INVALIDARG;
            type = PICTYPE_ICON;
            icon = lpPictDesc->icon.hicon;
        } else if (lpPictDesc->picType != static_cast<UINT>(PICTYPE_NONE)) {
            return E_INVALIDARG;
        }
    }
    auto* picture = new CPicture(type, icon);
    const HRESULT hr = picture->ExternalQueryInterface(riid, lplpvObj);
    picture->ExternalRelease();
    return hr;
}

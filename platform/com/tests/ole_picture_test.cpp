// An icon of a resource table wrapped into an OLE picture and read back by its properties, as
// Office reads a ribbon image; descriptions that name no icon of the process are refused.

#include "platform/com/ole_picture.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/com/ole_dispatch_driver.h"
#include "platform/win/resources.h"

namespace {

using namespace jov::win;

// A PNG file's signature and header chunk: 32 by 16 pixels.
constexpr std::uint8_t kIconPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0,  0, 13, 'I', 'H',
                                     'D',  'R', 0,   0,   0,    32,   0,    0,    0, 16, 8, 6,  0,   0};
constexpr std::array kImages = {ImageResource{ImageFormat::Icon, 211, kIconPng}};
constexpr ResourceModule kTable{L"picture test", {}, {}, {}, {}, kImages};

TEST(OlePictureTest, AnIconBecomesAPictureWithItsHandleTypeAndSize) {
    PICTDESC description{};
    description.cbSizeofstruct = sizeof description;
    description.picType = PICTYPE_ICON;
    description.icon.hicon = LoadIconResource(211, &kTable);
    ASSERT_NE(description.icon.hicon, nullptr);
    IDispatch* picture = nullptr;
    ASSERT_EQ(
        OleCreatePictureIndirect(&description, IID_IPictureDisp, FALSE, reinterpret_cast<void**>(&picture)),
        S_OK);
    COleDispatchDriver driver(picture);
    LONG handle = 0;
    short type = 0;
    LONG width = 0;
    LONG height = 0;
    driver.GetProperty(DISPID_PICT_HANDLE, VT_I4, &handle);
    driver.GetProperty(DISPID_PICT_TYPE, VT_I2, &type);
    driver.GetProperty(DISPID_PICT_WIDTH, VT_I4, &width);
    driver.GetProperty(DISPID_PICT_HEIGHT, VT_I4, &height);
    EXPECT_EQ(GetIconImage(reinterpret_cast<HICON>(static_cast<std::uintptr_t>(handle))),
              GetIconImage(description.icon.hicon));
    EXPECT_EQ(type, PICTYPE_ICON);
    EXPECT_EQ(width, 32 * 2540 / 96);  // HIMETRIC at 96 dots per inch
    EXPECT_EQ(height, 16 * 2540 / 96);
}

TEST(OlePictureTest, DescriptionsOfNoLoadedIconAreRefused) {
    IDispatch* picture = reinterpret_cast<IDispatch*>(1);
    PICTDESC bogus{};
    bogus.cbSizeofstruct = sizeof bogus;
    bogus.picType = PICTYPE_ICON;
    bogus.icon.hicon = reinterpret_cast<HICON>(std::uintptr_t{0x7ff0});
    EXPECT_EQ(OleCreatePictureIndirect(&bogus, IID_IPictureDisp, FALSE, reinterpret_cast<void**>(&picture)),
              E_INVALIDARG);
    EXPECT_EQ(picture, nullptr);
    bogus.picType = PICTYPE_BITMAP;
    EXPECT_EQ(OleCreatePictureIndirect(&bogus, IID_IPictureDisp, FALSE, reinterpret_cast<void**>(&picture)),
              E_INVALIDARG);
    // Without a description: the empty picture.
    ASSERT_EQ(OleCreatePictureIndirect(nullptr, IID_IDispatch, FALSE, reinterpret_cast<void**>(&picture)),
              S_OK);
    COleDispatchDriver empty(picture);
    short type = -1;
    empty.GetProperty(DISPID_PICT_TYPE, VT_I2, &type);
    EXPECT_EQ(type, PICTYPE_NONE);
}

}  // namespace

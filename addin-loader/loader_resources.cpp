#include "addin-loader/loader_resources.h"

#include <array>
#include <cstdint>

#include "addin-loader/ribbon_xml.h"
#include "platform/win/window_styles.h"

namespace jov::loader {
namespace {

using namespace jov::win;

#include "addin-loader/loader_images.inc"

// The id of a static control that nothing addresses.
constexpr UINT kNoId = static_cast<UINT>(-1);

constexpr std::array kFrequencyControls = {
    DialogControlResource{1, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 175, 7, 50, 14},
    DialogControlResource{kNoId, L"STATIC", L"Update Every", WS_GROUP, 7, 44, 45, 8},
    DialogControlResource{kFrequencyEdit, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 55, 41, 36,
                          14},
    DialogControlResource{kFrequencySpin, L"msctls_updown32", L"",
                          UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 91, 41, 11, 14},
    DialogControlResource{kNoId, L"STATIC", L"Seconds", WS_GROUP, 110, 47, 28, 8},
    DialogControlResource{kStoreSettingCheck, L"BUTTON", L"Store Setting", BS_AUTOCHECKBOX | WS_TABSTOP, 7,
                          73, 58, 10},
    DialogControlResource{kNoId, L"STATIC", L"(0 = no delay)", WS_GROUP, 108, 75, 47, 8},
    DialogControlResource{kFrequencyStatic, L"STATIC", L"StaticTest", WS_GROUP, 7, 92, 33, 8},
};

constexpr std::array kDialogs = {
    DialogResource{kUpdateFrequencyDialog, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                   232, 110, L"MS Shell Dlg", 8, kFrequencyControls, L"JOV Update Frequency"},
};

constexpr std::array kImages = {
    ImageResource{ImageFormat::Icon, kHelpIcon, kHelpIconPngFile},
};

constexpr std::array kData = {
    DataResource{L"XML", kRibbonXmlResource, kRibbonXml},
};

constexpr ResourceModule kModule{L"jov2init", kDialogs, {}, {}, {}, kImages, kData};

// Joins the resource chain while the library is loaded.
struct ChainMembership {
    ChainMembership() { AddResourceModule(kModule); }
    ~ChainMembership() { RemoveResourceModule(kModule); }
} membership;

}  // namespace

const ResourceModule& LoaderResources() { return kModule; }

}  // namespace jov::loader

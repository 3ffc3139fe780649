#pragma once
// The loader library's resources: the update-frequency dialog (204), the ribbon XML (210, type
// "XML") and the Help button's icon (211). The table joins the process's resource chain while
// the library is loaded; the library's own lookups read it alone.

#include "platform/win/resources.h"

namespace jov::loader {

inline constexpr UINT kUpdateFrequencyDialog = 204;
inline constexpr UINT kRibbonXmlResource = 210;
inline constexpr UINT kHelpIcon = 211;
// The controls of the update-frequency dialog.
inline constexpr UINT kFrequencyEdit = 3000;
inline constexpr UINT kFrequencySpin = 3001;
inline constexpr UINT kStoreSettingCheck = 3002;
inline constexpr UINT kFrequencyStatic = 3003;

const jov::win::ResourceModule& LoaderResources();

}  // namespace jov::loader

#pragma once
// OLE pictures: OleCreatePictureIndirect wraps an icon into a picture object whose IPictureDisp
// answers its properties by dispid, as a picture that Office asks a ribbon's images of. Only
// icons (and the empty picture) are made here; other picture types are refused.

#include "platform/com/export.h"
#include "platform/com/interfaces.h"

inline constexpr IID IID_IPictureDisp = jov::com::GuidLiteral(L"7BF80981-BF32-101A-8BBB-00AA00300CAB");

inline constexpr short PICTYPE_UNINITIALIZED = -1;
inline constexpr short PICTYPE_NONE = 0;
inline constexpr short PICTYPE_BITMAP = 1;
inline constexpr short PICTYPE_METAFILE = 2;
inline constexpr short PICTYPE_ICON = 3;

// The properties of IPictureDisp. Width and height are in HIMETRIC (hundredths of a millimetre).
inline constexpr DISPID DISPID_PICT_HANDLE = 0;
inline constexpr DISPID DISPID_PICT_TYPE = 3;
inline constexpr DISPID DISPID_PICT_WIDTH = 4;
inline constexpr DISPID DISPID_PICT_HEIGHT = 5;

struct JOV_COM_API PICTDESC {
    UINT cbSizeofstruct;
    UINT picType;
    union {
        struct {
            HICON hicon;
        } icon;
    };
};
using LPPICTDESC = PICTDESC*;

// S_OK with one reference of the picture's interface riid (IPictureDisp, IDispatch, IUnknown);
// E_INVALIDARG for a description that is not an icon this process loaded (nor the empty
// picture), E_NOINTERFACE for another interface. With fOwn the picture would destroy its icon;
// the icons of resources are shared and stay.
JOV_COM_API HRESULT OleCreatePictureIndirect(LPPICTDESC lpPictDesc, REFIID riid, BOOL fOwn, LPVOID* lplpvObj);

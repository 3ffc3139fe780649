#include "engine/providers/jov2/raw_quote_jov2_data_point.h"

using Point = CRawQuoteJOV2DataPoint;

const CRowFormat<Point>& Point::Format() {
    // One column set; the layout argument of RenderRow is not consulted.
    static const CRowFormat<Point> format({
        {L"Key", 0, &Point::Key, kAnyLayout},
        {L"Weight", 1, &Point::Weight, kAnyLayout},
        {L"Description", 2, &Point::Description, kAnyLayout},
        {L"update", 3, &Point::update, kAnyLayout},
    });
    return format;
}

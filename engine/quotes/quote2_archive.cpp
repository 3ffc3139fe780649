// The archive form of a quote record inside the quote configuration file: a sequence of items
// ("|", a 32-bit tag, the value, "-") closed by the end marker "lvX" (the record keeps an
// intraday array) or "lv".

#include <algorithm>
#include <iterator>

#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_settings.h"
#include "platform/win/archive.h"

namespace {

constexpr int kTagSymbol = 1000;
constexpr int kStoredTextTags[] = {112, 113, 144, 166, 187, 183, 184};
constexpr int kPseudoHistoryFirstTag = 198;
constexpr int kPseudoHistoryVolumeTag = 203;
constexpr std::int32_t kOptionIntradayStoreValues = 32;

// The numeric fields a record stores, in the order they are written. Fields outside this list
// are not stored.
constexpr int kStoredNumericFields[] = {
    135, 106, 100, 102, 103, 104, 105, 101, 115, 114, 111, 110, 118, 124, 120, 1029, 1030, 138, 107, 108,
    209, 109, 116, 117, 125, 126, 128, 129, 119, 127, 130, 121, 122, 123, 131, 132,  133,  134, 140, 148,
    149, 213, 169, 170, 139, 141, 142, 143, 145, 146, 147, 150, 151, 152, 153, 154,  155,  156, 157, 158,
    159, 160, 161, 162, 163, 164, 165, 167, 168, 171, 172, 173, 174, 175, 176, 177,  178,  179, 180, 181,
    182, 185, 186, 188, 211, 189, 190, 191, 192, 193, 194, 195, 196, 197, 204, 205,  206,  207, 208, 210,
    214, 215, 216, 218, 217, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233,  234,  235};
static_assert(std::size(kStoredNumericFields) == 118);

const CString kItemOpen = L"|";
const CString kItemClose = L"-";
const CString kEndWithIntraday = L"lvX";
const CString kEnd = L"lv";
const CString kErrorSymbol = L"!ERROR!";

constexpr WORD kVariantEmpty = 0, kVariantNull = 1, kVariantI2 = 2, kVariantI4 = 3, kVariantR4 = 4,
               kVariantR8 = 5, kVariantDate = 7;

// A VARIANT in its archive form: the 16-bit type, then the value.
double ReadVariantNumber(CArchive& ar) {
    WORD type = 0;
    ar >> type;
    switch (type) {
        case kVariantEmpty:
        case kVariantNull:
            return 0;
        case kVariantI2: {
            short value = 0;
            ar >> value;
            return value;
        }
        case kVariantI4: {
            int value = 0;
            ar >> value;
            return value;
        }
        case kVariantR4: {
            float value = 0;
            ar >> value;
            return value;
        }
        case kVariantR8:
        case kVariantDate: {
            double value = 0;
            ar >> value;
            return value;
        }
        default:
            throw CArchiveException(CArchiveException::badSchema);
    }
}

void WriteVariantNumber(CArchive& ar, double value) { ar << kVariantR8 << value; }

}  // namespace

void CQuote2::Serialize(CArchive& ar, int version, const CString& /*sourceName*/) {
    if (version <= 10) return;
    if (ar.IsStoring()) {
        // A failed write leaves the file incomplete: the error goes to the caller, which keeps
        // the previous file.
        StoreFields(ar);
        return;
    }
    try {
        if (LoadFields(ar)) SetStatus(kQuoteStatusRestored);
    } catch (const CArchiveException&) {
        // The reading position is lost: the record keeps what it read but reads as damaged,
        // so that its set stops reading here.
        symbol_ = kErrorSymbol;
    }
}

void CQuote2::StoreFields(CArchive& ar) {
    ar << kItemOpen << kTagSymbol << symbol_ << kItemClose;
    for (int tag : kStoredTextTags) {
        CString text = GetText(tag);
        if (!text.IsEmpty()) ar << kItemOpen << tag << text << kItemClose;
    }
    for (int field : kStoredNumericFields) {
        int slot = layout_->SlotOf(field);
        if (slot < 0) continue;
        double value = LoadSlot(slot);
        if (value != 0) ar << kItemOpen << field << value << kItemClose;
    }
    StorePseudoHistory(ar);
    ar << (HasIntradayArray() ? kEndWithIntraday : kEnd);
}

void CQuote2::StorePseudoHistory(CArchive& ar) const {
    std::unique_ptr<CPseudoHistory> copy;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!pseudoHistory_) return;
        copy = std::make_unique<CPseudoHistory>(*pseudoHistory_);
    }
    for (int row = CPseudoHistory::kRows - 1; row >= 0; --row) {
        if (copy->values[CPseudoHistory::kDate][row] == 0) continue;
        for (int column = 0; column < CPseudoHistory::kColumns; ++column) {
            ar << kItemOpen << (kPseudoHistoryFirstTag + column);
            WriteVariantNumber(ar, copy->values[column][row]);
            ar << kItemClose;
        }
    }
}

bool CQuote2::LoadFields(CArchive& ar) {
    bool loaded = false;
    // The bar being read: date, open, close, high, low.
    double pending[5] = {};
    CString marker;
    ar >> marker;
    while (marker == kItemOpen) {
        int tag = 0;
        ar >> tag;
        if (tag == kTagSymbol) {
            CString symbol;
            ar >> symbol;
            SetSymbol(symbol);
            loaded = true;
        } else if (std::find(std::begin(kStoredTextTags), std::end(kStoredTextTags), tag) !=
                   std::end(kStoredTextTags)) {
            CString text;
            ar >> text;
            bool changed = false;
            SetText(tag, text, changed);
        } else if (tag >= kPseudoHistoryFirstTag && tag < kPseudoHistoryVolumeTag) {
            double value = ReadVariantNumber(ar);
            if (tag == kPseudoHistoryFirstTag) {
                pending[0] = value;
                pending[1] = pending[2] = pending[3] = pending[4] = 0;
            } else {
                pending[tag - kPseudoHistoryFirstTag] = value;
            }
        } else if (tag == kPseudoHistoryVolumeTag) {
            double volume = ReadVariantNumber(ar);
            if (pending[0] != 0) {
                bool changed = false;
                AddPseudoHistoryBar(pending[0], pending[1], pending[2], pending[3], pending[4], volume,
                                    changed);
                for (double& value : pending) value = 0;
            }
        } else {
            int slot = layout_->SlotOf(tag);
            if (slot < 0) return false;
            double value = 0;
            ar >> value;
            StoreSlot(slot, value);
        }
        CString closing;
        ar >> closing;
        ar >> marker;
    }
    if (marker == kEndWithIntraday) {
        EnableIntradayArray(true);
        if (QuoteLongOption(kOptionIntradayStoreValues) == 1) {
            std::lock_guard<std::mutex> guard(intradayLock_);
            if (intradayArray_) intradayArray_->LoadTickLog();
        }
        return loaded;
    }
    if (marker == kEnd) return loaded;
    SetSymbol(kErrorSymbol);
    return false;
}

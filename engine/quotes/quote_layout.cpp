/*
 * Builds the fixed tables that say which field id sits in which slot of a quote record, for each
 * family of sources. The id lists go through Make to the constructor, which joins the common,
 * extra primary and secondary ids into one run and fills the lookup in both directions. AllLayouts
 * keeps the results in one static object, and ForSource picks from it by source id. The order of
 * ids in a list is therefore data: moving or inserting one renumbers the slots behind it.
 */
#include "engine/quotes/quote_layout.h"

#include "common/settings/source_ids.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The first 18 primary slots mean the same in every layout.
constexpr int kCommonPrimary[] = {135, 106, 100, 102, 103, 104, 105, 138, 209,
                                  149, 101, 115, 107, 108, 140, 121, 122, 123};

// These follow the 18 common ids, so 148 is slot 18 and 312 is slot 19; the secondary list then
// starts at slot 20 with 109.
constexpr int kYahooPrimary[] = {148, 312};
constexpr int kYahooSecondary[] = {109, 114, 111, 110, 124, 117, 120, 118, 129, 228, 131};

constexpr int kCoinMarketCapPrimary[] = {226, 227, 229, 230, 231, 232, 233, 234, 235, 305,
                                         306, 307, 308, 309, 313, 314, 315, 342, 343};
constexpr int kCoinMarketCapSecondary[] = {109, 114, 228};

constexpr int kETradePrimary[] = {148, 312, 223, 224};
constexpr int kETradeSecondary[] = {109, 114, 111, 110, 124, 117, 120, 118, 129, 127, 131,
                                    162, 163, 158, 167, 174, 139, 170, 169, 304, 367};

constexpr int kTiingoPrimary[] = {148, 312};
constexpr int kTiingoSecondary[] = {109, 114};

constexpr int kIQFeedPrimary[] = {148, 214, 215, 216, 223, 224, 150, 151, 139, 155, 146,
                                  147, 152, 116, 157, 158, 159, 188, 211, 228, 312};
constexpr int kIQFeedSecondary[] = {109, 114, 111, 110, 124, 117, 120, 118, 131, 225, 142, 143, 145, 153,
                                    154, 160, 161, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177,
                                    178, 179, 180, 181, 182, 162, 163, 164, 165, 141, 156, 185, 186};

constexpr int kIBPrimary[] = {204, 205, 206, 207, 193, 194, 195, 139, 196, 197, 148,
                              218, 217, 159, 310, 311, 312, 338, 339, 340, 341, 155};
constexpr int kIBSecondary[] = {109, 114, 111, 110, 189, 190, 191, 192, 210, 156, 141, 157, 186};

constexpr int kTDAPrimary[] = {152, 139, 204, 205, 206, 207, 208, 312};
// A macro, because one constexpr array cannot be spliced into the initialiser list of another. The
// 51 ids keep one order for both users, yet their slots differ: 109 is slot 26 (18 + 8) in the TDA
// layout and slot 41 (18 + 23) in the Schwab one.
#define JOV_TDA_SECONDARY                                                                                    \
    109, 114, 111, 110, 210, 124, 167, 117, 145, 170, 156, 141, 157, 174, 120, 129, 134, 228, 271, 272, 273, \
        274, 275, 276, 240, 254, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 249, 288, 289, 290,  \
        291, 292, 293, 294, 295, 296, 297, 298, 169, 168
constexpr int kTDASecondary[] = {JOV_TDA_SECONDARY};

// 377 is the highest id in these lists and the last one below kFieldLimit (378). A higher id needs
// the limit raised, or SlotOf answers kNoSlot for it.
constexpr int kSchwabPrimary[] = {152, 139, 204, 205, 206, 207, 208, 312, 356, 146, 357, 358,
                                  359, 360, 361, 367, 368, 369, 370, 155, 223, 224, 377};
constexpr int kSchwabSecondary[] = {JOV_TDA_SECONDARY, 362, 363, 364, 365, 366, 118};
#undef JOV_TDA_SECONDARY

constexpr int kTradierPrimary[] = {148, 312, 155, 223, 224, 204, 205, 206, 207,
                                   208, 139, 344, 345, 346, 347, 348, 349};
constexpr int kTradierSecondary[] = {109, 114, 111, 110, 124, 117, 120, 118, 129, 228, 131, 156, 141, 350};

// The first 29 secondary ids of EODHD open the secondary lists of the own data service and FMP.
#define JOV_EODHD_SECONDARY_HEAD                                                                             \
    109, 114, 111, 110, 237, 238, 236, 117, 120, 118, 269, 168, 170, 173, 174, 239, 240, 241, 242, 243, 244, \
        130, 245, 246, 247, 248, 249, 250, 251
// The same twelve ids open the service and FMP primary lists, so slots 18 to 29 agree across the
// three layouts. The shared secondary head starts at slots 30, 44 and 31, because the primary
// lists differ in length.
constexpr int kEODHDPrimary[] = {148, 116, 228, 260, 261, 262, 263, 264, 265, 266, 267, 268};
constexpr int kEODHDSecondary[] = {
    JOV_EODHD_SECONDARY_HEAD, 252, 253, 254, 255, 256, 128, 129, 257, 258, 259, 125};

constexpr int kServicePrimary[] = {148, 116, 228, 260, 261, 262, 263, 264, 265, 266, 267, 268, 312,
                                   316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 225};
// 124 stands here where the other two users of the head have 252, so 252 has no slot in this
// layout.
constexpr int kServiceSecondary[] = {JOV_EODHD_SECONDARY_HEAD,
                                     124,
                                     253,
                                     254,
                                     255,
                                     256,
                                     128,
                                     129,
                                     257,
                                     258,
                                     259,
                                     125,
                                     303,
                                     169,
                                     304,
                                     182,
                                     328,
                                     329,
                                     330};

constexpr int kFMPPrimary[] = {148, 116, 228, 260, 261, 262, 263, 264, 265, 266, 267, 268, 312};
constexpr int kFMPSecondary[] = {
    JOV_EODHD_SECONDARY_HEAD, 252, 253, 254, 255, 256, 128, 129, 257, 258, 304, 124};
#undef JOV_EODHD_SECONDARY_HEAD

// Taking the arrays by reference keeps their lengths in the type, so P and S cannot drift from the
// lists. For Yahoo they are 2 and 11, which gives 20 primary slots and 31 in all.
template <size_t P, size_t S>
CQuoteLayout Make(const int (&primary)[P], const int (&secondary)[S], bool hasSlotTable = true) {
    return CQuoteLayout(primary, static_cast<int>(P), secondary, static_cast<int>(S), hasSlotTable);
}

struct Layouts {
    CQuoteLayout none;
    CQuoteLayout yahoo = Make(kYahooPrimary, kYahooSecondary);
    CQuoteLayout yahooSizesOnly = Make(kYahooPrimary, kYahooSecondary, false);
    CQuoteLayout coinMarketCap = Make(kCoinMarketCapPrimary, kCoinMarketCapSecondary);
    CQuoteLayout eTrade = Make(kETradePrimary, kETradeSecondary);
    CQuoteLayout tiingo = Make(kTiingoPrimary, kTiingoSecondary);
    CQuoteLayout iqFeed = Make(kIQFeedPrimary, kIQFeedSecondary);
    CQuoteLayout ib = Make(kIBPrimary, kIBSecondary);
    CQuoteLayout tda = Make(kTDAPrimary, kTDASecondary);
    CQuoteLayout schwab = Make(kSchwabPrimary, kSchwabSecondary);
    CQuoteLayout tradier = Make(kTradierPrimary, kTradierSecondary);
    CQuoteLayout eodhd = Make(kEODHDPrimary, kEODHDSecondary);
    CQuoteLayout service = Make(kServicePrimary, kServiceSecondary);
    CQuoteLayout fmp = Make(kFMPPrimary, kFMPSecondary);
};

// Built on the first call and kept until the program ends, so references from ForSource stay
// valid. The language guarantees a single construction even when several threads arrive here at
// once.
const Layouts& AllLayouts() {
    static const Layouts layouts;
    return layouts;
}

}  // namespace

CQuoteLayout::CQuoteLayout() {
    // Unlisted fields must read kNoSlot and not 0, because 0 is a real slot.
    std::fill(std::begin(slotOfField_), std::end(slotOfField_), kNoSlot);
    std::fill(std::begin(fieldOfSlot_), std::end(fieldOfSlot_), 0);
}

CQuoteLayout::CQuoteLayout(const int* extraPrimary, int extraPrimaryCount, const int* secondary,
                           int secondaryCount, bool hasSlotTable)
    : CQuoteLayout() {
    // The delegated constructor has already filled both arrays; the test for a repeated field
    // below relies on that.
    hasSlotTable_ = hasSlotTable;
    std::vector<int> fields(std::begin(kCommonPrimary), std::end(kCommonPrimary));
    fields.insert(fields.end(), extraPrimary, extraPrimary + extraPrimaryCount);
    primaryCount_ = static_cast<int>(fields.size());
    secondaryCount_ = secondaryCount;
    fields.insert(fields.end(), secondary, secondary + secondaryCount);
    // The longest layout, Schwab's, has 18 + 23 + 57 = 98 entries against the 128 the array holds.
    // The counts above are not clipped, so a list that grows past 128 needs a larger array.
    for (size_t slot = 0; slot < fields.size() && slot < std::size(fieldOfSlot_); ++slot) {
        int field = fields[slot];
        // Written even without a slot table, so FieldAt still names the fields of source 4
        // although SlotOf answers kNoSlot.
        fieldOfSlot_[slot] = static_cast<std::int16_t>(field);
        // A field listed twice keeps its first slot.
        if (hasSlotTable && field >= 0 && field < kFieldLimit && slotOfField_[field] == kNoSlot) {
            slotOfField_[field] = static_cast<std::int16_t>(slot);
        }
    }
}

const CQuoteLayout& CQuoteLayout::ForSource(int sourceId) {
    const Layouts& l = AllLayouts();
    switch (sourceId) {
        case 1:
        case 6:
            return l.yahoo;
        case 4:
            return l.yahooSizesOnly;
        case 2:
            return l.coinMarketCap;
        case 3:
            return l.eTrade;
        case 5:
        case 20:
            return l.tiingo;
        case 7:
            return l.iqFeed;
        case 8:
        case kHistoricSourceIb:
            return l.ib;
        case 9:
        case 12:
            return l.tda;
        case 11:
        case 14:
            return l.schwab;
        case 13:
        case 22:
            return l.tradier;
        case 16:
        case 21:
            return l.eodhd;
        case 17:
            return l.service;
        case 18:
        case 19:
            return l.fmp;
        default:
            return l.none;
    }
}

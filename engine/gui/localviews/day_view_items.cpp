/*
 * Holds the day view's field ids as six constant arrays and exposes them through one table of
 * named spans. The spans only point at the arrays, which live as long as the program, so nothing
 * is copied. The order inside an array is the order of display.
 */
#include "engine/gui/localviews/day_view_items.h"

#include <iterator>

namespace {

constexpr int kGeneral[] = {135};
// Trade Time, id 106, is the ninth entry here.
constexpr int kQuote[] = {112, 113, 100, 107, 108, 121, 123, 122, 106, 103, 104, 105, 109,
                          101, 115, 114, 102, 138, 140, 312, 148, 149, 110, 111, 187, 209};
constexpr int kFundamental[] = {124, 116, 118, 117, 228, 120, 126, 129, 128, 131, 134, 213, 270, 271,
                                272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285,
                                286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297, 298};
constexpr int kSourceSpecific[] = {
    189, 190, 191, 192, 186, 193, 194, 195, 196, 197, 152, 166, 167, 170, 139, 141, 156, 157, 204,
    205, 206, 207, 208, 344, 210, 310, 311, 338, 339, 340, 341, 237, 238, 239, 240, 241, 269, 242,
    243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261,
    262, 263, 264, 265, 266, 267, 268, 130, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355};
constexpr int kIQFeedOnly[] = {225, 144, 146, 147, 155, 150, 223, 151, 224, 158, 159, 160, 161, 164, 165, 162,
                               163, 168, 169, 171, 172, 173, 174, 175, 176, 177, 185, 178, 179, 180, 181, 182,
                               183, 184, 145, 142, 143, 153, 154, 188, 211, 214, 215, 216, 218, 217};
constexpr int kCoinMarketCap[] = {226, 227, 315, 229, 230, 231, 232, 233, 234,
                                  305, 306, 307, 308, 309, 313, 314, 342, 343};

// Guards against an id lost or added by accident while editing. Moving one id from Quote to
// Fundamental means changing 26 to 25 and 41 to 42 here. An id listed twice in place of another
// goes unnoticed, as only sizes are compared.
static_assert(std::size(kGeneral) == 1 && std::size(kQuote) == 26 && std::size(kFundamental) == 41 &&
              std::size(kSourceSpecific) == 76 && std::size(kIQFeedOnly) == 46 &&
              std::size(kCoinMarketCap) == 18);
// 1 + 26 + 41 + 76 + 46 + 18 = 208; adding a field means raising kDayViewItemCount along with its
// group's count.
static_assert(std::size(kGeneral) + std::size(kQuote) + std::size(kFundamental) + std::size(kSourceSpecific) +
                  std::size(kIQFeedOnly) + std::size(kCoinMarketCap) ==
              kDayViewItemCount);

}  // namespace

// The extern declaration in the header gives this const table external linkage, so the header has
// to stay included here.
const std::array<DayViewGroup, kDayViewGroupCount> kDayViewGroups = {{
    {L"General", kGeneral},
    {L"Quote", kQuote},
    {L"Fundamental", kFundamental},
    {L"Other (Source specific)", kSourceSpecific},
    {L"IQFeed Only", kIQFeedOnly},
    {L"CoinMarketCap", kCoinMarketCap},
}};

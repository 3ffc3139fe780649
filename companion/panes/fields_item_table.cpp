/*
 * Lays out the Fields pane as constexpr tables of field ids, one array per group, and hands them
 * out as a span. CPropListFields::BuildFieldList walks the groups once and makes one list item for
 * each id the catalogue knows, so the order of the ids here is the order on screen. The tables
 * have static storage, so the spans stay valid for the whole run and nobody has to free them.
 */
#include "companion/panes/fields_item_table.h"

namespace jov::companion::panes {

namespace {

// A number item and a text item of a field id.
constexpr FieldsPaneItemDef N(LONG id) { return {id, FieldsItemKind::kNumber}; }
// The kind fixes the type of the item's first value, an empty text here and 0.0 for N.
// WriteIntoShownRow later picks SetFieldText or SetFieldNumber by that type, so a wrong kind sends
// edits to the wrong setter.
constexpr FieldsPaneItemDef T(LONG id) { return {id, FieldsItemKind::kText}; }

// 1027 is a text item although the grid shows it as a check box, because the pane offers it as a
// choice of texts.
constexpr FieldsPaneItemDef kGeneral[] = {T(1000), T(1001), T(1024), T(1041), N(1025), N(1042),
                                          T(1027), T(1033), N(135),  T(1022), T(1023)};
constexpr FieldsPaneItemDef kQuote[] = {
    T(112), T(113), N(100), N(107), N(108), N(121), N(123), N(122), N(106), N(103), N(104), N(105), N(109),
    N(101), N(115), N(102), N(138), N(140), N(312), N(148), N(149), N(110), N(111), T(187), N(209)};
constexpr FieldsPaneItemDef kFundamental[] = {
    N(124), N(116), N(118), N(117), N(228), N(120), N(126), N(129), N(128), N(131), N(134), N(213), N(237),
    N(238), N(239), N(240), N(241), N(269), N(242), N(243), N(244), N(245), N(246), N(247), N(248), N(249),
    N(250), N(251), N(252), N(253), N(254), N(255), N(256), N(257), N(258), N(259), N(260), N(261), N(262),
    N(263), N(264), N(265), N(266), N(267), N(268), N(130), N(270), N(271), N(272), N(273), N(274), N(275),
    N(276), N(277), N(278), N(279), N(280), N(281), N(282), N(283), N(284), N(285), N(286), N(287), N(288),
    N(289), N(290), N(291), N(292), N(293), N(294), N(295), N(296), N(297), N(298)};
constexpr FieldsPaneItemDef kAlertHistoric[] = {
    N(1020),  N(1045),  N(1019),  N(1044),  N(1021),  N(1016),  N(1015),  N(1026),  N(10000), N(10034),
    N(10035), N(10036), N(10037), N(10038), N(10039), N(10044), N(10045), N(10046), N(10047)};
constexpr FieldsPaneItemDef kPurchase[] = {N(1002), N(1003), N(1004), N(1005), N(1006),
                                           N(1007), N(1008), N(1009), N(1043)};
constexpr FieldsPaneItemDef kSell[] = {N(1010), N(1011), N(1018), N(1012), N(1013), N(1014)};
constexpr FieldsPaneItemDef kOther[] = {
    N(189), N(190), N(191), N(192), N(186), N(193), N(194), N(195), N(196), N(197), N(152),
    T(166), N(167), N(170), N(139), N(141), N(156), N(157), N(204), N(205), N(206), N(207),
    N(208), N(210), N(159), N(218), N(217), N(310), N(311), N(338), N(339), N(340), N(341)};
// FindItem returns the first item with a given id, so an id repeated in a later group could not be
// found through it.
constexpr FieldsPaneItemDef kIqFeedOnly[] = {
    N(225), T(144), N(146), N(147), N(155), N(150), N(223), N(151), N(224), N(158), N(160),
    N(161), N(164), N(165), N(162), N(163), N(168), N(169), N(171), N(172), N(173), N(174),
    N(175), N(176), N(177), N(185), N(178), N(179), N(180), N(181), N(182), T(183), T(184),
    N(145), N(142), N(143), N(153), N(154), N(188), N(211), N(214), N(215), N(216)};

// 264, 265 and 266 are the six-, three- and one-month change percentages.
constexpr FieldsPaneGroupDef kGroups[] = {
    {L"General", kGeneral},
    {L"Quote", kQuote},
    {L"Fundamental", kFundamental},
    {L"Alert /Historic", kAlertHistoric},
    {L"Purchase", kPurchase},
    {L"Sell", kSell},
    {L"Other (Source specific)", kOther},
    {L"IQFeed Only", kIqFeedOnly},
};

}  // namespace

std::span<const FieldsPaneGroupDef> FieldsPaneGroups() { return kGroups; }

}  // namespace jov::companion::panes

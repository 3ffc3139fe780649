#pragma once
// Field ids that code treats apart from the rest of the catalogue because their formulas carry
// texts or go to a handler of their own. The id ranges themselves are read by GetRequestKind.

#include "platform/win/win_types.h"

// The AAII database's value (jovAAII) and its field description (jovAAIIDescrip).
inline constexpr LONG kFieldAaiiValue = 136;
inline constexpr LONG kFieldAaiiDescription = 137;

// FinDynamics: a reported fact (jovFinDynamics) and an estimate (jovFinDynamicsEstimate), both
// asked with texts.
inline constexpr LONG kFieldFinDynamicsFact = 219;
inline constexpr LONG kFieldFinDynamicsEstimate = 220;

// Norgate's index fields whose parameter is a text: a field of the symbol named by text
// (jovhNorgate), and whether the symbol is a member of the index named by text, now or at a
// date (jovhIsMemberOfIndex, jovhIsMemberOfIndexOnDate).
inline constexpr LONG kFieldNorgateText = 10139;
inline constexpr LONG kFieldIsMemberOfIndex = 10153;
inline constexpr LONG kFieldIsMemberOfIndexOnDate = 10154;

constexpr bool IsFinDynamicsField(LONG id) {
    return id == kFieldFinDynamicsFact || id == kFieldFinDynamicsEstimate;
}

// The fields whose formulas carry the index's (or the field's) name as a text.
constexpr bool IsIndexTextField(LONG id) {
    return id == kFieldNorgateText || id == kFieldIsMemberOfIndex || id == kFieldIsMemberOfIndexOnDate;
}

#include "engine/providers/tda/tda_user_principals.h"

#include <iterator>

#include "engine/core/json_item.h"

namespace {

struct TextMember {
    const wchar_t* name;
    CRawQuoteCString* target;
};

struct FlagMember {
    const wchar_t* name;
    CRawQuoteBool* target;
};

// Reads the current member when it is one of the texts; true when it was.
template <size_t N>
bool ReadTextMember(const CJsonItem& item, const TextMember (&members)[N]) {
    for (const TextMember& member : members) {
        if (!item.IsNamed(member.name)) continue;
        member.target->ReadFirst(item);
        return true;
    }
    return false;
}

template <size_t N>
bool ReadFlagMember(const CJsonItem& item, const FlagMember (&members)[N]) {
    for (const FlagMember& member : members)
        if (JsonReadOptionalBool(item, member.name, *member.target)) return true;
    return false;
}

// Walks the members (or elements) of the item's current value.
template <class Visit>
void WalkChild(const CJsonItem& item, Visit visit) {
    for (std::unique_ptr<CJsonItem> child = item.GetChild(); child && child->hasCurrent; child->Next())
        visit(*child);
}

}  // namespace

CTDAAccounts::CTDAAccounts(CJsonItem* item) {
    if (!item || !item->value) return;
    const TextMember texts[] = {{L"accountId", &accountId},
                                {L"displayName", &displayName},
                                {L"accountCdDomainId", &accountCdDomainId},
                                {L"company", &company},
                                {L"segment", &segment},
                                {L"acl", &acl}};
    const FlagMember flags[] = {{L"apex", &apex},
                                {L"levelTwoQuotes", &levelTwoQuotes},
                                {L"stockTrading", &stockTrading},
                                {L"marginTrading", &marginTrading},
                                {L"streamingNews", &streamingNews},
                                {L"streamerAccess", &streamerAccess},
                                {L"advancedMargin", &advancedMargin},
                                {L"scottradeAccount", &scottradeAccount}};
    const TextMember level[] = {{L"optionTradingLevel", &optionTradingLevel}};
    for (; item->hasCurrent; item->Next()) {
        if (ReadTextMember(*item, texts)) continue;
        if (!item->IsNamed(L"authorizations")) continue;
        WalkChild(*item, [&](CJsonItem& authorization) {
            if (!ReadFlagMember(authorization, flags)) ReadTextMember(authorization, level);
        });
    }
}

CTDAUserPrincipals::CTDAUserPrincipals(CJsonItem* item) {
    if (!item || !item->value || item->value->IsNull()) return;
    const TextMember texts[] = {{L"authToken", &authToken},
                                {L"userId", &userId},
                                {L"userCdDomainId", &userCdDomainId},
                                {L"primaryAccountId", &primaryAccountId},
                                {L"lastLoginTime", &lastLoginTime},
                                {L"tokenExpirationTime", &tokenExpirationTime},
                                {L"loginTime", &loginTime},
                                {L"accessLevel", &accessLevel},
                                {L"professionalStatus", &professionalStatus}};
    for (; item->hasCurrent; item->Next()) {
        if (ReadTextMember(*item, texts) || JsonReadOptionalBool(*item, L"stalePassword", stalePassword))
            continue;
        if (item->IsNamed(L"streamerInfo")) {
            WalkChild(*item, [this](CJsonItem& info) { ReadStreamerInfo(info); });
        } else if (item->IsNamed(L"quotes")) {
            WalkChild(*item, [this](CJsonItem& quotes) { ReadQuoteDelays(quotes); });
        } else if (item->IsNamed(L"accounts")) {
            WalkChild(*item, [this](CJsonItem& element) {
                std::unique_ptr<CJsonItem> account = element.GetChild();
                accounts.push_back(std::make_unique<CTDAAccounts>(account.get()));
            });
        } else if (item->IsNamed(L"streamerSubscriptionKeys")) {
            WalkChild(*item, [this](CJsonItem& holder) { ReadSubscriptionKeys(holder); });
        }
    }
}

void CTDAUserPrincipals::ReadStreamerInfo(CJsonItem& info) {
    const TextMember texts[] = {{L"streamerBinaryUrl", &streamerBinaryUrl},
                                {L"streamerSocketUrl", &streamerSocketUrl},
                                {L"token", &token},
                                {L"tokenTimestamp", &tokenTimestamp},
                                {L"userGroup", &userGroup},
                                {L"accessLevel", &streamerAccessLevel},
                                {L"acl", &acl},
                                {L"appId", &appId}};
    ReadTextMember(info, texts);
}

void CTDAUserPrincipals::ReadQuoteDelays(CJsonItem& quotes) {
    const FlagMember flags[] = {{L"isNyseDelayed", &isNyseDelayed},  {L"isNasdaqDelayed", &isNasdaqDelayed},
                                {L"isOpraDelayed", &isOpraDelayed},  {L"isAmexDelayed", &isAmexDelayed},
                                {L"isCmeDelayed", &isCmeDelayed},    {L"isIceDelayed", &isIceDelayed},
                                {L"isForexDelayed", &isForexDelayed}};
    ReadFlagMember(quotes, flags);
}

void CTDAUserPrincipals::ReadSubscriptionKeys(CJsonItem& holder) {
    if (!holder.IsNamed(L"keys")) return;
    WalkChild(holder, [this](CJsonItem& element) {
        auto key = std::make_unique<CRawQuoteCString>();
        WalkChild(element, [&](CJsonItem& member) {
            if (member.IsNamed(L"key")) key->ReadFirst(member);
        });
        subscriptionKeys.push_back(std::move(key));
    });
}

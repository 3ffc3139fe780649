#include "platform/win/cmd_target.h"

#include "platform/win/cmd_ui.h"

namespace jov::win {

namespace {

template <class Match>
const MessageMapEntry* FindEntry(const MessageMap* map, Match match) {
    for (; map; map = map->base ? map->base() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e->kind != EntryKind::End; ++e) {
            if (match(*e)) return e;
        }
    }
    return nullptr;
}

}  // namespace

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message) {
    return FindEntry(map, [message](const MessageMapEntry& e) {
        if (e.kind != EntryKind::Message) return false;
        // A registered message's id is 0 until registered; 0 is never a registered id.
        return e.registeredMessage ? (*e.registeredMessage != 0 && *e.registeredMessage == message)
                                   : e.message == message;
    });
}

const MessageMapEntry* FindCommandEntry(const MessageMap* map, EntryKind kind, UINT id) {
    return FindEntry(map, [kind, id](const MessageMapEntry& e) {
        return e.kind == kind && id >= e.firstId && id <= e.lastId;
    });
}

const MessageMapEntry* FindControlEntry(const MessageMap* map, int code, UINT id) {
    return FindEntry(map, [code, id](const MessageMapEntry& e) {
        return e.kind == EntryKind::Control && e.message == static_cast<UINT>(code) && id >= e.firstId &&
               id <= e.lastId;
    });
}

}  // namespace jov::win

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const jov::win::MessageMap* CCmdTarget::GetThisMessageMap() {
    static const jov::win::MessageMapEntry entries[] = {
        {jov::win::EntryKind::End, 0, nullptr, 0, 0, nullptr}};
    static const jov::win::MessageMap map = {nullptr, entries};
    return &map;
}

const jov::win::MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    using jov::win::EntryKind;
    EntryKind kind;
    if (nCode == CN_COMMAND) {
        kind = EntryKind::Command;
    } else if (nCode == CN_UPDATE_COMMAND_UI) {
        kind = EntryKind::UpdateCommandUI;
    } else {
        // A control's notification code.
        const auto* control = jov::win::FindControlEntry(GetMessageMap(), nCode, nID);
        if (!control) return FALSE;
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
        control->handler(this, {WM_COMMAND, nID, 0, nID, nullptr});
        return TRUE;
    }
    const auto* entry = jov::win::FindCommandEntry(GetMessageMap(), kind, nID);
    if (!entry) return FALSE;
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    if (kind == EntryKind::Command) {
        entry->handler(this, {WM_COMMAND, nID, 0, nID, nullptr});
        return TRUE;
    }
    auto* cmdUI = static_cast<CCmdUI*>(pExtra);
    if (!cmdUI) return FALSE;
    cmdUI->m_bContinueRouting = FALSE;
    entry->handler(this, {WM_COMMAND, nID, 0, nID, cmdUI});
    return cmdUI->m_bContinueRouting ? FALSE : TRUE;
}

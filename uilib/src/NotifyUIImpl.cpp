/*
 * Routes notifications and window messages to member functions through a table of entries. Each
 * Invoke walks the table from the top, takes the first entry that matches and calls its function
 * with the signature named by nSig.
 */
#include "NotifyUIImpl.h"
#include "ControlUI.h"
#include <wchar.h>

namespace LumoraCore {

// The entry with a null pfn ends the table; both walks stop there, so every table needs one.
const MSGMAP_ENTRY CNotifyUIImpl::_messageEntries[] = {{0, L"", L"", 0, nullptr}};
const MSGMAP CNotifyUIImpl::messageMap = {nullptr, &CNotifyUIImpl::_messageEntries[0]};

CNotifyUIImpl::CNotifyUIImpl() {}

const MSGMAP* CNotifyUIImpl::GetMessageMap() const { return &CNotifyUIImpl::messageMap; }

bool CNotifyUIImpl::Notify(TNotifyUI& msg) { return Invoke(GetMessageMap(), msg); }

LRESULT CNotifyUIImpl::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    return Invoke(GetMessageMap(), uMsg, wParam, lParam, bHandled);
}

bool CNotifyUIImpl::Invoke(const MSGMAP* pMap, TNotifyUI& msg) {
    if (!pMap || !pMap->pEntries || !msg.pSender) return false;
    CStdString sName = msg.pSender->GetName();
    for (const MSGMAP_ENTRY* e = pMap->pEntries; e->pfn; ++e) {
        // Both the sender's name and the message type must match exactly, including case.
        if (wcscmp(sName, e->ctrlName) != 0 || wcscmp(msg.sType, e->msgType) != 0) continue;
        if (e->nSig == MSGSIG_VOID) {
            (this->*(e->pfn))();
            return true;
        }
        if (e->nSig == MSGSIG_NOTIFY) {
            // The cast restores the handler's real type before the call, so nSig in the entry must
            // agree with how the handler was declared.
            typedef bool (CNotifyUIImpl::*NotifyFn)(TNotifyUI&);
            return (this->*reinterpret_cast<NotifyFn>(e->pfn))(msg);
        }
        return false;
    }
    return false;
}

// The handler's result is not passed on: a map handler always yields 0.
LRESULT CNotifyUIImpl::Invoke(const MSGMAP* pMap, UINT uMsg, WPARAM wParam, LPARAM lParam,
                              bool& bHandled) {
    if (!pMap || !pMap->pEntries) return 0;
    for (const MSGMAP_ENTRY* e = pMap->pEntries; e->pfn; ++e) {
        if (e->uMsg != uMsg) continue;
        if (e->nSig == MSGSIG_WINMSG) {
            typedef LRESULT (CNotifyUIImpl::*MsgFn)(WPARAM, LPARAM, bool&);
            (this->*reinterpret_cast<MsgFn>(e->pfn))(wParam, lParam, bHandled);
        }
        return 0;
    }
    return 0;
}

}  // namespace LumoraCore

/*
 * Connects the modules that need the core with the objects that hold it, by forwarding each
 * request to the main manager, the message driver, the hub or the configuration. The default host
 * keeps no pointers: it looks its target up on every call, so it can be used before the core is up
 * or after it has gone, and then answers 0, null or an empty string. ModuleHost hands out this
 * default unless SetModuleHost has installed another.
 */
#include "modules/ModuleHost.h"
#include "whiteboard/WhiteBoard.h"

#include <cstddef>
#include <cstring>

#include "IMDataProc.h"
#include "IMtcConfig.h"
#include "contact/Contact.h"
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "core/StateMachine.h"
#include "core/VeradeSettings.h"
#include "live/Live.h"

namespace
{
class CCoreModuleHost : public IModuleHost
{
public:
    int SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        CMainManager* p = CMainManager::Existing();
        return p ? p->SendMsg(wId, wParam, lParam) : 0;
    }
    HWND GetDispatchWnd() override
    {
        CMsgDriver* p = CMsgDriver::Existing();
        return p ? p->GetHwnd() : nullptr;
    }
    std::string GetNmsStateName() override
    {
        StateMachine* pHub = StateMachine::Get();
        const char* psz = pHub ? pHub->GetNmsStateName() : nullptr;
        // A std::string must not be built from a null pointer, so a missing hub or name becomes
        // "".
        return psz ? psz : "";
    }
    CMtcNMS* GetNms() override
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetNmsModule() : nullptr;
    }
    CMtcPivra* GetPivra() override
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetPivraModule() : nullptr;
    }
    IMtcWhiteBoard* GetWhiteBoard() override
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetWhiteBoardModule() : nullptr;
    }
    IMtcLive* GetLive() override
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetLiveModule() : nullptr;
    }
    CPicManager* GetPicManager() override
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetPicManagerModule() : nullptr;
    }
    CUpdCtrl* GetUpdCtrl() override
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetUpdCtrlModule() : nullptr;
    }
    // The own account record's user id; before the contact module has it, the login account.
    std::string GetSelfUserId() override
    {
        StateMachine* pHub = StateMachine::Get();
        CContact* pContact = pHub ? pHub->GetContactModule() : nullptr;
        if (const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr)
        {
            // The length is bounded by the array, since an id that fills it has no terminator.
            std::string strJid(pSelf->achJid, strnlen(pSelf->achJid, sizeof(pSelf->achJid)));
            if (!strJid.empty())
                return strJid;
        }
        IMtcConfig* p = Config();
        if (!p)
            return std::string();
        CUIString strAccount = p->GetLoginAccount();
        char sz[260] = {0};
        // One byte less than the buffer is offered, so the last zero stays as terminator.
        WideCharToMultiByte(CP_UTF8, 0, strAccount, -1, sz, 259, nullptr, nullptr);
        return sz;
    }
    // Inside a walk of the store, so that a reset on the UI thread waits for it.
    bool GetDepartmentMembers(int nDepartmentId, std::vector<std::pair<CUIString, CUIString>>& vtMembers) override
    {
        // The query lives on this stack frame and is read right after the walk, so the walk must
        // finish before it returns. Members are appended to the caller's vector without clearing
        // it, and a department without users still counts as found.
        TDepartmentQuery q{static_cast<uint32_t>(nDepartmentId), &vtMembers, false};
        IMDataProc::Instance()->ListForEachDepFromHash(&CollectDepartment, &q);
        return q.bFound;
    }
    int IsCallbackMode() override { return CVeradeSettings::IsCallbackMode() ? 1 : 0; }
    int IsWbHostMode() override { return CVeradeSettings::IsWbHostMode() ? 1 : 0; }
    int GetAutoDetectBandWidth() override
    {
        IMtcConfig* p = Config();
        return p ? p->GetAutoDetectBandWidth() : 0;
    }
    void SetBandWidth(int nBandWidth) override
    {
        if (IMtcConfig* p = Config())
            p->SetBandWidth(nBandWidth);
    }
    void SetCallRateLevel(int nLevel) override
    {
        if (IMtcConfig* p = Config())
            p->SetCallRateLevelCmd(nLevel);
    }

private:
    struct TDepartmentQuery
    {
        uint32_t dwId;
        std::vector<std::pair<CUIString, CUIString>>* pMembers;
        bool bFound;
    };
    // Returns 1 for a department that is passed over and 0 once the wanted one has been collected.
    static int CollectDepartment(_DEPARTMENT* pDepartment, void* pUserData)
    {
        TDepartmentQuery* q = static_cast<TDepartmentQuery*>(pUserData);
        if (pDepartment->tDepartment.dwDepartmentId != q->dwId)
            return 1;
        // The list is a ring through its head, so the walk ends on coming back to it; an empty
        // list points to itself and gives no pass.
        for (_LIST_HEAD* p = pDepartment->tUserList.next; p != &pDepartment->tUserList; p = p->next)
        {
            // The link sits inside the user record, so its offset is taken off to reach the start:
            // with an offset of 40, a link at 1040 belongs to a user at 1000.
            const _USER* pUser = reinterpret_cast<const _USER*>(reinterpret_cast<const char*>(p) - offsetof(_USER, tLink));
            q->pMembers->emplace_back(Utf8(pUser->tUser.achJid, sizeof(pUser->tUser.achJid)),
                                      Utf8(pUser->tUser.achPortraitUrl, sizeof(pUser->tUser.achPortraitUrl)));
        }
        q->bFound = true;
        return 0;
    }
    static CUIString Utf8(const char* p, size_t n)
    {
        std::string s(p, strnlen(p, n));
        // A UTF-8 byte never yields more than one UTF-16 unit, so up to 298 bytes fit together
        // with the terminator.
        wchar_t sz[300] = {0};
        if (!s.empty())
            MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, sz, 299);
        return CUIString(sz);
    }
    IMtcConfig* Config()
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetConfigInterface() : nullptr;
    }
};

CCoreModuleHost g_coreHost;
IModuleHost* g_pHost = nullptr;
}

IModuleHost* ModuleHost()
{
    return g_pHost ? g_pHost : &g_coreHost;
}

// Only the pointer is kept, so the caller still owns the host and must put null back before
// destroying it.
void SetModuleHost(IModuleHost* pHost)
{
    g_pHost = pHost;
}

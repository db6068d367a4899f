// Recent contacts on the module's side: the loader thread started by the
// client-account validation, its completion, and the add, remove and clear
// operations of the main program.
#include "contact/Contact.h"

#include <windows.h>
#include <process.h>
#include <cstring>
#include <memory>

#include "VerAdeContactMsg.h"
#include "ZqvMtIm.h"
#include "contact/ContactBodies.h"
#include "contact/ContactText.h"
#include "contact/IORtContact.h"

namespace
{
// Holds what the loader needs, so the thread works without a CContact pointer. The generation
// marks the load it was started for.
struct TLoaderContext
{
    IContactHost* pHost;
    uint32_t dwGeneration;
};
}

void CContact::StartRecentContactLoader()
{
    IORtContact* pStore = IORtContact::Get(true);
    pStore->SetOwner(m_pHost->GetUserFolder(), FieldText(m_tSelfAccountInfo.achJid));
    // Read after SetOwner, so the number belongs to the owner just set. The thread owns the
    // context once it runs.
    TLoaderContext* pContext = new TLoaderContext{m_pHost, pStore->GetGeneration()};
    HANDLE hThread = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, &CContact::LoadRecentContactAndInfoThread, pContext, 0, nullptr));
    // No thread took the context over, so it is freed here.
    if (!hThread)
    {
        delete pContext;
        ContactLogF(L"[error][CContact::StartRecentContactLoader]最近联系人加载线程启动失败.");
        return;
    }
    // An earlier loader of an earlier login commits nothing; only the newest is kept.
    if (m_hRecentLoader)
        CloseHandle(m_hRecentLoader);
    m_hRecentLoader = hThread;
}

// Frees its context on each way out. The generation is compared after the load: if the store has
// moved on meanwhile, the thread ends without an event.
unsigned __stdcall CContact::LoadRecentContactAndInfoThread(void* pParam)
{
    std::unique_ptr<TLoaderContext> pContext(static_cast<TLoaderContext*>(pParam));
    ContactLogF(L"[LoadRecentContactAndInfoThread]文件加载最近联系人线程启动。");
    ContactLogF(L"[LoadRecentContactAndInfoThread]开始从文件加载最近联系人.");
    IORtContact* pStore = IORtContact::Get(true);
    if (!pStore->LoadRecentContact())
        return 0;
    // Synchronous: the module continues on the UI thread before this ends.
    if (pStore->GetGeneration() == pContext->dwGeneration)
        pContext->pHost->SendInternalEvent(CONTACT_EVENT_RECENT_LOADED);
    return 0;
}

// Waits for about 10 seconds at most, then closes the handle and nulls it, so a second call
// returns at once.
void CContact::WaitServingSends(HANDLE& hThread)
{
    if (!hThread)
        return;
    // Its completion is sent to this thread: serve sent messages while waiting.
    DWORD dwStart = GetTickCount();
    for (;;)
    {
        DWORD dw = MsgWaitForMultipleObjects(1, &hThread, FALSE, 100, QS_SENDMESSAGE);
        // Unsigned subtraction keeps the limit right when the tick count wraps: from 0xFFFFFF00 to
        // 0x100 gives 512 ms.
        if (dw == WAIT_OBJECT_0 || dw == WAIT_FAILED || GetTickCount() - dwStart > 10000)
            break;
        MSG msg;
        // Removes nothing from the queue; the peek itself is what delivers the waiting sent
        // messages.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(hThread);
    hThread = nullptr;
}

void CContact::StopRecentContactLoader()
{
    WaitServingSends(m_hRecentLoader);
}

void CContact::OnRecentContactLoaded(void*, void*)
{
    IORtContact* pStore = IORtContact::Get(true);
    if (!pStore->IsLoaded())
        return;
    m_vecRecentMemberList = pStore->CopyMemberList();
    Notify(MTC_UI_RECENT_CONTACT_LOADED_NTF, 0, 0);
    StartDetailLoader();
}

void CContact::ClearRecentContact()
{
    IORtContact::Get(true)->ClearRecentContact();
}

void CContact::AddRecentContact(const CUIString& strId)
{
    std::string id = UiToUtf8(strId, 259);
    std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api());
    int nWhere = GetContactInfo(id.c_str(), p.get());
    if (nWhere == 0)
        return;
    // With 1 the record is rebuilt as a bare account contact holding only the id; other nonzero
    // results keep the record as found, and 0 adds nothing.
    if (nWhere == 1)
    {
        memset(p.get(), 0, sizeof(*p));
        PutField(p->achJid, id);
        PutField(p->tAccount.achJid, id);
        p->dwContactType = ZQVMT_IM_CONTACT_ACCOUNT;
    }
    // A recent entry is no roster member: its serial number is emptied and its group set to the
    // recent one.
    memset(p->achMemberSn, 0, sizeof(p->achMemberSn));
    PutField(p->achGroupSn, CONTACT_GROUP_RECENT_SN);
    IORtContact::Get(true)->AddRecentContact(*p);
    AddTempSubscribeCmd(id.c_str());
    Notify(MTC_UI_ADD_RECENT_CONTACT_IND, reinterpret_cast<WPARAM>(p.get()), 0);
}

void CContact::DelRecentContact(const CUIString& strId)
{
    std::string id = UiToUtf8(strId, 259);
    std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api());
    if (IORtContact::Get(true)->DelRecentContact(id.c_str(), p.get()))
        Notify(MTC_UI_DEL_RECENT_CONTACT_IND, reinterpret_cast<WPARAM>(p.get()), 0);
}

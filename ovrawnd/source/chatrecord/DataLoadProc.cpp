/*
 * Runs two background loaders, one for the organisation and one for chat groups, which pass their
 * data to windows by messages. Each start takes a new load number and gives it to its thread; each
 * stop raises the number and sets a flag, and the thread compares both between sends. Records go
 * by SendMessageW, which waits for the receiver, so their memory has to last only for the call;
 * the final notice is posted. The data comes through Source(), which prefers a source set from
 * outside.
 */
#include "chatrecord/DataLoadProc.h"

#include <string.h>

#include <vector>

#include "IMDataProc.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "receiver/ContactMsgRecver.h"

volatile uint8_t g_bQuitLoadMultiChatGroup = 0;
volatile uint8_t g_bLoadMultiChatGroupLoading = 0;

namespace {

volatile uint8_t g_bStopLoadArch = 0;
// Each load has a number: a thread whose number is no longer the current one
// has been stopped, even when a later load cleared the flag again.
volatile LONG g_nArchLoad = 0;
volatile LONG g_nChatGroupLoad = 0;
// Milliseconds between two tries for the organisation root.
DWORD g_dwRootRetryPause = 500;
// The organisation walk's callbacks take no context: each loader thread
// keeps its own here, so that a stopped load still walking beside a new one
// sends nothing more and shares no batch with it.
struct TArchWalk
{
    HWND hTarget;
    // Compared with g_nArchLoad to tell whether this walk has been stopped.
    LONG nLoad;
    // Copies: the last batch goes after the walk, when the store's nodes may go.
    std::vector<tagTMTWbParse_Zorvik_User_Api> users;
};
// Points at the walk on the loader's own stack. The callbacks use it unchecked, so it must be set
// before a walk starts, and they must run on the loader's thread.
thread_local TArchWalk* t_pArchWalk = nullptr;

// Fetches the middleware's pointers anew at each call. A missing one gives null or 0, which the
// loader takes as no root yet or as a walk cut short.
class CProgramDataLoadSource : public IDataLoadSource
{
public:
    _DEPARTMENT* GetRootDepartment() override
    {
        IMtcContact* p = GetContactPtr();
        return p ? p->GetRootDepartment() : nullptr;
    }
    int WalkDepartments(_DEPARTMENT* pRoot, int (*pfn)(_DEPARTMENT*, void*), void* pUser) override
    {
        IMtcContact* p = GetContactPtr();
        IMDataProc* pStore = p ? p->GetDataProc() : nullptr;
        return pStore ? pStore->ListForEachDepFromTree(pRoot, pfn, pUser) : 0;
    }
    int WalkUsers(_DEPARTMENT* pRoot, int (*pfn)(_USER*)) override
    {
        IMtcContact* p = GetContactPtr();
        IMDataProc* pStore = p ? p->GetDataProc() : nullptr;
        return pStore ? pStore->ListForEachUserFromTree(pRoot, pfn) : 0;
    }
    // The chat module does not yet hand out its cached groups.
    std::vector<TChatGroupCopy> CopyChatGroups() override { return std::vector<TChatGroupCopy>(); }
    HWND GetContactRecverWnd() override
    {
        return CContactMsgRecver::HasInstance() ? CContactMsgRecver::Instance()->GetHWND() : nullptr;
    }
    HWND GetMainWnd() override { return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr; }
};

CProgramDataLoadSource g_programSource;
IDataLoadSource* g_pSource = nullptr;

IDataLoadSource* Source()
{
    return g_pSource ? g_pSource : &g_programSource;
}

// The flag covers a stop with no later start, the number a stop followed by one. Load 1 is
// stopped, which makes the number 2; the next load takes 3 and clears the flag, yet the first
// thread still sees 1 against 3.
bool ArchStopped(LONG nLoad)
{
    return g_bStopLoadArch || nLoad != g_nArchLoad;
}

int OnArchDepartment(_DEPARTMENT* pDepartment, void*)
{
    TArchWalk& walk = *t_pArchWalk;
    ::SendMessageW(walk.hTarget, WM_ARCH_ADD_DEPARTMENT, reinterpret_cast<WPARAM>(&pDepartment->tDepartment), 0);
    // Asked after the send, since the load may have been stopped while this thread waited for the
    // window. 0 asks the walk to end.
    return ArchStopped(walk.nLoad) ? 0 : 1;
}

// The send returns once the window has handled the batch, so the vector can be emptied and filled
// again. Clearing keeps its capacity, and an empty batch sends nothing.
void SendArchUsers(TArchWalk& walk)
{
    if (!walk.users.empty())
        ::SendMessageW(walk.hTarget, WM_ARCH_ADD_USERS, reinterpret_cast<WPARAM>(walk.users.data()),
                       static_cast<LPARAM>(walk.users.size()));
    walk.users.clear();
}

int OnArchUser(_USER* pUser)
{
    TArchWalk& walk = *t_pArchWalk;
    if (ArchStopped(walk.nLoad))
        return 0;
    walk.users.push_back(pUser->tUser);
    // A full batch goes out at once and the rest after the walk: 600 users travel as 256, 256 and
    // 88.
    if (walk.users.size() >= kArchUsersPerMessage)
        SendArchUsers(walk);
    return ArchStopped(walk.nLoad) ? 0 : 1;
}

// Made by the starting thread and owned by the loader once CreateThread has succeeded; the loader
// deletes it at its end.
struct TChatGroupLoad
{
    LONG nLoad;
    HWND hMain;
    std::vector<TChatGroupCopy> groups;
};

bool ChatGroupStopped(LONG nLoad)
{
    return g_bQuitLoadMultiChatGroup || nLoad != g_nChatGroupLoad;
}

}  // namespace

CDataLoadProc* CDataLoadProc::Instance()
{
    static CDataLoadProc* s_p = new CDataLoadProc();
    return s_p;
}

void CDataLoadProc::SetSource(IDataLoadSource* pSource)
{
    g_pSource = pSource;
}

void CDataLoadProc::SetRootRetryPause(DWORD dwMs)
{
    g_dwRootRetryPause = dwMs;
}

bool CDataLoadProc::LoadArchFromLibThread(HWND)
{
    WriteContactLog(L"[CDataLoadProc::LoadArchFromLibThread]开始从verade加载组织架构数据! ");
    // Stays set after the loader has finished, so it means started rather than running. Further
    // calls return false until StopLoadArch clears it.
    if (m_hArchThread)
    {
        WriteContactLog(L"[CDataLoadProc::LoadArchFromLibThread]线程正在运行,return false! ");
        return false;
    }
    // Clearing the flag does not revive an earlier loader: StopLoadArch has already moved the
    // number past the one it holds.
    g_bStopLoadArch = 0;
    const LONG nLoad = InterlockedIncrement(&g_nArchLoad);
    // The load number itself travels in the pointer argument, so there is nothing to free.
    HANDLE h = CreateThread(nullptr, 0, LoadArchFromLib, reinterpret_cast<LPVOID>(static_cast<INT_PTR>(nLoad)), 0,
                            nullptr);
    if (!h)
        return false;
    CloseHandle(h);
    // The handle is already closed; its value serves only as a non-null mark and must not be
    // waited on or closed again.
    m_hArchThread = h;
    return true;
}

void CDataLoadProc::StopLoadArch()
{
    g_bStopLoadArch = 1;
    // After a log-out the next login loads its organisation again.
    InterlockedIncrement(&g_nArchLoad);
    m_hArchThread = nullptr;
}

DWORD WINAPI CDataLoadProc::LoadArchFromLib(LPVOID pParam)
{
    const LONG nLoad = static_cast<LONG>(reinterpret_cast<INT_PTR>(pParam));
    IDataLoadSource* pSource = Source();
    const HWND hTarget = pSource->GetContactRecverWnd();
    WriteContactLog(L"[LoadArchFromLib]开始从verade加载组织架构数据! ");
    _DEPARTMENT* pRoot = pSource->GetRootDepartment();
    // Seven tries at most, counting the one above: with a pause of 500 ms the root has about three
    // seconds to appear. A stop is noticed only after the current pause.
    for (int i = 0; !pRoot && i < 6 && !ArchStopped(nLoad); ++i)
    {
        Sleep(g_dwRootRetryPause);
        pRoot = pSource->GetRootDepartment();
    }
    WriteContactLog(L"[LoadArchFromLib] 加载组织架构列表数据.");
    if (pRoot)
    {
        ::SendMessageW(hTarget, WM_ARCH_LOAD_START, 0, 0);
        // The send above waits for the window's thread, which may have stopped the load in that
        // time.
        if (ArchStopped(nLoad))
            return 0;
        TArchWalk walk{hTarget, nLoad, {}};
        t_pArchWalk = &walk;
        // A result of 0 ends the load without WM_ARCH_LOAD_FIN, so the window must not count on
        // that message after a start.
        if (!pSource->WalkDepartments(pRoot, OnArchDepartment, nullptr))
            return 0;
        WriteContactLog(L"[LoadArchFromLib] 部门加载完成");
        ::SendMessageW(hTarget, WM_ARCH_DEPARTMENTS_DONE, 0, 0);
        // Room for one full batch: the vector is sent and cleared at this size, so it need not
        // grow during the walk.
        walk.users.reserve(kArchUsersPerMessage);
        // On a stop the users gathered since the last full batch are dropped.
        if (!pSource->WalkUsers(pRoot, OnArchUser) || ArchStopped(nLoad))
            return 0;
        SendArchUsers(walk);
        t_pArchWalk = nullptr;
        WriteContactLog(L"[LoadArchFromLib] 成员加载完成");
    }
    // Also reached when the root never came; the window then gets the final message without a
    // start before it.
    if (!ArchStopped(nLoad))
        ::PostMessageW(hTarget, WM_ARCH_LOAD_FIN, 0, 0);
    return 0;
}

bool CDataLoadProc::LoadMultiChatGroupThread(HWND)
{
    // Unlike the organisation's mark, this flag is cleared when a load ends, so the groups can be
    // loaded again without a stop.
    if (g_bLoadMultiChatGroupLoading)
    {
        WriteChatLog(L"[CDataLoadProc::LoadMultiChatGroupThread]g_bLoadMultiChatGroupLoading为true，可能线程已经开启，"
                     L"尚未完成操作，直接return，不再开启线程");
        return false;
    }
    g_bQuitLoadMultiChatGroup = 0;
    g_bLoadMultiChatGroupLoading = 1;
    // The groups and members change on this thread: the loader gets copies.
    TChatGroupLoad* pLoad = new TChatGroupLoad;
    pLoad->nLoad = InterlockedIncrement(&g_nChatGroupLoad);
    pLoad->hMain = Source()->GetMainWnd();
    pLoad->groups = Source()->CopyChatGroups();
    HANDLE h = CreateThread(nullptr, 0, LoadMultiChatGroup, pLoad, 0, nullptr);
    if (!h)
    {
        // No thread took over the load, so its memory and the loading flag are put back here; a
        // flag left set would refuse later loads.
        delete pLoad;
        g_bLoadMultiChatGroupLoading = 0;
        return false;
    }
    CloseHandle(h);
    m_hChatGroupThread = h;
    return true;
}

void CDataLoadProc::StopLoadMultiChatGroup()
{
    g_bQuitLoadMultiChatGroup = 1;
    // Cleared at once, so a new load may start while the old thread is still in a send. The raised
    // number keeps the old one from going on.
    g_bLoadMultiChatGroupLoading = 0;
    InterlockedIncrement(&g_nChatGroupLoad);
}

DWORD WINAPI CDataLoadProc::LoadMultiChatGroup(LPVOID pParam)
{
    TChatGroupLoad* pLoad = static_cast<TChatGroupLoad*>(pParam);
    const LONG nLoad = pLoad->nLoad;
    WriteChatLog(L"[LoadMultiChatGroup]进入线程函数LoadMultiChatGroup");
    bool bStopped = false;
    // With no groups the window still gets its final message, unless the load was stopped.
    if (pLoad->groups.empty())
    {
        WriteChatLog(L"[LoadMultiChatGroup]固定讨论组列表为空，设置g_bQuitLoadMultiChatGroup为true，直接发送"
                     L"WM_BUILD_MULTI_CHAT_FIN消息");
        if (!ChatGroupStopped(nLoad))
            ::PostMessageW(pLoad->hMain, WM_BUILD_MULTI_CHAT_FIN, 0, 0);
    }
    else
    {
        for (const TChatGroupCopy& group : pLoad->groups)
        {
            if (ChatGroupStopped(nLoad))
            {
                bStopped = true;
                break;
            }
            // A record shorter than 312 bytes leaves the type at 0, which is not
            // EM_MULTICHAT_NORMAL, so the group is skipped. Otherwise the type is read from bytes
            // 308 to 311.
            uint32_t type = 0;
            if (group.record.size() >= CHAT_GROUP_RECORD_SIZE)
                memcpy(&type, group.record.data() + CHAT_GROUP_TYPE_OFFSET, sizeof(type));
            if (type != EM_MULTICHAT_NORMAL)
            {
                WriteChatLog(L"[LoadMultiChatGroup]当前讨论组类型不是EM_MULTICHAT_NORMAL，continue到下一个");
                continue;
            }
            WriteChatLog(L"[LoadMultiChatGroup]到verade中去获取当前讨论组的成员列表");
            if (group.members.empty())
            {
                WriteChatLog(L"[LoadMultiChatGroup]当前讨论组成员列表个数为0，continue到下一个");
                continue;
            }
            for (const std::vector<uint8_t>& member : group.members)
            {
                ::SendMessageW(pLoad->hMain, WM_ADD_MULTI_CHAT_MEMBER, reinterpret_cast<WPARAM>(member.data()), 0);
                // Checked after each member, as the window's thread may stop the load while it
                // handles the message.
                if (ChatGroupStopped(nLoad))
                {
                    bStopped = true;
                    break;
                }
            }
            if (bStopped)
                break;
        }
        if (bStopped)
            WriteChatLog(L"[LoadMultiChatGroup]g_bQuitLoadMultiChatGroup为true，退出该线程函数");
        else
        {
            WriteChatLog(L"[LoadMultiChatGroup]将g_bQuitLoadMultiChatGroup置为true，发送WM_BUILD_MULTI_CHAT_FIN消息，"
                         L"即将退出该线程函数");
            ::PostMessageW(pLoad->hMain, WM_BUILD_MULTI_CHAT_FIN, 0, 0);
        }
    }
    // A stopped load leaves the flags to whoever stopped it or started anew.
    if (nLoad == g_nChatGroupLoad)
    {
        // Without the test above, an old loader ending late would set the quit flag and so stop
        // the load that replaced it.
        g_bQuitLoadMultiChatGroup = 1;
        g_bLoadMultiChatGroupLoading = 0;
    }
    delete pLoad;
    return 0;
}

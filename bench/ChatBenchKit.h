// What a chat-window benchmark sets up: the rich edit's object server
// registered for the run as the installer does, resources and language, the
// middleware, and a container whose panes signal nothing and see no
// conference.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "BenchProgram.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/tests/QuietChatAttention.h"

// Everything the thread's windows have queued, handled.
inline void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A chat whose display is full: 300 entries, a face in every third, about
// 32,768 characters.
inline CChatDlg* OpenFullDisplay(const wchar_t* pszChat)
{
    CChatDialogContainer& c = CChatDialogContainer::Instance();
    c.CreateChat(pszChat);
    CChatDlg* pDlg = c.FindChatDlg(pszChat);
    if (!pDlg)
        return nullptr;
    for (int i = 0; i < 300; ++i)
    {
        TImChatMsg t;
        // Zeroed first, so the fields not set below are empty when the entry is appended.
        memset(&t, 0, sizeof(t));
        // Entries are two minutes apart: entry 0 is at 1700000000 and entry 299 at 1700035880.
        t.nSendTime = 1700000000 + i * 120;
        PutUtf8Field(t.achSenderName, L"Peer");
        std::wstring text = L"entry " + std::to_wstring(i) + L" of the display with a few words <& \"quotes\"> and more words here ";
        // Entries 0, 3, 6 up to 297 get a face, 100 in total. The remainder keeps the number
        // within 0 to 57, so entry 60 carries face 2.
        if (i % 3 == 0)
            text += L"<\\" + std::to_wstring(i % 58) + L">";
        PutUtf8Field(t.achText, text);
        pDlg->AppendP2PChatText(t, false, 0);
    }
    // Work the appended entries have queued is finished here, so it is not counted in the caller's
    // first measurement.
    Pump();
    return pDlg;
}

// Must outlive the chats: Start hands out the addresses of m_quiet and m_conf. The benches declare
// it first in main and close their chats before it is destroyed.
class CChatBenchSetup
{
public:
    // Runs after a failed Start as well, so the registration made there is undone in that case
    // too.
    ~CChatBenchSetup()
    {
        CallServer("DllUnregisterServer");
    }
    bool Start(const char* pszBench)
    {
        // OLE is started on this thread before the object server is loaded and registered, ahead
        // of any pane that holds picture objects.
        OleInitialize(nullptr);
        m_hPicembed = LoadLibraryW(BenchProgramPath(L"picembed.dll").c_str());
        CallServer("DllRegisterServer");
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
        LumoraCore::CPaintManagerUI::SetResourceIndexFileName(BenchProgramPath(L"res\\resource.ini").c_str());
        if (ITranslator* p = GetLanPtr())
            p->Init(BenchProgramPath(L"i18n").c_str(), L"english");
        // The one step whose failure stops the bench; a missing picembed.dll or translator is
        // passed over.
        if (!InitVerAde())
        {
            printf("%s: the middleware did not start\n", pszBench);
            return false;
        }
        SetChatDlgCombineSource([] { return 1; });
        SetChatAttention(&m_quiet);
        SetChatConfQuery(&m_conf);
        return true;
    }

private:
    class CNoConference : public IChatConfQuery
    {
    public:
        TChatConfState GetChatConfState() override { return TChatConfState(); }
    };
    // Calls an export by name and drops its result. It does nothing when the library did not load
    // or has no such export, so the destructor can use it in any state.
    void CallServer(const char* pszExport)
    {
        typedef HRESULT(WINAPI * PFN_REGISTER)();
        if (auto pfn = m_hPicembed ? reinterpret_cast<PFN_REGISTER>(
                                         reinterpret_cast<void*>(GetProcAddress(m_hPicembed, pszExport)))
                                   : nullptr)
            pfn();
    }
    HMODULE m_hPicembed = nullptr;
    CQuietAttention m_quiet;
    CNoConference m_conf;
};

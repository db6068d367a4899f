// A chat container with real chat windows for a test: resources, language,
// middleware, quiet attention and no conference; windows combine unless the
// test sets the source.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include "ITranslator.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/tests/QuietChatAttention.h"
#include "chat/tests/ChatUiKit.h"
#include "IGifAnimator.h"
#include "RichEditUI.h"
#include "popup/LangText.h"

class CNoChatConf : public IChatConfQuery
{
public:
    TChatConfState GetChatConfState() override { return TChatConfState(); }
};

// A timer tick as the host's paint manager delivers it to a pane.
inline bool PaneTimerTick(CChatDlg* pDlg, UINT nId, LumoraCore::CControlUI* pFrom = nullptr)
{
    LumoraCore::TNotifyUI msg;
    msg.sType = L"timer";
    msg.pSender = pFrom ? pFrom : pDlg->GetRootContainer();
    msg.pOrigSender = msg.pSender;
    msg.dwTimestamp = 0;
    msg.ptMouse = POINT{};
    msg.wParam = nId;
    msg.lParam = 0;
    return pDlg->Notify(msg);
}

// The file of the rich edit's picture object with that user value; empty for none.
inline std::wstring PicObjectPath(LumoraCore::CRichEditUI* pEdit, int nNumber)
{
    std::wstring path;
    if (Picembed::IGifAnimator* p = CChatDlg::FindPicObject(pEdit, nNumber))
    {
        BSTR b = nullptr;
        p->GetFilePath(&b);
        if (b)
            path = b;
        SysFreeString(b);
        p->Release();
    }
    return path;
}

// The tip boxes a refusal leaves open.
inline void CloseChatTipBoxes()
{
    EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM) CALLBACK -> BOOL {
        wchar_t szTitle[64] = {};
        GetWindowTextW(h, szTitle, 64);
        if (IsWindowVisible(h) && std::wstring(szTitle) == std::wstring(LangText(L"STRING_TIP")))
            PostMessageW(h, WM_CLOSE, 0, 0);
        return TRUE;
    }, 0);
    PumpFor(30);
}

class CChatWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartChatUi(m_gdiplus);
        if (HasFatalFailure())
            return;
        ASSERT_NE(0, InitVerAde());
        SetChatDlgCombineSource([] { return 1; });
        SetChatAttention(&m_quiet);
        SetChatConfQuery(&m_noConf);
    }
    void TearDown() override
    {
        C().CloseAllChat();
        SetChatDlgCombineSource(nullptr);
        SetChatAttention(nullptr);
        SetChatConfQuery(nullptr);
        PumpWindows(30);
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }
    static void PumpWindows(DWORD dwMs) { PumpFor(dwMs); }
    CChatDialogContainer& C() { return CChatDialogContainer::Instance(); }
    CChatDlg* Open(const wchar_t* pszJid)
    {
        C().CreateChat(pszJid);
        CChatDlg* p = C().FindChatDlg(pszJid);
        if (p)
            p->SetCurrentEdit(p->GetInput());
        return p;
    }

    ULONG_PTR m_gdiplus = 0;
    CQuietAttention m_quiet;
    CNoChatConf m_noConf;
};

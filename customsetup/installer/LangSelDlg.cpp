/*
 * Fills a list of languages, rewrites the window's texts whenever the choice changes, and closes
 * with 1 on Next. A choice is not applied inside the selection event: OnLangSelect posts a
 * message, and HandleMessage then stores the index in g_emLangID and calls SetTexts. Closing and
 * cancelling both go through AskExit, which is shared with other windows through the header.
 */
#include "LangSelDlg.h"

#include <cstdio>

#include "ComboUI.h"
#include "ControlUI.h"
#include "ListLabelElementUI.h"
#include "MessageBoxDlg.h"
#include "ProcessLogic.h"
#include "SetupText.h"

using namespace LumoraCore;

namespace {
// Carries the selected row in wParam; numbers from WM_USER up are private to a window class.
const UINT WM_LANG_CHOSEN = WM_USER + 200;
}

LUMORA_BEGIN_MESSAGE_MAP(CLangSelDlg, CAppWindow)
LUMORA_ON_NOTIFY(CLangSelDlg, L"itemselect", L"LangType", OnLangSelect)
LUMORA_ON_NOTIFY(CLangSelDlg, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CLangSelDlg, L"click", L"BtnNext", OnNext)
LUMORA_ON_NOTIFY(CLangSelDlg, L"click", L"BtnCancel", OnClose)
LUMORA_END_MESSAGE_MAP()

const wchar_t* SetupWindowTitle()
{
    // One static buffer serves all callers and each call overwrites it, so use the text before
    // calling again.
    static wchar_t s_sz[128];
    swprintf(s_sz, 128, L"%ls %ls", kProductName, SetupText(ST_WIZARD_TITLE));
    return s_sz;
}

bool AskExit(HWND hOwner, bool bOffset)
{
    wchar_t sz[256];
    // The product name is the only argument, so the text of every language needs exactly one
    // matching placeholder.
    swprintf(sz, 256, SetupText(ST_EXIT_QUESTION_FMT), kProductName);
    (void)bOffset;  // the box itself places the language window's question
    // ShowBox also gives 2 when no box function is set, so a question that cannot be shown counts
    // as "do not exit".
    return GetProcessLogic().ShowBox(hOwner, SETUP_BOX_OK_CANCEL, sz, SetupText(ST_NOTE)) == 1;
}

CLangSelDlg::CLangSelDlg() : CAppWindow(IDR_SETUP_XML_LANGSEL) {}

LRESULT CLangSelDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_LANG_CHOSEN)
    {
        // wParam is unsigned, so a selection of -1 arrives as a huge number and leaves the
        // language as it was.
        if (wParam <= 2)
            g_emLangID = static_cast<int>(wParam);
        SetTexts();
        ::InvalidateRect(GetHWND(), nullptr, TRUE);
        return 0;
    }
    if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        return 0;  // Alt+F4 does nothing; the close box asks first
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

void CLangSelDlg::Init()
{
    CComboUI* pCombo = static_cast<CComboUI*>(m_PaintManager.FindControl(L"LangType"));
    if (pCombo)
    {
        // While this is set OnLangSelect ignores itemselect, so filling the list posts no language
        // change.
        m_bFilling = true;
        // The row number is the language number: 0, 1, 2 in this order. A new row also needs the
        // limits in HandleMessage and below raised.
        for (const wchar_t* name : {L"中文（简体）", L"日本語", L"English"})
        {
            CListLabelElementUI* pItem = new CListLabelElementUI();
            pItem->SetText(name);
            pItem->SetFixedHeight(22);  // three rows fill the 66-pixel list
            pCombo->Add(pItem);
        }
        pCombo->SelectItem(g_emLangID >= 0 && g_emLangID <= 2 ? g_emLangID : 0, false);
        m_bFilling = false;
    }
    SetTexts();
}

void CLangSelDlg::SetTexts()
{
    SetWindowTextW(GetHWND(), SetupWindowTitle());
    if (CControlUI* p = m_PaintManager.FindControl(L"TitleText"))
        p->SetText(SetupWindowTitle());
    if (CControlUI* p = m_PaintManager.FindControl(L"BtnClose"))
        p->SetToolTip(SetupText(ST_CLOSE));
    if (CControlUI* p = m_PaintManager.FindControl(L"BtnNext"))
        p->SetText(SetupText(ST_NEXT));
    if (CControlUI* p = m_PaintManager.FindControl(L"BtnCancel"))
        p->SetText(SetupText(ST_CANCEL_U));
    if (CControlUI* p = m_PaintManager.FindControl(L"LangTip"))
        p->SetText(SetupText(ST_LANGUAGE));
}

bool CLangSelDlg::OnLangSelect(TNotifyUI& msg)
{
    if (m_bFilling)
        return true;
    // The texts change once the list has closed, not while it is selecting.
    PostMessage(WM_LANG_CHOSEN, msg.wParam, 0);
    return true;
}

bool CLangSelDlg::OnNext(TNotifyUI&)
{
    Close(1);
    return true;
}

bool CLangSelDlg::OnClose(TNotifyUI&)
{
    if (AskExit(GetHWND(), true))
    {
        // The quit message is only delivered once the posted messages are used up, so WM_CLOSE is
        // handled first.
        PostMessage(WM_CLOSE, 2, 0);
        ::PostQuitMessage(0);
    }
    return true;
}

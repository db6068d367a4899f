/*
 * Asks for the name and duration of an immediate meeting and keeps a short history of names. Init
 * disables the main window, reads the stored names and fills both boxes; OnClose enables the main
 * window again. OnCreateConf checks the name, updates the history, stores the results in members
 * and ends the dialog with 1, after which the caller reads them through the getters. Cancelling
 * ends it with 2 and leaves the stored history unchanged.
 */
#include "callmeeting/VConfCreateDlg.h"

#include <algorithm>

#include "ComboUI.h"
#include "ControlUI.h"
#include "EditUI.h"
#include "ListLabelElementUI.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/CreateConfRecord.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kVConfCreateLayout = 2546;
const size_t kRecentKept = 5;
HWND g_hVConfMain = nullptr;
bool g_bVConfMainSet = false;
}  // namespace

#include "mainframe/MainLogic.h"
extern CMainLogic* g_pMainLogic;

LUMORA_BEGIN_MESSAGE_MAP(CVConfCreateDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CVConfCreateDlg, L"click", L"BtnVConfCall", OnBtnCreate)
LUMORA_ON_NOTIFY(CVConfCreateDlg, L"click", L"BtnCancel", OnBtnCancel)
LUMORA_ON_NOTIFY(CVConfCreateDlg, L"click", L"BtnClose", OnBtnCancel)
LUMORA_ON_NOTIFY(CVConfCreateDlg, L"textchanged", L"CombConfName", OnNameChanged)
LUMORA_END_MESSAGE_MAP()

CVConfCreateDlg::CVConfCreateDlg() : CAppWindow(kVConfCreateLayout) {}

CVConfCreateDlg::~CVConfCreateDlg() = default;

LPCWSTR CVConfCreateDlg::GetWindowClassName() const { return L"CVConfCreateDlg"; }

void CVConfCreateDlg::SetMainWnd(HWND hMain)
{
    g_hVConfMain = hMain;
    // Passing null drops the override, and MainWnd goes back to asking g_pMainLogic.
    g_bVConfMainSet = hMain != nullptr;
}

HWND CVConfCreateDlg::MainWnd()
{
    if (g_bVConfMainSet)
        return g_hVConfMain;
    return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
}

void CVConfCreateDlg::Init()
{
    if (HWND hMain = MainWnd())
        ::EnableWindow(hMain, FALSE);
    if (HICON hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(496)))
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
    CPaintManagerUI* pm = GetPaintManagerPtr();
    m_pName = dynamic_cast<CComboUI*>(pm->FindControl(L"CombConfName"));
    m_pTime = dynamic_cast<CComboUI*>(pm->FindControl(L"CombConfTime"));
    m_pError = pm->FindControl(L"LabConfNameErrTip");
    if (m_pError)
        m_pError->SetVisible(false);
    // An unreadable store leaves the preset alone.
    if (!CCallMeetingLogic::Instance().ReadRecentConfNames(m_vecRecent))
        m_vecRecent.clear();
    // Taking the preset out and appending it makes it the newest name and keeps it from appearing
    // twice.
    m_vecRecent.erase(std::remove(m_vecRecent.begin(), m_vecRecent.end(), m_strPreset), m_vecRecent.end());
    m_vecRecent.push_back(m_strPreset);
    auto add = [](CComboUI* pBox, const CUIString& strText) {
        CListLabelElementUI* p = new CListLabelElementUI;
        p->SetText(strText);
        p->SetFixedHeight(30);
        pBox->Add(p);
    };
    if (m_pName)
    {
        if (CEditUI* pEdit = m_pName->GetEdit())
        {
            pEdit->SetMaxChar(64);
            pEdit->SetInhibitInputFilter(kConfNameInhibit);
        }
        // The box lists the newest name first, so item 0 is the preset. With six names a to f, f
        // being the preset, it shows f, e, d, c, b.
        const size_t nShown = std::min(kRecentKept, m_vecRecent.size());
        for (size_t i = 0; i < nShown; ++i)
            add(m_pName, m_vecRecent[m_vecRecent.size() - 1 - i]);
        m_pName->SelectItem(0);
    }
    if (m_pTime)
    {
        for (int h : kConfDurationHours)
        {
            CUIString s;
            s.Format(L"%d%s", h, LangText(L"STRING_HOUR"));
            add(m_pTime, s);
        }
        m_pTime->SelectItem(3);
    }
    // Cleared last, so that a text change raised while the box was being filled does not count as
    // the user's edit.
    m_bNameEdited = false;
}

void CVConfCreateDlg::ShowError(const wchar_t* pszKey)
{
    if (!m_pError)
        return;
    m_pError->SetText(LangText(pszKey));
    m_pError->SetVisible(true);
}

bool CVConfCreateDlg::OnCreateConf()
{
    if (m_pError)
        m_pError->SetVisible(false);
    CUIString strName = m_pName ? CUIString(m_pName->GetText().GetData()) : CUIString();
    strName.Trim();
    if (const wchar_t* pszRefusal = CheckConfName(strName))
    {
        ShowError(pszRefusal);
        return false;
    }
    m_strName = strName;
    // Looks for the name among the five newest entries alone. With six entries nFrom is 1, so
    // typing the oldest name again appends it, and the trim below then drops the two oldest of
    // seven. A name found there keeps its place.
    const size_t nFrom = m_vecRecent.size() > kRecentKept ? m_vecRecent.size() - kRecentKept : 0;
    if (m_bNameEdited && std::find(m_vecRecent.begin() + static_cast<ptrdiff_t>(nFrom), m_vecRecent.end(), strName) ==
                             m_vecRecent.end())
        m_vecRecent.push_back(strName);
    if (m_vecRecent.size() > kRecentKept)
        m_vecRecent.erase(m_vecRecent.begin(), m_vecRecent.end() - static_cast<ptrdiff_t>(kRecentKept));
    CCallMeetingLogic::Instance().WriteRecentConfNames(m_vecRecent);
    const int nItem = m_pTime ? m_pTime->GetCurSel() : 3;
    // With no selection, an index out of range or no time box, item 3 is used, the one Init
    // preselects. Hours become minutes, so an entry of 2 gives 120.
    m_nDuration = kConfDurationHours[nItem >= 0 && nItem < 6 ? nItem : 3] * 60;
    Close(1);
    return true;
}

// The click counts as handled even when the name is refused; the dialog then stays open with the
// error shown.
bool CVConfCreateDlg::OnBtnCreate(TNotifyUI&)
{
    OnCreateConf();
    return true;
}

bool CVConfCreateDlg::OnBtnCancel(TNotifyUI&)
{
    Close(2);
    return true;
}

bool CVConfCreateDlg::OnNameChanged(TNotifyUI&)
{
    m_bNameEdited = true;
    if (m_pError && m_pError->IsVisible())
        m_pError->SetVisible(false);
    return true;
}

LRESULT CVConfCreateDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Done before the base class closes the window, because a main window still disabled at that
    // moment could not take the activation back.
    if (HWND hMain = MainWnd())
        ::EnableWindow(hMain, TRUE);
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

// What the older platform's meetings and template tab tests share: the main
// panel's layout in a real window with only the tab under test shown, the
// program around the tabs as a recorder, and the menus' rows.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerUI.h"
#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "contact/HistroyList.h"
#include "controls/ControlFactory.h"
#include "meeting/MeetingList.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"
#include "v4/V4MeetingPages.h"
#include "v4/tests/V4ContactKit.h"
#include "mainpanel/tests/ThreadWindows.h"

namespace v4test {

const int kPanelWidth = 300;

// What the tabs asked of the program; the questions are answered bAnswer.
struct TPagesCalls
{
    std::vector<std::wstring> asked;
    bool bAnswer = false;
    std::vector<std::wstring> notices;
    std::vector<std::wstring> calls;   // "address rate"
    std::vector<std::wstring> opened;  // "mode name"
    int nCreateConf = 0;
};
inline TPagesCalls*& PagesCalls()
{
    static TPagesCalls* s_p = nullptr;
    return s_p;
}

inline std::wstring Text(const wchar_t* pszKey) { return std::wstring(LangText(pszKey)); }

class CPanelControls : public LumoraCore::IDialogBuilderCallback
{
public:
    explicit CPanelControls(LumoraCore::CPaintManagerUI& pm) : m_pm(pm) {}
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override
    {
        if (wcscmp(pstrClass, L"HistroyList") == 0)
            return new CHistroyList(m_pm);
        if (wcscmp(pstrClass, L"MeetingList") == 0)
            return new CMeetingList(m_pm);
        return CreateOvrawndControl(pstrClass);
    }

private:
    LumoraCore::CPaintManagerUI& m_pm;
};

// The panel's layout with the older platform's tabs, of them only this page shown.
class CPagesWindow
{
public:
    bool Open(const wchar_t* pszPage, TPagesCalls& calls)
    {
        UseEnglishTexts();
        PagesCalls() = &calls;
        SetV4MeetingPagesEnv({[](const CUIString& strText, HWND) {
                                  PagesCalls()->asked.push_back(static_cast<const wchar_t*>(strText));
                                  return PagesCalls()->bAnswer;
                              },
                              [](const wchar_t* pszKey) { PagesCalls()->notices.push_back(pszKey); },
                              [](const CUIString& strAddr, int nRate) {
                                  PagesCalls()->calls.push_back(std::wstring(strAddr) + L" " + std::to_wstring(nRate));
                              },
                              []() { ++PagesCalls()->nCreateConf; },
                              [](int nMode, const CUIString& strName) {
                                  PagesCalls()->opened.push_back(std::to_wstring(nMode) + L" " +
                                                                 static_cast<const wchar_t*>(strName));
                              },
                              []() { return kPanelWidth; }});
        if (!wnd.Create(kPanelWidth, 520))
            return false;
        for (int i = 0; i < 8; ++i)
            wnd.m_pm.AddFont(L"Tahoma", 12, i == 4, false, false);
        CPanelControls controls(wnd.m_pm);
        LumoraCore::CControlUI* pPanel = builder.Create(STRINGorID(1542), L"xml", &controls, &wnd.m_pm);
        if (!pPanel)
            return false;
        wnd.m_pm.AttachDialog(pPanel);
        LumoraCore::CContainerUI* pPanelRoot = static_cast<LumoraCore::CContainerUI*>(pPanel);
        for (int i = 0; i < pPanelRoot->GetCount(); ++i)
            pPanelRoot->GetItemAt(i)->SetVisible(std::wstring(pPanelRoot->GetItemAt(i)->GetName()) == L"V4IMLayout");
        wnd.m_pm.FindControl(L"V4ContactPage")->SetVisible(false);
        pRoot = dynamic_cast<LumoraCore::CContainerUI*>(wnd.m_pm.FindControl(pszPage));
        if (!pRoot)
            return false;
        pRoot->SetVisible(true);
        return true;
    }
    // The page on this layout, hearing the window's notices and messages.
    template <class TPage>
    TPage* Attach(TPage* pPage)
    {
        pPage->InitPage(pRoot, wnd.m_hWnd, &wnd.m_pm);
        wnd.m_pm.AddNotifier(pPage);
        wnd.m_pm.AddMessageFilter(pPage);
        return pPage;
    }
    void Drop(CBasePage* pPage)
    {
        if (!pPage)
            return;
        wnd.m_pm.RemoveNotifier(pPage);
        wnd.m_pm.RemoveMessageFilter(pPage);
        delete pPage;
    }
    void Close()
    {
        for (HWND h; (h = ThreadWindow(L"CMenuWnd")) != nullptr;)
            SendMessageW(h, WM_CLOSE, 0, 0);
        wnd.Destroy();
        ResetV4MeetingPagesEnv();
        PagesCalls() = nullptr;
    }
    CListTestWindow wnd;
    LumoraCore::CDialogBuilder builder;
    LumoraCore::CContainerUI* pRoot = nullptr;
};

// A menu's rows by name, "*" after those that carry a node.
inline std::string MenuItems(LumoraCore::CMenuWnd* pMenu)
{
    std::string s;
    LumoraCore::CContainerUI* pBox = pMenu ? pMenu->GetMenuRoot() : nullptr;
    for (int i = 0; pBox && i < pBox->GetCount(); ++i)
    {
        const std::wstring name = static_cast<const wchar_t*>(pBox->GetItemAt(i)->GetName());
        s += (s.empty() ? "" : ",") + std::string(name.begin(), name.end()) + (pBox->GetItemAt(i)->GetTag() ? "*" : "");
    }
    return s;
}

inline void CloseMenu(LumoraCore::CMenuWnd* pMenu)
{
    if (pMenu && pMenu->GetHWND())
        SendMessageW(pMenu->GetHWND(), WM_CLOSE, 0, 0);
    CListTestWindow::Pump();
}

// The menu a right click opened, once it is up.
inline LumoraCore::CMenuWnd* WaitMenu()
{
    HWND hMenu = nullptr;
    for (int i = 0; i < 100 && !(hMenu = ThreadWindow(L"CMenuWnd")); ++i)
        CListTestWindow::Pump();
    return hMenu ? LumoraCore::CMenuWnd::FromHandle(hMenu) : nullptr;
}

// A menu row as the page gets it back: its name and the node in its tag.
template <class TPage>
bool PickMenu(TPage* pPage, const wchar_t* pszName, LumoraCore::Node* pTag)
{
    LumoraCore::CControlUI item;
    item.SetName(pszName);
    item.SetTag(reinterpret_cast<UINT_PTR>(pTag));
    return pPage->OnMenuCommand(&item);
}

}  // namespace v4test

#pragma once
// The strip at the bottom of the IM panel: the search box the contact,
// conference and organisation pages share, the three buttons that stand in
// for it on a page with nothing to search, and the create-group menu. It
// searches nothing itself: the shown page gets the keyword by WM_IM_SEARCH.
#include <windows.h>

#include <string>
#include <vector>

#include "StdString.h"
#include "mainpanel/BasePage.h"

namespace LumoraCore {
class CButtonUI;
class CEditUI;
}  // namespace LumoraCore

enum
{
    // wParam 0, lParam the keyword (valid during the call); wParam 1: the search ends.
    WM_IM_SEARCH = 0x1451,
    WM_IM_MORE_CLOSED = 0x1412,
    // wParam non-zero for a persistent group; lParam a list from NewCreateGroupMembers, which the bar deletes.
    WM_CREATE_CHAT_GROUP = 0x1492,
};

class CBottomArea : public CBasePage
{
public:
    static void CreateInstance();
    static CBottomArea* Instance();
    static void DestroyInstance();
    // The only member lists WM_CREATE_CHAT_GROUP reads: any process can post it.
    static std::vector<std::string>* NewCreateGroupMembers();

    CBottomArea();
    ~CBottomArea() override;

    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool bShow) override;
    void SetSearchType(int nKind);
    void HideSearchBox();
    void SetSearchDelButton(bool bClear);
    void CancelSearch();
    bool Notify(LumoraCore::TNotifyUI& msg) override;

    bool IsClearState() const;
    LumoraCore::CEditUI* GetSearchEdit() const { return m_pEditSearch; }

    bool OnMenuCommand(const LumoraCore::CStdString& strItem);
    // The create-group menu over the host window; it frees itself.
    void OpenCreateGroupMenu(LumoraCore::CControlUI* pAnchor);

private:
    LUMORA_DECLARE_MESSAGE_MAP()
    bool OnCreateConf(LumoraCore::TNotifyUI& msg);
    bool OnCreateChatGroup(LumoraCore::TNotifyUI& msg);
    bool OnSearch(LumoraCore::TNotifyUI& msg);
    bool OnSetSearchFocus(LumoraCore::TNotifyUI& msg);
    bool OnKillSearchFocus(LumoraCore::TNotifyUI& msg);
    bool OnSearchTextChanged(LumoraCore::TNotifyUI& msg);
    bool OnMeetingMgr(LumoraCore::TNotifyUI& msg);
    bool OnScreenShot(LumoraCore::TNotifyUI& msg);
    LRESULT OnMoreClosed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCreateChatGroupMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);

    void ShowPlaceholder();
    void SendSearch(WPARAM wParam, const wchar_t* pszKeyword);
    LumoraCore::CStdString Placeholder() const;

    LumoraCore::CEditUI* m_pEditSearch = nullptr;
    LumoraCore::CButtonUI* m_pBtnSearch = nullptr;
    LumoraCore::CButtonUI* m_pBtnImMore = nullptr;
    LumoraCore::CControlUI* m_pHLaySearch = nullptr;
    LumoraCore::CControlUI* m_pHLayBtnSet = nullptr;
    LumoraCore::CButtonUI* m_pBtnCreateConfSet = nullptr;
    LumoraCore::CButtonUI* m_pBtnMeetingMgrSet = nullptr;
    LumoraCore::CButtonUI* m_pBtnSnapgrabSet = nullptr;
};

// The page that is shown sets the bar: shown, searching its kind.
void ShowBottomSearch(int nKind);
// A page with nothing the user may search hides the box.
void HideBottomSearchBox();

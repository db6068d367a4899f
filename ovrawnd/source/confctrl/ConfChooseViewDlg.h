#pragma once
// "Manager view": the other terminals of the conference as avatars; choosing one asks the conference to send
// this terminal its picture, with its sound or alone, and choosing it again stops that. A search box filters
// the avatars by alias, number or name, pinyin included.
#include "AppWindow.h"
#include "IDrawEvent.h"
#include "UIString.h"

class CConfViewItem;
namespace LumoraCore {
class CButtonUI;
class CEditUI;
class CListUI;
class COptionUI;
}  // namespace LumoraCore

class CConfChooseViewDlg : public LumoraCore::CAppWindow, public LumoraCore::IDrawEvent
{
public:
    enum
    {
        SKIN = 1554,
        ITEMS_PER_ROW = 4,
        WM_SEARCH_REQUEST = 5201,  // wParam 1 reset, 0 search; lParam the keyword
        LIST_TIMER = 1025,
        LIST_TIMER_MS = 1000,
    };
    CConfChooseViewDlg();

    // Raises the open dialog, or opens one owned by the window.
    static CConfChooseViewDlg* Open(HWND hOwner);

    int GetItemCount() const;
    CConfViewItem* GetItem(int nIndex) const;
    LumoraCore::CListUI* GetListView() const { return m_pListView; }
    // Chooses or stops the member of this item, as a click on its avatar does.
    void ChooseItem(CConfViewItem* pItem);
    void RefreshMembers();
    void LayoutItems();
    // True when a member matched.
    bool FilterItems(const CUIString& strKey);

    void DoDrawEvent(LPCWSTR, HDC) override {}

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnClose(LumoraCore::TNotifyUI& msg);
    bool OnAVTab(LumoraCore::TNotifyUI& msg);
    bool OnVideoTab(LumoraCore::TNotifyUI& msg);
    bool OnSearch(LumoraCore::TNotifyUI& msg);
    bool OnSearchSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnSearchKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnSearchTextChanged(LumoraCore::TNotifyUI& msg);
    bool OnListTimer(LumoraCore::TNotifyUI& msg);
    LRESULT OnSearchRequest(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfCtrlUpdate(WPARAM wParam, LPARAM lParam, bool& bHandled);

    void CloseDlg();
    void SelectTabByMediaType();
    void SetSeparator(bool bFirst);
    void SetFilterMode(bool bOn);
    void SetSearchMode(bool bSearch);
    void ShowMatches(bool bFound);

    LumoraCore::COptionUI* m_pBtnAV;
    LumoraCore::COptionUI* m_pBtnVideo;
    LumoraCore::CControlUI* m_pSeparate;
    LumoraCore::CControlUI* m_pBrief;
    LumoraCore::CControlUI* m_pNoMatchTip;
    LumoraCore::CListUI* m_pListView;
    LumoraCore::CEditUI* m_pSearch;
    LumoraCore::CButtonUI* m_pBtnSearch;
    bool m_bFilterMode;
    bool m_bFound;
    // The placeholder is shown, not typed.
    bool m_bPlaceholder;
};

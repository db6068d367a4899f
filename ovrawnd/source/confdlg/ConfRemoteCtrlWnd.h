#pragma once
#include <vector>

#include "AppWindow.h"
#include "ConfRecords.h"
#include "UIString.h"

namespace LumoraCore {
class CControlUI;
class CControlWndUI;
class CListUI;
}

class CRemoteCtrlExpandWnd;

// The far-end camera member list: the conference's other terminals with a search box; choosing one
// makes it the camera target and opens the camera panel, leaving the expand handle in the list's place.
class CConfRemoteCtrlWnd : public LumoraCore::CAppWindow
{
public:
    CConfRemoteCtrlWnd();
    ~CConfRemoteCtrlWnd() override;

    // Ends any search and rebuilds the list.
    void Refresh();
    // Right and bottom edges at the point; the handle at x, half the list's height above y.
    void MoveTo(int x, int y);
    CRemoteCtrlExpandWnd* GetExpandWnd() const { return m_pExpandWnd; }
    bool IsSearching() const { return m_bSearching; }
    LumoraCore::CControlUI* FindMemberControl(const wchar_t* pszName);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;

private:
    bool OnCloseClick(LumoraCore::TNotifyUI& msg);
    bool OnHide(LumoraCore::TNotifyUI& msg);
    bool OnSearchSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnSearchKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnSearchTextChanged(LumoraCore::TNotifyUI& msg);
    bool OnSearchClick(LumoraCore::TNotifyUI& msg);
    bool OnSearchReturn(LumoraCore::TNotifyUI& msg);
    void SetSearching(bool bOn);
    void ResetSearch();
    void RebuildList();
    void SelectRow(int nRow);
    void ShowExpand(bool bShow);
    CUIString SearchKey();

    LumoraCore::CControlWndUI* m_pMemberWnd;
    LumoraCore::CListUI* m_pList;
    LumoraCore::CControlUI* m_pLabInfo;
    LumoraCore::CControlUI* m_pEditSearch;
    LumoraCore::CControlUI* m_pBtnSearch;
    CRemoteCtrlExpandWnd* m_pExpandWnd;
    int m_nWidth;
    int m_nHeight;
    bool m_bSearching;
    // The terminal of each row, both ids whole: a row's tag is its index here.
    std::vector<TConfMtInfo> m_vtRows;
};

// The 16 x 40 handle shown while the camera panel is used; a click brings the list back.
class CRemoteCtrlExpandWnd : public LumoraCore::CAppWindow
{
public:
    explicit CRemoteCtrlExpandWnd(HWND hListWnd);
    // Right and bottom edges at the point.
    void MoveTo(int x, int y);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;

private:
    bool OnShowCamCtrl(LumoraCore::TNotifyUI& msg);

    LumoraCore::CControlWndUI* m_pChild;
    int m_nWidth;
    int m_nHeight;
    HWND m_hListWnd;
};

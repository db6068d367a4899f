#pragma once
// The conference's member dialog: the chairman manages the members (microphone, speaker, role,
// collaboration, hang-up, discussion and all muted); every other member sees who takes part. Rows are built
// again from the member model on every change it tells.
#include <stdint.h>

#include <vector>

#include "AppWindow.h"
#include "IDrawEvent.h"
#include "UIString.h"
#include "ZqvMtDcsTypes.h"

class CConfMemListItemUI;
struct TConfMemberInfo;
namespace LumoraCore {
class CButtonUI;
class CEditUI;
class CListUI;
}  // namespace LumoraCore

enum : UINT
{
    WM_CONFCTRL_SEARCH = 5201,
    WM_CONFCTRL_HANGUP = 5264,
};

// The data conference as the dialog needs it; the middleware's whiteboard module unless a test sets another.
class IConfCtrlDcs
{
public:
    virtual ~IConfCtrlDcs() {}
    virtual bool IsInDcsConf() = 0;
    virtual std::vector<tagTDCSConfUserInfo_Api> GetUsers() = 0;
    virtual const char* GetConfId() = 0;
    virtual uint32_t AddOperator(const tagTDCSOperator_Api* pOper) = 0;
    virtual uint32_t DelOperator(const tagTDCSOperator_Api* pOper) = 0;
};

class CConfCtrlDlg : public LumoraCore::CAppWindow, public LumoraCore::IDrawEvent
{
public:
    enum
    {
        SKIN = 1914,
        TITLE_CHARS = 20,
    };
    CConfCtrlDlg();
    ~CConfCtrlDlg() override;

    // Raises the open dialog, or opens one over the owner (the main window when null).
    static CConfCtrlDlg* Open(HWND hOwner);
    static void SetDcsSource(IConfCtrlDcs* pDcs);

    bool IsManageMode() const { return m_bManage != 0; }
    bool IsSearching() const { return m_bSearching != 0; }
    LumoraCore::CListUI* GetList() const { return m_pList; }
    CConfMemListItemUI* GetRow(int nIndex) const;
    int GetRowCount() const;
    // The column titles as shown, first to last.
    std::vector<CUIString> GetColumnTitles() const;
    // Builds the collaboration change of a member, as the menu sends it.
    static bool BuildOperator(const char* pszConfId, const wchar_t* pszE164, bool bOpen, tagTDCSOperator_Api& tOut);

    void DoDrawEvent(LPCWSTR, HDC) override {}

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnCloseClick(LumoraCore::TNotifyUI& msg);
    bool OnDiscuss(LumoraCore::TNotifyUI& msg);
    bool OnAllMicSilent(LumoraCore::TNotifyUI& msg);
    bool OnItemMicro(LumoraCore::TNotifyUI& msg);
    bool OnItemSpeak(LumoraCore::TNotifyUI& msg);
    bool OnItemDown(LumoraCore::TNotifyUI& msg);
    bool OnItemDataOper(LumoraCore::TNotifyUI& msg);
    bool OnItemRole(LumoraCore::TNotifyUI& msg);
    bool OnSearchClick(LumoraCore::TNotifyUI& msg);
    bool OnSearchReturn(LumoraCore::TNotifyUI& msg);
    bool OnSearchSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnSearchKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnSearchTextChanged(LumoraCore::TNotifyUI& msg);
    LRESULT OnSearchMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfCtrlNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnHangupMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);

    // Turns a row's microphone or speaker button over; false when it names no member.
    bool FlipDeviceButton(LumoraCore::TNotifyUI& msg, bool bMicro, uint32_t& dwMcu, uint32_t& dwMt, bool& bOn);
    void OnSearch(bool bReturn);
    bool OnCollabMenuClick(LumoraCore::TNotifyUI& msg);
    void SetManageMode(bool bManage);
    void InitHeader();
    void FillMemberList();
    // True when the row was built again (and needs its columns laid out).
    bool RefreshRow(CConfMemListItemUI* pRow, const TConfMemberInfo& m, bool bInCollab, bool bOperator);
    bool RefreshOneRow(size_t nIndex);
    std::vector<int> ColumnWidths() const;
    void LayoutRows();
    void UpdateStateButtons();
    void ConfirmHangup(uint32_t dwMcuId, uint32_t dwMtId);
    bool FilterRows(const CUIString& strKey);
    void SetSearching(bool bOn);
    void ShowAllRows(bool bShow);
    void ReapplySearch();
    CUIString SearchText() const;
    void SetFirstTitle(int nCount);
    CConfMemListItemUI* RowOf(LumoraCore::CControlUI* pControl) const;
    static void SetToggle(LumoraCore::CControlUI* pButton, bool bOn);
    void SetSearchButton(bool bSearchState);

    BYTE m_bManage;
    BYTE m_bSearching;
    BYTE m_bFound;
    uint32_t m_dwOperMcuId;
    uint32_t m_dwOperMtId;
    // The row a posted hang-up asks about: both ids whole, as no message parameter holds two of them.
    uint32_t m_dwHangMcuId;
    uint32_t m_dwHangMtId;
    LumoraCore::CListUI* m_pList;
    LumoraCore::CControlUI* m_pListTip;
    LumoraCore::CEditUI* m_pSearchEdit;
    LumoraCore::CButtonUI* m_pSearchBtn;
    LumoraCore::CControlUI* m_pTitle;
    LumoraCore::CControlUI* m_pTxDiscuss;
    LumoraCore::CControlUI* m_pBtnDiscuss;
    LumoraCore::CControlUI* m_pTxAllMic;
    LumoraCore::CControlUI* m_pBtnAllMic;
    BYTE m_bInQuestion;
    BYTE m_bGonePending;
};

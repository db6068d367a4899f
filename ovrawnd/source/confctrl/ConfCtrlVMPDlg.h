#pragma once
// The screen-layout editor: the chairman's conference layout (skin 1915) or the user's own layout (skin
// 2262). A style button chooses the layout, members are dragged from the list into the preview's cells, and
// the start button hands the layout to the member model. The dialog keeps no layout of its own beyond what
// it shows.
#include <stdint.h>

#include "AppWindow.h"
#include "IDrawEvent.h"
#include "UIString.h"

struct TConfMemberInfo;
struct TVmpParam;
class CConfCtrlVMPOption;
class CDragPreviewDlg;
class CVMPMemberListItem;
namespace LumoraCore {
class CButtonUI;
class CContainerUI;
class CCheckBoxUI;
class CListUI;
class COptionUI;
}  // namespace LumoraCore

enum : UINT
{
    VMP_HOVER_TIMER = 1025,
};

// A member carried from one layout to the next while the style changes.
struct TVmpCellRecord
{
    uint32_t dwMcuId;
    uint32_t dwMtId;
    CUIString strName;
    CUIString strTip;
};

class CConfCtrlVMPDlg : public LumoraCore::CAppWindow, public LumoraCore::IDrawEvent
{
public:
    enum
    {
        SKIN_CONF = 1915,
        SKIN_CUSTOM = 2262,
        PAGES = 5,
        HOVER_MS = 1000,
    };
    explicit CConfCtrlVMPDlg(bool bCustom);
    ~CConfCtrlVMPDlg() override;

    // Raises the open editor, or opens one in the mode asked for over the owner (the main window when null).
    static CConfCtrlVMPDlg* Open(HWND hOwner, bool bCustom);

    bool IsCustomMode() const { return m_nMode == 1; }
    CConfCtrlVMPOption* GetView() const { return m_pView; }
    LumoraCore::CListUI* GetMemberList() const { return m_pListMember; }
    CVMPMemberListItem* GetRow(int nIndex) const;
    int GetRowCount() const;
    CDragPreviewDlg* GetDragPreview() const { return m_pDragPreview; }
    LumoraCore::CControlUI* GetHoverControl() const { return m_pHoverCtrl; }
    LumoraCore::COptionUI* GetSelectedStyle() const { return m_pSelectedStyle; }
    bool DropMember(POINT pt, uint32_t dwMcuId, uint32_t dwMtId);

    void DoDrawEvent(LPCWSTR, HDC) override {}
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    // The older platform's editor shares all of this over its own skin, with these points of its own.
    CConfCtrlVMPDlg(UINT nSkin, int nMode);
    LPCWSTR GetWindowClassName() const override { return L"CConfCtrlVMPDlg"; }
    void Init() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The index of the last page of styles (the own layout's fifth page holds spare buttons only).
    virtual int LastPage() const { return IsCustomMode() ? PAGES - 2 : PAGES - 1; }
    // Whether a change of style keeps each member in its cell number, or compacts them into the first cells.
    virtual bool KeepsPositions(int nOld, int nNew) const { return nOld < nNew; }
    // The key text of a member row, which a cell takes with the member.
    virtual CUIString MemberKey(const TConfMemberInfo& t) const;
    // Puts the conference layout's members into the preview's cells; gives how many positions it holds.
    virtual int PlaceStoredMembers(const TVmpParam& p);
    // Called once the section was switched on by the on/off button.
    virtual void OnSectionOn() {}

    // Raises the open editor, or makes one with the factory in that mode over the owner and shows it.
    static CConfCtrlVMPDlg* OpenEditor(HWND hOwner, int nMode, CConfCtrlVMPDlg* (*pfnMake)());

    // Selects the style button of that layout and shows its page; false when no page offers it.
    bool SelectStyleById(uint32_t dwStyle);
    // The number of positions of the layout record in use: all but the empty ones at its end.
    static int UsedPositions(const TVmpParam& p);

private:
    bool OnCloseClick(LumoraCore::TNotifyUI& msg);
    bool OnTurnPage(LumoraCore::TNotifyUI& msg);
    bool OnStartVMP(LumoraCore::TNotifyUI& msg);
    bool OnStop(LumoraCore::TNotifyUI& msg);
    bool OnLayoutOnOff(LumoraCore::TNotifyUI& msg);
    LRESULT OnConfCtrlNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCellCleared(WPARAM wParam, LPARAM lParam, bool& bHandled);

    void OnSelectStyle(LumoraCore::CControlUI* pSender);
    void OnHoverEnter(LumoraCore::CControlUI* pSender);
    void OnHoverLeave(LumoraCore::CControlUI* pSender);
    void OnHoverTimer(LumoraCore::CControlUI* pSender, WPARAM wTimer);
    void TurnPage(bool bRight);
    void ShowPage(int nPage);
    int VisiblePage() const;
    void LoadMemberList();
    void InitConfVMPParam();
    LumoraCore::COptionUI* HasStyleButton(uint32_t dwStyle) const;
    LumoraCore::COptionUI* FirstStyleButton() const;
    void SaveCells();
    void RestoreCells(bool bPositional);
    void SetLayoutEnabled(bool bEnabled);
    void EnableStyleButtons(bool bEnabled);
    void RemoveAbsentMembers();
    void ShowDragPreview(POINT pt, int cx, int cy);
    void HideDragPreview();
    void ShowStartButton();
    void CloseDialog();

    LumoraCore::CButtonUI* m_pBtnVMPOn;
    LumoraCore::CControlUI* m_pTxVmpTip;
    LumoraCore::CButtonUI* m_pBtnLeft;
    LumoraCore::CButtonUI* m_pBtnRight;
    LumoraCore::CCheckBoxUI* m_pCkShowAlias;
    LumoraCore::CButtonUI* m_pBtnStart;
    LumoraCore::CButtonUI* m_pBtnStop;
    LumoraCore::CContainerUI* m_pVlayVMPBtn;
    LumoraCore::CContainerUI* m_apPages[PAGES];
    LumoraCore::CListUI* m_pListMember;
    CConfCtrlVMPOption* m_pView;
    LumoraCore::COptionUI* m_pSelectedStyle;
    LumoraCore::CControlUI* m_pHoverCtrl;
    CDragPreviewDlg* m_pDragPreview;
    HCURSOR m_hWaitCursor;
    HCURSOR m_hNoCursor;
    TVmpCellRecord m_atCells[25];
    int m_nMode;
};

#pragma once
// The chairman's polling dialog: audio and video or video only, the interval and the members; start, pause,
// continue and stop. The poll runs in the conference module; this dialog talks to the member model only.
#include <stdint.h>

#include <set>

#include "AppWindow.h"
#include "IDrawEvent.h"

class CConfViewItem;
namespace LumoraCore {
class CButtonUI;
class CCheckBoxUI;
class CComboUI;
class CListUI;
class COptionUI;
}  // namespace LumoraCore

class CConfPollViewDlg : public LumoraCore::CAppWindow, public LumoraCore::IDrawEvent
{
public:
    enum
    {
        SKIN = 1555,
        ITEMS_PER_ROW = 4,
    };
    CConfPollViewDlg();

    // Raises the open dialog, or opens one over the conference window.
    static CConfPollViewDlg* Open(HWND hOwner);
    // A member's key: both ids whole, so no two members share one.
    static uint64_t MemberKey(uint32_t dwMcuId, uint32_t dwMtId)
    {
        return (static_cast<uint64_t>(dwMcuId) << 32) | dwMtId;
    }

    LumoraCore::CListUI* GetListView() const { return m_pListView; }
    int GetItemCount() const;
    CConfViewItem* GetItem(int nIndex) const;
    const std::set<uint64_t>& GetSelection() const { return m_setSelected; }

    void DoDrawEvent(LPCWSTR, HDC) override {}

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnCloseClick(LumoraCore::TNotifyUI& msg);
    bool OnAVPollTab(LumoraCore::TNotifyUI& msg);
    bool OnVideoPollTab(LumoraCore::TNotifyUI& msg);
    bool OnPauseContinue(LumoraCore::TNotifyUI& msg);
    bool OnStartStop(LumoraCore::TNotifyUI& msg);
    bool OnSelectAll(LumoraCore::TNotifyUI& msg);
    LRESULT OnConfCtrlNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);

    void UpdatePollState();
    void LoadMembers();
    void ArrangeItems();
    void EnableSelection(bool bEnable);
    bool HasCheckedMember() const;
    void StartPoll();
    void ClosePoll();
    void ShowTab(bool bAudioVideo);

    LumoraCore::COptionUI* m_pBtnAVPoll;
    LumoraCore::COptionUI* m_pBtnVideoPoll;
    LumoraCore::CControlUI* m_pSeparate;
    LumoraCore::CListUI* m_pListView;
    LumoraCore::CCheckBoxUI* m_pSelectAll;
    LumoraCore::CComboUI* m_pPollTime;
    LumoraCore::CButtonUI* m_pBtnStart;
    LumoraCore::CButtonUI* m_pBtnCancel;
    std::set<uint64_t> m_setSelected;
    BYTE m_bSelectAll;
};

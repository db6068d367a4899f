// The live and VOD rows' open buttons and the confirmations before a room opens: one live room, one programme,
// never beside a conference.
#include "confpage/ConferencePage.h"

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "IMtcConf.h"
#include "UIListDefineBase.h"
#include "app/OvrawndApp.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "live/LiveListLogic.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "video/LiveState.h"

using namespace LumoraCore;

namespace {
// A row and its open button both carry the address of the row's list node in their tag, so this
// serves either of them.
Node* RowNode(CControlUI* p) { return p ? reinterpret_cast<Node*>(p->GetTag()) : nullptr; }

bool InConference()
{
    IMtcConf* pConf = ConfLogicConf();
    return pConf && pConf->IsInConf();
}

void LeaveConference()
{
    if (CConfLogic* pLogic = CConfLogic::Instance())
        pLogic->CallDown();
}

void ShowMainTip(const wchar_t* pszKey)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowTipMsgBox(LangText(pszKey), true, g_pMainLogic->GetMainWnd());
}

// The text behind the key needs two string places, the held name first and the new one second. The
// casts are needed because Format's variable arguments take plain pointers, not string objects.
CUIString SwitchText(const wchar_t* pszKey, const CUIString& strHeld, const CUIString& strNew)
{
    CUIString str;
    str.Format(LangText(pszKey), static_cast<const wchar_t*>(strHeld), static_cast<const wchar_t*>(strNew));
    return str;
}

CUIString KeyText(const wchar_t* pszKey) { return CUIString(LangText(pszKey)); }
}  // namespace

// Each question is followed at once by its own stop, so the order of the blocks matters: a refusal
// at a later question returns with the earlier streams already stopped. The room is entered only
// after all the questions that apply were accepted.
void CConferencePage::OnOpenLive(Node* pNode)
{
    if (!pNode)
        return;
    const CLiveRoomInfo* pRoom = CLiveListLogic::Instance().FindLiveRoom(pNode->data().text.GetData());
    if (!pRoom)
        return;
    const auto confirm = CConferencePage::Env().pfnConfirm;
    CLiveState& live = CLiveState::Current();
    // Tested before the switch question, so that the user is not asked to leave a room for the
    // same room. A held number of 0 means that no room is open.
    if (live.GetRoomNumber() == pRoom->GetRoomNo())
    {
        ShowMainTip(L"STRING_CANNOT_REJOIN_FOR_IN_LIVE");
        return;
    }
    if (live.GetRoomNumber() != 0)
    {
        if (!confirm(SwitchText(L"STRING_SWITCH_LIVE", live.GetName(), pRoom->GetTitle()), L"STRING_QUIT_LIVE",
                     m_hOwner))
            return;
        live.StopStream();
    }
    if (CVodPlayState::IsPlaying())
    {
        if (!confirm(KeyText(L"STRING_QUIT_PLAY_AND_JOIN_LIVE"), L"STRING_TIP", m_hOwner))
            return;
        CVodPlayState::StopVod();
    }
    if (InConference())
    {
        if (!confirm(KeyText(L"STRING_QUIT_CONF_AND_OPEN_LIVE"), L"STRING_TIP", m_hOwner))
            return;
        LeaveConference();
        // Inside a conference the room is only recorded and marked pending, and Resume is not
        // called here, as the conference has just been told to end.
        live.Set(pRoom->GetVrsAddr(), pRoom->GetTitle(), pRoom->GetPath(), pRoom->GetRoomNo());
        live.SetPending(true);
        return;
    }
    // Set comes first because Resume takes no arguments and works from the values held.
    live.Set(pRoom->GetVrsAddr(), pRoom->GetTitle(), pRoom->GetPath(), pRoom->GetRoomNo());
    live.Resume();
}

// Follows OnOpenLive but asks about the conference before the live room. The conference path
// returns, so the question about a live room is reached only outside a conference.
void CConferencePage::OnOpenPlay(Node* pNode)
{
    if (!pNode)
        return;
    const CVodRoomItem* pRoom = CLiveListLogic::Instance().FindVodRoom(pNode->data().text.GetData());
    if (!pRoom)
        return;
    const auto confirm = CConferencePage::Env().pfnConfirm;
    CVodPlayState& vod = CVodPlayState::Current();
    if (vod.GetRoomNumber() == pRoom->GetRoomNo())
    {
        ShowMainTip(L"STRING_CANNOT_REJOIN_FOR_IN_PLAY");
        return;
    }
    if (vod.GetRoomNumber() != 0)
    {
        if (!confirm(SwitchText(L"STRING_SWITCH_PLAY_PRG", vod.GetName(), pRoom->GetName()), L"STRING_QUIT_PLAY_PRG",
                     m_hOwner))
            return;
        vod.StopStream();
    }
    if (InConference())
    {
        if (!confirm(KeyText(L"STRING_QUIT_CONF_AND_OPEN_VOD_PLAY"), L"STRING_TIP", m_hOwner))
            return;
        LeaveConference();
        vod.Set(pRoom->GetVrsAddr(), pRoom->GetName(), pRoom->GetPath(), pRoom->GetRoomNo());
        vod.SetPending(true);
        return;
    }
    if (CLiveState::IsWatching())
    {
        if (!confirm(KeyText(L"STRING_QUIT_LIVE_AND_OPEN_VOD_PLAY"), L"STRING_TIP", m_hOwner))
            return;
        CLiveState::StopLive();
    }
    vod.Set(pRoom->GetVrsAddr(), pRoom->GetName(), pRoom->GetPath(), pRoom->GetRoomNo());
    vod.Resume();
}

void CConferencePage::OnRoomItemEnter(CControlUI* pRowCtl, bool bVod)
{
    CContainerUI* pRow = dynamic_cast<CContainerUI*>(pRowCtl);
    Node* pNode = pRow ? RowNode(pRow) : nullptr;
    // Folder nodes are headings without a room, so they get no open button.
    if (!pNode || pNode->folder())
        return;
    const wchar_t* pszName = bVod ? L"BtnOpenPlay" : L"BtnOpenLive";
    // For a row already held in m_pHoverRow the existing button is shown again and the mark
    // cleared; no second button is added.
    if (pRow == m_pHoverRow)
    {
        if (CControlUI* p = pRow->FindSubControl(pszName))
            p->SetVisible(true);
        m_pHoverRow = nullptr;
        return;
    }
    RemoveHoverButtons();
    const int w = pRow->GetPos().right - pRow->GetPos().left;
    // The offset is counted from the row's right edge: a row 400 wide gives 350. The node goes
    // along as the button's tag, which is where the click handlers find it.
    AddHoverButton(pRow, pszName, L"res='IDB_BTN_OPEN_LIVE' restype='png'", w - 50, true,
                   reinterpret_cast<UINT_PTR>(pNode), bVod ? L"STRING_PLAY_LOOK" : L"STRING_LIVE_LOOK");
}

bool CConferencePage::OnOpenLiveClick(TNotifyUI& msg)
{
    // Here the sender itself is right: it is the button, and its tag is the node that
    // OnRoomItemEnter gave it.
    OnOpenLive(RowNode(msg.pSender));
    return true;
}

bool CConferencePage::OnOpenPlayClick(TNotifyUI& msg)
{
    OnOpenPlay(RowNode(msg.pSender));
    return true;
}

bool CConferencePage::OnLiveItemEnter(TNotifyUI& msg)
{
    // The notice's sender is a copy of the row; the row itself is its origin.
    OnRoomItemEnter(NoticeOrigin(msg), false);
    return true;
}

bool CConferencePage::OnVodItemEnter(TNotifyUI& msg)
{
    OnRoomItemEnter(NoticeOrigin(msg), true);
    return true;
}

bool CConferencePage::OnRoomItemLeaveNotify(TNotifyUI& msg)
{
    // Rows of both lists leave the same way, so no flag for the kind of row is needed.
    OnRoomItemLeave(NoticeOrigin(msg));
    return true;
}

// Hanging up, quitting or ending the conference from the video view, and starting, quitting or ending the
// data collaboration: each asks first.
#include "video/ChildVideoWnd.h"

#include <cstring>
#include <new>

#include "IMtcConf.h"
#include "IMtcContact.h"
#include "IMtcRecoder.h"
#include "IMtcWhiteBoard.h"
#include "ControlUI.h"
#include "MenuWnd.h"
#include "VerAde.h"
#include "ZqvMtDcsTypes.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "mainframe/DialogList.h"
#include "popup/LangText.h"
#include "popup/QuitConfOrLiveTipDlg.h"
#include "popup/TipMsgBox.h"
#include "video/RecordLogic.h"
#include "video/VideoCtrlLogic.h"
#include "whiteboard/WbSaveConfirm.h"

using namespace LumoraCore;

namespace {

const int kHangupMenuGap = 30;
const DWORD kHangupMenuAlign = MENU_ALIGN_RIGHT | MENU_ALIGN_BOTTOM;
const int kTipQuit = 1;
const int kTipEnd = 2;
// The SDK's "no terminal kind given" in a member and in the chairman record.
const uint32_t kNoKind = 255;
// Byte offsets where PutRequestKind writes kNoKind: 292 within a user list entry, 36 within
// abyReserved. The chairman's number takes bytes 0 to 32 there, and 36 is the next multiple of
// four after those 33 bytes.
const size_t kUserKindOffset = 292;
const size_t kChairmanKindOffset = 36;
const size_t kE164FieldLen = 33;

bool IsShownPopup(HWND h) { return h && ::IsWindow(h) && ::IsWindowVisible(h); }

// True means that a popup is already open and has been brought forward. The caller must then stop,
// or a second question would be stacked on the first.
bool RaiseActivePopup()
{
    const HWND hPopup = CConfLogic::GetActivePopup();
    if (!IsShownPopup(hPopup))
        return false;
    ::SetWindowPos(hPopup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hPopup);
    return true;
}

void ResetCloudState()
{
    if (IMtcRecoder* pRec = CRecordLogic::Recoder())
        pRec->RestCloud();
}

// Copies at most nField - 1 bytes of UTF-8, cut before a character that would not fit whole.
void PutRequestUtf8(char* pField, size_t nField, const char* pszText)
{
    if (!pField || nField == 0)
        return;
    memset(pField, 0, nField);
    if (!pszText)
        return;
    size_t n = strnlen(pszText, nField);
    // The cut steps back over UTF-8 continuation bytes. With a field of 5, "ab€" has 5 bytes: n
    // starts at 4, bytes 4 and 3 are continuations, byte 2 starts the euro sign, so n becomes 2
    // and only "ab" is copied. The field was zeroed, so it stays terminated.
    if (n >= nField)
    {
        n = nField - 1;
        while (n > 0 && (static_cast<unsigned char>(pszText[n]) & 0xC0) == 0x80)
            --n;
    }
    memcpy(pField, pszText, n);
}

void PutRequestUtf8(char* pField, size_t nField, const CUIString& str)
{
    // Converted in full and then cut by the other overload, because WideCharToMultiByte fails on a
    // buffer that is too small instead of stopping at a character. If the conversion fails, the
    // field ends up empty.
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, str, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? static_cast<size_t>(n) : 1, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, str, -1, &s[0], n, nullptr, nullptr);
    PutRequestUtf8(pField, nField, s.c_str());
}

void PutRequestKind(void* pRecord, size_t nOffset)
{
    memcpy(static_cast<char*>(pRecord) + nOffset, &kNoKind, sizeof(kNoKind));
}

}  // namespace

// Returns the dialog's result, of which the callers accept only 1 as consent. A dialog that cannot
// be created gives 0, so nothing is left or ended without an answer.
UINT CChildVideoWnd::RunQuitConfirm(int nTipType)
{
    CQuitConfOrLiveTipDlg dlg;
    dlg.SetTipType(nTipType);
    const HWND hMain = CVideoCtrlLogic::Instance().GetMainWnd();
    if (!dlg.Create(hMain, L"CQuitConfDlg", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW))
        return 0;
    // The host is disabled while the question is open, so its buttons cannot start another action;
    // it is enabled again on the way out.
    if (m_hHost)
        ::EnableWindow(m_hHost, FALSE);
    dlg.CenterWindow();
    UINT nRet = 0;
    {
        CDialogListGuard guard(&dlg);
        CConfLogic::SetActivePopup(dlg.GetHWND());
        nRet = dlg.ShowModal();
        // The record is cleared if it still names this dialog or a window that no longer exists.
        // Another live popup registered in the meantime is kept.
        if (CConfLogic::GetActivePopup() == dlg.GetHWND() || !::IsWindow(CConfLogic::GetActivePopup()))
            CConfLogic::SetActivePopup(nullptr);
    }
    if (m_hHost)
        ::EnableWindow(m_hHost, TRUE);
    return nRet;
}

void CChildVideoWnd::OnCallDownClick(CControlUI* pBtn)
{
    if (RaiseActivePopup())
        return;
    IMtcConf* pConf = ConfLogicConf();
    // A chairman can either quit or end the conference and so gets a menu, whose choices are
    // handled by OnEndConfItem and OnQuitConfItem. Others go straight on to the question.
    if (pConf && pConf->IsChairman() && pBtn && m_pManager && m_hHost)
    {
        CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(MENU_LAYOUT_HANGUP), L"xml", m_pManager);
        if (!pMenu)
            return;
        const RECT rcBtn = pBtn->GetPos();
        POINT pt = {rcBtn.right + kHangupMenuGap, rcBtn.top};
        ::ClientToScreen(m_hHost, &pt);
        pMenu->TrackPopupMenu(kHangupMenuAlign, pt, m_hHost);
        return;
    }
    // A result of 1 from the whiteboard check stops the hang-up.
    if (ConfirmSaveWbBeforeLeaveConf(false) == 1)
        return;
    // In a multipoint conference the question speaks of quitting, since this user only leaves it;
    // in other cases it speaks of ending.
    const int nTip = pConf && pConf->IsInMConf() ? kTipQuit : kTipEnd;
    if (RunQuitConfirm(nTip) == 1)
        if (CConfLogic* pLogic = CConfLogic::Instance())
            pLogic->CallDown();
}

void CChildVideoWnd::OnEndConfItem()
{
    // The whiteboard check comes first and may itself take time with the user, so the search for
    // an open popup follows it.
    if (ConfirmSaveWbBeforeLeaveConf(true) == 1 || RaiseActivePopup())
        return;
    if (RunQuitConfirm(kTipEnd) != 1)
        return;
    if (CConfLogic* pLogic = CConfLogic::Instance())
        pLogic->EndMultiConf();
    ResetCloudState();
}

// Like OnEndConfItem, but the whiteboard check is given false and CallDown is used in place of
// EndMultiConf, so only this side leaves.
void CChildVideoWnd::OnQuitConfItem()
{
    if (ConfirmSaveWbBeforeLeaveConf(false) == 1 || RaiseActivePopup())
        return;
    if (RunQuitConfirm(kTipQuit) != 1)
        return;
    if (CConfLogic* pLogic = CConfLogic::Instance())
        pLogic->CallDown();
    ResetCloudState();
}

bool CChildVideoWnd::FillDataConfRequest(tagTDCSCreateConf_Api& t)
{
    // Has to come before the assignments below, which it could otherwise overwrite.
    InitDcsCreateConf(t);
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return false;
    t.emConfMode = 2;
    if (pConf->IsInMConf())
    {
        t.emConfType = 1;
        if (const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo())
        {
            // The local copies are one byte longer than the source and zeroed, so a number or name
            // that fills its whole field still ends in a zero. PutRequestUtf8 then fits them to
            // the request's own sizes.
            char achE164[sizeof(pInfo->achConfE164) + 1] = {};
            memcpy(achE164, pInfo->achConfE164, sizeof(pInfo->achConfE164));
            PutRequestUtf8(t.achConfE164, sizeof(t.achConfE164), achE164);
            char achName[sizeof(pInfo->achConfName) + 1] = {};
            memcpy(achName, pInfo->achConfName, sizeof(pInfo->achConfName));
            PutRequestUtf8(t.achConfName, sizeof(t.achConfName), achName);
        }
        const TConfMtInfo* pChair = pConf->GetChairmanLabel();
        // The chairman is written into the reserved bytes, number first and kind after it. Without
        // a number nothing is written there.
        if (pChair && !pChair->m_strE164Name.IsEmpty())
        {
            PutRequestUtf8(reinterpret_cast<char*>(t.abyReserved), kE164FieldLen, pChair->m_strE164Name);
            PutRequestKind(t.abyReserved, kChairmanKindOffset);
        }
        return true;
    }
    t.emConfType = 0;
    PutRequestUtf8(t.achConfE164, sizeof(t.achConfE164), pConf->GetP2PConfCallId());
    // Point to point there is no conference name, so one is made from the peer's display name, or
    // from the number if no display name is found. The peer becomes the single entry of the user
    // list.
    const TConfMtInfo tPeer = pConf->GetCallPeerInfo();
    CUIString strPeerName = tPeer.m_strE164Name;
    if (IMtcContact* pContact = ConfLogicContact())
    {
        const CUIString strShow = pContact->GetShowNameById(tPeer.m_strE164Name);
        if (!strShow.IsEmpty())
            strPeerName = strShow;
    }
    CUIString strName;
    strName.Format(L"与[%s]数据会议中", static_cast<const wchar_t*>(strPeerName));
    PutRequestUtf8(t.achConfName, sizeof(t.achConfName), strName);
    t.dwListNum = 1;
    PutRequestUtf8(t.atUserList[0].achE164, kE164FieldLen, tPeer.m_strE164Name);
    PutRequestKind(&t.atUserList[0], kUserKindOffset);
    return true;
}

void CChildVideoWnd::OnStartDataOper()
{
    const TWbLibrary& lib = WbLibrary();
    if (lib.pfnIsWbWndExsit())
    {
        lib.pfnBringWbWndToTop();
        return;
    }
    // The connection and call states are read after this box closes, because they can change while
    // it waits for an answer.
    if (ShowModalMsgBox(LangText(L"STRING_WB_DATA_OPER_CONFIRM"), LangText(L"STRING_TIP"), 2) != 1)
        return;
    IMtcWhiteBoard* pWb = ViewEnv().pfnWhiteBoard();
    if (pWb && pWb->IsDcsConfCalling())
    {
        ShowTipMsgBox(LangText(L"STRING_WB_WAIT_FOR_BEING_CALLING"), m_hHost);
        return;
    }
    if (!ViewEnv().pfnIsDcsConnected())
    {
        ShowTipMsgBox(LangText(L"STRING_WB_DATA_OPER_UNAVAILABLE_RETRY_LATER"), m_hHost);
        return;
    }
    if (pWb && pWb->IsInDcsConf())
        return;
    // The request is deleted as soon as pfnCreateWbConf returns, so the callee must be done with
    // the pointer by then. If FillDataConfRequest returns false, nothing is sent.
    tagTDCSCreateConf_Api* pReq = new (std::nothrow) tagTDCSCreateConf_Api;
    if (!pReq)
        return;
    if (FillDataConfRequest(*pReq))
        lib.pfnCreateWbConf(pReq);
    delete pReq;
}

void CChildVideoWnd::OpenDataOperMenu(CControlUI* pBtn)
{
    TConfMenuPlan plan;
    plan.nLayout = MENU_LAYOUT_DATA_OPER;
    const RECT rcBtn = pBtn ? pBtn->GetPos() : RECT{};
    // The kind is recorded only if the menu opened; OnDataOperButton relies on it to recognise its
    // own menu.
    if (PopupConfMenu(plan, pBtn, rcBtn.right - rcBtn.left))
        m_nPopKind = POP_KIND_DATA_OPER;
}

bool CChildVideoWnd::OnDataOperButton(TNotifyUI& msg)
{
    IMtcConf* pConf = ConfLogicConf();
    const bool bChairman = pConf && pConf->IsChairman();
    if (msg.sType == L"click")
    {
        IMtcWhiteBoard* pWb = ViewEnv().pfnWhiteBoard();
        // Only a chairman inside a running data conference has a choice to make. In the other
        // cases the click asks about leaving, with false as in the menu's quit item.
        if (pConf && pConf->IsInConf() && pWb && pWb->IsInDcsConf() && bChairman)
        {
            CloseConfMenu();
            OpenDataOperMenu(msg.pSender);
        }
        else
            ConfirmLeaveWbConf(false);
        return true;
    }
    if (msg.sType == L"mouseenter" && bChairman)
    {
        // The menu is already up, and closing and reopening it on each entry would make it
        // flicker.
        if (m_nPopKind == POP_KIND_DATA_OPER && IsShownPopup(m_hPopMenu))
            return true;
        CloseConfMenu();
        if (HostOrMainHasFocus())
            OpenDataOperMenu(msg.pSender);
    }
    return true;
}

// Handles both the bar's buttons and the items of the two menus, told apart by event type and
// name. False means the event is none of these. BtnStopDataOper passes on hover events as well,
// and its mouseleave is claimed without an action.
bool CChildVideoWnd::OnHangupEvent(TNotifyUI& msg)
{
    if (!msg.pSender)
        return false;
    const CStdString strName = msg.pSender->GetName();
    if (msg.sType == L"click" && strName == L"BtnCallDown")
        OnCallDownClick(msg.pSender);
    else if (msg.sType == L"click" && strName == L"BtnStartDataOper")
        OnStartDataOper();
    else if (strName == L"BtnStopDataOper" &&
             (msg.sType == L"click" || msg.sType == L"mouseenter" || msg.sType == L"mouseleave"))
        return OnDataOperButton(msg);
    else if (msg.sType == L"itemclick" && strName == L"menu_end_conf")
        OnEndConfItem();
    else if (msg.sType == L"itemclick" && strName == L"menu_quit_conf")
        OnQuitConfItem();
    else if (msg.sType == L"itemclick" && strName == L"menu_quit_data_oper")
        ConfirmLeaveWbConf(false);
    else if (msg.sType == L"itemclick" && strName == L"menu_end_data_oper")
        ConfirmLeaveWbConf(true);
    else
        return false;
    return true;
}

/*
 * Fills the pages of a pop-up container and carries out what their buttons and links ask for.
 * InitPage looks up a page's controls by name and has to run before SetText, which stores the text
 * and type and shows the controls that type needs. Extra text, its value or a group record is set
 * separately, and before SetText for the types that read it there. Click handlers later choose
 * their action from the stored type and payload, and those that end the notice ask the container
 * to hide. Call answers and the steps tied to them go through one table of functions shared by the
 * whole program.
 */
#include "popup/PopPages.h"

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "TextUI.h"
#include "VerAde.h"
#include "chat/ChatDlgWnd.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "conference/ConfLogic.h"
#include "controls/PictureUI.h"
#include "log/StandInLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "app/OvrawndApp.h"
#include "confpage/ConfInfoSetDlg.h"
#include "popup/LangText.h"
#include "video/LiveState.h"

using namespace LumoraCore;

namespace {

void DefaultCalledAnswer(bool bAccept)
{
    if (g_pConfLogic)
        g_pConfLogic->CalledAnswer(bAccept ? TRUE : FALSE);
}
void DefaultStopLive() { CLiveState::StopLive(); }
void DefaultStopVod() { CVodPlayState::StopVod(); }
void DefaultShowConfInfo() { CConfInfoSetDlg::Open(); }

const TPopConfActions kDefaultActions = {DefaultCalledAnswer, DefaultStopLive, DefaultStopVod, DefaultShowConfInfo};
// No member is ever null, because SetPopConfActions puts the default in place of each null one;
// the pages therefore call through it unchecked. It is read at the click, so a change also reaches
// pages already open.
TPopConfActions g_tActions = kDefaultActions;

// Gives null when the manager is null, the name is unknown or the control is of another class. The
// pages test for that, so a layout may lack a control and the rest of the page still works.
template <class T>
T* Find(CPaintManagerUI* pManager, const wchar_t* pszName)
{
    return pManager ? dynamic_cast<T*>(pManager->FindControl(pszName)) : nullptr;
}

void Show(CControlUI* p, bool bVisible)
{
    if (p)
        p->SetVisible(bVisible);
}

// Showing the button is part of the job: a caller that wants it labelled but hidden has to hide it
// afterwards, as type 3 does.
void SetButton(CButtonUI* p, const wchar_t* pszKey, bool bTooltip = false)
{
    if (!p)
        return;
    p->SetText(LangText(pszKey));
    if (bTooltip)
        p->SetToolTip(LangText(pszKey));
    p->SetVisible(true);
}

bool InConfOrCalling()
{
    return GetMtcSeam().IsInConf() || GetMtcSeam().IsCalling();
}

}  // namespace

const TPopConfActions& GetPopConfActions()
{
    return g_tActions;
}

// Each call sets the whole table. Passing only pfnStopLive puts the other three back to their
// defaults, even if an earlier call had replaced them.
void SetPopConfActions(const TPopConfActions& t)
{
    g_tActions.pfnCalledAnswer = t.pfnCalledAnswer ? t.pfnCalledAnswer : kDefaultActions.pfnCalledAnswer;
    g_tActions.pfnStopLive = t.pfnStopLive ? t.pfnStopLive : kDefaultActions.pfnStopLive;
    g_tActions.pfnStopVod = t.pfnStopVod ? t.pfnStopVod : kDefaultActions.pfnStopVod;
    g_tActions.pfnShowConfInfo = t.pfnShowConfInfo ? t.pfnShowConfInfo : kDefaultActions.pfnShowConfInfo;
}

// ---------------------------------------------------------------- base

CPopBase::CPopBase() : m_nType(0), m_nPayloadKind(0), m_nExtraValue(0), m_hContainer(nullptr)
{
    memset(&m_tGroup, 0, sizeof m_tGroup);
}

CPopBase::~CPopBase() {}

// Ignored by default, so a container can pass a kind to whichever page it holds; CPopNtfHotKey
// keeps it.
void CPopBase::SetSubKind(int) {}

void CPopBase::SetText(const CUIString& strText, int nType)
{
    m_strText = strText;
    m_nType = nType;
}

// The later of SetExtraText and SetGroupRecord decides the payload kind. Neither clears the
// other's data, so a reader has to look at the kind before it picks one.
void CPopBase::SetExtraText(const CUIString& strText, int nValue)
{
    m_nPayloadKind = 0;
    m_strExtraText = strText;
    m_nExtraValue = nValue;
}

void CPopBase::SetGroupRecord(const TChatGroupInfo& tInfo)
{
    m_nPayloadKind = 1;
    m_tGroup = tInfo;
}

void CPopBase::HideContainer()
{
    // The send is synchronous: the container has dealt with the hide when this returns, which is
    // why handlers call it as their last step. The window test covers a container that has gone
    // since InitPage.
    if (m_hContainer && ::IsWindow(m_hContainer))
        ::SendMessageW(m_hContainer, WM_HIDE_POP, 0, 0);
}

// ---------------------------------------------------------------- on line, version, added, login

LUMORA_BEGIN_MESSAGE_MAP(CPopNtfOnOffline, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CPopNtfOnOffline, L"click", L"BtnSetting", OnBtnSetting)
LUMORA_ON_NOTIFY(CPopNtfOnOffline, L"click", L"BtnChat", OnBtnChat)
LUMORA_END_MESSAGE_MAP()

void CPopNtfOnOffline::InitPage(CPaintManagerUI* pManager, HWND hContainer)
{
    m_hContainer = hContainer;
    m_pTxtOnOff = Find<CTextUI>(pManager, L"TxtOnOffInfo");
    m_pTxtOther = Find<CTextUI>(pManager, L"TxtOtherInfo");
    m_pBtnSetting = Find<CButtonUI>(pManager, L"BtnSetting");
    m_pBtnChat = Find<CButtonUI>(pManager, L"BtnChat");
    // Only type 9 brings this button back.
    Show(m_pBtnChat, false);
    // Without word breaking a long text stays on one line, and the ellipsis style marks where it
    // was cut.
    if (m_pTxtOnOff)
        m_pTxtOnOff->SetTextStyle((m_pTxtOnOff->GetTextStyle() & ~DT_WORDBREAK) | DT_WORD_ELLIPSIS);
}

void CPopNtfOnOffline::SetText(const CUIString& strText, int nType)
{
    CPopBase::SetText(strText, nType);
    // Each listed type sets all four controls, shown or hidden, so nothing is left over when the
    // same page takes another type. An unlisted type is stored but leaves the controls as they
    // were.
    switch (nType)
    {
    case 0:
        Show(m_pTxtOther, false);
        if (m_pTxtOnOff)
        {
            m_pTxtOnOff->SetText(strText);
            m_pTxtOnOff->SetVisible(true);
        }
        SetButton(m_pBtnSetting, L"STRING_SETTING");
        Show(m_pBtnChat, false);
        break;
    case 3:
        Show(m_pTxtOnOff, false);
        if (m_pTxtOther)
        {
            m_pTxtOther->SetText(strText);
            m_pTxtOther->SetVisible(true);
        }
        SetButton(m_pBtnSetting, L"STRING_UPDATE_RIGHT_NOW");
        // SetButton has just shown the button; this hides it again while a conference or a call is
        // on, so an update cannot be started from here then.
        Show(m_pBtnSetting, !InConfOrCalling());
        Show(m_pBtnChat, false);
        break;
    case 9:
        Show(m_pTxtOnOff, false);
        if (m_pTxtOther)
        {
            m_pTxtOther->SetText(strText);
            m_pTxtOther->SetToolTip(strText);
            m_pTxtOther->SetVisible(true);
        }
        Show(m_pBtnSetting, false);
        // The value comes from SetExtraText, which therefore has to run before SetText. Zero
        // offers the chat; any other value leaves the notice with its text alone.
        if (m_nExtraValue == 0)
            SetButton(m_pBtnChat, L"STRING_WORD_CHAT", true);
        else
            Show(m_pBtnChat, false);
        break;
    case 11:
        Show(m_pTxtOnOff, false);
        if (m_pTxtOther)
        {
            m_pTxtOther->SetText(strText);
            m_pTxtOther->SetVisible(true);
        }
        Show(m_pBtnSetting, false);
        Show(m_pBtnChat, false);
        break;
    default:
        break;
    }
}

void CPopNtfOnOffline::UpdateSettingBtn()
{
    Show(m_pBtnSetting, !GetMtcSeam().IsInConf());
}

bool CPopNtfOnOffline::OnBtnSetting(TNotifyUI&)
{
    if (m_nType == 0)
    {
        if (g_pMainLogic)
            g_pMainLogic->InitConfigModule(6);
    }
    else if (m_nType == 3)
    {
        // Posted, not sent: the handler goes on to hide the notice without waiting for the update
        // check. With no main window the click just closes the notice.
        if (HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr)
            ::PostMessageW(hMain, WM_MENU_CHECK_UPDATE, 0, 0);
    }
    HideContainer();
    return true;
}

// Uses the extra text as the chat to open, so an empty one opens nothing.
bool CPopNtfOnOffline::OnBtnChat(TNotifyUI&)
{
    // The notice stays: the user may want it for another look.
    if (!m_strExtraText.IsEmpty())
        CChatDialogContainer::Instance().CreateChat(m_strExtraText);
    return true;
}

// ---------------------------------------------------------------- calls and questions

LUMORA_BEGIN_MESSAGE_MAP(CPopNtfCallAnswer, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CPopNtfCallAnswer, L"click", L"BtnAccept", OnBtnAccept)
LUMORA_ON_NOTIFY(CPopNtfCallAnswer, L"click", L"BtnRefuse", OnBtnRefuse)
LUMORA_END_MESSAGE_MAP()

void CPopNtfCallAnswer::InitPage(CPaintManagerUI* pManager, HWND hContainer)
{
    m_hContainer = hContainer;
    m_pTxtInfo = Find<CTextUI>(pManager, L"TxtCallAnswerInfo");
    m_pBtnAccept = Find<CButtonUI>(pManager, L"BtnAccept");
    m_pBtnRefuse = Find<CButtonUI>(pManager, L"BtnRefuse");
}

void CPopNtfCallAnswer::SetText(const CUIString& strText, int nType)
{
    CPopBase::SetText(strText, nType);
    if (m_pTxtInfo)
        m_pTxtInfo->SetText(strText);
    // Decides the wording: type 15 gets the reply and refuse labels, type 5 the OK and cancel
    // ones. Types outside both groups leave the buttons untouched.
    const bool bCall = nType == 1 || nType == 15 || nType == 16;
    if (bCall || nType == 5 || nType == 14)
    {
        SetButton(m_pBtnAccept, bCall ? L"STRING_REPLY" : L"STRING_OK_WITH_SPACE");
        SetButton(m_pBtnRefuse, bCall ? L"STRING_REFUSE" : L"STRING_CANCEL_WITH_SPACE");
    }
}

// Acts on the type of the last SetText, and hides the container at the end for every type, even
// one with no action of its own.
void CPopNtfCallAnswer::DoAccept()
{
    switch (m_nType)
    {
    case 1:
        g_tActions.pfnCalledAnswer(true);
        break;
    case 15:
        // What is playing is stopped before the call is answered; type 16 keeps the same order for
        // VOD.
        g_tActions.pfnStopLive();
        g_tActions.pfnCalledAnswer(true);
        break;
    case 16:
        g_tActions.pfnStopVod();
        g_tActions.pfnCalledAnswer(true);
        break;
    case 5:
        g_tActions.pfnShowConfInfo();
        break;
    case 14:
        // Without a conference interface the share mode stays as it is and the question only
        // closes.
        if (IMtcConf* pConf = GetConfPtr())
            pConf->SetConfShareMode(1);
        break;
    default:
        break;
    }
    HideContainer();
}

bool CPopNtfCallAnswer::OnBtnAccept(TNotifyUI&)
{
    DoAccept();
    return true;
}

bool CPopNtfCallAnswer::OnBtnRefuse(TNotifyUI&)
{
    // Only the three call types have a caller waiting for an answer; for 5 and 14 refusing means
    // no more than closing the notice.
    if (m_nType == 1 || m_nType == 15 || m_nType == 16)
        g_tActions.pfnCalledAnswer(false);
    HideContainer();
    return true;
}

// ---------------------------------------------------------------- system notices

void CPopNtfSystemmsg::InitPage(CPaintManagerUI* pManager, HWND hContainer)
{
    m_hContainer = hContainer;
    m_pInfo = Find<CRichEditUI>(pManager, L"TxSystemMsgInfo");
    if (m_pInfo)
    {
        m_pInfo->SetFont(3);
        m_pInfo->SetWordWrap(true);
    }
}

void CPopNtfSystemmsg::SetText(const CUIString& strText, int nType)
{
    CPopBase::SetText(strText, nType);
    // The base has already kept the text, so GetText returns it even when the layout has no such
    // control.
    if (!m_pInfo)
        return;
    m_pInfo->SetText(strText);
    m_pInfo->HomeUp();
}

// ---------------------------------------------------------------- messages and shakes

LUMORA_BEGIN_MESSAGE_MAP(CTaskBarNotify, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CTaskBarNotify, L"click", L"BtnLookOver", OnBtnLookOver)
LUMORA_ON_NOTIFY(CTaskBarNotify, L"click", L"LbPic", OnPicClick)
LUMORA_END_MESSAGE_MAP()

void CTaskBarNotify::InitPage(CPaintManagerUI* pManager, HWND hContainer)
{
    m_hContainer = hContainer;
    m_pPic = Find<CPictureUI>(pManager, L"LbPic");
    m_pTxtInfo = Find<CTextUI>(pManager, L"TxtTaskbarInfo");
    m_pBtnLookOver = Find<CButtonUI>(pManager, L"BtnLookOver");
}

// Type 4 shows text and the look-over button, type 6 a picture and text without the button. Other
// types are stored and change nothing on the page.
void CTaskBarNotify::SetText(const CUIString& strText, int nType)
{
    CPopBase::SetText(strText, nType);
    if (nType == 4)
    {
        Show(m_pPic, false);
        if (m_pTxtInfo)
        {
            m_pTxtInfo->SetTextPadding(RECT{15, 15, 5, 0});
            m_pTxtInfo->SetText(strText);
        }
        Show(m_pBtnLookOver, true);
    }
    else if (nType == 6)
    {
        if (m_pPic)
        {
            // The extra text names the picture here, so SetExtraText has to come before SetText;
            // set later, it would not change the picture. OnPicClick uses the same string to find
            // the chat.
            m_pPic->SetPicName(static_cast<LPCWSTR>(m_strExtraText));
            m_pPic->SetVisible(true);
        }
        if (m_pTxtInfo)
        {
            m_pTxtInfo->SetTextPadding(RECT{5, 15, 5, 45});
            m_pTxtInfo->SetTextStyle(DT_WORD_ELLIPSIS);
            m_pTxtInfo->SetText(strText);
        }
        Show(m_pBtnLookOver, false);
    }
}

bool CTaskBarNotify::OnBtnLookOver(TNotifyUI&)
{
    // A group record opens a multi-party chat from this page's own copy; otherwise the extra text
    // says which chat to open. The kind has to be tested because an older payload of the other
    // sort may still be present.
    if (m_nPayloadKind == 1)
        CChatDialogContainer::Instance().CreateMultiChat(&m_tGroup, 1);
    else
        CChatDialogContainer::Instance().CreateChat(m_strExtraText);
    HideContainer();
    return true;
}

bool CTaskBarNotify::OnPicClick(TNotifyUI&)
{
    CChatDialogContainer& chats = CChatDialogContainer::Instance();
    // The picture leads only to a chat that already exists: if none is found the click does
    // nothing, and no chat is created. In either case the notice stays up.
    if (!chats.FindChatDlg(m_strExtraText))
        return true;
    if (CChatDlgWnd* pWnd = chats.FindChatDlgWnd(m_strExtraText))
    {
        pWnd->SelectChat(m_strExtraText);
        pWnd->ShowChatWnd(SW_SHOW);
        // Making the window topmost and then normal again brings it in front of other programs'
        // windows without keeping it there. The two flags make the zero position and size ignored.
        const UINT uFlags = SWP_NOMOVE | SWP_NOSIZE;
        ::SetWindowPos(pWnd->GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, uFlags);
        ::SetWindowPos(pWnd->GetHWND(), HWND_NOTOPMOST, 0, 0, 0, 0, uFlags);
    }
    return true;
}

// ---------------------------------------------------------------- meetings

LUMORA_BEGIN_MESSAGE_MAP(CPopNtfMeeting, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CPopNtfMeeting, L"click", L"BtnLinkMeeting", OnBtnLinkMeeting)
LUMORA_END_MESSAGE_MAP()

void CPopNtfMeeting::InitPage(CPaintManagerUI* pManager, HWND hContainer)
{
    m_hContainer = hContainer;
    m_pTxtInfo = Find<CTextUI>(pManager, L"TxtMeetingInfo");
    m_pBtnLink = Find<CButtonUI>(pManager, L"BtnLinkMeeting");
    // The meeting pages need an e-mail address; a number alone has none.
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    if (pSelf && pSelf->achE164[0] && !pSelf->achentMail[0])
        Show(m_pBtnLink, false);
}

void CPopNtfMeeting::SetText(const CUIString& strText, int nType)
{
    CPopBase::SetText(strText, nType);
    if (m_pTxtInfo)
    {
        m_pTxtInfo->SetText(strText);
        // A text of 51 characters gets itself as a tooltip, one of 50 does not; the empty string
        // removes the tooltip of an earlier, longer text.
        m_pTxtInfo->SetToolTip(strText.GetLength() > 50 ? static_cast<LPCWSTR>(strText) : L"");
        m_pTxtInfo->SetMaxTipWidth(300);
    }
    SetButton(m_pBtnLink, L"STRING_LOOK_DETAIL_INFO", true);
}

void CPopNtfMeeting::SetExtra(const CUIString& strText, int nFlag)
{
    m_strExtra = strText;
    m_nExtraFlag = nFlag;
}

bool CPopNtfMeeting::OnBtnLinkMeeting(TNotifyUI&)
{
    // The notice closes below even when there is no main logic to open the desk.
    if (g_pMainLogic)
        g_pMainLogic->Openconfdesk();
    HideContainer();
    return true;
}

// ---------------------------------------------------------------- software, hot keys, devices

LUMORA_BEGIN_MESSAGE_MAP(CPopNtfHotKey, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CPopNtfHotKey, L"click", L"CkNerverTip", OnCheckNeverTip)
LUMORA_ON_NOTIFY(CPopNtfHotKey, L"link", L"TxtHotKeyInfo", OnHotKeyLink)
LUMORA_ON_NOTIFY(CPopNtfHotKey, L"link", L"TxtTipInfo", OnTipLink)
LUMORA_END_MESSAGE_MAP()

void CPopNtfHotKey::InitPage(CPaintManagerUI* pManager, HWND hContainer)
{
    m_hContainer = hContainer;
    m_pManager = pManager;
    m_pTxtHotKey = Find<CTextUI>(pManager, L"TxtHotKeyInfo");
    m_pTxtTip = Find<CTextUI>(pManager, L"TxtTipInfo");
    m_pCheck = Find<CCheckBoxUI>(pManager, L"CkNerverTip");
    Show(m_pCheck, true);
}

// Builds the markup first, then picks the control that shows it. Types 12 and 13 add a link after
// the text, and a click on it comes back as a link notification to OnHotKeyLink or OnTipLink; type
// 8 has the text alone.
void CPopNtfHotKey::SetText(const CUIString& strText, int nType)
{
    CPopBase::SetText(strText, nType);
    CUIString t = L"<f 3>" + strText + L"</f>";
    if (nType == 12)
    {
        // The language text's "%s" is filled by replacement, never used as a format.
        CUIString strLink = LangText(L"STRING_MODIFY_VL_HOTKEY");
        strLink.Replace(L"%s", L"Velmora");
        t += L"<f 3><a x>" + strLink + L"</a></f>";
    }
    else if (nType == 13)
    {
        t += CUIString(L"<f 3><a x>") + LangText(L"STRING_START_DIAGNOSE") + L"</a></f>";
    }
    if (nType == 13)
    {
        // Type 13 uses the tip control and has no box to tick, while 12 and 8 use the hot-key
        // control. The unused one is hidden each time, so the texts of two notices never show
        // together.
        Show(m_pCheck, false);
        Show(m_pTxtHotKey, false);
        if (m_pTxtTip)
        {
            m_pTxtTip->SetText(t);
            m_pTxtTip->SetVisible(true);
        }
    }
    else if (nType == 12 || nType == 8)
    {
        Show(m_pTxtTip, false);
        if (m_pTxtHotKey)
        {
            m_pTxtHotKey->SetText(t);
            m_pTxtHotKey->SetVisible(true);
        }
        if (m_pCheck)
        {
            // The box starts empty for each notice, so a tick given to an earlier one does not
            // seem to apply to this one.
            m_pCheck->SetCheck(false);
            m_pCheck->SetVisible(true);
        }
    }
    m_strMarkup = t;
    // A later match wins: a text naming the microphone and the speaker leads to the speaker.
    if (strText.Find(LangText(L"STRING_CAMERA")) >= 0)
        m_nDeviceKind = 2;
    // A text naming the camera and the microphone goes from 2 to 1 here. One that names none of
    // the three devices keeps the kind found in the previous text, or 0 on a new page.
    if (strText.Find(LangText(L"STRING_MIC")) >= 0)
        m_nDeviceKind = 1;
    if (strText.Find(LangText(L"STRING_SPEAKER_DEV")) >= 0)
        m_nDeviceKind = 3;
}

bool CPopNtfHotKey::OnCheckNeverTip(TNotifyUI&)
{
    // The click's sender is a snapshot: the box itself holds the new state.
    const bool bTicked = m_pCheck && m_pCheck->GetCheck();
    IMtcConfig* pConfig = GetConfigPtr();
    // With no configuration to write to, the tick stays on the screen and is not saved.
    if (!pConfig)
        return true;
    // The box says never while the settings say whether to remind or detect, hence the negation:
    // ticking it under type 12 stores false, and clearing it stores true again. Type 8 saves only
    // for tip kind 1, which SetSubKind has to have set before the click; other kinds save nothing.
    if (m_nType == 12)
        pConfig->SetHotKeyRemind(!bTicked);
    else if (m_nType == 8 && m_nTipKind == 1)
        pConfig->SetDetectP2P(!bTicked);
    return true;
}

bool CPopNtfHotKey::OnHotKeyLink(TNotifyUI&)
{
    if (m_nType == 12 && g_pMainLogic)
        g_pMainLogic->InitConfigModule(3);
    return true;
}

bool CPopNtfHotKey::OnTipLink(TNotifyUI&)
{
    // Passes the kind that SetText found in the text: a notice naming the speaker gives 3, and 0
    // goes through unchanged when no device was recognised. The notice is not hidden by the click.
    if (m_nType == 13 && g_pMainLogic)
        g_pMainLogic->ShowDiagnoseWndForDevice(m_nDeviceKind);
    return true;
}

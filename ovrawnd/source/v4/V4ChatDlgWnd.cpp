/*
 * Runs the chat window of a call or conference: it sends what is typed, shows the conversation and
 * lists the members. Typed text goes from SendInput through SendMsg, which cuts it into pieces
 * that fit one message, and each accepted piece is shown by AppendPiece; received messages reach
 * the same method through AppendMessage. Keys, control notifications and menu items meet in the
 * same few actions, so a shortcut and its menu entry act alike. Undo uses a separate text history,
 * and m_bApplying keeps the window's own changes out of it. Init finds the controls before
 * anything else uses them.
 */
#include "v4/V4ChatDlgWnd.h"

#include <cstring>
#include <ctime>
#include <new>

#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "ListUI.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "RichEditUI.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "controls/PictureUI.h"
#include "log/AppLog.h"
#include "mainpanel/PageMenu.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "setting/IniSettings.h"

using namespace LumoraCore;

namespace {
const UINT kChatSkin = 2281;
const UINT kChatMemberRow = 2282;
const int kChatTitleButtons = 35;
const int kChatTitleReserved = 212;
const int kChatTitleMinWidth = 112;
const int kChatMemberNameWidth = 120;
// In twips, 1440 to the inch, so message text is indented by a quarter inch.
const LONG kChatContentIndent = 360;
const COLORREF kChatOwnHeader = RGB(18, 130, 0);
const COLORREF kChatPeerHeader = RGB(16, 102, 183);

// The range 0xD800 to 0xDBFF holds the first half of a UTF-16 pair; a cut right after it would
// split one character.
bool IsChatLeadSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

CUIString ChatLoginAccount()
{
    IMtcConfig* pConfig = ConfLogicConfig();
    return pConfig ? pConfig->GetLoginAccount() : CUIString();
}

// Both ids must match; neither alone identifies a terminal here.
bool IsChatTerminal(const TMtLabel& t, uint32_t dwMcuId, uint32_t dwTerId)
{
    return t.dwMcuId == dwMcuId && t.dwTerId == dwTerId;
}

// Takes the first non-empty of name, alias and E.164 number; the result is empty only when all
// three are.
CUIString ChatMemberName(const TConfMemberInfo& m)
{
    if (m.achName[0])
        return CUIString(m.achName);
    if (m.achAlias[0])
        return CUIString(m.achAlias);
    return CUIString(m.achE164);
}

// The "account:\r\n" line a sender's client puts before the text; the header names the sender instead.
std::wstring WithoutChatAccountLine(const std::wstring& s)
{
    // The marker is three characters long, so "bob:\r\nhi" has nEnd = 3 and substr(6) leaves "hi".
    // Text starting with the marker, or with too long a part before it, is returned whole.
    const size_t nEnd = s.find(L":\r\n");
    if (nEnd == std::wstring::npos || nEnd == 0 || nEnd >= static_cast<size_t>(CV4ChatDlgWnd::kP2PPieceChars))
        return s;
    // A line break before the marker means the colon ends a later line of the message itself:
    // "a\r\nb:\r\nc" stays as it is.
    if (s.find_first_of(L"\r\n") < nEnd)
        return s;
    return s.substr(nEnd + 3);
}

void MakeChatFont(CHARFORMAT2W& cf, const CUIString& strFace, int nPoints, COLORREF cr)
{
    memset(&cf, 0, sizeof(cf));
    cf.cbSize = sizeof(cf);
    // Bold, italic and underline are in the mask while dwEffects stays zero, which switches all
    // three off rather than leaving them as they were.
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    // Heights are in twips, 20 to a point: 10 points give 200.
    cf.yHeight = nPoints * 20;
    cf.crTextColor = cr;
    // At most LF_FACESIZE - 1 characters are copied, so the last one stays zero from the memset
    // and ends the name.
    wcsncpy(cf.szFaceName, strFace, LF_FACESIZE - 1);
}

// A bare caret has equal start and end and does not count as a selection.
bool HasChatSelection(CRichEditUI* p)
{
    long nStart = 0, nEnd = 0;
    p->GetSel(nStart, nEnd);
    return nEnd > nStart;
}

CMenuElementUI* ChatMenuItem(const wchar_t* pszName, const wchar_t* pszKey, bool bEnabled)
{
    CMenuElementUI* p = NewPageMenuItem(pszName, LangText(pszKey), 0);
    p->SetEnabled(bEnabled);
    return p;
}
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CV4ChatDlgWnd, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CV4ChatDlgWnd, L"click", L"Min", OnMin)
LUMORA_ON_NOTIFY(CV4ChatDlgWnd, L"click", L"Max", OnMax)
LUMORA_ON_NOTIFY(CV4ChatDlgWnd, L"click", L"Restore", OnRestore)
LUMORA_ON_NOTIFY(CV4ChatDlgWnd, L"click", L"Close", OnClose)
LUMORA_ON_NOTIFY(CV4ChatDlgWnd, L"click", L"BtnSend", OnSend)
LUMORA_ON_NOTIFY(CV4ChatDlgWnd, L"click", L"BtnSendSet", OnSendSet)
LUMORA_END_MESSAGE_MAP()

CV4ChatDlgWnd::CV4ChatDlgWnd() : CAppWindow(kChatSkin, 255, true) {}

CV4ChatDlgWnd::~CV4ChatDlgWnd() = default;

LPCWSTR CV4ChatDlgWnd::GetWindowClassName() const { return L"CV4ChatDlgWnd"; }

// Returns null when allocation or window creation fails; in the second case the object is deleted
// here.
CV4ChatDlgWnd* CV4ChatDlgWnd::Create(bool bShow)
{
    CV4ChatDlgWnd* p = new (std::nothrow) CV4ChatDlgWnd();
    if (!p)
        return nullptr;
    if (!p->CWindowWnd::Create(nullptr, LangText(L"STRING_SHORTMSG"), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               WS_EX_WINDOWEDGE))
    {
        delete p;
        return nullptr;
    }
    p->CenterWindow();
    if (bShow)
        p->ShowWindow(SW_SHOWNORMAL);
    return p;
}

CControlUI* CV4ChatDlgWnd::CreateControl(LPCWSTR pstrClass)
{
    // The layout's Picture element has to be created here as CPictureUI; other class names go to
    // the base class.
    if (pstrClass && _wcsicmp(pstrClass, L"Picture") == 0)
        return new CPictureUI;
    return CAppWindow::CreateControl(pstrClass);
}

void CV4ChatDlgWnd::Init()
{
    m_pMin = m_PaintManager.FindControl(L"Min");
    m_pMax = m_PaintManager.FindControl(L"Max");
    m_pClose = m_PaintManager.FindControl(L"Close");
    m_pRestore = m_PaintManager.FindControl(L"Restore");
    m_pDlgTitle = m_PaintManager.FindControl(L"DlgTitle");
    m_pChatMemberList = m_PaintManager.FindControl(L"ChatMemberList");
    m_pMemberList = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"MemberList"));
    m_pMemberListHeader = m_PaintManager.FindControl(L"MemberListHeader");
    m_pLeftRightSeperator = m_PaintManager.FindControl(L"LeftRightSeperator");
    m_pChatDisplay = dynamic_cast<CRichEditUI*>(m_PaintManager.FindControl(L"ChatDisplay"));
    m_pChatEdit = dynamic_cast<CRichEditUI*>(m_PaintManager.FindControl(L"ChatEdit"));
    m_pBtnSendSet = m_PaintManager.FindControl(L"BtnSendSet");

    // Must follow the lookup of m_pChatEdit, because the setting is also passed on to that
    // control.
    SetSendByEnter(CIniSettings::Instance().GetSendByEnter());
    InitFonts();
    // Without ENM_CHANGE a rich edit does not report text changes, and the undo history would
    // record nothing. The mask is extended so that events already enabled stay on.
    if (m_pChatEdit)
        m_pChatEdit->SetEventMask(m_pChatEdit->GetEventMask() | ENM_CHANGE);

    ApplyConfMode();
}

// Brings title and member area in line with the current conference state. Members show only in a
// multi-party conference; for the title, a point-to-point call is tested first, then the
// conference name, and otherwise the general caption stays.
void CV4ChatDlgWnd::ApplyConfMode()
{
    IMtcConf* pConf = ConfLogicConf();
    const int bP2P = pConf ? pConf->IsInP2PConf() : 0;
    const int bMConf = pConf ? pConf->IsInMConf() : 0;
    for (CControlUI* p : {m_pLeftRightSeperator, m_pChatMemberList})
        if (p)
            p->SetVisible(bMConf != 0);
    if (bMConf)
        RefreshMemberList();

    m_strTitle = LangText(L"STRING_SHORTMSG");
    if (bP2P)
    {
        // pConf cannot be null here, since bP2P is nonzero only when it was found.
        const TConfMtInfo tPeer = pConf->GetCallPeerInfo();
        m_strTitle.Format(LangText(L"STRING_CALL_SOMEONE"),
                          static_cast<const wchar_t*>(tPeer.m_strAlias.IsEmpty() ? tPeer.m_strE164Name : tPeer.m_strAlias));
    }
    else if (bMConf && pConf->GetConfInfo())
        m_strTitle = FieldText(pConf->GetConfInfo()->achConfName).c_str();
    if (m_pDlgTitle)
    {
        m_pDlgTitle->SetText(m_strTitle);
        m_pDlgTitle->SetToolTip(m_strTitle);
    }
    ConfLogF(L"[CV4ChatDlgWnd::Init]strTitle: %s, IsInP2PConf: %d, IsInMConf: %d",
             static_cast<const wchar_t*>(m_strTitle), bP2P, bMConf);
    FitTitle();
}

// Picks the typeface once for both formats: the fixed one when GetYaHei is set, otherwise that of
// the system's default GUI font. AppendPiece later replaces the header colour for own messages.
void CV4ChatDlgWnd::InitFonts()
{
    CUIString strFace = L"微软雅黑";
    if (!CIniSettings::Instance().GetYaHei())
    {
        LOGFONTW lf = {};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        strFace = lf.lfFaceName;
    }
    MakeChatFont(m_cfHeader, strFace, 10, kChatPeerHeader);
    MakeChatFont(m_cfContent, strFace, 12, RGB(0, 0, 0));
}

// Sizes the title to its text within limits. In a client area 800 wide, 800 - 35 - 212 leaves 553:
// text of 600 plus 20 is cut to 553, and text of 50 plus 20 is raised to 112.
void CV4ChatDlgWnd::FitTitle()
{
    if (!m_pDlgTitle || !m_hWnd)
        return;
    RECT rc = {};
    ::GetClientRect(m_hWnd, &rc);
    const int nAvailable = rc.right - rc.left - kChatTitleButtons - kChatTitleReserved;
    SIZE sz = {};
    if (HDC hDC = GetDC(m_hWnd))
    {
        TFontInfo* pFont = m_PaintManager.GetDefaultFontInfo();
        // The text must be measured in the font the window draws with. The old font is selected
        // back before the device context is released.
        HGDIOBJ hOld = pFont ? SelectObject(hDC, pFont->hFont) : nullptr;
        GetTextExtentPoint32W(hDC, m_strTitle, m_strTitle.GetLength(), &sz);
        if (hOld)
            SelectObject(hDC, hOld);
        ReleaseDC(m_hWnd, hDC);
    }
    int nWidth = sz.cx + 20;
    if (nWidth > nAvailable)
        nWidth = nAvailable;
    // Applied last, so in a very narrow window the minimum wins over the available width.
    if (nWidth < kChatTitleMinWidth)
        nWidth = kChatTitleMinWidth;
    m_pDlgTitle->SetFixedWidth(nWidth);
}

// The base class handles the new size first; the title width is then worked out from the new
// client area.
LRESULT CV4ChatDlgWnd::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    const LRESULT lr = CAppWindow::OnSize(uMsg, wParam, lParam, bHandled);
    FitTitle();
    InvalidateRect(m_hWnd, nullptr, FALSE);
    return lr;
}

LRESULT CV4ChatDlgWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_SIZE:
        // Minimising is left out, so the Max and Restore buttons keep the state they had before
        // it.
        if (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED)
        {
            if (m_pMax)
                m_pMax->SetVisible(wParam != SIZE_MAXIMIZED);
            if (m_pRestore)
                m_pRestore->SetVisible(wParam == SIZE_MAXIMIZED);
        }
        break;
    case WM_KEYDOWN:
        if (OnKeyDown(wParam))
            return 0;
        break;
    case WM_SETFOCUS:
        // A display that already holds the focus keeps it, so its selection can still be copied by
        // key; otherwise typing goes to the input.
        if (m_pChatDisplay && m_pChatDisplay->IsFocused())
            m_pChatDisplay->SetFocus();
        else if (m_pChatEdit)
            m_pChatEdit->SetFocus();
        break;
    case WM_CONFCTRL_NOTIFY:
        if (wParam == CONFCTRL_MEMBERS_CHANGED)
            RefreshMemberList();
        // Other notices of this message are taken as well and do not reach the base class.
        return 0;
    default:
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// Returns true for a key that was used up, which stops HandleMessage from passing it on. Return is
// decided first, because with Ctrl it may be the send key rather than a shortcut.
bool CV4ChatDlgWnd::OnKeyDown(WPARAM wParam)
{
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    const bool bInEdit = m_pChatEdit && m_pChatEdit->IsFocused();
    if (wParam == VK_RETURN)
    {
        if (!bInEdit || !IsSendKey(bCtrl))
            return false;
        SendInput();
        return true;
    }
    if (!bCtrl)
        return false;
    // The display takes part in copying only; the shortcuts below need the focus in the input.
    if (m_pChatDisplay && m_pChatDisplay->IsFocused() && wParam == 'C')
    {
        m_pChatDisplay->Copy();
        return true;
    }
    if (!bInEdit)
        return false;
    // Paste, undo and redo go through the window's own methods instead of the control's, to keep
    // the input plain and the history in step.
    switch (wParam)
    {
    case 'C': m_pChatEdit->Copy(); return true;
    case 'V': PastePlainText(); return true;
    case 'X': m_pChatEdit->Cut(); return true;
    case 'Y': RedoInput(); return true;
    case 'Z': UndoInput(); return true;
    default: return false;
    }
}

// Handles right clicks, menu choices, text changes and Return, and leaves the rest to the base
// class. A menu name that OnMenuCommand does not know makes it return false, so that click
// continues down as well.
bool CV4ChatDlgWnd::Notify(TNotifyUI& msg)
{
    CControlUI* pSender = msg.pSender;
    if (msg.sType == L"rbuttonup" && pSender && (pSender == m_pChatDisplay || pSender == m_pChatEdit))
    {
        POINT pt = {};
        GetCursorPos(&pt);
        if (pSender == m_pChatDisplay)
            ShowDisplayMenu(pt);
        else
            ShowInputMenu(pt);
        return true;
    }
    if (msg.sType == L"itemclick" && pSender && OnMenuCommand(CUIString(pSender->GetName().GetData())))
        return true;
    if (msg.sType == L"textchanged" && pSender && pSender == m_pChatEdit)
    {
        // While SetInputText writes, the change comes from undo, redo or clearing, and recording
        // it would add a new step to the history.
        if (!m_bApplying)
            m_history.Record(static_cast<const wchar_t*>(m_pChatEdit->GetText().GetData()));
        return true;
    }
    if (msg.sType == L"return" && pSender == m_pChatEdit && IsSendKey(GetKeyState(VK_CONTROL) < 0))
    {
        SendInput();
        // The flag behind wParam keeps the line break; cleared, the key is taken.
        if (int* pFlag = reinterpret_cast<int*>(msg.wParam))
            *pFlag = 0;
        return true;
    }
    return CAppWindow::Notify(msg);
}

bool CV4ChatDlgWnd::OnMin(TNotifyUI&)
{
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return true;
}

bool CV4ChatDlgWnd::OnMax(TNotifyUI&)
{
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    return true;
}

bool CV4ChatDlgWnd::OnRestore(TNotifyUI&)
{
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    return true;
}

// Only hides the window, so the conversation and any unsent input are still there when it is shown
// again.
bool CV4ChatDlgWnd::OnClose(TNotifyUI&)
{
    ShowWindow(SW_HIDE);
    return true;
}

bool CV4ChatDlgWnd::OnSend(TNotifyUI&)
{
    SendInput();
    return true;
}

bool CV4ChatDlgWnd::OnSendSet(TNotifyUI&)
{
    ShowSendModeMenu();
    return true;
}

// Keeps the text and the box of the latest tip, replacing those of the one before.
void CV4ChatDlgWnd::ShowTip(const CUIString& strText)
{
    m_strLastTip = strText;
    m_hLastTip = ShowTipMsgBox(strText, m_hWnd);
}

// ---- sending ----------------------------------------------------------------------------------

bool CV4ChatDlgWnd::SendInput()
{
    // Refuses empty text, text over kMaxInputChars and sending outside a call or conference, each
    // with its own tip, and returns false. In these cases the input keeps its text, so the user
    // can correct it or try again.
    if (!m_pChatEdit)
        return false;
    const CUIString strText = m_pChatEdit->GetText().GetData();
    if (strText.IsEmpty())
    {
        ShowTip(LangText(L"STRING_CHAT_CONTENT_NULL"));
        return false;
    }
    if (strText.GetLength() > kMaxInputChars)
    {
        CUIString s;
        s.Format(LangText(L"STRING_SHORT_MSG_LEN_LIMIT"), kMaxInputChars);
        ShowTip(s);
        return false;
    }
    m_history.Clear();
    IMtcConf* pConf = ConfLogicConf();
    const bool bP2P = pConf && pConf->IsInP2PConf();
    if (!bP2P && !(pConf && pConf->IsInMConf()))
    {
        ShowTip(LangText(L"STRING_CURRENT_MT_NOT_IN_CONF"));
        return false;
    }
    // What could not go stays in the input.
    if (!SendMsg(strText, bP2P))
        return false;
    // Goes through SetInputText, so emptying the field is not recorded as something typed.
    SetInputText(L"");
    m_pChatEdit->SetFocus();
    return true;
}

// Cuts text into pieces of at most nPieceChars UTF-16 units, in order: 250 characters at 100 give
// 100, 100 and 50. Empty text or a size of zero or less gives no pieces.
std::vector<std::wstring> CV4ChatDlgWnd::SplitPieces(const std::wstring& strText, int nPieceChars)
{
    std::vector<std::wstring> out;
    if (nPieceChars <= 0)
        return out;
    size_t nAt = 0;
    while (nAt < strText.size())
    {
        // Takes the smaller of the rest and the piece size. With a size of 4, "abc" followed by a
        // pair first gives n = 4, ending on the lead half, so n drops to 3 and the pair opens the
        // next piece. With a size of 1, n grows to 2 instead of dropping to 0, which would never
        // advance.
        size_t n = strText.size() - nAt < static_cast<size_t>(nPieceChars) ? strText.size() - nAt
                                                                           : static_cast<size_t>(nPieceChars);
        // The two halves of a pair are one character and go together: into the next piece, or
        // whole into this one when it has room for one character only.
        if (nAt + n < strText.size() && IsChatLeadSurrogate(strText[nAt + n - 1]))
            n = n > 1 ? n - 1 : n + 1;
        out.push_back(strText.substr(nAt, n));
        nAt += n;
    }
    return out;
}

// Sends the text piece by piece, each with the account line in front, and returns whether at least
// one piece was accepted. Recipients are worked out once and used for all pieces.
bool CV4ChatDlgWnd::SendMsg(const CUIString& strText, bool bP2P)
{
    const CUIString strAccount = ChatLoginAccount();
    const std::wstring strPrefix = std::wstring(static_cast<const wchar_t*>(strAccount)) + L":\r\n";
    // The account line counts against the limit: for the account "bob" it takes 6 characters, so
    // each piece holds 6 fewer than the limit.
    const int nValidSize = (bP2P ? kP2PPieceChars : kMultiPieceChars) - static_cast<int>(strPrefix.size());
    CUIString strLog;
    // An account line as long as the limit leaves no room for text, so nothing can be sent.
    if (nValidSize <= 0)
    {
        strLog.Format(L"[CV4ChatDlgWnd::SendMsg]strSelfAlias: %s, nValidSize <=0, 直接return.",
                      static_cast<const wchar_t*>(strAccount));
        WriteChatLog(strLog);
        ShowTip(LangText(L"STRING_SHORT_MSG_ACCOUNT_TOO_LONG"));
        return false;
    }
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return false;
    TConfShortMsg* pMsg = new (std::nothrow) TConfShortMsg();
    if (!pMsg)
        return false;
    // Cleared as a whole, so the recipient entries that are not filled below are zero.
    memset(pMsg, 0, sizeof(*pMsg));
    if (const TConfMtInfo* pSelf = pConf->GetSelfLabel())
        pMsg->tSender = pSelf->ToLabel();
    // In a call the peer is the only recipient; in a conference everyone on the member list except
    // this terminal is, up to kMaxRecipients.
    if (bP2P)
    {
        pMsg->atMt[0] = pConf->GetCallPeerInfo().ToLabel();
        pMsg->byCount = 1;
    }
    else if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
    {
        int n = 0;
        for (const TConfMemberInfo& m : pCtrl->GetConfMemberList())
        {
            // Stops before writing past the last allowed entry; further members are not addressed.
            if (n >= kMaxRecipients)
                break;
            if (IsChatTerminal(pMsg->tSender, m.McuId, m.MtID))
                continue;
            pMsg->atMt[n].dwMcuId = m.McuId;
            pMsg->atMt[n].dwTerId = m.MtID;
            ++n;
        }
        pMsg->byCount = static_cast<u8>(n);
    }
    const std::vector<std::wstring> vtPieces = SplitPieces(static_cast<const wchar_t*>(strText), nValidSize);
    strLog.Format(L"[CV4ChatDlgWnd::SendMsg]需要分%d批发送.", static_cast<int>(vtPieces.size()));
    WriteChatLog(strLog);
    bool bSent = false;
    for (const std::wstring& strPiece : vtPieces)
    {
        // Only the text changes between pieces; sender and recipients stay in the same structure.
        PutUtf8Field(pMsg->achText, strPrefix + strPiece);
        const uint32_t dwResult = pConf->SendConfSmsCmd(pMsg);
        if (dwResult != 0)
        {
            // A refused piece is not shown as sent, and the rest would read out of order.
            strLog.Format(L"[CV4ChatDlgWnd::SendMsg]SendConfSmsCmd failed: %u.", dwResult);
            WriteChatLog(strLog);
            // Leaves the loop rather than the method, so that pMsg is still deleted below.
            break;
        }
        bSent = true;
        // Shown only after it was accepted. The account line is taken off again there, since the
        // header already carries the name.
        AppendPiece(*pMsg, true);
    }
    delete pMsg;
    return bSent;
}

// ---- the conversation -------------------------------------------------------------------------

CUIString CV4ChatDlgWnd::SenderName(const TConfShortMsg& tMsg, bool bOwn) const
{
    // Own messages take the login account. In a call the sender can only be the peer, so its alias
    // or number is used without comparing ids; in a conference the sender's ids are looked up in
    // the member list.
    if (bOwn)
        return ChatLoginAccount();
    IMtcConf* pConf = ConfLogicConf();
    if (pConf && pConf->IsInP2PConf())
    {
        const TConfMtInfo tPeer = pConf->GetCallPeerInfo();
        return tPeer.m_strAlias.IsEmpty() ? tPeer.m_strE164Name : tPeer.m_strAlias;
    }
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        for (const TConfMemberInfo& m : pCtrl->GetConfMemberList())
            if (IsChatTerminal(tMsg.tSender, m.McuId, m.MtID))
                return ChatMemberName(m);
    // A sender who is not on the list gets no name, and the header then shows just the time.
    return CUIString();
}

void CV4ChatDlgWnd::AppendMessage(const TConfShortMsg& tMsg) { AppendPiece(tMsg, false); }

// Adds a header line and the indented text at the end of the display, then restores or moves the
// scroll position. Sent and received messages both pass through here and differ in name and header
// colour.
void CV4ChatDlgWnd::AppendPiece(const TConfShortMsg& tMsg, bool bOwn)
{
    if (!m_pChatDisplay)
        return;
    // Read before anything is inserted, because the new text changes both values.
    const SIZE szPos = m_pChatDisplay->GetScrollPos();
    const SIZE szRange = m_pChatDisplay->GetScrollRange();
    // More than 25 units above the end counts as reading older text. With a range of 600, position
    // 500 gives 525 and the view stays; position 580 gives 605 and the view follows the new
    // message.
    const bool bReadingOlder = szRange.cy != 0 && szPos.cy + 25 < szRange.cy;

    time_t now = time(nullptr);
    wchar_t szTime[40] = {};
    wcsftime(szTime, 39, L" (%Y-%m-%d %H:%M:%S)\n", localtime(&now));
    const CUIString strName = SenderName(tMsg, bOwn);
    const CUIString strHeader = strName + szTime;

    long nStart = m_pChatDisplay->GetTextLength();
    // An empty selection at the end makes the format below apply to the inserted text and not to
    // earlier messages.
    m_pChatDisplay->SetSel(nStart, nStart);
    CHARFORMAT2W cf = m_cfHeader;
    cf.crTextColor = bOwn ? kChatOwnHeader : kChatPeerHeader;
    m_pChatDisplay->SetSelectionCharFormat(cf);
    PARAFORMAT2 pf = {};
    pf.cbSize = sizeof(pf);
    // The start indent is in the mask with a value of zero, which removes the indent the previous
    // message's text left behind; otherwise the header would be indented too.
    pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_OFFSET;
    pf.wAlignment = PFA_LEFT;
    m_pChatDisplay->SetParaFormat(pf);
    m_pChatDisplay->ReplaceSel(strHeader, false);

    // The received text is the peer's; it is bounded where it entered.
    char achText[sizeof(tMsg.achText)];
    memcpy(achText, tMsg.achText, sizeof(achText));
    // Ends the copy within its own bounds even when the received field is filled to the last byte.
    achText[sizeof(achText) - 1] = 0;
    const std::wstring strContent = WithoutChatAccountLine(FieldText(achText));
    // Positions are read back from the control instead of being added up from string lengths,
    // because a rich edit may count line breaks differently.
    const long nContent = m_pChatDisplay->GetTextLength();
    m_pChatDisplay->SetSel(nContent, nContent);
    cf = m_cfContent;
    m_pChatDisplay->SetSelectionCharFormat(cf);
    m_pChatDisplay->ReplaceSel((strContent + L"\r\n").c_str(), false);
    const long nEnd = m_pChatDisplay->GetTextLength();
    // The paragraph format applies to the selection, so the new text is selected from its start to
    // the end before the indent is set.
    m_pChatDisplay->SetSel(nContent, nEnd);
    // Narrowed to the indent, so the alignment set for the header stays untouched.
    pf.dwMask = PFM_STARTINDENT;
    pf.dxStartIndent = kChatContentIndent;
    m_pChatDisplay->SetParaFormat(pf);
    // Drops the selection again, so the new message is not left highlighted.
    m_pChatDisplay->SetSel(nEnd, nEnd);

    if (bReadingOlder)
        m_pChatDisplay->SetScrollPos(szPos);
    else
        m_pChatDisplay->EndDown();
}

// ---- menus and the input ----------------------------------------------------------------------

CMenuWnd* CV4ChatDlgWnd::ShowDisplayMenu(POINT pt)
{
    CMenuWnd* pMenu = m_pChatDisplay ? OpenPageMenuAt(&m_PaintManager, m_hWnd, pt, MENU_ALIGN_LEFT | MENU_ALIGN_TOP)
                                     : nullptr;
    if (!pMenu)
        return nullptr;
    // Clear and select all need some text, while copy needs a selection. The item names given here
    // are the ones OnMenuCommand compares.
    const bool bText = m_pChatDisplay->GetTextLength() > 0;
    pMenu->AddMenuItem(ChatMenuItem(L"ChatDisplay_MenuCopy", L"STRING_COPY_CTRL_C", HasChatSelection(m_pChatDisplay)));
    pMenu->AddMenuItem(NewPageMenuSeparator());
    pMenu->AddMenuItem(ChatMenuItem(L"ChatDisplay_MenuClear", L"STRING_CLEAR_SCREEN", bText));
    pMenu->AddMenuItem(ChatMenuItem(L"ChatDisplay_MenuSelAll", L"STRING_SEL_ALL", bText));
    return pMenu;
}

CMenuWnd* CV4ChatDlgWnd::ShowInputMenu(POINT pt)
{
    CMenuWnd* pMenu = m_pChatEdit ? OpenPageMenuAt(&m_PaintManager, m_hWnd, pt, MENU_ALIGN_LEFT | MENU_ALIGN_TOP)
                                  : nullptr;
    if (!pMenu)
        return nullptr;
    const bool bSel = HasChatSelection(m_pChatEdit);
    // Either format enables the entry, matching the two that PastePlainText can read.
    const bool bPaste = IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
    pMenu->AddMenuItem(ChatMenuItem(L"ChatEdit_MenuCut", L"STRING_CUT_CTRL_X", bSel));
    pMenu->AddMenuItem(ChatMenuItem(L"ChatEdit_MenuCopy", L"STRING_COPY_CTRL_C", bSel));
    pMenu->AddMenuItem(ChatMenuItem(L"ChatEdit_MenuPaste", L"STRING_PASTE_CTRL_V", bPaste));
    pMenu->AddMenuItem(NewPageMenuSeparator());
    pMenu->AddMenuItem(ChatMenuItem(L"ChatEdit_MenuSelAll", L"STRING_SEL_ALL", m_pChatEdit->GetTextLength() > 0));
    return pMenu;
}

CMenuWnd* CV4ChatDlgWnd::ShowSendModeMenu()
{
    if (!m_pBtnSendSet)
        return nullptr;
    const RECT rc = m_pBtnSendSet->GetPos();
    // The menu opens at the button's lower left corner; the button's position is relative to the
    // window and has to be turned into screen coordinates.
    POINT pt = {rc.left, rc.bottom};
    ClientToScreen(m_hWnd, &pt);
    CMenuWnd* pMenu = OpenPageMenuAt(&m_PaintManager, m_hWnd, pt, MENU_ALIGN_LEFT | MENU_ALIGN_TOP);
    if (!pMenu)
        return nullptr;
    pMenu->SetItemTextPadding({38, 0, 14, 0});
    // Both check marks come from the same flag, so exactly one entry is ticked.
    const struct
    {
        const wchar_t* pszName;
        const wchar_t* pszKey;
        bool bChecked;
    } items[] = {{L"MenuSendByEnter", L"STRING_SEND_MSG_BY_ENTER", m_bSendByEnter},
                 {L"MenuSendByCtrlEnter", L"STRING_SEND_MSG_BY_CTRL_ENTER", !m_bSendByEnter}};
    for (const auto& it : items)
    {
        CMenuElementUI* p = ChatMenuItem(it.pszName, it.pszKey, true);
        p->SetDefaultCheckImage(L"res='IDB_MENU_CHECK' restype='png'");
        p->SetDefaultSelCheckImage(L"res='IDB_MENU_HOVER_CHECK' restype='png'");
        p->CheckMenu(it.bChecked);
        pMenu->AddMenuItem(p);
    }
    return pMenu;
}

// Runs the action behind a menu item's name and returns false for names it does not know. Both
// text controls must exist, even for the send mode entries.
bool CV4ChatDlgWnd::OnMenuCommand(const CUIString& strName)
{
    if (!m_pChatDisplay || !m_pChatEdit)
        return false;
    if (strName == L"ChatDisplay_MenuCopy")
        m_pChatDisplay->Copy();
    else if (strName == L"ChatDisplay_MenuClear")
        m_pChatDisplay->SetText(L"");
    else if (strName == L"ChatDisplay_MenuSelAll")
        m_pChatDisplay->SetSelAll();
    else if (strName == L"ChatEdit_MenuCut")
        m_pChatEdit->Cut();
    else if (strName == L"ChatEdit_MenuCopy")
        m_pChatEdit->Copy();
    else if (strName == L"ChatEdit_MenuPaste")
        PastePlainText();
    else if (strName == L"ChatEdit_MenuSelAll")
        m_pChatEdit->SetSelAll();
    else if (strName == L"MenuSendByEnter" || strName == L"MenuSendByCtrlEnter")
    {
        // Takes effect in this window first, then goes to the settings, where Init reads it for
        // the next window.
        SetSendByEnter(strName == L"MenuSendByEnter");
        CIniSettings::Instance().SetSendByEnter(m_bSendByEnter);
    }
    else
        return false;
    return true;
}

// Keeps the flag and the control's handling of Return in step; changing one alone would make the
// Enter key and the menu's tick disagree. It does not save the setting.
void CV4ChatDlgWnd::SetSendByEnter(bool bByEnter)
{
    m_bSendByEnter = bByEnter;
    if (m_pChatEdit)
        m_pChatEdit->SetWantReturn(bByEnter);
}

// Inserts the clipboard's text without its formatting, taking Unicode text first and ANSI text
// only when no Unicode handle is given. Nothing happens when the clipboard cannot be opened.
void CV4ChatDlgWnd::PastePlainText()
{
    if (!m_pChatEdit || !OpenClipboard(m_hWnd))
        return;
    std::wstring strText;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
    {
        if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(h)))
        {
            // The memory block can be larger than the text, so reading stops at the first zero or
            // at the end of the block, whichever comes first.
            strText.assign(p, wcsnlen(p, GlobalSize(h) / sizeof(wchar_t)));
            GlobalUnlock(h);
        }
    }
    else if (HANDLE h8 = GetClipboardData(CF_TEXT))
    {
        if (const char* p = static_cast<const char*>(GlobalLock(h8)))
        {
            const int nLen = static_cast<int>(strnlen(p, GlobalSize(h8)));
            // The first call only measures. As the length is passed explicitly, n counts no
            // terminating zero and the string gets exactly the text.
            const int n = MultiByteToWideChar(CP_ACP, 0, p, nLen, nullptr, 0);
            if (n > 0)
            {
                strText.resize(static_cast<size_t>(n));
                MultiByteToWideChar(CP_ACP, 0, p, nLen, &strText[0], n);
            }
            GlobalUnlock(h8);
        }
    }
    // Closed on every path after opening, since other programs cannot use the clipboard until
    // then. The handles belong to the clipboard and are not freed here.
    CloseClipboard();
    if (!strText.empty())
        m_pChatEdit->ReplaceSel(strText.c_str(), false);
}

// Replaces the input without recording it in the undo history; a change made by undo must not
// become a new step.
void CV4ChatDlgWnd::SetInputText(const std::wstring& strText)
{
    if (!m_pChatEdit)
        return;
    const bool bWas = m_bApplying;
    m_bApplying = true;
    m_pChatEdit->SetText(strText.c_str());
    m_pChatEdit->SetSel(-1, -1);
    // Restores the earlier value rather than false, so a call made while the flag is already set
    // does not clear it too soon.
    m_bApplying = bWas;
}

// Restore puts back the history's current text and Empty clears the field; with any other result
// the input stays as it is.
void CV4ChatDlgWnd::UndoInput()
{
    const CChatInputHistory::Action a = m_history.Undo();
    if (a == CChatInputHistory::Restore)
        SetInputText(m_history.Current());
    else if (a == CChatInputHistory::Empty)
        SetInputText(L"");
}

void CV4ChatDlgWnd::RedoInput()
{
    if (m_history.Redo() == CChatInputHistory::Restore)
        SetInputText(m_history.Current());
}

// ---- members ----------------------------------------------------------------------------------

void CV4ChatDlgWnd::RefreshMemberList()
{
    // Rebuilds the whole list from the conference members instead of updating single rows. It runs
    // from ApplyConfMode and on each member change notice; without the conference logic the list
    // ends up empty with a count of 0.
    if (!m_pMemberList)
        return;
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    const std::vector<TConfMemberInfo> vtMembers =
        pCtrl ? pCtrl->GetConfMemberList() : std::vector<TConfMemberInfo>();
    const int nCount = static_cast<int>(vtMembers.size());
    if (m_pMemberListHeader)
    {
        CUIString s;
        s.Format(LangText(L"STRING_GROUP_MEMBER_WITH_NUM"), nCount, nCount);
        m_pMemberListHeader->SetText(s);
    }
    m_pMemberList->RemoveAll();
    for (const TConfMemberInfo& m : vtMembers)
    {
        // The row layout is loaded from the resource for the first row; once the markup is valid,
        // later rows and refreshes are built from it without loading again.
        CControlUI* p = m_rowBuilder.GetMarkup()->IsValid()
                            ? m_rowBuilder.Create(this, &m_PaintManager)
                            : m_rowBuilder.Create(STRINGorID(kChatMemberRow), L"xml", this, &m_PaintManager);
        if (!p)
            continue;
        CContainerUI* pRow = dynamic_cast<CContainerUI*>(p);
        // A row that is no container, or has no name field, is still added, only without a name.
        if (CControlUI* pName = pRow ? pRow->FindSubControl(L"showname") : nullptr)
        {
            const CUIString strName = ChatMemberName(m);
            pName->SetText(strName);
            pName->SetToolTip(strName);
            pName->SetMaxWidth(kChatMemberNameWidth);
        }
        // A row the list did not take still belongs to this method and would leak if it were not
        // deleted.
        if (!m_pMemberList->Add(p))
            delete p;
    }
}

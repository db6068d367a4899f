// The message display of a chat pane: sender lines, merging, tips, the trim,
// pictures, name refreshes, and what goes to the chat record and history.
#include "chatdlg/ChatDlg.h"

#include <string.h>
#include <time.h>

#include "ContainerUI.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "LabelUI.h"
#include "PaintManagerUI.h"
#include "Ilinkole.h"
#include "PicembedIds.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "WindowWnd.h"
#include "chat/ChatDlgWnd.h"
#include "chatdlg/ChatDlgTagPane.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/ChatTextParser.h"
#include "chatrecord/MultiChatRecord.h"
#include "chatrecord/P2PChatRecord.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "conference/ConfModules.h"
#include "contact/ContactHistroyLogic.h"
#include "controls/PictureUI.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "system/AppPaths.h"
#include "system/ImageHelpers.h"
#include "system/TextHelpers.h"

// Writes messages and tips to the end of a rich edit control and keeps track of where each entry
// lies. An entry is opened by BeginEntry, which trims old text first, and closed by EndEntry,
// which adds its range to m_vecRanges. The message methods settle the name and time, add a sender
// line when m_bNewHeader, a change of sender or the merge setting asks for one, and then the
// parsed body. After that they scroll to the end, or keep the reader's place and announce the
// message. The tag record filled while the body is parsed goes on to StoreMessage, so storing has
// to follow displaying.
extern CMainLogic* g_pMainLogic;

using namespace LumoraCore;

namespace {

// COLORREF keeps its bytes in the order blue, green, red: 0xB76610 is red 0x10, green 0x66 and
// blue 0xB7.
const COLORREF kOwnColour = 0x008212;
const COLORREF kPeerColour = 0xB76610;
const COLORREF kTipColour = 0x744F1B;
const COLORREF kLinkColour = 0xC17200;

// Falls back to the local clock when there is no main logic or it reports 0 as the server time.
uint32_t ChatNowServerTime()
{
    if (g_pMainLogic)
        if (const uint32_t t = g_pMainLogic->GetServerTime())
            return t;
    return static_cast<uint32_t>(time(nullptr));
}

// Gives local time, or an empty string when the time can't be converted. localtime returns a
// shared buffer, so its result is used up at once.
CUIString ChatStamp(uint32_t dwTime, const wchar_t* pszFormat)
{
    const time_t t = static_cast<time_t>(dwTime);
    wchar_t buf[64] = {};
    if (const struct tm* p = localtime(&t))
        wcsftime(buf, 64, pszFormat, p);
    return buf;
}

}  // namespace

// The face is cut to LF_FACESIZE - 1 characters; the memset above leaves the last one as the
// terminator, which wcsncpy would not write for a longer name.
void ChatFontFromMessage(const TImChatFont& f, LOGFONTW& lf)
{
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = f.lfHeight;
    lf.lfWidth = f.lfWidth;
    lf.lfEscapement = f.lfEscapement;
    lf.lfOrientation = f.lfOrientation;
    lf.lfWeight = f.lfWeight;
    lf.lfItalic = f.lfItalic;
    lf.lfUnderline = f.lfUnderline;
    lf.lfStrikeOut = f.lfStrikeOut;
    lf.lfCharSet = f.lfCharSet;
    lf.lfOutPrecision = f.lfOutPrecision;
    lf.lfClipPrecision = f.lfClipPrecision;
    lf.lfQuality = f.lfQuality;
    lf.lfPitchAndFamily = f.lfPitchAndFamily;
    const std::wstring face = FieldText(f.achFaceName);
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
}

namespace {

int CALLBACK ChatFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam)
{
    *reinterpret_cast<bool*>(lParam) = true;
    // Zero stops the enumeration: one hit is enough to know that the face exists.
    return 0;
}

bool IsChatFontInstalled(const wchar_t* pszFace)
{
    if (!pszFace || !*pszFace)
        return false;
    HDC hdc = GetDC(nullptr);
    LOGFONTW lf = {};
    // With DEFAULT_CHARSET the face is looked for in all character sets, so a font without the
    // usual one is found as well.
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, pszFace, LF_FACESIZE - 1);
    bool bFound = false;
    EnumFontFamiliesExW(hdc, &lf, ChatFaceFound, reinterpret_cast<LPARAM>(&bFound), 0);
    ReleaseDC(nullptr, hdc);
    return bFound;
}

// The screen's DPI stays what it was at the process's start; each line of a
// message sets its font, and asking a screen DC is a window-server call.
int ChatScreenDpiY()
{
    // The lambda runs on the first call and its result is kept. 96 stands in when there is no DC
    // or it gives no usable value, so the division in SetChatCharFormat never meets a zero.
    static const int s_nDpi = [] {
        HDC hdc = GetDC(nullptr);
        const int nDpi = hdc ? GetDeviceCaps(hdc, LOGPIXELSY) : 96;
        if (hdc)
            ReleaseDC(nullptr, hdc);
        return nDpi > 0 ? nDpi : 96;
    }();
    return s_nDpi;
}

}  // namespace

// The indent is in twips, 1440 to the inch, so the 360 used for bodies is a quarter of an inch.
// PFM_OFFSET with a zero offset gives wrapped lines the same indent as the first. The range stays
// selected afterwards; EndEntry collapses it.
void SetChatParaIndent(CRichEditUI* pEdit, long nStart, long nEnd, LONG nIndent)
{
    pEdit->SetSel(nStart, nEnd);
    PARAFORMAT2 pf = {};
    pf.cbSize = sizeof(pf);
    pf.dwMask = PFM_STARTINDENT | PFM_ALIGNMENT | PFM_OFFSET;
    pf.dxStartIndent = nIndent;
    pf.wAlignment = PFA_LEFT;
    pEdit->SetParaFormat(pf);
}

// The range keeps its own font and colour: the control's default format
// changes with every later line.
void SetChatCharFormat(CRichEditUI* pEdit, long nFrom, long nTo, const LOGFONTW& lf, COLORREF cr)
{
    // An empty range would be a bare caret, and the format would then apply to what is inserted
    // next.
    if (nTo <= nFrom)
        return;
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    // An effect named in the mask but absent from dwEffects is switched off, so the range doesn't
    // inherit bold or underline from the text before it. CFM_LINK is left out, so links keep their
    // mark.
    cf.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_CHARSET;
    cf.crTextColor = cr;
    const LONG nPixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    // Turns pixels into twips: a height of -12 at 96 DPI gives 12 * 1440 / 96 = 180, which is 9
    // points. A height of 0 gets the same 180.
    cf.yHeight = nPixels ? static_cast<LONG>(nPixels * 1440 / ChatScreenDpiY()) : 180;
    cf.dwEffects = (lf.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                   (lf.lfUnderline ? CFE_UNDERLINE : 0);
    cf.bCharSet = lf.lfCharSet;
    wcsncpy(cf.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
    pEdit->SetSel(nFrom, nTo);
    pEdit->SetSelectionCharFormat(cf);
    pEdit->SetSel(nTo, nTo);
}

// The range is measured in the control before and after the insertion, not taken from strText,
// because a rich edit may store a line break in fewer characters. An empty text inserts nothing
// and merely sets the format at the end.
void AppendChatStyled(CRichEditUI* pEdit, const std::wstring& strText, const LOGFONTW& lf, COLORREF cr)
{
    const long nEnd = pEdit->GetTextLength();
    pEdit->SetSel(nEnd, nEnd);
    pEdit->SetSelectionFont(lf, cr);
    pEdit->ReplaceSel(strText.c_str(), false);
    SetChatCharFormat(pEdit, nEnd, pEdit->GetTextLength(), lf, cr);
}

// Text inserted right after a link takes over its link effect. CFM_LINK in the mask with no effect
// set removes it again, which AppendChatStyled alone would not do.
void AppendPlainAfterLink(CRichEditUI* pEdit, const std::wstring& strText, const LOGFONTW& lf, COLORREF cr)
{
    const long nFrom = pEdit->GetTextLength();
    AppendChatStyled(pEdit, strText, lf, cr);
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_LINK;
    pEdit->SetSel(nFrom, pEdit->GetTextLength());
    pEdit->SetSelectionCharFormat(cf);
}

// Link detection must be off, since the control would otherwise drop the link effect from words
// that are no URL. It stays off on return; AppendFileTip switches it on again when the tip is
// complete.
void AppendFileTipLinks(CRichEditUI* pEdit, const LOGFONTW& lf, COLORREF cr, COLORREF crLink)
{
    pEdit->SetAutoURLDetect(false);
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_LINK | CFM_COLOR;
    cf.dwEffects = CFE_LINK;
    cf.crTextColor = crLink;
    const wchar_t* const apszLinks[] = {L"STRING_OPEN_FILE", L"STRING_OPEN_THE_FOLDER"};
    for (int i = 0; i < 2; ++i)
    {
        // The two blanks between the links are plain text, which keeps them two separate links.
        if (i > 0)
            AppendPlainAfterLink(pEdit, L"  ", lf, cr);
        const long nFrom = pEdit->GetTextLength();
        AppendChatStyled(pEdit, LangText(apszLinks[i]), lf, cr);
        pEdit->SetSel(nFrom, pEdit->GetTextLength());
        pEdit->SetSelectionCharFormat(cf);
    }
}


std::wstring ChatFaceFilePath(int nNumber)
{
    wchar_t name[32];
    // No separator is added before Face, so the program directory has to end with one. Number 7
    // gives Face\7.gif below it.
    swprintf(name, 32, L"Face\\%d.gif", nNumber);
    return std::wstring(static_cast<const wchar_t*>(GetProgramDir())) + name;
}

// Created on first use and kept from then on. m_bMultiChat, the room id and the peer's jid must be
// settled before that, as the kind of record is not chosen again.
CChatRecord* CChatDlg::GetChatRecord()
{
    if (!m_pChatRecord)
    {
        if (m_bMultiChat)
            m_pChatRecord = new CMultiChatRecord(GetRoomId(), 0, 1);
        else
            m_pChatRecord = new CP2PChatRecord(m_strPeerJid, 0, 1);
    }
    return m_pChatRecord;
}

CUIString CChatDlg::SelfShowName() const
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetSelfShowName() : CUIString();
}

// Counts for the active pane while its root window is not visible. The cast may fail for another
// kind of host; the count rises even so.
void CChatDlg::NoteUnreadInWindow()
{
    if (!m_bActive || IsRootVisible())
        return;
    ++m_nUnreadCount;
    if (CChatDlgWnd* pWnd = dynamic_cast<CChatDlgWnd*>(m_pHostWindow))
        pWnd->SetTabUnreadCount(GetChatId(), m_nUnreadCount);
}

// The trim goes first: it shifts the text, and a start position taken before it would point to the
// wrong place. Each call needs an EndEntry, or the text stays outside the ranges that a later trim
// works with.
void CChatDlg::BeginEntry()
{
    TrimDisplay();
    m_nEntryStart = m_pDisplay ? m_pDisplay->GetTextLength() : 0;
}

void CChatDlg::EndEntry()
{
    if (!m_pDisplay)
        return;
    const long nEnd = m_pDisplay->GetTextLength();
    m_vecRanges.push_back({m_nEntryStart, nEnd});
    // The formatting selections end here: nothing stays highlighted.
    m_pDisplay->SetSel(nEnd, nEnd);
}

// Called once per entry, so this is also where entries are counted, with or without a display.
// Over either limit the older half goes in one step, which keeps trims rare.
void CChatDlg::TrimDisplay()
{
    ++m_nMessageCount;
    if (!m_pDisplay)
        return;
    if (m_pDisplay->GetTextLength() <= CHAT_DISPLAY_MAX_CHARS && m_nMessageCount <= CHAT_DISPLAY_MAX_ENTRIES)
        return;
    // With five ranges h is 2: the first two entries go and three stay. A single entry gives 0 and
    // is kept whole, however long it is.
    const size_t h = m_vecRanges.size() / 2;
    if (h == 0)
        return;
    m_nMessageCount -= static_cast<int>(h);
    // The end of the last removed entry serves as the shift for everything behind it. With nCut
    // 300 the range 300 to 420 becomes 0 to 120. That holds as long as the first entry starts at
    // 0, so text must not be put in front of it outside an entry.
    const long nCut = m_vecRanges[h - 1].nEnd;
    m_pDisplay->SetSel(m_vecRanges.front().nStart, nCut);
    m_pDisplay->ReplaceSel(L"", false);
    m_vecRanges.erase(m_vecRanges.begin(), m_vecRanges.begin() + static_cast<std::ptrdiff_t>(h));
    for (TChatDisplayRange& r : m_vecRanges)
    {
        r.nStart -= nCut;
        r.nEnd -= nCut;
    }
    // Positions kept elsewhere move with the text; those of removed entries go.
    for (auto it = m_vecAutoReplyLinks.begin(); it != m_vecAutoReplyLinks.end();)
    {
        if (it->nStart < nCut)
            it = m_vecAutoReplyLinks.erase(it);
        else
        {
            it->nStart -= nCut;
            it->nEnd -= nCut;
            ++it;
        }
    }
    for (auto it = m_vecNewMsgTips.begin(); it != m_vecNewMsgTips.end();)
    {
        // Only tips with bReferMe carry a position in the text. The others were stored with
        // position 0 and must be neither moved nor dropped here.
        if (it->bReferMe && it->nPos < nCut)
            it = m_vecNewMsgTips.erase(it);
        else
        {
            if (it->bReferMe)
                it->nPos -= nCut;
            ++it;
        }
    }
}

namespace {

// A read of the setting is a read of login.ini and of the user's config.ini:
// a burst of messages reads it once.
struct TMergeSetting
{
    // The two values below mean something only once this is set; clearing it is enough to force a
    // fresh read.
    bool bKnown = false;
    bool bOn = true;
    ULONGLONG ullReadAt = 0;
};

TMergeSetting& MergeSetting()
{
    // One setting for the whole process, shared by all panes, so ForgetMessageMerge called through
    // one of them counts for the others too.
    static TMergeSetting s_setting;
    return s_setting;
}

}  // namespace

bool CChatDlg::IsMessageMergeOn()
{
    TMergeSetting& s = MergeSetting();
    const ULONGLONG ullNow = GetTickCount64();
    // A value read at tick 5000 still serves at 5999 and is read again at 6000. Merging counts as
    // on when there is no configuration module.
    if (!s.bKnown || ullNow - s.ullReadAt >= 1000)
    {
        IMtcConfig* pConfig = ConfLogicConfig();
        s.bOn = pConfig ? pConfig->GetMessageMerge() != 0 : true;
        s.bKnown = true;
        s.ullReadAt = ullNow;
    }
    return s.bOn;
}

void CChatDlg::ForgetMessageMerge()
{
    MergeSetting().bKnown = false;
}

bool CChatDlg::WantsNewHeader(const CUIString& strSender, uint32_t) const
{
    // The setting comes last, so it is looked up only when the first two leave the matter open. A
    // pause between messages comes in through m_bNewHeader, which the callers set beforehand.
    return m_bNewHeader || strSender != m_strLastSender || !IsMessageMergeOn();
}

// Writes name and time as one line without indent. An empty strLinkId gives a plain name, as for
// own messages; otherwise the name becomes a link that carries the sender's jid. Callers make sure
// that m_pDisplay exists.
void CChatDlg::AppendSenderLine(const CUIString& strName, const CUIString& strLinkId, uint32_t dwTime, bool bOwn)
{
    const long nStart = m_pDisplay->GetTextLength();
    AppendChatStyled(m_pDisplay, L"", m_lfHeader, bOwn ? kOwnColour : kPeerColour);
    SetChatParaIndent(m_pDisplay, nStart, nStart, 0);
    m_strLastSender = strName;
    // Each sender line starts the one-minute merge timer again; the tips stop it.
    SetTimerFlagged(CHAT_TIMER_MERGE, 60000);
    const long nNameStart = m_pDisplay->GetTextLength();
    if (strLinkId.IsEmpty())
        AppendChatStyled(m_pDisplay, static_cast<const wchar_t*>(strName), m_lfHeader, kOwnColour);
    else
    {
        m_pDisplay->SetSel(nNameStart, nNameStart);
        m_pDisplay->SetSelectionFont(m_lfHeader, kPeerColour);
        // When no link can be made the name goes in as plain text, so the line is never without
        // its sender. The link id is used up in either case.
        if (!m_pDisplay->AddLink(strName, strLinkId, m_nNextLinkId++, m_bMultiChat ? 1 : 0))
            m_pDisplay->ReplaceSel(strName, false);
    }
    AppendChatStyled(m_pDisplay, static_cast<const wchar_t*>(ChatStamp(dwTime, L" (%Y-%m-%d %H:%M:%S)\n")), m_lfHeader,
                 bOwn ? kOwnColour : kPeerColour);
    // The sender keeps its account as name until the account arrives.
    if (!strLinkId.IsEmpty())
    {
        IMtcContact* pContact = GetContactPtr();
        // A header that still shows the bare account is counted. While the count is above zero,
        // the message methods call UpdateLinkNames as soon as they learn a better name.
        const CUIString strAccount = pContact ? pContact->GetAccountFromJid(strLinkId) : CUIString();
        if (!strAccount.IsEmpty() && strAccount == strName)
            ++m_nLinkNamesPending;
    }
}

// Parses the text and appends it piece by piece: plain text goes through the sink, face and
// picture numbers and mentions through the handlers. Own and received messages take different
// handlers, and received ones in a group their own pair. The body ends with a line break, which
// AppendAutoReplyLink relies on.
void CChatDlg::AppendMessageBody(const TImChatMsg& tMsgIn, bool bOwn, bool bGroup, TChatTagRecord* pTags)
{
    // The face name may be replaced below, so the argument must be an object that can be written
    // to. The callers here pass their local copy, and the face actually shown is then the one they
    // store.
    TImChatMsg& tMsg = const_cast<TImChatMsg&>(tMsgIn);
    LOGFONTW lf;
    ChatFontFromMessage(tMsg.tFont, lf);
    // No height and no width means that the message brought no usable font, so the pane's own is
    // taken.
    if (lf.lfHeight == 0 && lf.lfWidth == 0)
        lf = m_lfMessage;
    else if (!IsChatFontInstalled(lf.lfFaceName))
    {
        LOGFONTW gui = {};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
        // Only the face is replaced; size, weight and style stay as the sender chose them.
        wcsncpy(lf.lfFaceName, gui.lfFaceName, LF_FACESIZE - 1);
        PutUtf8Field(tMsg.tFont.achFaceName, gui.lfFaceName);
    }
    const long nBodyStart = m_pDisplay->GetTextLength();
    m_pDisplay->SetSel(nBodyStart, nBodyStart);
    m_pDisplay->SetSelectionFont(lf, tMsg.dwColor);
    CChatTextParser parser;
    parser.Init(m_pDisplay);
    // Each piece sets the font again, since a picture or a mention may stand before it. The
    // handlers hold references to locals of this method, so the parser must not outlive it.
    parser.SetTextSink([this, &lf, &tMsg](const std::wstring& s) {
        const long n = m_pDisplay->GetTextLength();
        m_pDisplay->SetSel(n, n);
        m_pDisplay->SetSelectionFont(lf, tMsg.dwColor);
        m_pDisplay->ReplaceSel(s.c_str(), false);
        SetChatCharFormat(m_pDisplay, n, m_pDisplay->GetTextLength(), lf, tMsg.dwColor);
    });
    parser.SetTokenPattern(CHAT_TOKEN_NUMBER | CHAT_TOKEN_MENTION);
    // A received message's tags go through the tag callbacks, which count
    // them in the record stored with it; the own message keeps its pictures.
    CChatDlgTagPane pane(*this);
    TChatTagRecord tLocal;
    memset(&tLocal, 0, sizeof(tLocal));
    // The replacers get a record in any case; without pTags the counts end in the local one and
    // are dropped.
    TChatTagRecord* pRecord = pTags ? pTags : &tLocal;
    std::wstring strPlain = FieldText(tMsg.achText);
    long nMentionPos = -1;
    MentionReplacer mention = {pRecord, &pane, &strPlain};
    GroupMentionReplacer groupMention = {pRecord, &pane, &strPlain, false, &nMentionPos, nBodyStart};
    FaceReplacer face = {&pane, false, &tMsg};
    GroupFaceReplacer groupFace = {&pane, &tMsg};
    const bool bGroupScan = bGroup && !bOwn;
    parser.SetNumberHandler([&, this](int n) {
        if (!bOwn)
            return bGroupScan ? groupFace.Replace(n) : face.Replace(n);
        // For own messages a number below 58 is a face file and 58 is refused. Higher numbers are
        // looked up among the pictures just sent.
        if (n < 58)
            return pane.InsertFace(ChatFaceFilePath(n).c_str(), n);
        if (n == 58)
            return false;
        // A number may stand for several pictures, kept in a list. Each showing takes the first
        // path, so two equal tokens show the first and then the second picture.
        auto it = m_mapSentPics.find(n);
        if (it == m_mapSentPics.end() || it->second.empty())
            return false;
        // The path shown is the one taken off the list.
        const std::wstring path = it->second.front();
        it->second.erase(it->second.begin());
        // Dropping the empty list lets the number start afresh when it is used again.
        if (it->second.empty())
            m_mapSentPics.erase(it);
        return pane.InsertPicFile(path.c_str(), n);
    });
    parser.SetMentionHandler([&](const std::wstring& body) {
        return bGroupScan ? OnGroupMentionTag(body, groupMention) : OnMentionTag(body, mention);
    });
    // The handlers run inside this call, so the sink and both handlers have to be set before it.
    parser.Parse(FieldText(tMsg.achText));
    AppendChatStyled(m_pDisplay, L"\r\n", lf, tMsg.dwColor);
    SetChatParaIndent(m_pDisplay, nBodyStart, m_pDisplay->GetTextLength(), 360);
}

// An own message older than the last entry takes the current time, which keeps the pane in order.
// The corrected time is written back, so that the record and the history hold what the pane shows.
uint32_t CChatDlg::FixOwnMessageTime(TImChatMsg& tMsg)
{
    uint32_t dwTime = static_cast<uint32_t>(tMsg.nSendTime);
    if (m_dwLastEntryTime != 0 && dwTime < m_dwLastEntryTime)
        dwTime = ChatNowServerTime();
    tMsg.nSendTime = static_cast<int32_t>(dwTime);
    return dwTime;
}

// Serves the one-to-one pane and also own messages in a group, which is why m_bMultiChat is asked
// in between. Works on a copy because name, time and font may be corrected before the message is
// stored.
void CChatDlg::AppendP2PChatText(const TImChatMsg& tMsgIn, bool bOwn, int bSave)
{
    if (!m_pDisplay)
        return;
    TImChatMsg tMsg = tMsgIn;
    // Ends the text by force, so that a field filled to its last byte can't be read past its end.
    tMsg.achText[sizeof(tMsg.achText) - 1] = 0;
    if (!bOwn)
        NoteUnreadInWindow();
    IMtcConfig* pConfig = GetConfigPtr();
    if (tMsg.bAutoReply == 1)
    {
        if (bOwn || (pConfig && pConfig->GetShieldAutoSendMsgTip()))
            return;
    }
    IMtcContact* pContact = GetContactPtr();
    CUIString strName = FieldText(tMsg.achSenderName).c_str();
    if (!bOwn && !m_bMultiChat && pContact)
    {
        const CUIString strShow = pContact->GetContactShowName(&m_tContact);
        const CUIString strAccount = pContact->GetAccountFromJid(m_strPeerJid);
        // A shown name that is just the account does not replace the name the message brought. If
        // that name is empty as well, the account is the last resort.
        if (!strShow.IsEmpty() && strShow != strAccount)
        {
            strName = strShow;
            PutUtf8Field(tMsg.achSenderName, static_cast<const wchar_t*>(strShow));
        }
        if (strName.IsEmpty())
            strName = strAccount;
        if (strName != strAccount && m_nLinkNamesPending > 0)
            UpdateLinkNames(m_strPeerJid, strName);
    }
    const uint32_t dwTime = bOwn ? FixOwnMessageTime(tMsg) : static_cast<uint32_t>(tMsg.nSendTime);
    // The difference is unsigned: a message from 1000 after one from 1005 gives 4294967291, so
    // going back in time opens a new header just as a pause of over 60 seconds does. The first
    // entry gets one too, since the last time is still 0.
    if (dwTime - m_dwLastEntryTime > 60)
        m_bNewHeader = true;
    m_dwLastEntryTime = dwTime;
    // Place and scroll position must be taken before the entry is added, because the new text
    // makes the scroll range longer.
    const bool bReadingOlder = !bOwn && IsReadingOlder();
    const SIZE szKeep = m_pDisplay->GetScrollPos();
    BeginEntry();
    if (WantsNewHeader(strName, dwTime) || tMsg.bAutoReply == 1)
    {
        // An automatic reply has a header of its own and leaves the flag set, so the next message
        // doesn't merge into it. After an ordinary message the flag is cleared.
        m_bNewHeader = tMsg.bAutoReply == 1;
        AppendSenderLine(strName, bOwn ? CUIString() : m_strPeerJid, dwTime, bOwn);
    }
    const long nLinkFrom = m_pDisplay->GetTextLength();
    TChatTagRecord tTags;
    memset(&tTags, 0, sizeof(tTags));
    AppendMessageBody(tMsg, bOwn, m_bMultiChat, &tTags);
    // Has to come before EndEntry, so that the link belongs to the entry's range and is trimmed
    // with it.
    if (!bOwn && tMsg.bAutoReply == 1)
        AppendAutoReplyLink(nLinkFrom);
    EndEntry();
    if (bReadingOlder)
    {
        // The reader stays where he was.
        m_pDisplay->SetScrollPos(szKeep);
        AnnounceNewMessage(m_strPeerJid, CUIString(), strName, tMsg);
    }
    else
        ScrollDisplayToEnd();
    // The tags were counted while the body was written. The history entry below is made regardless
    // of bSave.
    if (bSave)
        StoreMessage(tMsg, bOwn, bOwn ? CUIString() : m_strPeerJid, &tTags);
    AddHistoryEntry(tMsg);
}

// Handles messages received in a group; own ones take the one-to-one path, which does the same
// work without looking up a sender.
void CChatDlg::AppendMultiChatText(const TImChatMsg& tMsgIn, const CUIString& strSenderJid, bool bOwn, int bSave)
{
    if (!m_pDisplay)
        return;
    if (bOwn)
    {
        AppendP2PChatText(tMsgIn, true, bSave);
        return;
    }
    TImChatMsg tMsg = tMsgIn;
    tMsg.achText[sizeof(tMsg.achText) - 1] = 0;
    IMtcContact* pContact = GetContactPtr();
    if (strSenderJid.IsEmpty())
        return;   // counted nowhere: the message is dropped before anything
    NoteUnreadInWindow();
    CUIString strName = FieldText(tMsg.achSenderName).c_str();
    if (pContact)
    {
        tagTImMemberInfo_Api tSender;
        memset(&tSender, 0, sizeof(tSender));
        const std::string jid = ToUtf8(static_cast<const wchar_t*>(strSenderJid));
        const int nFound = pContact->GetContactInfo(jid.c_str(), &tSender);
        const CUIString strAccount = pContact->GetAccountFromJid(strSenderJid);
        // The contact's shown name is used only when the lookup returns more than 1; otherwise the
        // name in the message stands, or the account if that is empty.
        if (nFound > 1)
        {
            const CUIString strShow = pContact->GetContactShowName(&tSender);
            if (!strShow.IsEmpty())
                strName = strShow;
            // When the shown name is merely the account, the stored copy keeps the sender name it
            // came with.
            if (strShow != strAccount)
                PutUtf8Field(tMsg.achSenderName, static_cast<const wchar_t*>(strName));
        }
        if (strName.IsEmpty())
            strName = strAccount;
        if (strName != strAccount && m_nLinkNamesPending > 0)
            UpdateLinkNames(strSenderJid, strName);
    }
    const uint32_t dwTime = static_cast<uint32_t>(tMsg.nSendTime);
    // Unsigned as in AppendP2PChatText: an older time also opens a new header.
    if (dwTime - m_dwLastEntryTime > 60)
        m_bNewHeader = true;
    m_dwLastEntryTime = dwTime;
    const bool bReadingOlder = IsReadingOlder();
    const SIZE szKeep = m_pDisplay->GetScrollPos();
    BeginEntry();
    if (WantsNewHeader(strName, dwTime))
    {
        m_bNewHeader = false;
        AppendSenderLine(strName, strSenderJid, dwTime, false);
    }
    TChatTagRecord tTags;
    memset(&tTags, 0, sizeof(tTags));
    AppendMessageBody(tMsg, false, true, &tTags);
    EndEntry();
    // Needs the range that EndEntry has just added. Its start was taken after the trim, so the
    // position fits the present text.
    AppendNewMsgTip(strSenderJid, strName, tMsg, m_vecRanges.back().nStart);
    if (bReadingOlder)
    {
        m_pDisplay->SetScrollPos(szKeep);
        AnnounceNewMessage(strSenderJid, strSenderJid, strName, tMsg);
    }
    else
        ScrollDisplayToEnd();
    if (bSave)
    {
        StoreMessage(tMsg, false, strSenderJid, &tTags);
        WriteChatLog(L"[CChatDlg::AppendMultiChatText]添加聊天记录");
    }
}

// Keeps a tip for a message that mentions this account or all members; others leave the list
// alone. The position lets the tip lead back to the entry and is adjusted by TrimDisplay.
void CChatDlg::AppendNewMsgTip(const CUIString& strJid, const CUIString& strName, const TImChatMsg& tMsg, long nPos)
{
    const CUIString strText = FieldText(tMsg.achText).c_str();
    bool bReferMe = false;
    if (m_bMultiChat)
    {
        IMtcContact* pContact = GetContactPtr();
        const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
        const CUIString strSelf = pSelf ? CUIString(FieldText(pSelf->achJid).c_str()) : CUIString();
        bReferMe = strText.Find(CUIString(L"<\\@") + CHAT_ALL_MEMBERS_MARK + L">") >= 0 ||
                   (!strSelf.IsEmpty() && strText.Find(L"<\\@" + strSelf + L">") >= 0);
    }
    if (!bReferMe)
        return;
    // A plain announcement at the end of the list gives way to the mention, while earlier mentions
    // stay.
    if (!m_vecNewMsgTips.empty() && !m_vecNewMsgTips.back().bReferMe)
        m_vecNewMsgTips.pop_back();
    m_vecNewMsgTips.push_back({strJid, strName, strText, nPos, true});
    // The tip is kept for an inactive pane too; just the bar is left untouched then.
    if (m_bActive && m_pChatMsgTip && m_pMsgContent)
    {
        const CUIString strLine = strName + L": " + strText;
        m_pMsgContent->SetText(strLine);
        m_pMsgContent->SetToolTip(strLine);
        m_pChatMsgTip->SetVisible(true);
    }
}

bool CChatDlg::IsReadingOlder() const
{
    if (!m_pDisplay)
        return false;
    const SIZE szRange = m_pDisplay->GetScrollRange();
    const SIZE szPos = m_pDisplay->GetScrollPos();
    // Within 25 units of the end counts as being at the end. With a range of 400, position 374 is
    // reading older text and 375 is not. A range of 0 means there is nothing to scroll.
    return szRange.cy != 0 && szPos.cy + 25 < szRange.cy;
}

void CChatDlg::AnnounceNewMessage(const CUIString& strPicJid, const CUIString& strSenderId, const CUIString& strName,
                                  const TImChatMsg& tMsg)
{
    // The reader stays where it is; the bar says what came.
    if (!m_bActive)
        return;
    // Done before the visibility check, so an outdated announcement goes even when no new one can
    // be shown. At most one plain announcement stands at the end of the list.
    if (!m_vecNewMsgTips.empty() && !m_vecNewMsgTips.back().bReferMe)
        m_vecNewMsgTips.pop_back();
    const HWND hTop = m_hHost ? ::GetAncestor(m_hHost, GA_ROOT) : nullptr;
    if (!IsRootVisible() || !m_pChatMsgTip || (hTop && ::IsIconic(hTop)))
        return;
    const CUIString strText = ReplaceFaceCodeWithTip(FieldText(tMsg.achText).c_str());
    // Position 0 with bReferMe off marks a tip without a place in the text, which TrimDisplay
    // leaves as it is.
    TChatMsgTipItem tItem = {strSenderId, strName, strText, 0, false};
    m_vecNewMsgTips.push_back(tItem);
    ShowChatMsgTipItem(tItem);
    if (CPictureUI* pHead = dynamic_cast<CPictureUI*>(Find(L"headicon")))
        pHead->SetPicName(strPicJid);
    if (CControlUI* pClose = Find(L"Btnclose"))
        pClose->SetVisible(false);
    m_pChatMsgTip->SetVisible(true);
    // Stopping the timer first makes the three seconds count from the latest message.
    KillPaneTimer(CHAT_TIMER_NEW_MSG_TIP);
    SetTimerFlagged(CHAT_TIMER_NEW_MSG_TIP, 3000);
    m_bNewMsgTipTimer = true;
}

void CChatDlg::AppendAutoReplyLink(long nFrom)
{
    // With detection on, the control would take the link effect off these words, as they are no
    // URL. It is switched back on at the end.
    m_pDisplay->SetAutoURLDetect(false);
    // The body ended its line: the link goes right after the words.
    long nEnd = m_pDisplay->GetTextLength();
    // Looks at the last character and steps back over a line break. With 50 characters and a break
    // at 49 the link goes in at 49 and the break stays behind it.
    m_pDisplay->SetSel(nEnd - 1, nEnd);
    if (m_pDisplay->GetSelText() == L"\r" || m_pDisplay->GetSelText() == L"\n")
        --nEnd;
    m_pDisplay->SetSel(nEnd, nEnd);
    const CUIString strLink = LangText(L"STRING_NO_LONGER_TIP");
    m_pDisplay->ReplaceSel(strLink, false);
    m_pDisplay->SetSel(nEnd, nEnd + strLink.GetLength());
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_LINK | CFM_UNDERLINE | CFM_COLOR;
    cf.dwEffects = CFE_LINK | CFE_UNDERLINE;
    cf.crTextColor = kLinkColour;
    m_pDisplay->SetSelectionCharFormat(cf);
    NoteAutoReplyLink(nFrom);
    m_pDisplay->SetAutoURLDetect(true);
}

// Saves the message together with the tags counted while it was displayed. Without pTags the tag
// block is stored as zeros.
void CChatDlg::StoreMessage(const TImChatMsg& tMsg, bool bOwn, const CUIString&, const TChatTagRecord* pTags)
{
    CChatRecord* pRecord = GetChatRecord();
    if (!pRecord)
        return;
    unsigned char abyMention[32] = {};
    static_assert(sizeof(abyMention) == sizeof(TChatTagRecord), "the stored tag block");
    if (pTags)
        memcpy(abyMention, pTags, sizeof(abyMention));
    // Has to be asked before the insertion, after which the count is no longer 0. The first
    // message with a peer also puts that peer on the list of recent chats.
    const bool bFirst = pRecord->GetRecordCount() == 0;
    // The own message is a message, not a tip line: its row is marked as this account's.
    if (bOwn)
        pRecord->InsertOwnMsg(tMsg, abyMention);
    else
        pRecord->InsertReceivedMsg(tMsg, abyMention);
    if (!m_bMultiChat && bFirst)
        if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
            pItem->AddRecentChat(ToUtf8(static_cast<const wchar_t*>(m_strPeerJid)).c_str());
}

void CChatDlg::AddHistoryEntry(const TImChatMsg& tMsg)
{
    TCallHistoryRecord r;
    memset(&r, 0, sizeof(r));
    // Cuts the text to fit and always ends it. The sizes are passed by hand, so they must follow
    // the fields of TCallHistoryRecord if those change.
    auto put = [](wchar_t* pDst, size_t nChars, const std::wstring& s) {
        wcsncpy(pDst, s.c_str(), nChars - 1);
        pDst[nChars - 1] = 0;
    };
    const bool bPersist = m_bMultiChat && m_tGroupInfo.bPersistent;
    if (m_bMultiChat)
    {
        put(r.szName, 80, FieldText(m_tGroupInfo.achName));
        put(r.szRoomID, 129, static_cast<const wchar_t*>(GetRoomId()));
        // A persistent group is entered as type 4 with mode 11, another group as 3 with 10, and a
        // single peer below as 1 with 9. Type and mode have to be changed together.
        r.nCallType = bPersist ? 4 : 3;
        r.nCallMode = bPersist ? 11 : 10;
    }
    else
    {
        put(r.szName, 80, static_cast<const wchar_t*>(m_strName));
        put(r.szE164, 16, FieldText(m_tContact.tAccount.achE164));
        put(r.szXmppID, 65, static_cast<const wchar_t*>(m_strPeerJid));
        r.nCallType = 1;
        r.nCallMode = 9;
    }
    r.nCallTime = tMsg.nSendTime;
    put(r.szLastTime, 64, L"--:--:--");
    r.nEventKind = 5;
    put(r.szEventText, 128, FieldText(tMsg.achText));
    CContactHistroyLogic::Instance().AddCallRecord(r);
}

void CChatDlg::AppendEncryptedTip(const TImChatMsg& tMsg, const CUIString& strSenderName)
{
    if (!m_pDisplay)
        return;
    KillPaneTimer(CHAT_TIMER_MERGE);
    BeginEntry();
    const CUIString strHeader =
        strSenderName + ChatStamp(static_cast<uint32_t>(tMsg.nSendTime), L" (%Y-%m-%d %H:%M:%S)");
    const long nStart = m_pDisplay->GetTextLength();
    AppendChatStyled(m_pDisplay, static_cast<const wchar_t*>(strHeader + L"\n"), m_lfHeader, kPeerColour);
    SetChatParaIndent(m_pDisplay, nStart, nStart, 0);
    LOGFONTW lf = {};
    // Taken as pixels by SetChatCharFormat: at 96 DPI this gives 165 twips, a little over 8
    // points.
    lf.lfHeight = 11;
    lf.lfWeight = FW_BOLD;
    wcscpy(lf.lfFaceName, L"微软雅黑");
    const long nBody = m_pDisplay->GetTextLength();
    const std::wstring icon = static_cast<const wchar_t*>(GetTipPicPath(3));
    // A missing picture file is no error; the line then consists of its text alone.
    if (GetFileAttributesW(icon.c_str()) != INVALID_FILE_ATTRIBUTES)
        m_pDisplay->InsertPic(icon.c_str(), NextPicNumber(), 1, false);
    AppendChatStyled(m_pDisplay, std::wstring(L" ") + LangText(L"STRING_MSG_ALREAD_ENCRYPT") + L"\r\n", lf, 0x6E6E6E);
    SetChatParaIndent(m_pDisplay, nBody, m_pDisplay->GetTextLength(), 360);
    EndEntry();
    ScrollDisplayToEnd();
}

// Opens an entry that the caller has to close with EndEntry after adding its text. Returns the
// time shown, so that a stored tip can carry the same one. The display must exist.
uint32_t CChatDlg::AppendTipHeader(int nIconKind, const wchar_t* pszStampFormat)
{
    // Makes the next message start with its own sender line instead of continuing across the tip.
    m_bNewHeader = true;
    KillPaneTimer(CHAT_TIMER_MERGE);
    BeginEntry();
    const long nStart = m_pDisplay->GetTextLength();
    AppendChatStyled(m_pDisplay, L"", m_lfHeader, kOwnColour);
    SetChatParaIndent(m_pDisplay, nStart, nStart, 0);
    const std::wstring icon = static_cast<const wchar_t*>(GetTipPicPath(nIconKind));
    if (GetFileAttributesW(icon.c_str()) != INVALID_FILE_ATTRIBUTES)
    {
        const long n = m_pDisplay->GetTextLength();
        m_pDisplay->SetSel(n, n);
        m_pDisplay->InsertPic(icon.c_str(), NextPicNumber(), 1, false);
    }
    // Tips never go back in time.
    uint32_t dwTime = ChatNowServerTime();
    // With the last entry at 1000 and a clock at 995 the tip gets 1001, and the next entry is
    // compared with that.
    if (m_dwLastEntryTime != 0 && dwTime < m_dwLastEntryTime)
        dwTime = m_dwLastEntryTime + 1;
    m_dwLastEntryTime = dwTime;
    AppendChatStyled(m_pDisplay, static_cast<const wchar_t*>(ChatStamp(dwTime, pszStampFormat)), m_lfHeader,
                     kOwnColour);
    return dwTime;
}

// Shows the tip without storing it, unlike AppendFileTip, so it is not in the chat record.
void CChatDlg::AppendTipText(const CUIString& strText, int nIconKind)
{
    if (!m_pDisplay)
        return;
    AppendTipHeader(nIconKind, L" (%Y-%m-%d %H:%M:%S)\n");
    const long nBody = m_pDisplay->GetTextLength();
    // Peer texts go in as plain text, never as markup of any kind.
    AppendChatStyled(m_pDisplay, std::wstring(static_cast<const wchar_t*>(strText)) + L"\r\n", m_lfHeader, kTipColour);
    SetChatParaIndent(m_pDisplay, nBody, m_pDisplay->GetTextLength(), 360);
    EndEntry();
    ScrollDisplayToEnd();
}

void CChatDlg::AppendFileTip(const CStdString& strText, int nIconKind, bool bLinks)
{
    if (!m_pDisplay)
        return;
    // Off before the tip's text: switching it off after that took the earlier tips' links away.
    m_pDisplay->SetAutoURLDetect(false);
    const uint32_t dwTime = AppendTipHeader(nIconKind, L"(%Y-%m-%d %H:%M:%S)\n");
    const long nBody = m_pDisplay->GetTextLength();
    AppendChatStyled(m_pDisplay, static_cast<const wchar_t*>(strText), m_lfHeader, kTipColour);
    if (bLinks)
        AppendFileTipLinks(m_pDisplay, m_lfHeader, kTipColour, kLinkColour);
    // The line break is added as plain text; otherwise the link effect would run on into the next
    // entry.
    AppendPlainAfterLink(m_pDisplay, L"\r\n", m_lfHeader, kTipColour);
    SetChatParaIndent(m_pDisplay, nBody, m_pDisplay->GetTextLength(), 360);
    m_pDisplay->SetAutoURLDetect(true);
    EndEntry();
    ScrollDisplayToEnd();
    // Passes the time from the header, so the stored row and the displayed line agree.
    SaveTipRecord(strText, nIconKind, bLinks, dwTime);
}

// Stores a tip in the form of a message, with the tip's details packed into fields that a message
// uses otherwise.
void CChatDlg::SaveTipRecord(const CStdString& strText, int nIconKind, bool bLinks, uint32_t dwTime)
{
    CChatRecord* pRecord = GetChatRecord();
    if (!pRecord)
        return;
    TImChatMsgEx tRecord;
    memset(&tRecord, 0, sizeof(tRecord));
    if (!m_bMultiChat)
        PutUtf8Field(tRecord.achSenderJid, static_cast<const wchar_t*>(m_strPeerJid));
    // Marks the row as a tip line for every reader of the store.
    tRecord.nSentFlag = 1;
    TImChatMsg& tMsg = tRecord.tMsg;
    ChatFontToMessage(m_pDisplay ? m_pDisplay->GetTextFont() : m_lfHeader, tMsg.tFont);
    tMsg.dwColor = kTipColour;
    tMsg.nSendTime = static_cast<int32_t>(dwTime);
    // The sender's name holds the icon kind and the link flag.
    const int32_t anTip[2] = {nIconKind, bLinks ? 1 : 0};
    static_assert(sizeof(anTip) <= sizeof(tMsg.achSenderName), "the tip words fit the name field");
    // These are two raw integers, not text. Whoever reads a row with nSentFlag 1 must copy them
    // back in the same order and not treat the field as a name.
    memcpy(tMsg.achSenderName, anTip, sizeof(anTip));
    PutUtf8Field(tMsg.achText, static_cast<const wchar_t*>(strText));
    // Asked before the insertion for the same reason as in StoreMessage.
    const bool bFirst = pRecord->GetRecordCount() == 0;
    pRecord->InsertSentMsg(tRecord);
    if (!m_bMultiChat && bFirst)
        if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
            pItem->AddRecentChat(ToUtf8(static_cast<const wchar_t*>(m_strPeerJid)).c_str());
}

// The own message goes in first, so that the offline notice stands below the text it refers to.
void CChatDlg::OnSendP2PMsgInstantAck(const TImChatMsg& tMsg)
{
    AppendP2PChatText(tMsg, true, 1);
    if (m_tPeerState.dwState == 0 || m_tPeerState.dwState == 1)
        AppendTipText(LangText(L"STRING_MSG_TIP_ABOUT_PEER_OFFLINE"), 2);
}

// Own messages in a group take the one-to-one path, which picks the group's record and history
// fields by m_bMultiChat.
void CChatDlg::OnSendMultiSmsInstantAck(const TImChatMsg& tMsg) { AppendP2PChatText(tMsg, true, 1); }

namespace {

// Picks the wording by status: 2012, 2014 and 2016 to 2018 share one text, 2013, 2015 and 2019
// another, and the rest get the network text.
CUIString ChatNackText(const TImChatMsg& tMsg, int nStatus)
{
    const wchar_t* pszKey = L"STRING_FAIL_TO_SEND_MSG_FOR_NET";
    if (nStatus == 2012 || nStatus == 2014 || (nStatus >= 2016 && nStatus <= 2018))
        pszKey = L"STRING_GM_MSG_ENCRYPT_FAILD";
    else if (nStatus == 2013 || nStatus == 2015 || nStatus == 2019)
        pszKey = L"STRING_GM_MSG_SEND_FAILD";
    const CUIString strFailed = ReplaceFaceCodeWithTip(FieldText(tMsg.achText).c_str());
    const CUIString strFormat = LangText(pszKey);
    // The format comes from the language file: only a single %s is filled.
    CUIString strOut = strFormat;
    // Replaced by hand rather than with Format, so percent signs in the message stay plain
    // characters. Without a %s the text is shown as it is, without the message.
    const int nAt = strOut.Find(L"%s");
    if (nAt >= 0)
    {
        strOut.Delete(nAt, 2);
        strOut.Insert(nAt, strFailed);
    }
    return strOut;
}

}  // namespace

// A failed message appears just as a tip with its text quoted; it is not added as an entry of its
// own here.
void CChatDlg::OnSendP2PMsgNack(const TImChatMsg& tMsg, int nStatus) { AppendTipText(ChatNackText(tMsg, nStatus), 1); }

void CChatDlg::OnSendMultiSmsNack(const TImChatMsg& tMsg, int nStatus) { AppendTipText(ChatNackText(tMsg, nStatus), 1); }

void CChatDlg::OnOfflineMsgOverflow() { AppendTipText(LangText(L"STRING_FAIL_SEND_MSG_FOR_OFFLINE_MSG_OVER"), 2); }

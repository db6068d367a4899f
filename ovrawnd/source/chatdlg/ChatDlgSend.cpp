// Composing and sending: the checks that refuse a send, one record per piece,
// pictures as transfers of kind 2, the away reply and the send-key setting.
#include "chatdlg/ChatDlg.h"

#include <string.h>
#include <time.h>

#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include <new>

#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "IGifAnimator.h"
#include "PicembedIds.h"
#include "RichEditUI.h"
#include "StdValArray.h"
#include "VerAde.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "setting/IniSettings.h"

using namespace LumoraCore;

namespace {

// Turns the input's content into chat records and picture transfers, and also builds the away
// reply and the send-key menu. OnBtnSend reads the text and picture numbers, has CheckSendContent
// accept them, and passes each split piece to SendTextMsg, which fills one record and gives it to
// SendMsg. Pictures are known by number, and FindPicPath resolves a number through the objects
// still in the input, so the input may only be cleared after the last piece has gone. AutoReply
// fills its own record and sends it directly.
std::wstring ChatFaceFile(int nNumber)
{
    wchar_t name[32];
    swprintf(name, 32, L"Face\\%d.gif", nNumber);
    wchar_t dir[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, dir, MAX_PATH);
    std::wstring s = dir;
    const size_t n = s.find_last_of(L'\\');
    // The cut keeps the trailing backslash, so a program in C:\App and number 12 give
    // C:\App\Face\12.gif.
    return (n == std::wstring::npos ? std::wstring() : s.substr(0, n + 1)) + name;
}

// Returns 0 when the attributes cannot be read, the same value as for an empty file. A size that
// needs the high half is reported as 0xFFFFFFFF instead of being cut to its low 32 bits.
uint32_t ChatPicFileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA d = {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d))
        return 0;
    return d.nFileSizeHigh ? 0xFFFFFFFFu : d.nFileSizeLow;
}

void ShowSendRefusal(const CUIString& strText, HWND hOwner) { ShowTipMsgBox(strText, hOwner); }

}  // namespace

// Without an input control the result is empty and *pText keeps its old value.
std::vector<int> CChatDlg::InputPicNumbers(CUIString* pText)
{
    std::vector<int> vec;
    if (!m_pInput)
        return vec;
    CStdValArray aNumbers(sizeof(int32_t));
    const CStdString strText = m_pInput->GetContentText(aNumbers);
    if (pText)
        *pText = strText.GetData();
    for (int i = 0; i < aNumbers.GetSize(); ++i)
    {
        const int n = *static_cast<const int32_t*>(aNumbers.GetAt(i));
        // Numbers below 58 are dropped, so they neither count towards the picture limit nor become
        // attachments: 57 is left out, 58 is kept.
        if (n >= 58)
            vec.push_back(n);
    }
    return vec;
}

// An empty result means no file for this number. Numbers 58 to 199 get that answer at once. Others
// are looked for among the objects in the input, and below 500 the Face folder is tried next; from
// 500 on, only an object in the input can supply the path.
std::wstring CChatDlg::FindPicPath(int nNumber) const
{
    if (nNumber >= 58 && nNumber < 200)
        return std::wstring();
    if (Picembed::IGifAnimator* pGif = FindPicObject(m_pInput, nNumber))
    {
        BSTR b = nullptr;
        pGif->GetFilePath(&b);
        // The path is copied before the string is freed and the object released. SysFreeString
        // accepts null, so a failed query needs no extra branch.
        std::wstring path = b ? b : L"";
        SysFreeString(b);
        pGif->Release();
        if (!path.empty())
            return path;
    }
    if (nNumber < 500)
    {
        const std::wstring face = ChatFaceFile(nNumber);
        if (GetFileAttributesW(face.c_str()) != INVALID_FILE_ATTRIBUTES)
            return face;
    }
    return std::wstring();
}

void CChatDlg::FillAttachments(TImChatMsg& tMsg, const std::vector<int>& vecNumbers)
{
    int nFilled = 0;
    for (int n : vecNumbers)
    {
        // Keeps the writes inside the record's fixed attachment array, however many numbers are
        // passed.
        if (nFilled >= ZQVMT_CHAT_ATTACH_MAX)
            break;
        const std::wstring path = FindPicPath(n);
        if (path.empty())
            continue;
        tMsg.atAttach[nFilled].nPicId = n;
        const size_t nSlash = path.find_last_of(L'\\');
        // The record carries only the bare file name, while the full path stays on this side in
        // m_mapSentPics.
        PutUtf8Field(tMsg.atAttach[nFilled].achPath, nSlash == std::wstring::npos ? path : path.substr(nSlash + 1));
        ++nFilled;
        // Appended, not overwritten, so a number used again for another file keeps its earlier
        // paths too.
        m_mapSentPics[n].push_back(path);
    }
    const size_t nCount = vecNumbers.size();
    tMsg.byAttachCount = static_cast<uint8_t>(nCount < 3 ? nCount : 3);
}

// Every refusal returns before the input is cleared, so the user's text stays there for another
// try.
void CChatDlg::OnBtnSend()
{
    if (!IsImConnected())
    {
        ShowSendRefusal(LangText(L"STRING_CHAT_UNAVAILABLE_RETRY_LATER"), m_hHost);
        return;
    }
    if (!m_pInput)
        return;
    SetEditFocus(true);
    CUIString strText;
    const std::vector<int> vecPics = InputPicNumbers(&strText);
    if (strText.GetLength() > CHAT_INPUT_MAX_CHARS)
    {
        CUIString strTip;
        strTip.Format(LangText(L"STRING_CHAT_CONTENT_LEN_LIMIT"), 4);
        ShowSendRefusal(strTip, m_hHost);
        return;
    }
    if (!CheckSendContent(strText, static_cast<int>(vecPics.size())))
        return;
    if (!m_bMultiChat && m_bCharStateSent)
        StopCharState();
    for (const std::wstring& piece : SplitSendText(static_cast<const wchar_t*>(strText)))
        SendTextMsg(piece.c_str());
    // The flag is up only during SetText, so code run by that call can tell this clearing from an
    // edit by the user. It has to follow the loop, because SendTextMsg takes font, colour and
    // pictures from the input.
    m_bClearingAfterSend = true;
    m_pInput->SetText(L"");
    m_bClearingAfterSend = false;
}

// The first failed check reports its own reason, so the caller just stops on false. It sees the
// whole input before it is split, which makes the picture limit apply to all pieces together.
bool CChatDlg::CheckSendContent(const CUIString& strText, int nPicCount)
{
    if (strText.IsEmpty())
    {
        AppendTipText(LangText(L"STRING_CHAT_CONTENT_NULL"), 2);
        return false;
    }
    if (!m_bMultiChat && nPicCount > 0)
    {
        if (m_tPeerState.dwState == 0 || m_tPeerState.dwState == 1)
        {
            ShowSendRefusal(LangText(L"STRING_CANNOT_SEND_PIC_FOR_OFFLINE"), m_hHost);
            return false;
        }
        // A terminal counts as off in state 0 or 1. The send is refused only if terminal 5 is the
        // sole one on; with 5 and 2 both on it passes.
        auto off = [&](int i) { return m_tPeerState.atTerminal[i].dwState <= 1; };
        if (!off(5) && off(0) && off(1) && off(2) && off(3) && off(4) && off(6))
        {
            ShowSendRefusal(LangText(L"STRING_PEER_NOT_SUPPORT_PIC_SEND"), m_hHost);
            return false;
        }
    }
    // Three pictures pass, four are refused.
    if (nPicCount > 3)
    {
        CUIString strTip;
        strTip.Format(LangText(L"STRING_PIC_SEND_COUNT_LIMIT"), 3);
        AppendTipText(strTip, 2);
        return false;
    }
    return true;
}

void CChatDlg::SendTextMsg(const CUIString& strPiece)
{
    m_history.Clear();
    TImChatMsg tMsg;
    memset(&tMsg, 0, sizeof(tMsg));
    const LOGFONTW lf = m_pInput ? m_pInput->GetTextFont() : m_lfMessage;
    ChatFontToMessage(lf, tMsg.tFont);
    // The mask clears the top byte, so 0xFF123456 is sent as 0x00123456.
    tMsg.dwColor = m_pInput ? m_pInput->GetTextColor() & 0x00FFFFFF : 0;
    tMsg.nSendTime = static_cast<int32_t>(static_cast<uint32_t>(time(nullptr)));
    PutUtf8Field(tMsg.achSenderName, static_cast<const wchar_t*>(SelfShowName()));
    PutUtf8Field(tMsg.achText, static_cast<const wchar_t*>(strPiece));
    tMsg.bAutoReply = 0;
    // A piece carries (and offers) only the pictures whose tokens it holds.
    std::vector<int> vecInPiece;
    for (int n : InputPicNumbers(nullptr))
    {
        wchar_t token[24];
        // The closing bracket is part of the search, so number 58 is not found inside the token of
        // 580.
        swprintf(token, 24, L"<\\%d>", n);
        if (strPiece.Find(token) >= 0)
            vecInPiece.push_back(n);
    }
    FillAttachments(tMsg, vecInPiece);
    SendMsg(tMsg);
}

// Sends the record first and then one file request per picture. The record holds only file names,
// so each path is looked up again by number, which works for pictures in the input only while
// their objects are still there.
void CChatDlg::SendMsg(TImChatMsg& tMsg)
{
    IMtcChat* pChat = GetChatPtr();
    IMtcContact* pContact = GetContactPtr();
    if (!pChat)
        return;
    // Bounds the loops below to three entries, whatever the record's count says.
    const int nCount = tMsg.byAttachCount < 3 ? tMsg.byAttachCount : 3;
    if (!m_bMultiChat)
    {
        if (pContact)
            pContact->AddRecentContact(m_strPeerJid);
        const std::string jid = FieldUtf8(m_tContact.achJid, sizeof(m_tContact.achJid));
        pChat->SendP2PMsg(jid.c_str(), &tMsg, static_cast<uint16_t>(sizeof(tMsg)));
        for (int i = 0; i < nCount; ++i)
        {
            const std::wstring path = FindPicPath(tMsg.atAttach[i].nPicId);
            // A number that no longer leads to a file is skipped; the text has already gone out by
            // then.
            if (path.empty())
                continue;
            TFileTransInfo tInfo;
            memset(&tInfo, 0, sizeof(tInfo));
            PutUtf8Field(tInfo.achPeerJid, FromUtf8(jid));
            PutUtf8Field(tInfo.achFilePath, path);
            tInfo.nKind = 2;
            tInfo.dwFileSize = ChatPicFileSize(path);
            CUIString strLine;
            strLine.Format(L"[CChatDlg::SendMsg]点对点发送图片，strPicFilePath: %s，dwFileSize: %d，nFileType: %d",
                           path.c_str(), static_cast<int>(tInfo.dwFileSize), 2);
            WriteChatLog(strLine);
            pChat->SendFileReq(&tInfo);
        }
        return;
    }
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    const std::string room = FieldUtf8(m_tGroupInfo.achRoomId, sizeof(m_tGroupInfo.achRoomId));
    // Without own account details the sender is passed as an empty string, and the message is
    // still sent.
    const std::string self = pSelf ? FieldUtf8(pSelf->achJid, sizeof(pSelf->achJid)) : std::string();
    pChat->SendMultiChatMsg(room.c_str(), self.c_str(), &tMsg, static_cast<uint16_t>(sizeof(tMsg)));
    for (int i = 0; i < nCount; ++i)
    {
        const std::wstring path = FindPicPath(tMsg.atAttach[i].nPicId);
        if (path.empty())
            continue;
        TImGroupFileReq tReq;
        memset(&tReq, 0, sizeof(tReq));
        PutUtf8Field(tReq.achPath, path);
        tReq.nKind = 2;
        tReq.dwFileSize = ChatPicFileSize(path);
        // In a group the request names the room, where the one-to-one request names the peer's
        // jid.
        PutUtf8Field(tReq.achRoomId, FromUtf8(room));
        CUIString strLine;
        strLine.Format(L"[CChatDlg::SendMsg]多点讨论发送图片，strPicFilePath: %s, dwFileSize: %d, nFileType: %d",
                       path.c_str(), static_cast<int>(tReq.dwFileSize), 2);
        WriteChatLog(strLine);
        pChat->SendGroupChatFileReq(&tReq);
    }
}

// Recognises a stock reply in any of its listed wordings and returns the text for its key from
// LangText, so a reply saved under one language follows a later language change. Text that matches
// nothing is the user's own and comes back unchanged.
CUIString CChatDlg::TranslateAutoReplyText(const CUIString& strText)
{
    struct TReply
    {
        // Unused places are null and skipped by the search.
        const wchar_t* apszWordings[4];
        bool bFullStop;
        const wchar_t* pszKey;
    };
    static const TReply kReplies[] = {
        {{L"我现在有事不在，稍后再和您联系", L"ただ今席を外しております、後ほど連絡します",
          L"I'm away now. I will contact you later.", nullptr},
         true, L"STRING_AUTOMSG_ONE"},
        {{L"现在不在，有事请留言", L"離席中、メッセージをどうぞ", L"I'm away now. Please leave a message.",
          L"I'm away now, please leave a message."},
         true, L"STRING_AUTOMSG_TWO"},
        {{L"如有急事，请电话联络", L"緊急の場合、電話で連絡してください", L"In case of need, please call me.", nullptr},
         true, L"STRING_AUTOMSG_THREE"},
        {{L"会议ing", L"会议中", L"会議中", L"In conference"}, false, L"STRING_STATE_CONF"},
        {{L"我不在开会，就在去开会的路上", L"私は退席中もしくは会議中です",
          L"I'm not in a conference or I am on the way to conference.", nullptr},
         true, L"STRING_AUTOMSG_FIVE"},
    };
    const std::wstring s = static_cast<const wchar_t*>(strText);
    for (const TReply& r : kReplies)
        for (const wchar_t* w : r.apszWordings)
        {
            if (!w)
                continue;
            // The match is exact apart from one optional "。" where bFullStop is set. "会议中" is
            // found, but "会议中。" is not and is returned as typed.
            if (s == w || (r.bFullStop && s == std::wstring(w) + L"。"))
                return LangText(r.pszKey);
        }
    return strText;
}

void CChatDlg::AutoReply()
{
    IMtcConfig* pConfig = GetConfigPtr();
    IMtcContact* pContact = GetContactPtr();
    if (!pConfig || !pContact || !pConfig->GetAutoSendMsgTip())
        return;
    CUIString strText;
    strText.Format(L"[%s]", LangText(L"STRING_AUTO_REPLY"));
    const TContactState* pState = pContact->GetSelfState();
    // Only states 2 and 4 add a wording after the bracketed tag; in other states the tag is the
    // whole reply. An empty choice falls back to the first stock text.
    if (pState && (pState->dwState == 2 || pState->dwState == 4))
    {
        const CUIString strChosen = TranslateAutoReplyText(pConfig->GetSelectedAutoMsg());
        strText += strChosen.IsEmpty() ? CUIString(LangText(L"STRING_AUTOMSG_ONE")) : strChosen;
    }
    TImChatMsg tMsg;
    memset(&tMsg, 0, sizeof(tMsg));
    ChatFontToMessage(m_lfHeader, tMsg.tFont);
    tMsg.dwColor = 0xA60053;
    tMsg.nSendTime = static_cast<int32_t>(static_cast<uint32_t>(time(nullptr)));
    const TAccountInfo* pSelf = pContact->GetSelfDetailInfo();
    if (pSelf)
        PutUtf8Field(tMsg.achSenderName, FieldText(pSelf->achName));
    PutUtf8Field(tMsg.achText, static_cast<const wchar_t*>(strText));
    // Marks the record as automatic, where SendTextMsg writes 0.
    tMsg.bAutoReply = 1;
    // A group pane sends no away reply, and the record built above is simply dropped.
    if (m_bMultiChat)
        return;
    IMtcChat* pChat = GetChatPtr();
    if (!pChat)
        return;
    const std::string jid = FieldUtf8(m_tContact.achJid, sizeof(m_tContact.achJid));
    // Going past SendMsg means the peer is not added to the recent contacts here. The zeroed
    // record has no attachments, so no file requests are needed.
    pChat->SendP2PMsg(jid.c_str(), &tMsg, static_cast<uint16_t>(sizeof(tMsg)));
}

void CChatDlg::OnBtnSendSet()
{
    if (!m_pBtnSendSet || !m_pManager)
        return;
    const RECT rc = m_pBtnSendSet->GetPos();
    // The menu opens one pixel below the button; the point is converted because the button's
    // position is relative to the host window.
    POINT pt = {rc.left, rc.bottom + 1};
    ClientToScreen(m_hHost, &pt);
    CMenuWnd* pMenu = NewPaneMenu(pt);
    if (!pMenu)
        return;
    IMtcConfig* pConfig = GetConfigPtr();
    // Without a configuration merging counts as on, so the menu offers to cancel it.
    const bool bMerge = pConfig ? pConfig->GetMessageMerge() != 0 : true;
    AddMenuItem(pMenu, L"MenuSendByEnter", L"STRING_SEND_MSG_BY_ENTER");
    AddMenuItem(pMenu, L"MenuSendByCtrlEnter", L"STRING_SEND_MSG_BY_CTRL_ENTER");
    AddMenuItem(pMenu, L"MenuCancelMsgCombine", bMerge ? L"STRING_CANCEL_MSG_COMBINE" : L"STRING_SET_MSG_COMBINE");
    // Both ticks come from the same flag, so exactly one of the two modes is requested as checked.
    pMenu->CheckMenuItem(L"MenuSendByEnter", m_bSendByEnter);
    pMenu->CheckMenuItem(L"MenuSendByCtrlEnter", !m_bSendByEnter);
}

// Stores the choice, then hands it to the container. This pane's m_bSendByEnter is not assigned
// here.
void CChatDlg::OnMenuSendMode(bool bByEnter)
{
    CIniSettings::Instance().SetSendByEnter(bByEnter);
    CChatDialogContainer::Instance().UpdateSendMode(bByEnter);
}



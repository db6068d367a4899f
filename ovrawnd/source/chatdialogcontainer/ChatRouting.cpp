// Routing of chat notifications to panes: a message, a file offer or a shake
// for a chat without a pane parks a new one, so nothing is lost; around it
// the sound, pop-ups, launcher entries, unread records and history.
#include "chatdialogcontainer/ChatDialogContainer.h"

#include <string.h>

#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "chat/ChatDlgWnd.h"
#include "chatdlg/ChatDlg.h"
#include "chatdialogcontainer/ChatGroupState.h"
#include "chatdlg/ChatMsgFields.h"
#include "contact/ContactHistroyLogic.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"

extern CMainLogic* g_pMainLogic;

namespace {

// Returns a cleaned copy and leaves the source untouched. The source must hold at least
// sizeof(TImChatMsg) bytes; memcpy lets it be a plain byte array of any alignment.
TImChatMsg ChatMessageOf(const uint8_t* pContent)
{
    TImChatMsg t;
    memcpy(&t, pContent, sizeof(t));
    // Texts are read within their fields whatever the sender put there.
    t.achText[sizeof(t.achText) - 1] = 0;
    t.achSenderName[sizeof(t.achSenderName) - 1] = 0;
    t.tFont.achFaceName[sizeof(t.tFont.achFaceName) - 1] = 0;
    // The count comes with the message, so it is cut to the maximum before other code relies on
    // it. The loop below ends the path in each slot, including slots beyond the count.
    if (t.byAttachCount > ZQVMT_CHAT_ATTACH_MAX)
        t.byAttachCount = ZQVMT_CHAT_ATTACH_MAX;
    for (TImChatAttach& a : t.atAttach)
        a.achPath[sizeof(a.achPath) - 1] = 0;
    return t;
}

void AddChatShakeHistory(const CUIString& strJid, const CUIString& strTip)
{
    TCallHistoryRecord r;
    // wcsncpy writes no closing zero when it cuts a text at its limit. The zero then comes from
    // this memset, provided the field is longer than the limit, so keep the two in step.
    memset(&r, 0, sizeof(r));
    wcsncpy(r.szXmppID, strJid, 64);
    wcsncpy(r.szLastTime, L"--:--:--", 63);
    r.nCallType = 1;
    r.nCallMode = 9;
    r.nEventKind = 1;
    wcsncpy(r.szEventText, strTip, 127);
    // A shake carries no time of its own, so the server's time is used, or 0 while there is no
    // main logic.
    r.nCallTime = g_pMainLogic ? static_cast<int32_t>(g_pMainLogic->GetServerTime()) : 0;
    CContactHistroyLogic::Instance().AddCallRecord(r);
}

void AddGroupMessageHistory(const TChatGroupInfo& tInfo, const CUIString& strRoomId, const CUIString& strSender,
                            const TImChatMsg& tMsg)
{
    TCallHistoryRecord r;
    memset(&r, 0, sizeof(r));
    // Both conditions are needed: a room of type 1 that is not persistent is recorded as type 3,
    // mode 10, and a persistent one as type 4, mode 11.
    const bool bPersist = tInfo.nRoomType == 1 && tInfo.bPersistent;
    wcsncpy(r.szName, FieldText(tInfo.achName).c_str(), 79);
    wcsncpy(r.szXmppID, strSender, 64);
    wcsncpy(r.szRoomID, strRoomId, 128);
    wcsncpy(r.szLastTime, L"--:--:--", 63);
    r.nCallType = bPersist ? 4 : 3;
    r.nCallMode = bPersist ? 11 : 10;
    r.nEventKind = 5;
    wcsncpy(r.szEventText, FieldText(tMsg.achText).c_str(), 127);
    // Unlike a shake, a message brings its time, so one delivered late is recorded under the time
    // it was sent.
    r.nCallTime = tMsg.nSendTime;
    CContactHistroyLogic::Instance().AddCallRecord(r);
}

}  // namespace

void CChatDialogContainer::RecvP2PMsg(const CUIString& strJid, const TImChatMsg& tMsgIn, int bUnread, int bSave)
{
    if (strJid.IsEmpty())
        return;
    const TImChatMsg tMsg = ChatMessageOf(reinterpret_cast<const uint8_t*>(&tMsgIn));
    IMtcConfig* pConfig = GetConfigPtr();
    IMtcContact* pContact = GetContactPtr();
    // The check comes before anything is changed: a shielded automatic reply leaves no recent
    // contact, no pane and no sound.
    if (tMsg.bAutoReply == 1 && pConfig && pConfig->GetShieldAutoSendMsgTip())
        return;
    if (pContact)
        pContact->AddRecentContact(strJid);
    const tagTImMemberInfo_Api tContact = LookUpContact(strJid);
    CChatDlg* pDlg = FindChatDlg(strJid);
    if (!pDlg)
    {
        // Account details are asked for only when the chat has no pane yet. The jid is cut to 64
        // bytes of UTF-8, not 64 characters.
        if (pContact)
            pContact->GetAccountInfo(ToUtf8(static_cast<const wchar_t*>(strJid)).substr(0, 64).c_str());
        pDlg = ParkNewPane(strJid);
        if (!pDlg)
            return;
        // Kind and contact are set while the pane is still empty, ahead of the first append.
        pDlg->SetChatType(CHAT_KIND_P2P);
        pDlg->SetP2PContact(tContact);
    }
    pDlg->AppendP2PChatText(tMsg, false, bSave);
    // Read once and used for the window, the unread record and the launcher, so these agree with
    // each other for this message.
    const bool bShown = IsShownInWindow(pDlg);
    CChatDlgWnd* pWnd = bShown ? FindChatDlgWnd(strJid) : nullptr;
    if (pWnd)
    {
        pWnd->SetConversationTitle(strJid);
        GetChatAttention().FlashWindow(pWnd->GetHWND());
    }
    // An automatic reply is never answered by another one; otherwise two clients in such a state
    // would answer each other without end. The reply is sent only while the user's own state is 2
    // or 4.
    if (tMsg.bAutoReply != 1 && pContact)
        if (const TContactState* pSelf = pContact->GetSelfState())
            if (pSelf->dwState == 2 || pSelf->dwState == 4)
                pDlg->AutoReply();
    GetChatAttention().PlayNotifySound(0);
    IMtcChat* pChat = GetChatPtr();
    if (bShown)
    {
        // bUnread and visibility together decide about the record. Shown with bUnread 1 deletes
        // it; not shown with bUnread 0 adds one. In the other two cases the records stay as they
        // are.
        if (bUnread && pChat)
            pChat->DelUnreadRecord(strJid, 0);
    }
    else
    {
        GetChatAttention().AddContactToLauncher(tContact, FieldText(tMsg.achText).c_str());
        GetChatAttention().ShowNewMsgNotify(strJid, tMsg, false);
        if (!bUnread && pChat)
            pChat->AddUnreadP2PRecord(strJid, &tMsg);
    }
    // The pane has written this message's history entry already: one per message.
}

// Follows the course of RecvP2PMsg with a tip in place of the text. It touches no unread record,
// sends no automatic reply and does not look at the automatic-reply shield.
void CChatDialogContainer::RecvEncryptedP2PMsg(const CUIString& strJid, const TImChatMsg& tMsgIn)
{
    if (strJid.IsEmpty())
        return;
    const TImChatMsg tMsg = ChatMessageOf(reinterpret_cast<const uint8_t*>(&tMsgIn));
    IMtcContact* pContact = GetContactPtr();
    if (pContact)
        pContact->AddRecentContact(strJid);
    tagTImMemberInfo_Api tContact = LookUpContact(strJid);
    CChatDlg* pDlg = FindChatDlg(strJid);
    if (!pDlg)
    {
        pDlg = ParkNewPane(strJid);
        if (!pDlg)
            return;
        pDlg->SetChatType(CHAT_KIND_P2P);
        pDlg->SetP2PContact(tContact);
    }
    const CUIString strName = pContact ? pContact->GetContactShowName(&tContact) : CUIString(strJid);
    // The jid stands in when there is no contact interface or the contact's show name is empty, so
    // the tip always gets a non-empty name.
    pDlg->AppendEncryptedTip(tMsg, strName.IsEmpty() ? strJid : strName);
    const bool bShown = IsShownInWindow(pDlg);
    if (bShown)
        if (CChatDlgWnd* pWnd = FindChatDlgWnd(strJid))
        {
            pWnd->SetConversationTitle(strJid);
            GetChatAttention().FlashWindow(pWnd->GetHWND());
        }
    GetChatAttention().PlayNotifySound(0);
    if (!bShown)
    {
        // The launcher entry gets the fixed translated text, not the text field of the message.
        GetChatAttention().AddContactToLauncher(tContact, LangText(L"STRING_MSG_ALREAD_ENCRYPT"));
        GetChatAttention().ShowNewMsgNotify(strJid, tMsg, false);
    }
}

void CChatDialogContainer::RecvMultiMsg(const TImMultiChatMessage& tBody, int bUnread, int bSave)
{
    RouteMultiMsg(tBody, bUnread, bSave, false);
}

void CChatDialogContainer::RecvEncryptedMultiMsg(const TImMultiChatMessage& tBody)
{
    // The 1 and the 0 have no effect: RouteMultiMsg uses bUnread only together with !bEncrypted,
    // and bSave only in its plain-text branch.
    RouteMultiMsg(tBody, 1, 0, true);
}

// Works in stages: identify the room, find or park its pane, append the message, signal it
// according to where the pane is, then write the history. Later stages rely on tInfo being filled
// and pDlg being set by the earlier ones.
void CChatDialogContainer::RouteMultiMsg(const TImMultiChatMessage& tBody, int bUnread, int bSave, bool bEncrypted)
{
    const CUIString strRoomId = FieldText(tBody.achRoomId).c_str();
    const CUIString strSender = FieldText(tBody.achSenderJid).c_str();
    if (strRoomId.IsEmpty())
        return;
    const TImChatMsg tMsg = ChatMessageOf(tBody.abyContent);
    TChatGroupInfo tInfo;
    memset(&tInfo, 0, sizeof(tInfo));
    IMtcChat* pChat = GetChatPtr();
    IChatGroupState* pGroups = GetChatGroupState();
    // The group list is asked first and the chat interface only if that fails, so tInfo is filled
    // by the first source that knows the room.
    const bool bKnown = (pGroups && pGroups->GetChatGroupInfo(strRoomId, tInfo)) ||
                        (pChat && pChat->GetChatRoomInfoById(tBody.achRoomId, &tInfo));
    // The conference room counts as such only when neither source knows it. A known room keeps the
    // type its source gave, even if its id equals m_strConfRoomId.
    const bool bConf = !bKnown && !m_strConfRoomId.IsEmpty() && m_strConfRoomId == strRoomId;
    CChatDlg* pDlg = FindChatDlg(strRoomId);
    // One of three things is enough to go on: a known group, the current conference, or a pane
    // that is already there.
    if (!bKnown && !bConf && !pDlg)
    {
        // A room nobody here knows gets no pane.
        CUIString strLine;
        strLine.Format(L"[CChatDialogContainer::RecvMultiMsg] 未知的讨论组，消息丢弃，roomid:%s",
                       static_cast<const wchar_t*>(strRoomId));
        WriteChatLog(strLine);
        return;
    }
    if (!bKnown)
    {
        // For an unknown room the pane's own information is the best there is; without a pane
        // tInfo is still zeroed. The room id is written in both cases, because the pane and the
        // launcher get tInfo later on.
        if (pDlg)
            tInfo = pDlg->GetMultiChatInfo();
        PutUtf8Field(tInfo.achRoomId, static_cast<const wchar_t*>(strRoomId));
        if (bConf)
            tInfo.nRoomType = 2;
    }
    // Without a registered group list no group counts as shielded.
    const bool bShielded = pGroups && pGroups->IsChatGroupShielded(strRoomId);
    // Must be taken before parking, since pDlg is set in either case afterwards. It keeps the
    // sound for a new pane, played below, from being followed by a second one for the same
    // message.
    const bool bExisted = pDlg != nullptr;
    if (!pDlg)
    {
        pDlg = ParkNewPane(strRoomId);
        if (!pDlg)
            return;
        pDlg->ScrollDisplayToEnd();
        if (tInfo.nRoomType == 1 && !bShielded)
            GetChatAttention().PlayNotifySound(1);
        ApplyGroup(pDlg, tInfo);
    }
    // Existing panes get the information too, so a changed name or type reaches them with the next
    // message. This happens even when the empty sender below ends the routing.
    pDlg->SetMultiChatInfo(tInfo);
    // Counted only once the message is known to be shown: an empty sender drops it.
    if (strSender.IsEmpty())
        return;
    CUIString strText = FieldText(tMsg.achText).c_str();
    if (bEncrypted)
    {
        const tagTImMemberInfo_Api tSender = LookUpContact(strSender);
        IMtcContact* pContact = GetContactPtr();
        const CUIString strName = pContact ? pContact->GetContactShowName(&tSender) : CUIString();
        pDlg->AppendEncryptedTip(tMsg, strName.IsEmpty() ? strSender : strName);
        // Replaces the text used for the launcher entry further down; the pane has already
        // received its tip.
        strText = LangText(L"STRING_MSG_ALREAD_ENCRYPT");
    }
    else
        pDlg->AppendMultiChatText(tMsg, strSender, false, bSave);
    const bool bShown = IsShownInWindow(pDlg);
    // A conference message opens its chat at once instead of waiting in a parked pane.
    if (pDlg->IsConfChat() && !bShown)
    {
        GetChatAttention().PlayNotifySound(1);
        // Showing the chat may take the foreground and the focus, so both are noted before and
        // given back after. GetFocus returns null when the focused window belongs to another
        // thread, hence the separate checks.
        HWND hFocus = GetFocus();
        HWND hFore = GetForegroundWindow();
        ShowChat(strRoomId, IsCombine(), 1);
        if (hFore)
            SetForegroundWindow(hFore);
        if (hFocus)
            SetFocus(hFocus);
    }
    else if (bShown)
    {
        if (pGroups)
            pGroups->SetChatGroupFlash(strRoomId, false);
        // The second argument is 1 for a room here and 0 for a person in RecvP2PMsg.
        if (bUnread && pChat && !bEncrypted)
            pChat->DelUnreadRecord(strRoomId, 1);
    }
    else if (bKnown)
    {
        if (!bUnread && pChat && !bEncrypted)
            pChat->AddUnreadMultiRecord(&tBody);
        // Encrypted messages are counted as well, although no unread record is written for them.
        if (pGroups)
            pGroups->AddUnreadCount(strRoomId);
        // With a group list the room must be in it; without one, the launcher entry is made on the
        // word of the chat interface alone.
        if (!pGroups || pGroups->HasChatGroup(strRoomId))
        {
            // A shielded group neither flashes nor enters the launcher; an entry it has is kept up to date.
            if (pGroups)
                pGroups->SetChatGroupFlash(strRoomId, !bShielded);
            if (!bShielded || GetChatAttention().IsGroupInLauncher(tInfo))
                GetChatAttention().AddGroupToLauncher(tInfo, strText);
        }
        // The flag works once: it is cleared with the sound, so a run of messages sounds a single
        // time until the flag is set again.
        if (bExisted && !bShielded && pDlg->IsPlaySoundOnNextMsg())
        {
            GetChatAttention().PlayNotifySound(1);
            pDlg->SetPlaySoundOnNextMsg(false);
        }
    }
    // Asked again instead of using bShown, because ShowChat above may have moved a conference pane
    // into a window in the meantime.
    if (!IsShownInWindow(pDlg))
        GetChatAttention().ShowNewMsgNotify(strRoomId, tMsg, true);
    else if (CChatDlgWnd* pWnd = FindChatDlgWnd(strRoomId))
    {
        pWnd->SetConversationTitle(strRoomId);
        GetChatAttention().FlashWindow(pWnd->GetHWND());
    }
    // Shown and parked messages both reach this point, so the entry does not depend on the pane's
    // place. An encrypted message gets none.
    if (!bEncrypted)
        AddGroupMessageHistory(tInfo, strRoomId, strSender, tMsg);
}

void CChatDialogContainer::AppendTipText(const CUIString& strId, const CUIString& strText)
{
    if (CChatDlg* pDlg = FindChatDlg(strId))
        pDlg->AppendTipText(strText, 1);
}

void CChatDialogContainer::ShowEncryptFlag(const CUIString& strJid, bool bShow)
{
    // The flag belongs to one-to-one chats; a room's pane found under this id is left alone.
    if (CChatDlg* pDlg = FindChatDlg(strJid))
        if (!pDlg->IsMultiChat())
            pDlg->ShowEncryptFlag(bShow);
}

void CChatDialogContainer::P2PMsgOverflow(const CUIString& strJid)
{
    if (CChatDlg* pDlg = FindChatDlg(strJid))
        pDlg->OnOfflineMsgOverflow();
}

void CChatDialogContainer::SendP2PMsgInstantAck(const TImP2PMessage& tBody)
{
    // The acknowledged message was sent from here, so its pane is found by the receiver's jid. The
    // handling of a refusal below does the same.
    if (CChatDlg* pDlg = FindChatDlg(FieldText(tBody.achReceiverJid).c_str()))
        pDlg->OnSendP2PMsgInstantAck(ChatMessageOf(tBody.abyContent));
}

void CChatDialogContainer::SendP2PMsgNack(const TImP2PMessage& tBody, int nStatus)
{
    if (CChatDlg* pDlg = FindChatDlg(FieldText(tBody.achReceiverJid).c_str()))
        pDlg->OnSendP2PMsgNack(ChatMessageOf(tBody.abyContent), nStatus);
}

void CChatDialogContainer::SendMultiSmsInstantAck(const TImMultiChatMessage& tBody)
{
    if (CChatDlg* pDlg = GetMultiChatDlg(FieldText(tBody.achRoomId).c_str()))
        pDlg->OnSendMultiSmsInstantAck(ChatMessageOf(tBody.abyContent));
}

void CChatDialogContainer::SendMultiSmsNack(const TImMultiChatMessage& tBody, int nStatus)
{
    if (CChatDlg* pDlg = GetMultiChatDlg(FieldText(tBody.achRoomId).c_str()))
        pDlg->OnSendMultiSmsNack(ChatMessageOf(tBody.abyContent), nStatus);
}

// Serves both directions; bSend reaches only the pane. A transfer also brings the peer into the
// recent contacts and gets one history entry, wherever the pane is.
void CChatDialogContainer::AddFileTransfer(int nTransferId, const TFileTransInfo& tInfo, int bSend)
{
    const CUIString strJid = FieldText(tInfo.achPeerJid).c_str();
    if (strJid.IsEmpty())
        return;
    if (IMtcContact* pContact = GetContactPtr())
        pContact->AddRecentContact(strJid);
    const tagTImMemberInfo_Api tContact = LookUpContact(strJid);
    CChatDlg* pDlg = FindChatDlg(strJid);
    if (!pDlg)
    {
        pDlg = ParkNewPane(strJid);
        if (!pDlg)
            return;
        pDlg->SetChatType(CHAT_KIND_P2P);
        pDlg->SetP2PContact(tContact);
        // Only a transfer that opens a new pane sounds here.
        GetChatAttention().PlayNotifySound(0);
    }
    pDlg->AddFileTransfer(nTransferId, tInfo, bSend != 0);
    if (IsShownInWindow(pDlg))
    {
        if (CChatDlgWnd* pWnd = FindChatDlgWnd(strJid))
        {
            pWnd->SetConversationTitle(strJid);
            if (pDlg->IsAutoReplyTipWanted())
                GetChatAttention().FlashWindow(pWnd->GetHWND());
        }
    }
    else
        GetChatAttention().AddContactToLauncher(tContact, LangText(L"STRING_SEND_YOU_ONE_FILE"));
    TCallHistoryRecord r;
    memset(&r, 0, sizeof(r));
    wcsncpy(r.szXmppID, strJid, 64);
    wcsncpy(r.szLastTime, L"--:--:--", 63);
    r.nCallType = 1;
    r.nCallMode = 9;
    // Kind 0 is a folder, 2 a picture, and any other value is treated as a file. The event kinds
    // below split the same way into 2, 4 and 3, so change both together.
    const wchar_t* pszFlag = tInfo.nKind == 0 ? L"STRING_FOLDER_FLAG" : tInfo.nKind == 2 ? L"STRING_PIC_FLAG"
                                                                                        : L"STRING_FILE_FLAG";
    r.nEventKind = tInfo.nKind == 0 ? 2 : tInfo.nKind == 2 ? 4 : 3;
    std::wstring text = LangText(pszFlag);
    const std::wstring path = FieldText(tInfo.achFilePath);
    const size_t nSlash = path.find_last_of(L"\\/");
    // Only the part after the last separator is kept: C:\docs\plan.txt gives plan.txt. A path
    // without a separator is taken whole, and one that ends in a separator adds nothing to the
    // flag text.
    text += nSlash == std::wstring::npos ? path : path.substr(nSlash + 1);
    wcsncpy(r.szEventText, text.c_str(), 127);
    r.nCallTime = g_pMainLogic ? static_cast<int32_t>(g_pMainLogic->GetServerTime()) : 0;
    CContactHistroyLogic::Instance().AddCallRecord(r);
}

void CChatDialogContainer::TransferEvent(const CUIString& strJid, int nTransferId, UINT uEvent, LPARAM lParam)
{
    CChatDlg* pDlg = FindChatDlg(strJid);
    if (!pDlg)
    {
        // With no pane to follow the transfer, its stored information is deleted and the event
        // goes no further.
        if (IMtcChat* pChat = GetChatPtr())
            pChat->DelFileTransInfo(nTransferId);
        return;
    }
    pDlg->OnTransferEvent(uEvent, nTransferId, lParam);
}

void CChatDialogContainer::SendFileFailed(const TFileTransInfo& tInfo, int nError)
{
    if (CChatDlg* pDlg = FindChatDlg(FieldText(tInfo.achPeerJid).c_str()))
        pDlg->OnSendFileNack(tInfo, nError);
}

void CChatDialogContainer::CharStateNtf(const TImCharState& tState)
{
    const CUIString strJid = FieldText(tState.achPeerJid).c_str();
    // Asks for the window, not the pane, so a chat without a chat window ignores the state.
    CChatDlgWnd* pWnd = FindChatDlgWnd(strJid);
    if (!pWnd)
        return;
    pWnd->OnCharStateNtf(strJid, tState.nValue2);
}

void CChatDialogContainer::ShakeWindowNtf(const CUIString& strJid)
{
    IMtcConfig* pConfig = GetConfigPtr();
    // When there is no configuration the shake is accepted.
    if (strJid.IsEmpty() || (pConfig && !pConfig->GetAcceptShakeWindow()))
        return;
    if (IMtcContact* pContact = GetContactPtr())
        pContact->AddRecentContact(strJid);
    const tagTImMemberInfo_Api tContact = LookUpContact(strJid);
    const CUIString strTip = LangText(L"STRING_SHAKE_WND_TIP");
    CChatDlg* pDlg = FindChatDlg(strJid);
    // Holds the state before the shake. ShowChat below changes it, so the later steps must use
    // this value and not ask again.
    const bool bParked = !pDlg || IsParked(strJid);
    if (!pDlg)
    {
        GetChatAttention().ShowWndShakeNotify(tContact);
        pDlg = ParkNewPane(strJid);
        if (!pDlg)
            return;
        pDlg->SetChatType(CHAT_KIND_P2P);
        pDlg->SetP2PContact(tContact);
    }
    else
    {
        pDlg->AppendTipText(strTip, 2);
        if (bParked)
            GetChatAttention().ShowWndShakeNotify(tContact);
    }
    if (bParked)
    {
        ShowChat(strJid, IsCombine(), 1);
        // A new pane was given no tip above, unlike an existing one. It gets the tip here, after
        // ShowChat, when it has no display or still has no message.
        if (!pDlg->GetDisplay() || !pDlg->GetMessageRanges().size())
            pDlg->AppendTipText(strTip, 2);
        GetChatAttention().CheckInLauncher(strJid, false);
    }
    if (CChatDlgWnd* pWnd = FindChatDlgWnd(strJid))
    {
        GetChatAttention().FlashWindow(pWnd->GetHWND());
        // A chat that was parked and now sits alone in its window is only flashed, as ShowChat has
        // just brought it up. If it joined a window with others, so that the count is 2 or more,
        // it must also be selected there.
        if (!bParked || pWnd->GetChatDlgCount() > 1)
        {
            // SW_SHOW would leave a minimised window minimised; SW_SHOWNORMAL restores it.
            pWnd->ShowChatWnd(IsIconic(pWnd->GetHWND()) ? SW_SHOWNORMAL : SW_SHOW);
            pWnd->SelectChat(strJid);
            SetForegroundWindow(pWnd->GetHWND());
            pWnd->OnShakeWindowNtf(strJid);
        }
    }
    AddChatShakeHistory(strJid, strTip);
}

void CChatDialogContainer::RenameChatGroup(const CUIString& strRoomId, const CUIString& strName)
{
    // Parked panes and chat windows are kept apart, so both are searched. Each break ends only its
    // own loop, and the windows are tried even after a parked pane was renamed.
    for (auto& e : m_mapHidden)
        if (e.second.pDlg && e.second.pDlg->IsMultiChat() && e.second.pDlg->GetRoomId() == strRoomId)
        {
            e.second.pDlg->SetChatGroupName(strName);
            break;
        }
    for (CChatDlgWnd* p : CurrentList())
        if (p && p->RenameChatGroup(strRoomId, strName))
            break;
}

void CChatDialogContainer::ShowShieldResult(const TChatGroupInfo& tInfo, bool bShielded)
{
    CUIString strTip;
    // The translated text is itself the format, so both strings may hold at most one placeholder,
    // for the group's name.
    strTip.Format(LangText(bShielded ? L"STRING_SHIELD_MSG_SUCC" : L"STRING_CANCEL_SHIELD_MSG"),
                  FieldText(tInfo.achName).c_str());
    // Only a group in a chat window hears of it; a parked one shows its state when opened.
    CChatDlg* pDlg = FindChatDlg(FieldText(tInfo.achRoomId).c_str());
    if (pDlg && IsShownInWindow(pDlg))
        pDlg->AppendTipText(strTip, 2);
}

bool CChatDialogContainer::TakePictureOffer(const CUIString& strPeerJid, const std::wstring& strOfferedName,
                                            uint32_t dwSize, std::wstring& strLocalPath)
{
    // The offer names a person but no room. The person's own pane is asked first, then the group
    // panes in turn until one accepts and fills strLocalPath; the own pane is skipped there so it
    // is not asked twice.
    CChatDlg* pOwn = FindChatDlg(strPeerJid);
    if (pOwn && pOwn->TakePictureOffer(strOfferedName, dwSize, strLocalPath))
        return true;
    for (CChatDlg* p : AllPanes())
        if (p != pOwn && p->IsMultiChat() && p->TakePictureOffer(strOfferedName, dwSize, strLocalPath))
            return true;
    return false;
}

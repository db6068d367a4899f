// Chat file transfer: the five requests, the tracked transfers the user
// interface reads back, and the ten transfer events. Pictures inside chat
// messages travel the same way but are never tracked.
#include "chat/Chat.h"

#include <algorithm>
#include <cstring>

#include "ZqvMtChat.h"
#include "VerAdeChatMsg.h"
#include "chat/ChatText.h"
#include "contact/ContactText.h"

// ---- requests ----

int CChat::SendFileReq(const TFileTransInfo* ptInfo)
{
    // Nothing is tracked yet, because the transfer id is only known when OnSendFileRsp receives
    // it.
    if (!HasSession(L"SendFileReq", false))
        return 0;
    return static_cast<int>(ZqvMt_IMSendFileReq(m_dwXmppHandle, ptInfo, ZQVMT_SESSION));
}

// The entry for nTransferId was made when the offer arrived. A refusal by the SDK is reported
// later by OnAcceptFileRsp.
int CChat::AcceptFileReq(int32_t nTransferId, int32_t nValue1, int32_t nValue2, const char* pszPath)
{
    if (!HasSession(L"AcceptFileReq", false))
        return 0;
    return static_cast<int>(ZqvMt_IMAcceptFileReq(m_dwXmppHandle, nTransferId, nValue1, nValue2, pszPath, ZQVMT_SESSION));
}

// Leaves the entry in the list, because OnCancelFileRsp reports the outcome only for a tracked
// transfer. Deleting the entry before the response arrives suppresses that report.
int CChat::CancelFileReq(int32_t nTransferId)
{
    if (!HasSession(L"CancelFileReq", false))
        return 0;
    return static_cast<int>(ZqvMt_IMCancelFileReq(m_dwXmppHandle, nTransferId, ZQVMT_SESSION));
}

int CChat::SetFileSavePath(const TImFileSavePathReq* ptReq)
{
    if (!HasSession(L"SetFileSavePath", false))
        return 0;
    return static_cast<int>(ZqvMt_IMSetFileSavePathReq(m_dwXmppHandle, ptReq, ZQVMT_SESSION));
}

int CChat::SendGroupChatFileReq(const TImGroupFileReq* ptReq)
{
    if (!HasSession(L"SendGroupChatFileReq", false))
        return 0;
    return static_cast<int>(ZqvMt_IMSendGroupChatFileCmd(m_dwXmppHandle, ptReq, ZQVMT_SESSION));
}

// ---- the tracked list ----

int CChat::GetFileTransInfo(int32_t nTransferId, TFileTransInfo* ptOut)
{
    // Returns 1 with a copy of the entry, or 0 with ptOut untouched. A null ptOut turns the call
    // into a plain test of whether the transfer is known.
    for (const TFileTransEntry& tEntry : m_vctFileTrans)
        if (tEntry.nTransferId == nTransferId)
        {
            if (ptOut)
                *ptOut = tEntry.tInfo;
            return 1;
        }
    return 0;
}

// The complete, cancel and failure events do not remove their entry, so the details can still be
// read after them. Once the entry is deleted here, further events for that id are dropped.
void CChat::DelFileTransInfo(int32_t nTransferId)
{
    Untrack(nTransferId);
}

bool CChat::IsTracked(int32_t nTransferId) const
{
    return std::any_of(m_vctFileTrans.begin(), m_vctFileTrans.end(),
                       [&](const TFileTransEntry& t) { return t.nTransferId == nTransferId; });
}

// Erasing the first match is enough: both places that add an entry untrack the same id first, so
// an id is in the list at most once. An unknown id changes nothing.
void CChat::Untrack(int32_t nTransferId)
{
    auto it = std::find_if(m_vctFileTrans.begin(), m_vctFileTrans.end(),
                           [&](const TFileTransEntry& t) { return t.nTransferId == nTransferId; });
    if (it != m_vctFileTrans.end())
        m_vctFileTrans.erase(it);
}

// The handle is taken from the head record, so this goes to AcceptHandle and not to Accept.
// Callers must not use tHead after a false result: it is zero for a short body but filled for
// another session's event.
bool CChat::ReadFileHead(const wchar_t* pszName, const void* p1, TImFileEventHead& tHead)
{
    memset(&tHead, 0, sizeof(tHead));
    if (!p1 || GetBodyLen1() < sizeof(tHead))
    {
        ChatLogF(L"[error][CChat::%ls] 消息体长度不足，丢弃.", pszName);
        return false;
    }
    memcpy(&tHead, p1, sizeof(tHead));
    return AcceptHandle(pszName, tHead.dwHandle);
}

// ---- events ----

void CChat::OnSendFileRsp(void* p1, void* p2)
{
    TImFileEventHead tHead;
    TFileTransInfo tInfo;
    if (!ReadFileHead(L"OnSendFileRsp", p1, tHead) || !Body2(L"OnSendFileRsp", p2, tInfo))
        return;
    TerminateField(tInfo.achPeerJid);
    TerminateField(tInfo.achFilePath);
    // A failed request reports the whole record rather than an id, as no entry exists that the
    // user interface could look up.
    if (tHead.dwError != 0)
    {
        if (tInfo.nKind != ZQVMT_FILE_KIND_PICTURE)
            Notify(MTC_UI_SEND_FILE_NACK_IND, static_cast<WPARAM>(tHead.dwError), reinterpret_cast<LPARAM>(&tInfo));
        return;
    }
    // Comes before the picture test on purpose. If a picture reuses the id of an old file, the
    // stale entry has to go, or the picture's events would pass IsTracked and be shown as that
    // file's.
    Untrack(tHead.nTransferId);
    if (tInfo.nKind == ZQVMT_FILE_KIND_PICTURE)
        return;
    // Added before the notification, so GetFileTransInfo already finds the transfer when the user
    // interface reacts.
    m_vctFileTrans.push_back(TFileTransEntry{tHead.nTransferId, tInfo});
    Notify(MTC_UI_SEND_FILE_ACK_IND, static_cast<WPARAM>(tHead.nTransferId));
}

void CChat::OnFileShareOfferNtf(void* p1, void* p2)
{
    TImFileEventHead tHead;
    TFileTransInfo tOffer;
    if (!ReadFileHead(L"OnFileShareOfferNtf", p1, tHead) || !Body2(L"OnFileShareOfferNtf", p2, tOffer))
        return;
    TerminateField(tOffer.achPeerJid);
    TerminateField(tOffer.achFilePath);
    // Such an offer is neither tracked nor announced, and an entry with the same id is left alone.
    if (tOffer.bSkip)
        return;
    // As in OnSendFileRsp, an old entry under this id goes even when the new offer is a picture.
    Untrack(tHead.nTransferId);
    if (tOffer.nKind != ZQVMT_FILE_KIND_PICTURE)
    {
        TFileTransEntry tEntry;
        // Only peer, path, kind and size are carried over; the other fields of the entry stay
        // zero.
        memset(&tEntry, 0, sizeof(tEntry));
        tEntry.nTransferId = tHead.nTransferId;
        PutField(tEntry.tInfo.achPeerJid, FieldText(tOffer.achPeerJid));
        PutField(tEntry.tInfo.achFilePath, FieldText(tOffer.achFilePath));
        tEntry.tInfo.nKind = tOffer.nKind;
        tEntry.tInfo.dwFileSize = tOffer.dwFileSize;
        m_vctFileTrans.push_back(tEntry);
    }
    // Picture offers are announced too, though they have no entry. For them the record in lParam
    // is the only source of details, and it is valid only during this call.
    Notify(MTC_UI_FILE_SHARE_OFFER_NTF, static_cast<WPARAM>(tHead.nTransferId), reinterpret_cast<LPARAM>(&tOffer));
}

void CChat::OnAcceptFileRsp(void* p1, void*)
{
    TImFileEventHead tHead;
    // Success is silent here; a started transfer is reported by its own event.
    if (ReadFileHead(L"OnAcceptFileRsp", p1, tHead) && tHead.dwError != 0 && IsTracked(tHead.nTransferId))
        Notify(MTC_UI_ACCEPT_FILE_NACK_IND, static_cast<WPARAM>(tHead.nTransferId),
               static_cast<LPARAM>(tHead.dwError));
}

void CChat::OnCancelFileRsp(void* p1, void*)
{
    TImFileEventHead tHead;
    if (!ReadFileHead(L"OnCancelFileRsp", p1, tHead))
        return;
    if (tHead.dwError != 0)
    {
        ChatLogF(L"[error][CChat::OnCancelFileRsp] 中断文件/文件夹传输请求失败");
        // The log line is written for any transfer of the session, the notification only for a
        // tracked one, so a cancelled picture stays quiet.
        if (IsTracked(tHead.nTransferId))
            Notify(MTC_UI_CANCEL_FILE_NACK_IND, static_cast<WPARAM>(tHead.nTransferId),
                   static_cast<LPARAM>(tHead.dwError));
        return;
    }
    ChatLogF(L"[CChat::OnCancelFileRsp] 中断文件/文件夹传输请求成功");
    if (IsTracked(tHead.nTransferId))
        Notify(MTC_UI_CANCEL_FILE_ACK_IND, static_cast<WPARAM>(tHead.nTransferId));
}

void CChat::OnSetFileSavePathRsp(void* p1, void* p2)
{
    TImFileEventHead tHead;
    if (!ReadFileHead(L"OnSetFileSavePathRsp", p1, tHead))
        return;
    // Concerns the save path and not a transfer, so the tracked list is not consulted.
    if (tHead.dwError == 0)
        Notify(MTC_UI_SET_FILE_SAVE_PATH_ACK_IND, reinterpret_cast<WPARAM>(p2));
    else
        Notify(MTC_UI_SET_FILE_SAVE_PATH_NACK_IND, reinterpret_cast<WPARAM>(p2), static_cast<LPARAM>(tHead.dwError));
}

void CChat::OnFileShareStartNtf(void* p1, void*)
{
    TImFileEventHead tHead;
    if (ReadFileHead(L"OnFileShareStartNtf", p1, tHead) && IsTracked(tHead.nTransferId))
        Notify(MTC_UI_FILE_SHARE_START_NTF, static_cast<WPARAM>(tHead.nTransferId));
}

void CChat::OnFileShareCompleteNtf(void* p1, void* p2)
{
    TImFileEventHead tHead;
    if (!ReadFileHead(L"OnFileShareCompleteNtf", p1, tHead) || !IsTracked(tHead.nTransferId))
        return;
    // A body of the progress record alone, as older platforms send, names no path.
    TImFileComplete tComplete;
    // Body2 would drop a short body. Here it is accepted: the zeroed record leaves the missing
    // part empty, and the copy is capped at the record size. Even without a second body the
    // completion is reported.
    memset(&tComplete, 0, sizeof(tComplete));
    if (p2)
        memcpy(&tComplete, p2, GetBodyLen2() < sizeof(tComplete) ? GetBodyLen2() : sizeof(tComplete));
    TerminateField(tComplete.achSavedPath);
    Notify(MTC_UI_FILE_SHARE_COMPLETE_NTF, static_cast<WPARAM>(tHead.nTransferId), reinterpret_cast<LPARAM>(&tComplete));
}

void CChat::OnFileShareCancelNtf(void* p1, void* p2)
{
    TImFileEventHead tHead;
    if (!ReadFileHead(L"OnFileShareCancelNtf", p1, tHead) || !IsTracked(tHead.nTransferId))
        return;
    // Stays 0 when the event has no second body or one under 4 bytes; the cancel is reported all
    // the same.
    uint32_t dwWord = 0;
    if (p2 && GetBodyLen2() >= 4)
        memcpy(&dwWord, p2, 4);
    Notify(MTC_UI_FILE_SHARE_CANCEL_NTF, static_cast<WPARAM>(tHead.nTransferId), static_cast<LPARAM>(dwWord));
}

void CChat::OnFileShareFailureNtf(void* p1, void*)
{
    TImFileEventHead tHead;
    // The error comes from the head, so no second body is needed. The entry stays for the user
    // interface to read and delete.
    if (ReadFileHead(L"OnFileShareFailureNtf", p1, tHead) && IsTracked(tHead.nTransferId))
        Notify(MTC_UI_FILE_SHARE_FAILURE_NTF, static_cast<WPARAM>(tHead.nTransferId),
               static_cast<LPARAM>(tHead.dwError));
}

void CChat::OnFileShareProgressNtf(void* p1, void* p2)
{
    TImFileEventHead tHead;
    // The progress record is not read here; its pointer goes on as received.
    if (ReadFileHead(L"OnFileShareProgressNtf", p1, tHead) && IsTracked(tHead.nTransferId))
        Notify(MTC_UI_FILE_SHARE_PROGRESS_NTF, static_cast<WPARAM>(tHead.nTransferId), reinterpret_cast<LPARAM>(p2));
}

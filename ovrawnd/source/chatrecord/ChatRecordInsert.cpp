// Writing a chat's messages: rows wait in memory until the loader counted
// the current file, then go in with every waiting row at once.
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "Bussiness.h"
#include "DBTChatRecordManager.h"
#include "StrConv.h"
#include "chatrecord/ChatRecord.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/DbLoadQueue.h"

namespace {

// Copies up to the first zero byte, the source width or the target width less one, whichever comes
// first, and then terminates. The source needs no terminator, but nWidth must be at least 1, or
// nWidth - 1 wraps round. A 64-byte jid without a terminator fits a 65-byte buffer exactly, with
// the zero at index 64.
void PutText(char* pDst, size_t nWidth, const void* pSrc, size_t nSrcWidth)
{
    const char* p = static_cast<const char*>(pSrc);
    const size_t n = strnlen(p, nSrcWidth < nWidth - 1 ? nSrcWidth : nWidth - 1);
    memcpy(pDst, p, n);
    pDst[n] = 0;
}

// pOut must have room for 64 bytes, the size strftime is given. A time that cannot be converted
// gives an empty text.
void FormatTimeText(uint32_t dwTime, char* pOut)
{
    const time_t t = static_cast<time_t>(dwTime);
    struct tm* pTm = localtime(&t);
    if (pTm)
        strftime(pOut, 64, "%Y-%m-%d %H:%M:%S", pTm);
    else
        pOut[0] = 0;
}

std::wstring WidePath(const std::string& s)
{
    wchar_t buf[MAX_PATH] = {};
    CopyUtf8ToTChar(s.c_str(), buf, MAX_PATH);
    return buf;
}

// A body and a row from one message record (2,520 bytes).
void FillRow(_CHAT_RECORD* pRow, const uint8_t* pMsg, const char* pszTarget, const char* pszAccount, bool bSent,
             uint32_t dwSentWord, const unsigned char* pExtra32, const char* pszRowTarget)
{
    TChatRecordBody body;
    // Cleared first so that fields not set below, and any padding, are stored as zeros and not as
    // stack contents.
    memset(&body, 0, sizeof(body));
    memcpy(body.aachAttach, pMsg + CHAT_MSG_ATTACHES, sizeof(body.aachAttach));
    PutText(body.achText, sizeof(body.achText), pMsg + CHAT_MSG_TEXT, 1024);
    PutText(body.achSender, sizeof(body.achSender), pMsg + CHAT_MSG_SENDER, 64);
    PutText(body.achTarget, sizeof(body.achTarget), pszTarget, 64);
    memcpy(body.abyHead, pMsg + CHAT_MSG_HEAD, sizeof(body.abyHead));
    // The numbers are copied bytewise because the message is a plain byte buffer here, with no
    // promise that these offsets are aligned.
    memcpy(&body.dwWord60, pMsg + CHAT_MSG_WORD60, 4);
    memcpy(&body.dwSendTime, pMsg + CHAT_MSG_SEND_TIME, 4);
    memcpy(&body.dwAutoReply, pMsg + CHAT_MSG_AUTO_REPLY, 4);
    body.byAttachCount = pMsg[CHAT_MSG_ATTACH_COUNT];
    // A sent message fills dwSentFlag and dwWord72; any other fills abyExtra, and only when the
    // caller passed extra bytes. The fields of the other kind stay zero.
    if (bSent)
    {
        body.dwSentFlag = dwSentWord;
        memcpy(&body.dwWord72, pMsg + CHAT_MSG_WORD72, 4);
    }
    else if (pExtra32)
        memcpy(body.abyExtra, pExtra32, sizeof(body.abyExtra));

    memset(pRow, 0, sizeof(*pRow));
    // The body is stored as raw memory, so changing the layout of TChatRecordBody changes what is
    // written to the database.
    memcpy(pRow->abyBody, &body, sizeof(body));
    PutText(pRow->achText, sizeof(pRow->achText), pMsg + CHAT_MSG_TEXT, 1024);
    // For a sent message the row's sender column stays empty, though the body still carries the
    // sender.
    if (!bSent)
        PutText(pRow->achSender, sizeof(pRow->achSender), pMsg + CHAT_MSG_SENDER, 64);
    // The row's target can differ from the body's: InsertSentMsg passes the jid found in the
    // message here, while the body keeps the chat's own target.
    PutText(pRow->achTarget, sizeof(pRow->achTarget), pszRowTarget, 64);
    PutText(pRow->achAccount, sizeof(pRow->achAccount), pszAccount, 64);
    FormatTimeText(body.dwSendTime, pRow->achTime);
    PutText(pRow->achVersion, sizeof(pRow->achVersion), "5.0.0", 32);
}

}  // namespace

int CChatRecord::InsertReceivedMsg(const TImChatMsg& msg, const unsigned char* pExtra32)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&msg);
    // m_pScratch is overwritten by each message. That is enough because InsertRecordToDB copies
    // the row when it has to wait.
    FillRow(m_pScratch, p, m_query.achTarget, m_query.achAccount, false, 0, pExtra32, m_query.achTarget);
    return InsertRecordToDB(m_pScratch);
}

int CChatRecord::InsertOwnMsg(const TImChatMsg& msg, const unsigned char* pExtra32)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&msg);
    FillRow(m_pScratch, p, m_query.achTarget, m_query.achAccount, false, 0, pExtra32, m_query.achTarget);
    // The row is built exactly like a received one, sender column included; this mark is what sets
    // it apart, so it must come after FillRow and before the insert.
    MarkOwnChatRow(m_pScratch);
    return InsertRecordToDB(m_pScratch);
}

int CChatRecord::InsertSentMsg(const TImChatMsgEx& msg)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&msg);
    uint32_t dwSentWord;
    memcpy(&dwSentWord, p + CHAT_MSG_EX_WORD64, 4);
    char jid[65] = {};
    PutText(jid, sizeof(jid), p + CHAT_MSG_EX_JID, 64);
    // The extended record holds the plain one at CHAT_MSG_EX_MSG, so FillRow gets that inner
    // address while the flag word and jid are read from the outer record.
    FillRow(m_pScratch, p + CHAT_MSG_EX_MSG, m_query.achTarget, m_query.achAccount, true, dwSentWord, nullptr, jid);
    return InsertRecordToDB(m_pScratch);
}

void CChatRecord::Inserted(int n)
{
    // A negative count means not counted yet and must stay so: adding 3 to -1 would give 2, which
    // looks like a real count.
    if (m_nCurrentCount >= 0)
        m_nCurrentCount += n;
    if (m_nTotal >= 0)
        m_nTotal += n;
    if (CDbLoadQueue* pQueue = CDbLoadQueue::Instance())
        pQueue->CountInserted(m_strCurrentPath, GetTarget(), n);
    NotifyChatRecordEvent(this, CHAT_RECORD_INSERTED, GetTarget(), n);
}

// Stores a row, or with a null pRow just the rows already waiting. The result is 1 when the rows
// were written or are waiting for the loader's count, and 0 when there is no file or the insert
// failed; in both 0 cases they stay in m_vecWaiting for a later call.
int CChatRecord::InsertRecordToDB(const _CHAT_RECORD* pRow)
{
    FollowCurrentFile();
    if (!m_bDirectInsert)
    {
        CDbLoadQueue* pQueue = CDbLoadQueue::Instance();
        // Without a loader queue the file counts as counted and the insert goes ahead, so pQueue
        // cannot be null in the branch below.
        m_bCounted = pQueue ? pQueue->IsCounted(m_strCurrentPath) : 1;
        if (!m_bCounted)
        {
            pQueue->IncreasePriority(m_strCurrentPath, 1, m_strTarget.c_str(), m_query);
            if (pRow)
                m_vecWaiting.push_back(*pRow);
            return 1;
        }
    }
    if (m_strCurrentPath.empty())
    {
        // No user folder: the rows wait for a file rather than being lost.
        if (pRow)
            m_vecWaiting.push_back(*pRow);
        return 0;
    }
    // Held through FinishInsert, so a backup and the retry after it belong to the same locked step
    // as the first attempt.
    m_insertLock.Lock();
    char table[128] = {};
    GetBussinessPtr()->GetTblName(m_strType2Path.c_str(), table, 0);
    int result = 0;
    if (!m_vecWaiting.empty())
    {
        // The new row joins behind the waiting ones, so one insert takes them all in the order
        // they arrived.
        if (pRow)
            m_vecWaiting.push_back(*pRow);
        const int r = CDBTChatRecordManager(m_strCurrentPath.c_str(), table).Insert(m_vecWaiting);
        result = FinishInsert(r, m_vecWaiting, true, table);
    }
    else if (pRow)
    {
        std::vector<_CHAT_RECORD> one(1, *pRow);
        const int r = CDBTChatRecordManager(m_strCurrentPath.c_str(), table).Insert(*pRow);
        result = FinishInsert(r, one, false, table);
    }
    m_insertLock.Unlock();
    return result;
}

// Turns an insert's result code into 1 or 0, with at most one retry. rows may be m_vecWaiting
// itself, which bRowsWereWaiting tells: such rows are cleared after success and not appended again
// after failure, which would double them.
int CChatRecord::FinishInsert(int r, std::vector<_CHAT_RECORD>& rows, bool bRowsWereWaiting, const std::string& strTable)
{
    const int n = static_cast<int>(rows.size());
    if (r == 0)
    {
        Inserted(n);
        if (bRowsWereWaiting)
            m_vecWaiting.clear();
        return 1;
    }
    bool bRetry = false;
    if (r == 13)
    {
        ChatRecordLog(L"[CChatRecord::InsertRecordToDB]聊天记录文件已满，文件名为：%ls", WidePath(m_strCurrentPath).c_str());
        // Code 13 is handled as a full file. The retry below reads m_strCurrentPath again, so it
        // follows any change of path made here.
        BackupFile(nullptr);
        bRetry = true;
    }
    else if ((r == 1 || r == 11) && CheckFileIntegrity() == DB_INTEGRITY_DAMAGED)
    {
        // Codes 1 and 11 alone do not replace the file; the integrity check must also report
        // damage. Otherwise the rows are kept for the next insert and the file stays.
        ChatRecordLog(L"[CChatRecord::InsertRecordToDB]聊天记录文件损坏，文件名为：%ls", WidePath(m_strCurrentPath).c_str());
        BackupCorruptedDbFile();
        bRetry = true;
    }
    if (bRetry)
    {
        r = CDBTChatRecordManager(m_strCurrentPath.c_str(), strTable.c_str()).Insert(rows);
        if (r == 0)
        {
            Inserted(n);
            if (bRowsWereWaiting)
                m_vecWaiting.clear();
            return 1;
        }
    }
    ChatRecordLog(L"Insert ChatRecord Fail！error code: %d", r);
    // Nothing is dropped: the rows go in with the next insert.
    if (!bRowsWereWaiting)
        m_vecWaiting.insert(m_vecWaiting.end(), rows.begin(), rows.end());
    return 0;
}

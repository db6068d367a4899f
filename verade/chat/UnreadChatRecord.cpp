#include "chat/UnreadChatRecord.h"

#include <windows.h>
#include <cstring>

#include "chat/Chat.h"
#include "chat/ChatText.h"
#include "contact/ContactText.h"
#include "ZqvMtImTypes.h"

namespace
{
const char kUnreadAction[] = "add";

// A GBK field rewritten in UTF-8 within the same size.
void GbkFieldToUtf8(const char* pSrc, char* pDst, size_t nSize)
{
    std::string strGbk = FieldText(pSrc, nSize);
    memset(pDst, 0, nSize);
    if (strGbk.empty())
        return;
    int nWide = MultiByteToWideChar(936, 0, strGbk.data(), static_cast<int>(strGbk.size()), nullptr, 0);
    if (nWide <= 0)
        return;
    std::wstring w(static_cast<size_t>(nWide), L'\0');
    MultiByteToWideChar(936, 0, strGbk.data(), static_cast<int>(strGbk.size()), &w[0], nWide);
    PutField(pDst, nSize, UiToUtf8(CUIString(w.c_str(), nWide)));
}

// Owner fields match only when both are non-empty and equal.
bool SameOwnerField(const char* pRow, size_t nRow, const char* pSelf, size_t nSelf, size_t nCut)
{
    std::string strRow = FieldText(pRow, nRow);
    std::string strSelf = FieldText(pSelf, nSelf).substr(0, nCut);
    return !strRow.empty() && strRow == strSelf;
}

class CUnreadTable
{
public:
    explicit CUnreadTable(const std::string& strPath) : m_db(strPath.c_str(), UNREAD_RECORD_TABLE) {}
    CDBUnreadRecord* operator->() { return &m_db; }

private:
    CDBUnreadRecord m_db;
};
}

CUnreadChatRecord& CUnreadChatRecord::Instance()
{
    static CUnreadChatRecord s_theStore;
    return s_theStore;
}

CUnreadChatRecord::CUnreadChatRecord() : m_pChat(nullptr), m_bLoaded(0), m_bReadPending(false) {}

CUnreadChatRecord::~CUnreadChatRecord() {}

void CUnreadChatRecord::Load()
{
    if (!m_pChat)
        return;
    CUIString strFolder = m_pChat->GetHost()->GetUserFolder();
    std::string strPath = UiToUtf8(strFolder);
    if (strPath.empty())
        return;
    strPath += "chat\\unread_record.db";
    if (strPath.size() >= 260)
    {
        ChatLogF(L"[error][CUnreadChatRecord::Load] 数据库路径过长.");
        return;
    }
    // Another account's login has its own folder: its file, not the first one's.
    if (m_bLoaded && strPath == m_strDbPath)
        return;
    m_bLoaded = 1;
    m_strDbPath = strPath;
    m_bReadPending = true;
    CreateDirectoryW((std::wstring(static_cast<const wchar_t*>(strFolder)) + L"chat").c_str(), nullptr);
}

void CUnreadChatRecord::ReadIfPending()
{
    if (!m_bReadPending)
        return;
    m_bReadPending = false;
    CUnreadTable table(m_strDbPath);
    table->Lookup(m_vecP2P, 0);
    table->Lookup(m_vecMulti, 1);
    Normalise();
}

_UNREAD_RECORD CUnreadChatRecord::ConvertOldRecord(const _UNREAD_RECORD& tOld)
{
    _UNREAD_RECORD tNew = tOld;
    const TImChatMsg& o = tOld.tMsg;
    TImChatMsg& n = tNew.tMsg;
    GbkFieldToUtf8(o.tFont.achFaceName, n.tFont.achFaceName, sizeof(n.tFont.achFaceName));
    GbkFieldToUtf8(o.achSenderName, n.achSenderName, sizeof(n.achSenderName));
    GbkFieldToUtf8(o.achText, n.achText, sizeof(n.achText));
    for (int i = 0; i < ZQVMT_CHAT_ATTACH_MAX; ++i)
        GbkFieldToUtf8(o.atAttach[i].achPath, n.atAttach[i].achPath, sizeof(n.atAttach[i].achPath));
    return tNew;
}

void CUnreadChatRecord::Normalise()
{
    TAccountInfo* ptSelf = new TAccountInfo;
    bool bSelf = m_pChat && m_pChat->GetHost()->GetSelfAccount(*ptSelf);
    for (std::vector<_UNREAD_RECORD>* pList : {&m_vecP2P, &m_vecMulti})
    {
        std::vector<_UNREAD_RECORD> vecKept;
        for (const _UNREAD_RECORD& tRow : bSelf ? *pList : std::vector<_UNREAD_RECORD>())
        {
            // A foreign row stays in the table for its own account.
            if (!SameOwnerField(tRow.achOwnerE164, sizeof(tRow.achOwnerE164), ptSelf->achE164,
                                sizeof(ptSelf->achE164), 13) &&
                !SameOwnerField(tRow.achOwnerEmail, sizeof(tRow.achOwnerEmail), ptSelf->achentMail,
                                sizeof(ptSelf->achentMail), 63))
            {
                ChatLogF(L"[CUnreadChatRecord::Normalise] 非本账号的未读记录，不加载.");
                continue;
            }
            if (FieldEquals(tRow.achVersion, UNREAD_RECORD_VERSION_OLD))
                vecKept.push_back(ConvertOldRecord(tRow));
            else
                vecKept.push_back(tRow);
        }
        pList->swap(vecKept);
    }
    delete ptSelf;
}

void CUnreadChatRecord::FillOwner(_UNREAD_RECORD& tRecord) const
{
    TAccountInfo* ptSelf = new TAccountInfo;
    if (m_pChat && m_pChat->GetHost()->GetSelfAccount(*ptSelf))
    {
        PutField(tRecord.achOwnerE164, FieldText(ptSelf->achE164));
        PutField(tRecord.achOwnerEmail, FieldText(ptSelf->achentMail));
    }
    delete ptSelf;
}

void CUnreadChatRecord::AddP2PRecord(const CUIString& strPeerJid, const TImChatMsg& tMsg)
{
    ReadIfPending();
    if (tMsg.bAutoReply == 1)
        return;
    _UNREAD_RECORD tRecord;
    memset(&tRecord, 0, sizeof(tRecord));
    FillOwner(tRecord);
    tRecord.bMulti = 0;
    PutField(tRecord.achPeer, UiToUtf8(strPeerJid));
    tRecord.tMsg = tMsg;
    TerminateMessage(tRecord.tMsg);
    PutField(tRecord.achVersion, UNREAD_RECORD_VERSION);
    PutField(tRecord.achAction, kUnreadAction);
    CUnreadTable(m_strDbPath)->Insert(tRecord);
}

void CUnreadChatRecord::StoreP2PMessage(const TImP2PMessage& tMsg)
{
    ReadIfPending();
    _UNREAD_RECORD tRecord;
    memset(&tRecord, 0, sizeof(tRecord));
    FillOwner(tRecord);
    tRecord.bMulti = 0;
    PutField(tRecord.achPeer, FieldText(tMsg.achSenderJid));
    memcpy(&tRecord.tMsg, tMsg.abyContent, sizeof(tRecord.tMsg));
    PutField(tRecord.achVersion, UNREAD_RECORD_VERSION);
    m_vecP2P.push_back(tRecord);
    CUnreadTable(m_strDbPath)->Insert(tRecord);
}

void CUnreadChatRecord::AddMultiRecord(const TImMultiChatMessage& tMsg, bool bFromUi)
{
    ReadIfPending();
    _UNREAD_RECORD tRecord;
    memset(&tRecord, 0, sizeof(tRecord));
    FillOwner(tRecord);
    tRecord.bMulti = 1;
    std::string strRoomId = FieldText(tMsg.achRoomId);
    PutField(tRecord.achRoomId, strRoomId);
    PutField(tRecord.achPeer, FieldText(tMsg.achSenderJid));
    memcpy(&tRecord.tMsg, tMsg.abyContent, sizeof(tRecord.tMsg));
    TerminateMessage(tRecord.tMsg);
    PutField(tRecord.achVersion, UNREAD_RECORD_VERSION);
    if (bFromUi)
        PutField(tRecord.achAction, kUnreadAction);
    else
        m_vecMulti.push_back(tRecord);
    // Temporary rooms do not outlive the process: their messages stay in memory.
    TChatGroupInfo tRoom;
    if (m_pChat && m_pChat->GetChatRoomInfoById(strRoomId.c_str(), &tRoom) && tRoom.bPersistent)
        CUnreadTable(m_strDbPath)->Insert(tRecord);
}

std::vector<TUnreadP2PMsg> CUnreadChatRecord::GetP2PList()
{
    ReadIfPending();
    std::vector<TUnreadP2PMsg> vecOut;
    for (const _UNREAD_RECORD& tRow : m_vecP2P)
    {
        vecOut.emplace_back();
        TUnreadP2PMsg& t = vecOut.back();
        memset(&t, 0, sizeof(t));
        t.bNew = tRow.achAction[0] ? 0 : 1;
        PutField(t.tMsg.achSenderJid, FieldText(tRow.achPeer));
        t.tMsg.wContentLen = sizeof(TImChatMsg);
        memcpy(t.tMsg.abyContent, &tRow.tMsg, sizeof(TImChatMsg));
    }
    return vecOut;
}

std::vector<TUnreadMultiMsg> CUnreadChatRecord::GetMultiList()
{
    ReadIfPending();
    std::vector<TUnreadMultiMsg> vecOut;
    for (const _UNREAD_RECORD& tRow : m_vecMulti)
    {
        if (tRow.bMulti != 1)
            continue;
        vecOut.emplace_back();
        TUnreadMultiMsg& t = vecOut.back();
        memset(&t, 0, sizeof(t));
        t.bNew = tRow.achAction[0] ? 0 : 1;
        PutField(t.tMsg.achRoomId, FieldText(tRow.achRoomId));
        PutField(t.tMsg.achSenderJid, FieldText(tRow.achPeer));
        t.tMsg.wContentLen = sizeof(TImChatMsg);
        memcpy(t.tMsg.abyContent, &tRow.tMsg, sizeof(TImChatMsg));
    }
    return vecOut;
}

void CUnreadChatRecord::UpdateAddMark(int bP2P)
{
    ReadIfPending();
    CUnreadTable(m_strDbPath)->UpdateAddMark(bP2P ? 0 : 1);
    (bP2P ? m_vecP2P : m_vecMulti).clear();
}

bool CUnreadChatRecord::StagesReady(bool& bContacts, bool& bRooms) const
{
    bContacts = m_pChat && m_pChat->IsContactLoadFin();
    bRooms = m_pChat && m_pChat->IsChatGroupLoadFin() && m_pChat->IsSwitchtoMainUISuccess();
    return bContacts && bRooms;
}

void CUnreadChatRecord::DelAllRecord()
{
    ReadIfPending();
    bool bContacts, bRooms;
    if (StagesReady(bContacts, bRooms))
    {
        m_vecP2P.clear();
        m_vecMulti.clear();
        CUnreadTable(m_strDbPath)->DeleteAll();
    }
    else if (bContacts)
    {
        m_vecP2P.clear();
        CUnreadTable(m_strDbPath)->Delete(0);
    }
    else if (bRooms)
    {
        m_vecMulti.clear();
        CUnreadTable(m_strDbPath)->Delete(1);
    }
}

void CUnreadChatRecord::DelRecord(const CUIString& strId, int bMulti)
{
    ReadIfPending();
    bool bContacts, bRooms;
    bool bAll = StagesReady(bContacts, bRooms);
    if (!bAll && !(bMulti ? bRooms : bContacts))
        return;
    CUnreadTable(m_strDbPath)->Delete(UiToUtf8(strId, 127).c_str(), bMulti ? 1 : 0);
}

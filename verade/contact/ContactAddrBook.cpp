// The local address book of the contacts library and the friends'
// conferences: the six book requests, gated on the book's initialisation
// answer, and the chained reading of an imported file group by group.
#include "contact/Contact.h"

#include <cstring>
#include <vector>

#include "VerAdeContactMsg.h"
#include "ZqvMtAddrBook.h"
#include "ZqvMtIm.h"
#include "contact/ContactBodies.h"
#include "contact/ContactText.h"

namespace
{
// Sends the local address book requests to the SDK and handles their answers. An import runs as a
// chain driven by the answers: a successful load queues the root group, the group answer queues
// the groups below it, and each roster completion moves on to the next queued group. The queue,
// m_vecAddrBookGroupSn, is the chain's whole state, and emptying it is how a step stops the rest.
// Book requests other than initialise and clear pass through AddrBookReady first, while the
// conference query depends on the platform login instead.
const uint32_t kAddrBookPage = 32;

// The first word of an answer; a body too short for it counts as a failure.
uint32_t FirstWord(const void* p1, uint32_t dwLen)
{
    // ReadRecord leaves its output untouched when it refuses a body, so this preset is what a null
    // or short answer returns.
    uint32_t dw = ZQVMT_ADDRBOOK_FILE_ERROR;
    ReadRecord(p1, dwLen, dw);
    return dw;
}
}  // namespace

// Callers pass their own name so that the log tells which request was refused. A refusal reaches
// the caller as 0, with nothing sent.
bool CContact::AddrBookReady(const wchar_t* pszName)
{
    if (m_bAddrBookInited)
        return true;
    ContactLogF(L"[error][CContact::%ls]本地地址簿未初始化", pszName);
    return false;
}

// Not gated by AddrBookReady, because the answer to this command is what opens the gate. A null
// path is sent as an empty string.
int CContact::AddrInitAddrBookCmd(const char* pszPath)
{
    ContactLogF(L"[CContact::AddrInitAddrBookCmd]本地地址簿初始化");
    return static_cast<int>(ZqvMt_AddrInitAddrBookCmd(pszPath ? pszPath : "", ZQVMT_SESSION));
}

int CContact::AddrClearAddrBookCmd()
{
    ContactLogF(L"[CContact::AddrClearAddrBookCmd]清理本地地址薄命令");
    return static_cast<int>(ZqvMt_AddrClearAddrBookCmd(ZQVMT_SESSION));
}

int CContact::AddrBookAddRosterReq(const void* ptPerson)
{
    // The readiness test comes first, so a null person is refused silently once the book is ready,
    // but with a log line before that.
    if (!AddrBookReady(L"AddrBookAddRosterReq") || !ptPerson)
        return 0;
    ContactLogF(L"[CContact::AddrBookAddRosterReq]添加一个人员请求");
    return static_cast<int>(
        ZqvMt_AddrBookAddRosterReq(static_cast<const TZqvAddrBookPerson*>(ptPerson), ZQVMT_SESSION));
}

int CContact::AddrBookLoadLocalRosterInfoReq(const char* pszPath)
{
    if (!AddrBookReady(L"AddrBookLoadLocalRosterInfoReq"))
        return 0;
    ContactLogF(L"[CContact::AddrBookLoadLocalRosterInfoReq]从文件中重新更新地址簿的内容请求");
    // Groups left over from an import broken off earlier must not be read into this one.
    m_vecAddrBookGroupSn.clear();
    return static_cast<int>(ZqvMt_AddrBookLoadLocalRosterInfoReq(pszPath ? pszPath : "", ZQVMT_SESSION));
}

int CContact::AddrBookGetGroupInfoByGroupSnReq(uint32_t dwGroupSn, uint32_t dwCount)
{
    if (!AddrBookReady(L"AddrBookGetGroupInfoByGroupSnReq"))
        return 0;
    ContactLogF(L"[CContact::AddrBookGetGroupInfoByGroupSnReq]根据组号获取组信息请求");
    return static_cast<int>(ZqvMt_AddrBookGetGroupInfoByGroupSnReq(dwGroupSn, dwCount, ZQVMT_SESSION));
}

int CContact::AddrBookGetRosterInfoByGroupSnReq(uint32_t dwGroupSn, uint32_t dwCount)
{
    if (!AddrBookReady(L"AddrBookGetRosterInfoByGroupSnReq"))
        return 0;
    ContactLogF(L"[CContact::AddrBookGetRosterInfoByGroupSnReq]根据组号获取联系人请求");
    return static_cast<int>(ZqvMt_AddrBookGetRosterInfoByGroupSnReq(dwGroupSn, dwCount, ZQVMT_SESSION));
}

int CContact::QueryFriendConferenceInfoCmd(uint32_t dwValue)
{
    // This query hangs on the platform login and the XMPP handle; the address book's state plays
    // no part. The answer is matched against the same handle in OnQueryFriendConferenceInfoAck.
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::QueryFriendConferenceInfoCmd]平台API未登录成功，不能使用此功能。");
        return 0;
    }
    ContactLogF(L"[CContact::QueryFriendConferenceInfoCmd]获取联系人好友的所在会议信息ev_ImGetFriendConferenceCmd");
    return static_cast<int>(ZqvMt_IMGetFriendConferenceReq(m_dwXmppHandle, dwValue, ZQVMT_SESSION));
}

void CContact::OnAddrBookInitRsp(void* p1, void*)
{
    const uint32_t dwError = FirstWord(p1, GetBodyLen1());
    if (dwError)
    {
        // A book that could not be opened takes no requests.
        ContactLogF(L"[error][CContact::OnAddrBookInitRsp]本地地址簿初始化失败, emError: %u", dwError);
        return;
    }
    m_bAddrBookInited = 1;
    AddrClearAddrBookCmd();
}

void CContact::OnAddrBookAddRosterRsp(void* p1, void* p2)
{
    const uint32_t dwError = FirstWord(p1, GetBodyLen1());
    if (dwError)
    {
        // Zeroed first, so that a person body too short to read logs an empty name. Failure adds
        // this log line and no more: the UI message below goes out for both results.
        TZqvAddrBookPerson tPerson = {};
        ReadRecord(p2, GetBodyLen2(), tPerson);
        ContactLogF(L"[CContact::OnAddrBookAddRosterRsp]添加联系人 %ls 失败, emError: %u ",
                    Wide(FieldText(tPerson.achName)).c_str(), dwError);
    }
    Notify(MTC_UI_ADDRBOOK_ADD_ROSTER_RSP, reinterpret_cast<WPARAM>(p1), reinterpret_cast<LPARAM>(p2));
}

void CContact::OnAddrBookLoadLocalRosterInfoRsp(void* p1, void* p2)
{
    // The UI hears the result of the load before any group is asked for, whether it succeeded or
    // not.
    Notify(MTC_UI_ADDRBOOK_LOAD_ROSTER_RSP, reinterpret_cast<WPARAM>(p1), reinterpret_cast<LPARAM>(p2));
    if (FirstWord(p1, GetBodyLen1()))
    {
        ContactLogF(L"[CContact::OnAddrBookLoadLocalRosterInfoRsp]从文件中重新更新地址簿的内容失败");
        m_vecAddrBookGroupSn.clear();
        return;
    }
    // The root goes in first, so people directly under it are read before those of its groups.
    m_vecAddrBookGroupSn.push_back(ZQVMT_ADDRBOOK_ROOT_SN);
    AddrBookGetGroupInfoByGroupSnReq(ZQVMT_ADDRBOOK_ROOT_SN, kAddrBookPage);
}

void CContact::OnAddrBookGetGroupInfoByGroupSnRsp(void* p1, void* p2)
{
    if (FirstWord(p1, GetBodyLen1()))
    {
        ContactLogF(L"[CContact::OnAddrBookGetGroupInfoByGroupSnRsp]根据组号获取组信息应答失败");
        // The read stops here; its end finds nothing queued.
        m_vecAddrBookGroupSn.clear();
        return;
    }
    const uint32_t dwLen = GetBodyLen2();
    if (!p2 || dwLen < 1)
        return;
    const uint8_t* pBody = static_cast<const uint8_t*>(p2);
    // The count is the first byte of a four-byte head; the group records start at offset 4.
    uint32_t dwCount = pBody[0];
    // The test for fewer than 4 bytes keeps the unsigned subtraction from wrapping: a 3-byte body
    // would otherwise give 4294967295 and let any count through.
    const uint32_t dwFits = dwLen < 4 ? 0 : (dwLen - 4) / sizeof(TZqvAddrBookGroup);
    if (dwCount > dwFits)
    {
        ContactLogF(L"[error][CContact::OnAddrBookGetGroupInfoByGroupSnRsp]组数 %u 超出消息体, 按 %u 处理", dwCount, dwFits);
        dwCount = dwFits;
    }
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        uint32_t dwSn = 0;
        // Each record begins with its group number. It is copied out because the body promises no
        // alignment for a direct read.
        memcpy(&dwSn, pBody + 4 + i * sizeof(TZqvAddrBookGroup), sizeof(dwSn));
        m_vecAddrBookGroupSn.push_back(dwSn);
    }
}

// Group numbers are complete at this point, so the roster reading starts with the front of the
// queue, the root. A failed group answer has emptied the queue, and then nothing is asked.
void CContact::OnAddrBookGetGroupInfoFin(void*, void*)
{
    if (!m_vecAddrBookGroupSn.empty())
        AddrBookGetRosterInfoByGroupSnReq(m_vecAddrBookGroupSn.front(), kAddrBookPage);
}

void CContact::OnAddrBookGetRosterInfoByGroupSnRsp(void* p1, void* p2)
{
    // The program reads the count and its entries without a length: what it
    // gets holds all the entries it counts. A count past the body is cut to
    // what is there and the answer marked failed, so the import stops.
    TZqvAddrBookSnAnswer tHead = {ZQVMT_ADDRBOOK_FILE_ERROR, 0};
    ReadRecord(p1, GetBodyLen1(), tHead);
    const uint32_t dwLen = p2 ? GetBodyLen2() : 0;
    const uint32_t dwFits = dwLen < 4 ? 0 : (dwLen - 4) / sizeof(TZqvAddrBookPerson);
    // Built at full size and zeroed, so a null body still gives the UI a valid four-byte head with
    // a count of 0.
    std::vector<uint8_t> body(4 + static_cast<size_t>(dwFits) * sizeof(TZqvAddrBookPerson), 0);
    uint32_t dwCount = dwLen ? static_cast<const uint8_t*>(p2)[0] : 0;
    // With a count byte of 5 and room for 3 persons, 3 are passed on and a success code turns into
    // ZQVMT_ADDRBOOK_BAD_FILE; an error already in the answer is kept.
    if (dwCount > dwFits)
    {
        ContactLogF(L"[error][CContact::OnAddrBookGetRosterInfoByGroupSnRsp]人数 %u 超出消息体, 按 %u 处理", dwCount, dwFits);
        dwCount = dwFits;
        if (!tHead.dwError)
            tHead.dwError = ZQVMT_ADDRBOOK_BAD_FILE;
    }
    body[0] = static_cast<uint8_t>(dwCount);
    if (dwCount)
        memcpy(body.data() + 4, static_cast<const uint8_t*>(p2) + 4, dwCount * sizeof(TZqvAddrBookPerson));
    if (tHead.dwError)
        ContactLogF(L"[CContact::OnAddrBookGetRosterInfoByGroupSnRsp]根据组号获取联系人失败");
    // Both pointers refer to locals of this method, so a receiver may not keep them after it
    // returns.
    Notify(MTC_UI_ADDRBOOK_GET_ROSTER_RSP, reinterpret_cast<WPARAM>(&tHead), reinterpret_cast<LPARAM>(body.data()));
}

// The front group is the one just finished. With root, 7 and 9 queued, the first completion drops
// the root and asks for 7, the second drops 7 and asks for 9, and the third finds a single entry
// and ends the import.
void CContact::OnAddrBookGetRosterInfoFin(void* p1, void* p2)
{
    if (m_vecAddrBookGroupSn.size() > 1)
    {
        m_vecAddrBookGroupSn.erase(m_vecAddrBookGroupSn.begin());
        AddrBookGetRosterInfoByGroupSnReq(m_vecAddrBookGroupSn.front(), kAddrBookPage);
        return;
    }
    // An empty queue means the import was stopped, so no completion is reported.
    if (m_vecAddrBookGroupSn.empty())
        return;
    m_vecAddrBookGroupSn.clear();
    AddrClearAddrBookCmd();
    Notify(MTC_UI_ADDRBOOK_GET_ROSTER_FIN, reinterpret_cast<WPARAM>(p1), reinterpret_cast<LPARAM>(p2));
}

void CContact::OnQueryFriendConferenceInfoAck(void* p1, void* p2)
{
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::OnQueryFriendConferenceInfoAck]平台API没有登录成功，不再处理这条消息.");
        return;
    }
    uint32_t dwError = 0, dwHandle = 0;
    if (!ReadErrHandle(L"OnQueryFriendConferenceInfoAck", p1, dwError, dwHandle))
        return;
    // An answer for another handle is dropped without a NACK, since it does not belong to the
    // current login.
    if (dwHandle != m_dwXmppHandle)
    {
        ContactLogF(L"[error][CContact::OnQueryFriendConferenceInfoAck]用户句柄错误，直接返回.");
        return;
    }
    // The body matters only on success. A short one is turned into an error, so the UI gets the
    // NACK and never a pointer to an incomplete record.
    if (!dwError && (!p2 || GetBodyLen2() < sizeof(TZqvFriendConferenceInfo)))
    {
        ContactLogF(L"[error][CContact::OnQueryFriendConferenceInfoAck]消息体长度不足，丢弃.");
        dwError = 1;
    }
    if (dwError)
        Notify(MTC_UI_QUERY_FRIEND_CONF_INFO_NACK, 0, 0);
    else
        Notify(MTC_UI_QUERY_FRIEND_CONF_INFO_ACK, reinterpret_cast<WPARAM>(p2), 0);
}

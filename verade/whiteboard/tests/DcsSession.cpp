/*
 * Builds the JSON world for a simulated data conference, logs a client in to it, and reduces
 * drawing traffic to short text that separate processes can compare. Draw makes a repeatable
 * record from a seed, sends it through the whiteboard module and returns its digest. On the
 * receiving side CopyRecord takes the record out of the message's pointers and SeenLine prints the
 * digest of that copy, so CopyRecord must have run on a message first. ReadElementFile digests the
 * records of a stored file in the same way.
 */
#include "DcsSession.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "IMtcChat.h"
#include "VerAde.h"
#include "VerAdeWbMsg.h"
#include "ZqvSimDcs.h"

namespace DcsSession
{
namespace
{
// Draw fills a record of the length given here and CopyRecord reads that many bytes from a
// received pointer, so a length must not exceed what the notification carries.
const TDrawKind kKinds[] = {
    {"pencil", MTC_UI_DCS_PENCIL_OPER_NTF, 24164},
    {"line", MTC_UI_DCS_LINE_OPER_NTF, 168},
    {"circle", MTC_UI_DCS_CIRCLE_OPER_NTF, 168},
    {"rectangle", MTC_UI_DCS_RECTANGLE_OPER_NTF, 168},
    {"colorpen", MTC_UI_DCS_COLOR_PEN_OPER_NTF, 24164},
};

// Cuts s to n - 1 bytes and leaves zeros after it, so the field is always terminated; n must be at
// least 1, because n - 1 would wrap at 0.
void Put(char* p, size_t n, const std::string& s)
{
    memset(p, 0, n);
    memcpy(p, s.data(), s.size() < n - 1 ? s.size() : n - 1);
}
}

std::string WorldJson(const std::vector<TDcsAccountSpec>& accounts, uint16_t wPort, const std::string& dcsJson,
                      const std::string& conferenceJson)
{
    std::vector<TestSupport::TSimAccount> logins;
    std::ostringstream im;
    for (size_t i = 0; i < accounts.size(); ++i)
    {
        logins.push_back({accounts[i].account, accounts[i].password, accounts[i].e164});
        im << (i ? "," : "") << TestSupport::JsonQuote(accounts[i].account) << ":{\"groups\":[],\"contacts\":[]}";
    }
    std::string login = TestSupport::LoginSectionJson(logins);
    // Every account may use the data conference, at the world's DCS.
    for (size_t at = login.find("\"rights\":[\"conf\"]"); at != std::string::npos;
         at = login.find("\"rights\":[\"conf\"]", at + 1))
        login.replace(at, 17, "\"rights\":[\"conf\",\"dcs\"]");
    // The fragment ends in a comma because it lands directly before the "im" key, which the login
    // section must contain: insert throws when find returns npos.
    login.insert(login.find("\"im\":{"), "\"dcs\":{\"ip\":\"127.0.50.7\",\"port\":6000},");
    // HasConferences tests for this gk entry, so an empty conferenceJson gives a world without
    // video conferences.
    if (!conferenceJson.empty())
        login.insert(login.find("\"im\":{"), "\"gk\":{\"ip\":\"127.0.50.4\"},");
    // Both JSON arguments are bare members without braces: port 5000 with "ringSeconds": 30 gives
    // "conference":{"server":5000,"ringSeconds": 30}.
    return "{" + login + ",\"im\":{\"accounts\":{" + im.str() + "},\"users\":{},\"presence\":{}},\"dcs\":{" + dcsJson +
           "},\"conference\":{\"server\":" + std::to_string(wPort) + (conferenceJson.empty() ? "" : "," + conferenceJson) +
           "}}";
}

// True only once the data-conference link is up as well; the login and the link wait are each
// given the full dwTimeoutMs.
bool LogIn(const std::string& account, const std::string& password, DWORD dwTimeoutMs)
{
    if (!TestSupport::StartClient({1, 2, 3, 4, 10}) || !TestSupport::LogInClient(account, password, dwTimeoutMs))
        return false;
    IMtcChat* pChat = GetChatPtr();
    pChat->SetContactLoadFin(0);
    pChat->SetChatGroupLoadFin();
    pChat->SetSwitchtoMainUISuccess();
    return TestSupport::PumpUntil([] { return ZqvSimDcs_IsLinked() != 0; }, dwTimeoutMs);
}

void Stop() { TestSupport::StopClient(); }

std::wstring ExeFolder()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    // Keeps the trailing backslash, so callers append a file name directly; with no backslash,
    // npos + 1 is 0 and the result is empty.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

const TDrawKind* DrawKind(const std::string& name)
{
    for (const TDrawKind& k : kKinds)
        if (name == k.pszName)
            return &k;
    return nullptr;
}

const TDrawKind* DrawKindOfId(unsigned short wId)
{
    for (const TDrawKind& k : kKinds)
        if (wId == k.wNtfId)
            return &k;
    return nullptr;
}

TDcsOperHeader Header(const std::string& tab, uint32_t dwPage)
{
    TDcsOperHeader h;
    memset(&h, 0, sizeof(h));
    IMtcWhiteBoard* p = GetWhiteBoardPtr();
    // The first 64 bytes of the conference's id and the byte after them.
    memcpy(h.achConfE164, p->GetDcsConfId(), 65);
    // Byte 64 is overwritten so that an id filling all 64 characters still ends here.
    h.achConfE164[64] = '\0';
    Put(h.achTabId, sizeof(h.achTabId), tab);
    h.dwPageId = dwPage;
    return h;
}

void DrawRecord(const TDrawKind& k, const TDcsOperHeader& h, const void* pRecord)
{
    IMtcWhiteBoard* p = GetWhiteBoardPtr();
    std::string name = k.pszName;
    if (name == "pencil")
        p->OperPencilOperInfoCmd(&h, pRecord);
    else if (name == "line")
        p->OperLineOperInfoCmd(&h, pRecord);
    else if (name == "circle")
        p->OperCircleOperInfoCmd(&h, pRecord);
    else if (name == "rectangle")
        p->OperRectangleOperInfoCmd(&h, pRecord);
    else
        p->OperColorPenOperInfoCmd(&h, pRecord);
}

std::string Draw(const TDrawKind& k, const std::string& tab, uint32_t dwSeed)
{
    TDcsOperHeader h = Header(tab);
    std::vector<uint8_t> rec(k.dwRecordLen);
    // Unsigned wraparound makes the bytes depend on the seed alone: seed 0 starts x at 1, the
    // first step gives 1103527590, and its bits 16 to 23 make the first byte 0xC6.
    uint32_t x = dwSeed * 2654435761u + 1;
    for (uint8_t& b : rec)
    {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    DrawRecord(k, h, rec.data());
    return Digest(rec.data(), rec.size());
}

// Each byte is mixed in by XOR and a multiplication modulo 2^64, so order counts as well as
// content; the result is always 16 hex digits, also for n = 0.
std::string Digest(const void* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
    {
        h ^= b[i];
        h *= 1099511628211ull;
    }
    char sz[17];
    snprintf(sz, sizeof(sz), "%016llx", static_cast<unsigned long long>(h));
    return sz;
}

// Appends to m.record rather than replacing it. Parameters up to 0xFFFF are taken as plain
// numbers, not addresses, and leave the record empty.
void CopyRecord(TSeenMsg& m)
{
    auto Bytes = [&](uintptr_t p, size_t n) {
        if (p > 0xFFFF)
            m.record.insert(m.record.end(), reinterpret_cast<const uint8_t*>(p), reinterpret_cast<const uint8_t*>(p) + n);
    };
    if (m.nKind != 10)
        return;
    if (const TDrawKind* k = DrawKindOfId(static_cast<unsigned short>(m.uId)))
    {
        Bytes(m.lParam, k->dwRecordLen);
        if (m.wParam > 0xFFFF)
        {
            const TDcsOperNtfHead* h = reinterpret_cast<const TDcsOperNtfHead*>(m.wParam);
            m.text = TestSupport::FieldText(h->achFromE164, sizeof(h->achFromE164));
        }
    }
    else if (m.uId == MTC_UI_DCS_GET_ALL_WB_ACK && m.wParam > 0xFFFF)
    {
        const TDcsWbListHead* h = reinterpret_cast<const TDcsWbListHead*>(m.wParam);
        // The count comes from the message, so it is capped: a dwCount of 300 copies the head and
        // 256 records.
        Bytes(m.wParam, sizeof(TDcsWbListHead) + (h->dwCount < 256 ? h->dwCount : 256) * DCS_WB_RECORD_LEN);
    }
    else if (m.uId == MTC_UI_DCS_CREATE_CONF_ACK)
        Bytes(m.wParam, sizeof(tagTDCSCreateConfResult_Api));
    else if (m.uId == MTC_UI_DCS_DOWNLOAD_ELEMENT_FILE_ACK || m.uId == MTC_UI_DCS_DOWNLOAD_PIC_ACK ||
             m.uId == MTC_UI_DCS_UPLOAD_FILE_ACK || m.uId == MTC_UI_DCS_DOWNLOAD_PIC_NACK)
        Bytes(m.wParam, sizeof(TDcsDownloadResult));
    else if (m.uId == MTC_UI_DCS_GET_UPLOAD_ADDR_ACK || m.uId == MTC_UI_DCS_GET_DOWNLOAD_ADDR_ACK)
        Bytes(m.lParam, sizeof(TDcsImageAddr));
    else if (m.uId == MTC_UI_DCS_PIC_CAN_DOWNLOAD_NTF)
        Bytes(m.wParam, sizeof(TDcsImageAddr));
    else if (m.uId == MTC_UI_DCS_DEL_WB_NTF || m.uId == MTC_UI_DCS_SYN_FILE_ELEMENT_START_NTF)
        m.text = TestSupport::FieldText(reinterpret_cast<const char*>(m.wParam), DCS_TAB_ID_LEN);
}

// These lines are matched literally by the tests, for example "12423 tab-2 1" for a deleted tab,
// so a change of format must be made there too.
std::string SeenLine(const TSeenMsg& m)
{
    std::string line = std::to_string(m.uId);
    if (DrawKindOfId(static_cast<unsigned short>(m.uId)))
        return line + " " + Digest(m.record.data(), m.record.size()) + " from " + m.text;
    if (m.uId == MTC_UI_DCS_CREATE_CONF_ACK && m.record.size() == sizeof(tagTDCSCreateConfResult_Api))
        return line + " creator=" + std::to_string(m.As<tagTDCSCreateConfResult_Api>().bCreator);
    if (m.uId == MTC_UI_DCS_DEL_WB_NTF || m.uId == MTC_UI_DCS_SYN_FILE_ELEMENT_START_NTF)
        return line + " " + m.text + " " + std::to_string(static_cast<long long>(m.lParam));
    // A pointer is printed as 1, since its address would differ from run to run.
    return line + " " + std::to_string(static_cast<long long>(m.wParam > 0xFFFF ? 1 : m.wParam)) + " " +
           std::to_string(static_cast<long long>(m.lParam > 0xFFFF ? 1 : m.lParam));
}

// Walks entries of a fixed part, a header and a record. Only the records are digested, joined in
// file order, so the result equals the digest of the same strokes' records put together.
bool ReadElementFile(const std::string& path, size_t& nOps, std::string& digest)
{
    std::wstring w(path.begin(), path.end());
    std::string data = TestSupport::ReadFileData(w);
    nOps = 0;
    std::vector<uint8_t> all;
    size_t at = 0;
    while (at + sizeof(TDcsElementFileEntry) <= data.size())
    {
        TDcsElementFileEntry e;
        memcpy(&e, data.data() + at, sizeof(e));
        at += sizeof(e);
        // A cut-off entry fails before digest is set, while nOps already holds the entries read so
        // far.
        if (at + e.dwHeaderLen + e.dwRecordLen > data.size())
            return false;
        all.insert(all.end(), data.begin() + static_cast<std::ptrdiff_t>(at + e.dwHeaderLen),
                   data.begin() + static_cast<std::ptrdiff_t>(at + e.dwHeaderLen + e.dwRecordLen));
        at += e.dwHeaderLen + e.dwRecordLen;
        ++nOps;
    }
    digest = Digest(all.data(), all.size());
    // Leftover bytes too few for another entry make this false, though nOps and digest are filled;
    // empty data gives true with nOps 0.
    return at == data.size();
}

}

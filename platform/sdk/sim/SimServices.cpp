/*
 * Answers platform calls from a world given as JSON. SetWorld loads meetings, rooms, notices,
 * portraits and rates into maps; OnCall then picks a branch by the called function's name, which
 * looks up its data under m_lock and mostly answers by raising an event whose header carries the
 * result. Some state links separate calls: a reply notice prepares the participants that follow
 * its meeting answer, and the pack folder and name must be set before an upload. The exported
 * functions at the end steer the same single instance from outside, by pushing notices, ordering
 * failures or reading back what was uploaded.
 */
#include "SimServices.h"

#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "SimBandwidth.h"
#include "SimCore.h"
#include "SimText.h"
#include "SimUpgrade.h"
#include "ZqvMtAgent.h"
#include "ZqvMtPortrait.h"
#include "ZqvMtRest.h"
#include "ZqvSimServices.h"

namespace
{

// Converts text in code page cp to UTF-16. The length -1 makes the API count the terminating null
// too, so the string is made one shorter than n: "abc" gives n = 4 and three characters. A failed
// conversion gives n = 0 and so an empty string.
std::wstring Wide(const std::string& s, UINT cp)
{
    if (s.empty())
        return std::wstring();
    int n = MultiByteToWideChar(cp, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(n > 1 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(cp, 0, s.c_str(), -1, &w[0], n);
    return w;
}

// What follows the host of an address: port and path.
std::string Tail(const std::string& url)
{
    // The search for the end of the host starts after "://", or the scheme's own colon would
    // match. A host followed by ":80/p/1" gives ":80/p/1", a bare host gives an empty string, and
    // text without a scheme comes back whole.
    size_t at = url.find("://");
    if (at == std::string::npos)
        return url;
    size_t end = url.find_first_of(":/", at + 3);
    return end == std::string::npos ? std::string() : url.substr(end);
}

// Tells whether the id can serve as one file name. OnPortrait builds the target path from it, so
// separators, a drive colon, wildcards and the two dot names are refused, as they would lead out
// of the portrait folder or make the copy fail.
bool SafeId(const std::string& id)
{
    return !id.empty() && id != "." && id != ".." && id.find_first_of("\\/:*?\"<>|") == std::string::npos;
}


TZqvRestHeader Header(u32 dwErrorId, const char* pszText = "")
{
    TZqvRestHeader h = {};
    h.dwErrorID = dwErrorId;
    SimPut(h.achErrorInfo, sizeof(h.achErrorInfo), pszText);
    return h;
}

// Replaces the map with an object's members, keyed by their names read as decimal numbers, so "12"
// becomes 12 and a name that does not start with a number becomes 0. The map is cleared first, so
// a section that is absent from the new world leaves nothing of the old one.
void ReadMap(const Json::Value& v, std::map<u32, Json::Value>& out)
{
    out.clear();
    if (!v.isObject())
        return;
    for (const std::string& key : v.getMemberNames())
        out[static_cast<u32>(strtoul(key.c_str(), nullptr, 10))] = v[key];
}

// A field of a world record: a bare text stands for the subject (or a room's name).
std::string Field(const Json::Value& v, const char* key, const char* bareKey = "subject")
{
    if (v.isString())
        return strcmp(key, bareKey) == 0 ? v.asString() : std::string();
    // The type is tested before get, because JsonCpp does not accept a lookup by name on a number
    // or an array.
    return v.isObject() ? v.get(key, "").asString() : std::string();
}

u32 Number(const Json::Value& v, const char* key)
{
    return v.isObject() ? v.get(key, 0).asUInt() : 0;
}

// The rooms of a notice, by name; the count says how many the world gives, even past the record's capacity.
template <class T>
void PutRooms(T& notice, const Json::Value& v)
{
    const Json::Value& rooms = v.isObject() ? v["rooms"] : Json::Value::nullSingleton();
    if (!rooms.isArray())
        return;
    notice.dwRoomCount = rooms.size();
    for (Json::ArrayIndex i = 0; i < rooms.size() && i < ZQVMT_MAX_NOTICE_ROOMS; ++i)
    {
        notice.atRoom[i].dwId = i + 1;
        SimPut(notice.atRoom[i].achName, sizeof(notice.atRoom[i].achName), rooms[i].asString());
    }
}

// Fills the part of the body that belongs to the notice's type: 102, 103 and 110 carry a meeting
// with its rooms, 112 carries a participant's reply. For other types only the subject id is set
// and the rest stays as the caller prepared it. The title is read from "title", not from
// "subject", which in a notice is the numeric id.
void FillNoticeBody(TZqvNoticeBody& body, u32 dwType, u32 dwSubject, const Json::Value& v)
{
    body.dwSubjectId = dwSubject;
    if (dwType == 102)
    {
        TZqvBookedNotice& n = body.tBooked;
        SimPut(n.achSubject, sizeof(n.achSubject), Field(v, "title"));
        SimPut(n.achStartTime, sizeof(n.achStartTime), Field(v, "start"));
        SimPut(n.achEndTime, sizeof(n.achEndTime), Field(v, "end"));
        n.bVideo = static_cast<s32>(Number(v, "video"));
        SimPut(n.achOrganiser, sizeof(n.achOrganiser), Field(v, "organiser"));
        SimPut(n.achOrganiserId, sizeof(n.achOrganiserId), Field(v, "organiserId"));
        PutRooms(n, v);
    }
    else if (dwType == 103 || dwType == 110)
    {
        TZqvUpdatedNotice& n = body.tUpdated;
        SimPut(n.achSubject, sizeof(n.achSubject), Field(v, "title"));
        SimPut(n.achStartTime, sizeof(n.achStartTime), Field(v, "start"));
        SimPut(n.achEndTime, sizeof(n.achEndTime), Field(v, "end"));
        SimPut(n.achOrganiserId, sizeof(n.achOrganiserId), Field(v, "organiserId"));
        PutRooms(n, v);
    }
    else if (dwType == 112)
    {
        TZqvReplyNotice& n = body.tReply;
        SimPut(n.achParticipantId, sizeof(n.achParticipantId), Field(v, "participant"));
        n.nReply = static_cast<s32>(Number(v, "reply"));
        n.nWay = static_cast<s32>(Number(v, "way"));
        n.nReason = static_cast<s32>(Number(v, "reason"));
        // Number gives 0 both for a missing "way" and for a way of 0; this flag keeps the two
        // apart.
        n.bWayGiven = v.isObject() && v.isMember("way") ? 1 : 0;
    }
}

const u32 kErrServer = 500, kErrNotFound = 404;
}

CSimServices& CSimServices::Instance()
{
    static CSimServices s_services;
    return s_services;
}

// Replaces the loaded state with that of a new world. A missing section falls back to its
// defaults, except that portraits are left as they were. The upgrade part gets the world before
// m_lock is taken, so the lock is not held during that call.
void CSimServices::SetWorld(const Json::Value& root)
{
    CSimUpgrade::Instance().SetWorld(root);
    CSimLock::Scope scope(m_lock);
    const Json::Value& none = Json::Value::nullSingleton();
    // SetPortraits takes no lock of its own and relies on the one held here.
    SetPortraits(root.isObject() ? root["portraits"] : none,
                 root.isObject() ? root.get(kWorldFolderKey, "").asString() : std::string());
    const Json::Value& nms = root.isObject() ? root["nms"] : none;
    const Json::Value& bw = nms.isObject() ? nms["bandwidth"] : none;
    m_bwType = bw.isObject() ? bw.get("type", 0).asUInt() : 0;
    m_bwUp = bw.isObject() ? bw.get("up", 2048).asUInt() : 2048;
    m_bwDown = bw.isObject() ? bw.get("down", 4096).asUInt() : 4096;
    const Json::Value& rest = root.isObject() ? root["rest"] : none;
    m_notices.clear();
    m_failures.clear();
    m_dwRoomErrorId = 0;
    // Without a REST section the ReadMap calls below are not reached, so the maps they would have
    // cleared are cleared here.
    if (!rest.isObject())
    {
        m_meetings.clear();
        m_rooms.clear();
        m_regulars.clear();
        m_participants.clear();
        return;
    }
    const Json::Value& notices = rest["notices"];
    if (notices.isObject())
        for (const std::string& key : notices.getMemberNames())
        {
            const Json::Value& n = notices[key];
            TNotice t;
            t.dwType = n.get("type", 0).asUInt();
            t.dwSubject = n.get("subject", 0).asUInt();
            t.text = n.get("text", "").asString();
            // The whole object is kept, because the fields that depend on the type stand beside
            // "type", "subject" and "text"; FillNoticeBody reads them when the notice is fetched.
            t.body = n;
            m_notices[static_cast<u32>(strtoul(key.c_str(), nullptr, 10))] = t;
        }
    ReadMap(rest["meetings"], m_meetings);
    ReadMap(rest["rooms"], m_rooms);
    ReadMap(rest["regulars"], m_regulars);
    ReadMap(rest["participants"], m_participants);
    const Json::Value& failures = rest["failures"];
    if (failures.isObject())
        for (const std::string& key : failures.getMemberNames())
            m_failures[key] = failures[key].asUInt();
    m_dwRoomErrorId = rest.get("roomErrorId", 0).asUInt();
}

// The portrait server's users: id -> address and picture file (relative to the
// world's folder). A world without portraits keeps those added by control calls.
void CSimServices::SetPortraits(const Json::Value& portraits, const std::string& folder)
{
    if (!portraits.isObject())
        return;
    m_users.clear();
    m_ownUser = portraits.get("own", "").asString();
    m_portraitRefusal = portraits.get("refusal", "").asString();
    const Json::Value& users = portraits["users"];
    if (!users.isObject())
        return;
    for (const std::string& id : users.getMemberNames())
    {
        const Json::Value& u = users[id];
        if (!u.isObject())
            continue;
        std::string file = u.get("file", "").asString();
        // A drive letter with a colon or two leading backslashes mark an absolute path, which is
        // used as it is. Any other path is appended to the folder with nothing in between, so the
        // folder must end in a separator.
        bool bAbsolute = file.size() > 1 && (file[1] == ':' || (file[0] == '\\' && file[1] == '\\'));
        TUser t;
        t.url = u.get("url", "").asString();
        // A user without a file keeps the address but has no source, and OnPortrait then answers
        // that there is no portrait.
        t.source = file.empty() ? std::wstring() : Wide(bAbsolute ? file : folder + file, CP_UTF8);
        m_users[id] = t;
    }
}

// Returns to the state before any world was loaded, with the same rate defaults that SetWorld
// uses. The upgrade and bandwidth parts are dealt with before m_lock is taken.
void CSimServices::Reset()
{
    CSimUpgrade::Instance().Reset();
    CSimBandwidth::Instance().Cancel();
    CSimLock::Scope scope(m_lock);
    m_bwType = 0;
    m_bwUp = 2048;
    m_bwDown = 4096;
    m_notices.clear();
    m_meetings.clear();
    m_rooms.clear();
    m_regulars.clear();
    m_participants.clear();
    m_failures.clear();
    m_dwRoomErrorId = 0;
    m_packFolder.clear();
    m_packName.clear();
    // -1 stands for no pack state reported yet.
    m_nPackState = -1;
    m_uploaded.clear();
    m_crashLog.clear();
    m_bCrashLog = false;
    m_portraitFolder.clear();
    m_users.clear();
    m_ownUser.clear();
    m_portraitRefusal.clear();
}

// Uses up one ordered failure of this kind, if there is one. After SetFailures("room", 2) the next
// two room requests fail and the third is answered normally. A kind not seen before is added with
// 0 and does not fail. It takes m_lock itself.
bool CSimServices::Fails(const char* kind)
{
    CSimLock::Scope scope(m_lock);
    u32& n = m_failures[kind];
    if (!n)
        return false;
    --n;
    return true;
}

// Branches on the exported function's name; a name that matches no branch is ignored. Branches
// that read a record first check that it is there, and those that read a structure also check that
// it is long enough.
void CSimServices::OnCall(const std::string& func, const void* pRecord, u32 dwLen)
{
    // The record's first four bytes serve as the id of a REST request or as the pack state; they
    // stay 0 when the record is shorter.
    u32 dwWord = 0;
    if (pRecord && dwLen >= sizeof(dwWord))
        memcpy(&dwWord, pRecord, sizeof(dwWord));
    if (func.compare(0, 8, "ZqvMt_MT") == 0 && func.find("Upgrade") != std::string::npos)
    {
        CSimUpgrade::Instance().OnCall(func, pRecord, dwLen);
    }
    else if (func == "ZqvMt_DTBandwidthCheckCmd")
    {
        // The world's rates are the caps of a real transfer on loopback.
        u32 dwType, dwUp, dwDown;
        {
            // The rates are copied out so that the measurement starts with the lock released.
            CSimLock::Scope scope(m_lock);
            dwType = m_bwType;
            dwUp = m_bwUp;
            dwDown = m_bwDown;
        }
        CSimBandwidth::Instance().StartMeasure(dwType, dwUp, dwDown);
    }
    else if (func == "ZqvMt_AgentCrashLogReportCmd" && pRecord && dwLen >= sizeof(TZqvCrashLogReport))
    {
        const TZqvCrashLogReport* p = static_cast<const TZqvCrashLogReport*>(pRecord);
        std::string doubled = SimText(p->achPath, sizeof(p->achPath)), path;
        // Turns each pair of backslashes into one: two become one, four become two, and a single
        // one stays.
        for (size_t i = 0; i < doubled.size(); ++i)
        {
            path += doubled[i];
            if (doubled[i] == '\\' && i + 1 < doubled.size() && doubled[i + 1] == '\\')
                ++i;
        }
        std::vector<u8> bytes;
        FILE* f = _wfopen(Wide(path, CP_UTF8).c_str(), L"rb");
        bool ok = f != nullptr;
        if (f)
        {
            u8 buf[4096];
            size_t n;
            // Keeps at most 1 MiB. With full reads of 4096 bytes that is 256 rounds; the read
            // after them is dropped because the size test then fails.
            while ((n = fread(buf, 1, sizeof(buf), f)) > 0 && bytes.size() < (1u << 20))
                bytes.insert(bytes.end(), buf, buf + n);
            fclose(f);
        }
        CSimLock::Scope scope(m_lock);
        // A file that could not be opened also replaces the earlier log, and the cleared flag
        // makes GetCrashLog return false. An empty file that did open counts as a log of 0 bytes.
        m_crashLog = bytes;
        m_bCrashLog = ok;
    }
    else if (func == "ZqvMt_AgentSetPackLogInfoCmd" && pRecord && dwLen >= sizeof(TZqvPackLogInfo))
    {
        const TZqvPackLogInfo* p = static_cast<const TZqvPackLogInfo*>(pRecord);
        CSimLock::Scope scope(m_lock);
        // Only the two parts of the path are noted here; the archive is opened when the upload
        // request comes.
        m_packName = SimText(p->achFileName, sizeof(p->achFileName));
        m_packFolder = SimText(p->achFolder, sizeof(p->achFolder));
    }
    else if (func == "ZqvMt_AgentStartUploadLogReq")
    {
        OnUpload();
    }
    else if (func == "ZqvMt_AgentPackFileStateReq" && pRecord && dwLen >= sizeof(TZqvPackFileState))
    {
        CSimLock::Scope scope(m_lock);
        m_nPackState = static_cast<int>(dwWord);
    }
    else if (func.compare(0, 11, "ZqvMt_MGRes") == 0 && pRecord)
    {
        OnRest(func, dwWord);
    }
    else if (func == "ZqvMt_SetPortraitPathCmd" && pRecord)
    {
        CSimLock::Scope scope(m_lock);
        m_portraitFolder = SimText(static_cast<const char*>(pRecord), dwLen);
    }
    else if (func == "ZqvMt_GetUserPortraitReq")
    {
        OnPortrait(pRecord, dwLen);
    }
    else if (func == "ZqvMt_MotifyUserPortraitReq")
    {
        std::wstring clip = Folder() + L"clipheadphoto.bmp";
        // The new picture must already lie in the portrait folder under this fixed name. The
        // folder is tested too, since without one the bare name would be looked up in the current
        // directory.
        bool ok = !Folder().empty() && GetFileAttributesW(clip.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (ok)
        {
            CSimLock::Scope scope(m_lock);
            TUser& u = m_users[m_ownUser];
            // The last 13 characters of the address are taken as a number if all of them are
            // digits; otherwise v is 0. A nonzero stamp is replaced by v + 1 + the running serial,
            // so 1500000000000 with the serial at 2 becomes 1500000000003. With v at 0 the new
            // stamp is appended after a slash instead.
            std::string url = u.url.empty() ? "http://portrait.invalid/p/" + m_ownUser + "/0000000000000" : u.url;
            std::string stamp = url.size() >= 13 ? url.substr(url.size() - 13) : std::string();
            unsigned long long v = stamp.find_first_not_of("0123456789") == std::string::npos && stamp.size() == 13
                                       ? strtoull(stamp.c_str(), nullptr, 10) : 0;
            char sz[20];
            snprintf(sz, sizeof(sz), "%013llu", v + 1 + m_dwStampSerial++);
            u.url = (v ? url.substr(0, url.size() - 13) : url + "/") + sz;
            // From here on OnPortrait serves the clipped picture for this user, but only to a
            // request that names the new address.
            u.source = clip;
        }
        TZqvRestHeader h = Header(ok ? ZQVMT_REST_OK : kErrNotFound);
        // The refusal reason is one of the texts the platform sends as GBK.
        if (!ok)
        {
            CSimLock::Scope scope(m_lock);
            SimPutGbk(h.achErrorInfo, sizeof(h.achErrorInfo), m_portraitRefusal.empty() ? "no picture" : m_portraitRefusal);
        }
        SimRaise(EV_ZQVMT_MODIFY_PORTRAIT_RSP, &h, sizeof(h));
    }
    else if (func == "ZqvMt_ResumeUserPortraitReq")
    {
        {
            CSimLock::Scope scope(m_lock);
            // The empty entry has no address, so OnPortrait finds no picture for the own user
            // until a new one is set.
            m_users[m_ownUser] = TUser();
        }
        TZqvRestHeader h = Header(ZQVMT_REST_OK);
        SimRaise(EV_ZQVMT_SELF_PORTRAIT_RESET, &h, sizeof(h));
    }
}

// Answers one REST request for the record with the given id. Notices are handled first and on
// their own; meetings, rooms and regular meetings share the path below, where pMap both names the
// map to search and tells which record to build. Any other function name gets no answer.
void CSimServices::OnRest(const std::string& func, u32 dwId)
{
    if (func == "ZqvMt_MGRestGetNotifyByIdReq")
    {
        TZqvNotifyByIdRsp rsp = {};
        TZqvNoticeBody* pBody = new TZqvNoticeBody();
        bool bFound;
        TNotice n;
        {
            CSimLock::Scope scope(m_lock);
            auto it = m_notices.find(dwId);
            bFound = it != m_notices.end();
            if (bFound)
                n = it->second;
        }
        // Fails comes first, so an ordered failure is used up even when the notice does not exist.
        // The missing notice still answers 404; a failure shows as 500 only for one that was
        // found.
        if (Fails("notice") || !bFound)
        {
            rsp.tHeader = Header(bFound ? kErrServer : kErrNotFound, "no notice");
        }
        else
        {
            rsp.tHeader = Header(ZQVMT_REST_OK);
            rsp.emNotifyType = n.dwType;
            SimPut(rsp.achContent, sizeof(rsp.achContent), n.text);
            FillNoticeBody(*pBody, n.dwType, n.dwSubject, n.body);
            if (n.dwType == 112)
            {
                CSimLock::Scope scope(m_lock);
                // Remembered for the next request for this meeting, which then sends the
                // participants as well.
                m_dwReplySubject = n.dwSubject;
            }
        }
        // Success and failure raise the same event; after a failure the type is 0 and the body is
        // zeroed, so the receiver must go by the header.
        SimRaise(EV_ZQVMT_NOTIFY_BY_ID_RSP, &rsp, sizeof(rsp), pBody, sizeof(*pBody));
        delete pBody;
        return;
    }
    const char* kind;
    u32 dwEvent, dwOk = ZQVMT_REST_OK;
    std::map<u32, Json::Value>* pMap;
    if (func == "ZqvMt_MGRestGetMeetingInfoReq")
        kind = "meeting", dwEvent = EV_ZQVMT_MEETING_INFO_RSP, pMap = &m_meetings;
    else if (func == "ZqvMt_MGRestGetRoomInfoReq")
        kind = "room", dwEvent = EV_ZQVMT_ROOM_INFO_RSP, pMap = &m_rooms, dwOk = m_dwRoomErrorId;
    else if (func == "ZqvMt_MGRestGetRegularReq")
        kind = "regular", dwEvent = EV_ZQVMT_REGULAR_INFO_RSP, pMap = &m_regulars;
    else
        return;
    Json::Value v;
    Json::Value people;
    bool bFound, bReply = false;
    {
        CSimLock::Scope scope(m_lock);
        auto it = pMap->find(dwId);
        bFound = it != pMap->end();
        if (bFound)
            v = it->second;
        // The remembered subject serves one request only: it is cleared here even if the meeting
        // is missing or the request fails, and then no participants follow. 0 means that no reply
        // is waiting, so an id of 0 does not match.
        if (pMap == &m_meetings && dwId == m_dwReplySubject && dwId)
        {
            bReply = true;
            m_dwReplySubject = 0;
            auto p = m_participants.find(dwId);
            if (p != m_participants.end())
                people = p->second;
        }
    }
    // Called after the scope above has ended, since Fails takes the lock itself. An ordered
    // failure wins over a missing record, so the answer is then 500 and not 404.
    const bool bFails = Fails(kind);
    TZqvRestHeader h = bFails ? Header(kErrServer, "busy") : bFound ? Header(dwOk) : Header(kErrNotFound, "none");
    if (pMap == &m_meetings)
    {
        // The record goes out with every answer. If the id was not found, v is null and the texts
        // are empty, but dwId still tells which request this belongs to.
        TZqvMeetingRecord* pRec = new TZqvMeetingRecord();
        pRec->dwId = dwId;
        SimPut(pRec->achSubject, sizeof(pRec->achSubject), Field(v, "subject"));
        SimPut(pRec->achStartTime, sizeof(pRec->achStartTime), Field(v, "start"));
        SimPut(pRec->achEndTime, sizeof(pRec->achEndTime), Field(v, "end"));
        SimPut(pRec->achOrganiser, sizeof(pRec->achOrganiser), Field(v, "organiser"));
        SimPut(pRec->achOrganiserMail, sizeof(pRec->achOrganiserMail), Field(v, "mail"));
        SimPut(pRec->achRooms, sizeof(pRec->achRooms), Field(v, "rooms"));
        SimRaise(dwEvent, &h, sizeof(h), pRec, sizeof(*pRec));
        delete pRec;
    }
    else if (pMap == &m_rooms)
    {
        TZqvRoomRecord rec = {};
        rec.dwId = dwId;
        // With "name" as the bare key, a room given as plain text yields its name, where a meeting
        // given that way yields its subject.
        SimPut(rec.achName, sizeof(rec.achName), Field(v, "name", "name"));
        SimRaise(dwEvent, &h, sizeof(h), &rec, sizeof(rec));
    }
    else
    {
        TZqvRegularMeeting* pRec = new TZqvRegularMeeting();
        pRec->dwId = dwId;
        SimPut(pRec->achSubject, sizeof(pRec->achSubject), Field(v, "subject"));
        SimPut(pRec->achFirstDate, sizeof(pRec->achFirstDate), Field(v, "first"));
        SimPut(pRec->achLastDate, sizeof(pRec->achLastDate), Field(v, "last"));
        SimPut(pRec->achOrganiser, sizeof(pRec->achOrganiser), Field(v, "organiser"));
        SimPut(pRec->achOrganiserMail, sizeof(pRec->achOrganiserMail), Field(v, "mail"));
        SimPut(pRec->achStartTime, sizeof(pRec->achStartTime), Field(v, "start"));
        SimPut(pRec->achEndTime, sizeof(pRec->achEndTime), Field(v, "end"));
        // Read directly and not through Number, because a missing interval means 1 here and Number
        // would give 0.
        pRec->dwInterval = v.isObject() ? v.get("interval", 1).asUInt() : 1;
        SimPut(pRec->achWeekdays, sizeof(pRec->achWeekdays), Field(v, "weekdays"));
        SimRaise(dwEvent, &h, sizeof(h), pRec, sizeof(*pRec));
        delete pRec;
    }
    if (!bReply || bFails || !bFound)
        return;
    // The reply's participants follow the meeting answer.
    TZqvParticipantBlock* pBlock = new TZqvParticipantBlock();
    // A subject without a participant list still gets its block, with a count of 0.
    if (people.isArray())
    {
        for (Json::ArrayIndex i = 0; i < people.size() && i < ZQVMT_MAX_PARTICIPANTS; ++i)
        {
            SimPut(pBlock->atEntry[i].achId, sizeof(pBlock->atEntry[i].achId), Field(people[i], "id"));
            SimPut(pBlock->atEntry[i].achName, sizeof(pBlock->atEntry[i].achName), Field(people[i], "name"));
        }
        pBlock->dwCount = people.size();
    }
    SimRaise(EV_ZQVMT_PARTICIPANTS_RSP, pBlock, sizeof(*pBlock));
    delete pBlock;
}

// Returns the portrait folder as UTF-16, or an empty string if none was set. It is converted with
// CP_ACP, while the other paths here are UTF-8. Callers append a file name directly, so the folder
// must end in a separator. It takes m_lock itself.
std::wstring CSimServices::Folder()
{
    CSimLock::Scope scope(m_lock);
    return Wide(m_portraitFolder, CP_ACP);
}

// Copies the user's picture into the portrait folder as the id with ".jpg" and reports the result.
// A record that is too short gets no answer at all.
void CSimServices::OnPortrait(const void* pRecord, u32 dwLen)
{
    if (!pRecord || dwLen < sizeof(TZqvPortraitReq))
        return;
    TZqvPortraitReq req;
    memcpy(&req, pRecord, sizeof(req));
    std::string id = SimText(req.achUserId, sizeof(req.achUserId));
    std::string url = SimText(req.achUrl, sizeof(req.achUrl));
    std::wstring source;
    {
        CSimLock::Scope scope(m_lock);
        auto it = m_users.find(id);
        // The terminal may have put the host's address in place of its name.
        if (it != m_users.end() && !it->second.url.empty() && Tail(it->second.url) == Tail(url))
            source = it->second.source;
    }
    std::wstring folder = Folder();
    // The copy comes last in the chain and runs only if all the checks before it hold. It
    // overwrites an earlier picture and is finished before the event is raised, so the receiver
    // can open the file at once.
    bool ok = !source.empty() && !folder.empty() && SafeId(id) &&
              CopyFileW(source.c_str(), (folder + Wide(id, CP_UTF8) + L".jpg").c_str(), FALSE);
    TZqvRestHeader h = Header(ok ? ZQVMT_REST_OK : kErrNotFound, ok ? "" : "no portrait");
    // The request is sent back as the body, which tells the receiver whose portrait was answered.
    SimRaise(EV_ZQVMT_GET_USER_PORTRAIT_RSP, &h, sizeof(h), &req, sizeof(req));
}

// Stands in for the upload by listing the entries of the packed archive. Folder and name are
// joined as they are, so the folder must end in a separator. The event is raised only if the
// archive could be read to its end; otherwise m_uploaded keeps just the names read up to that
// point.
void CSimServices::OnUpload()
{
    std::wstring path;
    {
        CSimLock::Scope scope(m_lock);
        path = Wide(m_packFolder + m_packName, CP_UTF8);
    }
    std::vector<std::string> names;
    bool ok = !path.empty() && ListZip(path, names);
    {
        CSimLock::Scope scope(m_lock);
        m_uploaded = names;
    }
    if (ok)
        SimRaise(EV_ZQVMT_AGENT_PACK_FILE_NTF, nullptr, 0);
}

// Reads the file into memory, at most about 64 MiB, finds the end record by searching backwards
// and then walks the central directory it points to. An archive without entries gives true and an
// empty list. When it returns false, names may hold the entries read so far.
bool CSimServices::ListZip(const std::wstring& path, std::vector<std::string>& names)
{
    names.clear();
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return false;
    std::vector<u8> data;
    u8 buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0 && data.size() < (64u << 20))
        data.insert(data.end(), buf, buf + n);
    fclose(f);
    // ZIP numbers are little-endian and are put together byte by byte. Neither helper checks its
    // range, so the caller must first make sure that the bytes exist.
    auto u16at = [&](size_t at) { return static_cast<u32>(data[at] | (data[at + 1] << 8)); };
    auto u32at = [&](size_t at) { return u16at(at) | (u16at(at + 2) << 16); };
    // The end record lies within the last 64 KiB plus its own 22 bytes.
    if (data.size() < 22)
        return false;
    size_t eocd = std::string::npos;
    // The condition lowers i before the body runs, so the first place tried is size - 22: in a
    // file of 100 bytes i starts at 79 and the first test is at 78. The limit 65557 is 65535, the
    // longest archive comment, plus the 22 bytes of the record.
    for (size_t i = data.size() - 22 + 1; i-- > 0 && data.size() - i <= 65557;)
        if (u32at(i) == 0x06054b50)
        {
            eocd = i;
            break;
        }
    if (eocd == std::string::npos)
        return false;
    // In the end record the total number of entries stands at offset 10 and the start of the
    // central directory at offset 16.
    u32 count = u16at(eocd + 10), at = u32at(eocd + 16);
    for (u32 k = 0; k < count; ++k)
    {
        // The fixed part of an entry is 46 bytes, and it must lie within the data before its
        // length fields are read.
        if (at + 46 > data.size() || u32at(at) != 0x02014b50)
            return false;
        u32 nameLen = u16at(at + 28), extraLen = u16at(at + 30), commentLen = u16at(at + 32);
        if (at + 46 + nameLen > data.size())
            return false;
        names.emplace_back(reinterpret_cast<const char*>(&data[at + 46]), nameLen);
        // Name, extra field and comment follow the fixed part, so an entry with a name of 8 bytes
        // and nothing else puts the next one 54 bytes further on.
        at += 46 + nameLen + extraLen + commentLen;
    }
    return true;
}

// Queues one event that lists the given notices. At most ZQVMT_MAX_NOTICE ids are read from the
// array, and an id the world does not know is listed with type 0. The result is that of the queue.
bool CSimServices::PushNotices(const u32* pdwIds, u32 dwCount)
{
    TZqvNoticeList list = {};
    CSimLock::Scope scope(m_lock);
    for (u32 i = 0; i < dwCount && i < ZQVMT_MAX_NOTICE; ++i)
    {
        list.atNotice[i].dwNotifyId = pdwIds[i];
        auto it = m_notices.find(pdwIds[i]);
        list.atNotice[i].emNotifyType = it == m_notices.end() ? 0 : it->second.dwType;
    }
    // A count above the list's room is passed on as the server sends it.
    list.dwListNum = dwCount;
    return CSimCore::Instance().Events().Queue(EV_ZQVMT_MEETING_NOTICE_NTF, &list, sizeof(list), nullptr, 0);
}

// Sets the number of coming failures for a kind and does not add to what is left; 0 cancels them.
// The kinds asked for here are "notice", "meeting", "room" and "regular".
void CSimServices::SetFailures(const std::string& kind, u32 dwCount)
{
    CSimLock::Scope scope(m_lock);
    m_failures[kind] = dwCount;
}

int CSimServices::GetPackState()
{
    CSimLock::Scope scope(m_lock);
    return m_nPackState;
}

std::vector<std::string> CSimServices::GetUploaded()
{
    CSimLock::Scope scope(m_lock);
    return m_uploaded;
}

// False means that no crash log was reported or that the last one could not be opened; bytes is
// then overwritten with an empty list.
bool CSimServices::GetCrashLog(std::vector<u8>& bytes)
{
    CSimLock::Scope scope(m_lock);
    bytes = m_crashLog;
    return m_bCrashLog;
}

void CSimServices::AddPortraitUser(const std::string& id, const std::string& url, const std::wstring& source)
{
    CSimLock::Scope scope(m_lock);
    m_users[id].url = url;
    m_users[id].source = source;
}

void CSimServices::SetOwnUser(const std::string& id)
{
    CSimLock::Scope scope(m_lock);
    m_ownUser = id;
}

bool CSimServices::GetPortraitUrl(const std::string& id, std::string& url)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_users.find(id);
    if (it == m_users.end())
        return false;
    url = it->second.url;
    return true;
}

// Builds the answer as raw bytes. A user query starts with a 4-byte count followed by one
// fixed-size entry per id, so three ids take 4 + 3 * ZQVMT_ACCOUNT_INFO_SIZE bytes. An account
// answer is a single entry without the count, and further ids are ignored.
bool CSimServices::RaiseUsers(const std::vector<std::string>& ids, bool bAccount)
{
    std::vector<u8> body(bAccount ? 0 : 4);
    u32 count = 0;
    {
        CSimLock::Scope scope(m_lock);
        for (const std::string& id : ids)
        {
            size_t at = body.size();
            body.resize(at + ZQVMT_ACCOUNT_INFO_SIZE, 0);
            // The address is taken only after the resize, which may move the buffer. An unknown id
            // still gets its entry, with the portrait field left zeroed.
            SimPut(reinterpret_cast<char*>(&body[at + ZQVMT_ACCOUNT_INFO_ID_AT]), ZQVMT_ACCOUNT_INFO_ID_LEN, id);
            auto it = m_users.find(id);
            if (it != m_users.end())
                SimPut(reinterpret_cast<char*>(&body[at + ZQVMT_ACCOUNT_INFO_PORTRAIT_AT]),
                    ZQVMT_ACCOUNT_INFO_PORTRAIT_LEN, it->second.url);
            ++count;
            if (bAccount)
                break;
        }
    }
    if (!bAccount)
        memcpy(body.data(), &count, sizeof(count));
    // Only an account request without ids gets here with an empty body; a user query without ids
    // is still sent, with a count of 0.
    if (body.empty())
        return false;
    TZqvRestHeader h = Header(ZQVMT_REST_OK);
    return CSimCore::Instance().Events().Queue(bAccount ? EV_ZQVMT_GET_ACCOUNT_INFO_ACK : EV_ZQVMT_QUERY_USER_INFO_ACK,
                                               &h, sizeof(h), body.data(), static_cast<u32>(body.size()));
}

// ---- exports ----

ZQVSIM_API int ZqvSim_PushNotices(const uint32_t* pdwIds, uint32_t dwCount)
{
    return pdwIds && CSimServices::Instance().PushNotices(pdwIds, dwCount) ? 1 : 0;
}

ZQVSIM_API void ZqvSim_SetRestFailures(const char* pszKind, uint32_t dwCount)
{
    if (pszKind)
        CSimServices::Instance().SetFailures(pszKind, dwCount);
}

ZQVSIM_API void ZqvSim_RequestLogPack() { SimRaise(EV_ZQVMT_AGENT_PACK_LOG_REQ, nullptr, 0); }
ZQVSIM_API void ZqvSim_RequestDevicePerformance() { SimRaise(EV_ZQVMT_AGENT_DEVICE_PERF_REQ, nullptr, 0); }
ZQVSIM_API void ZqvSim_DropNmsLink() { SimRaise(EV_ZQVMT_NMS_LOGOUT_NTF, nullptr, 0); }
ZQVSIM_API int ZqvSim_GetPackState() { return CSimServices::Instance().GetPackState(); }

ZQVSIM_API uint32_t ZqvSim_GetUploadedCount()
{
    return static_cast<uint32_t>(CSimServices::Instance().GetUploaded().size());
}

// Returns the full length of the name, so a call without a buffer can be used to learn the size
// needed; -1 means that the index is past the end. Each call works on a fresh copy of the list, so
// an upload between two calls can change what an index refers to.
ZQVSIM_API int ZqvSim_GetUploadedEntry(uint32_t nIndex, char* pszBuf, uint32_t dwBufSize)
{
    std::vector<std::string> names = CSimServices::Instance().GetUploaded();
    if (nIndex >= names.size())
        return -1;
    if (pszBuf && dwBufSize)
        SimPut(pszBuf, dwBufSize, names[nIndex]);
    return static_cast<int>(names[nIndex].size());
}

// Returns the full size of the log even if the buffer took only its first dwBufSize bytes. -1
// means there is no log, while 0 is a log file that was empty.
ZQVSIM_API int ZqvSim_GetCrashLog(void* pBuf, uint32_t dwBufSize)
{
    std::vector<u8> bytes;
    if (!CSimServices::Instance().GetCrashLog(bytes))
        return -1;
    size_t n = bytes.size() < dwBufSize ? bytes.size() : dwBufSize;
    if (pBuf && n)
        memcpy(pBuf, bytes.data(), n);
    return static_cast<int>(bytes.size());
}

// Without a source the user has an address but no picture to serve.
ZQVSIM_API void ZqvSim_AddPortraitUser(const char* pszId, const char* pszUrl, const wchar_t* pszSource)
{
    if (pszId && pszUrl)
        CSimServices::Instance().AddPortraitUser(pszId, pszUrl, pszSource ? pszSource : L"");
}

ZQVSIM_API void ZqvSim_SetOwnPortraitUser(const char* pszId)
{
    if (pszId)
        CSimServices::Instance().SetOwnUser(pszId);
}

ZQVSIM_API int ZqvSim_GetPortraitUrl(const char* pszId, char* pszBuf, uint32_t dwBufSize)
{
    std::string url;
    if (!pszId || !CSimServices::Instance().GetPortraitUrl(pszId, url))
        return -1;
    if (pszBuf && dwBufSize)
        SimPut(pszBuf, dwBufSize, url);
    return static_cast<int>(url.size());
}

// Splits the list at commas and skips empty parts, so "a,,b" gives two ids. At the last part comma
// is set to the text's length, which moves start past it and ends the loop. Null or empty text
// still raises the event, with no users in it.
ZQVSIM_API int ZqvSim_RaiseUserInfo(const char* pszIds)
{
    std::vector<std::string> ids;
    std::string all = pszIds ? pszIds : "";
    for (size_t start = 0; start <= all.size();)
    {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos)
            comma = all.size();
        if (comma > start)
            ids.push_back(all.substr(start, comma - start));
        start = comma + 1;
    }
    return CSimServices::Instance().RaiseUsers(ids, false) ? 1 : 0;
}

ZQVSIM_API int ZqvSim_RaiseAccountInfo(const char* pszId)
{
    return pszId && CSimServices::Instance().RaiseUsers({pszId}, true) ? 1 : 0;
}

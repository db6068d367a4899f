// The conference server's lists and the meeting manager's: running, booked
// and template conferences (mirrored, then 2043), instant conferences and
// booked meetings in pages, virtual rooms with their detail and resources,
// the room pool and room types, and personal (per number) and public templates
// in pages of four, fetched by id as their detail records, added, modified and
// deleted.
#include "SimConf.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include "SimText.h"
#include "ZqvMtConf.h"

using namespace simconf;

namespace
{
// Success in the replies built by RestRsp; those of VConfRsp report it by bSuccess and code 0.
const u32 kRestOk = 1000;

// A room's "password" is the password itself, or in older worlds a flag.
bool NeedsPassword(const Json::Value& v)
{
    // A flag of true and the text "1234" give true, an empty text and a missing key give false; a
    // bare number is neither a flag nor a text and counts as no password.
    const Json::Value p = v.get("password", Json::Value());
    return p.isBool() ? p.asBool() : (p.isString() && !p.asString().empty());
}

TRestRsp RestRsp(u32 dwCode, const char* pszText = "")
{
    TRestRsp r = {};
    r.dwErrorID = dwCode;
    SimPut(r.achErrorInfo, sizeof(r.achErrorInfo), pszText);
    return r;
}

TVConfRsp VConfRsp(bool bOk, u32 dwCode, const char* pszText)
{
    TVConfRsp r = {};
    r.bSuccess = bOk ? 1 : 0;
    r.dwErrCode = dwCode;
    SimPut(r.achDesc, sizeof(r.achDesc), pszText);
    return r;
}

// "YYYY-MM-DDTHH:MM:SS+08:00" of a time given in minutes from now, in UTC+8 digits.
std::string Utc8InMinutes(int nMinutes)
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // FILETIME counts units of 100 ns, 10000000 to a second. The 8 hours are added to the clock
    // itself, so the suffix +08:00 can be plain text: 30 minutes ahead at 10:00 UTC adds 30 + 480
    // minutes and gives the digits 18:30. The cast comes before the product, which would not fit
    // in 32 bits.
    u.QuadPart += static_cast<long long>(nMinutes + 8 * 60) * 60 * 10000000ll;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    SYSTEMTIME st;
    FileTimeToSystemTime(&ft, &st);
    char sz[40];
    snprintf(sz, sizeof(sz), "%04d-%02d-%02dT%02d:%02d:%02d+08:00", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
             st.wSecond);
    return sz;
}

// A booked meeting's start: a fixed text, or minutes from now.
std::string BookedStart(const Json::Value& v)
{
    // Worked out anew at each request, so the meeting stays the same distance ahead however long
    // the server runs.
    if (v.isMember("startInMinutes"))
        return Utc8InMinutes(v["startInMinutes"].asInt());
    return v.get("start", "").asString();
}

// The end follows from the start and the duration: startInMinutes 30 with duration 45 gives 75
// minutes from now, and a given "end" is then not read. The default of 60 must match the one the
// booked list puts into nDuration.
std::string BookedEnd(const Json::Value& v)
{
    if (v.isMember("startInMinutes"))
        return Utc8InMinutes(v["startInMinutes"].asInt() + v.get("duration", 60).asInt());
    return v.get("end", "").asString();
}

void PutMember(TMGMeetingMember& m, const Json::Value& v)
{
    m.nAddrKind = v.get("kind", 2).asInt();
    SimPut(m.achAddr, sizeof(m.achAddr), v.get("addr", "").asString());
    SimPut(m.achKaid, sizeof(m.achKaid), v.get("kaid", "").asString());
}

TMGTemplate Template(const std::string& id, const std::string& name)
{
    TMGTemplate t = {};
    SimPut(t.achName, sizeof(t.achName), name);
    SimPut(t.achId, sizeof(t.achId), id);
    return t;
}

// Gives a null value, of size 0, for a missing key or one that is no array, so callers can loop
// without a check of their own. The section is tested first, as JsonCpp refuses a key lookup on a
// text or an array. A reference is returned, so the fallback has to be the static null and not a
// local.
const Json::Value& Array(const Json::Value& section, const char* pszKey)
{
    const Json::Value& v = section.isObject() ? section[pszKey] : Json::Value::nullSingleton();
    return v.isArray() ? v : Json::Value::nullSingleton();
}

// The words a world may give a template, shared by both detail records.
template <class T>
void FillDetail(T& d, const TMGTemplate& tmp, const Json::Value& w)
{
    // Copies the detail's size, so tmp.achName must be at least that long. The next line ends the
    // text, since the copy may have cut it or a client's template may carry no end.
    memcpy(d.achName, tmp.achName, sizeof(d.achName));
    d.achName[sizeof(d.achName) - 1] = '\0';
    // A template added at run time has no words, so w is null and the defaults below stand. Just
    // these fields are set: the caller has to hand in a zeroed record.
    const Json::Value& v = w.isObject() ? w : Json::Value::nullSingleton();
    d.nBitRate = v.get("bitRate", 1024).asInt();
    d.nVisibility = 1;
    d.nScale = v.get("scale", 192).asInt();
    d.nDataConf = v.get("dataConf", 0).asInt();
    SimPut(d.achPassword, sizeof(d.achPassword), v.get("password", "").asString());
}
}

// The payload is the list type, the count and then the items. The count is that of the items sent,
// after the cut, so nothing in the frame shows that some were left out.
void CSimConfServer::ListFrame(TTerm& t, u32 dwType, const std::vector<TMtConfListItem>& items)
{
    // One frame holds the list: a longer one is cut to what fits.
    u32 dwMax = (SIMCONF_FRAME_MAX - 16) / sizeof(TMtConfListItem);
    u32 n = items.size() < dwMax ? static_cast<u32>(items.size()) : dwMax;
    std::vector<u8> payload(8 + n * sizeof(TMtConfListItem));
    u32 head[2] = {dwType, n};
    memcpy(payload.data(), head, sizeof(head));
    // data() of an empty vector may be null, which memcpy must not get.
    if (n)
        memcpy(payload.data() + 8, items.data(), n * sizeof(TMtConfListItem));
    SimConfSendFrame(t.s, SIMCONF_FRAME_LIST, payload.data(), static_cast<u32>(payload.size()));
}

std::vector<TMGTemplate>& CSimConfServer::PublicTemplates()
{
    // Called just for the load it does on first use; the list it returns is not needed here.
    PersonalTemplates(std::string());
    return m_public;
}

// Returns the live list, so what a caller adds, changes or erases stays. A number without
// templates gets an empty entry.
std::vector<TMGTemplate>& CSimConfServer::PersonalTemplates(const std::string& number)
{
    // The world's templates are taken once; later changes live here.
    if (!m_bTemplatesLoaded)
    {
        m_bTemplatesLoaded = true;
        const Json::Value& pub = Array(m_settings.section, "publicTemplates");
        for (Json::ArrayIndex i = 0; i < pub.size(); ++i)
        {
            m_public.push_back(Template(pub[i].get("id", "").asString(), pub[i].get("name", "").asString()));
            // The full JSON is kept by id for the detail records. Public and personal templates
            // share this map, so with the same id in both, the personal one, loaded later,
            // replaces the other's words.
            m_templateWords[pub[i].get("id", "").asString()] = pub[i];
        }
        const Json::Value& per = m_settings.section.isObject() ? m_settings.section["personalTemplates"]
                                                              : Json::Value::nullSingleton();
        if (per.isObject())
            for (const std::string& key : per.getMemberNames())
                for (Json::ArrayIndex i = 0; per[key].isArray() && i < per[key].size(); ++i)
                {
                    const Json::Value& w = per[key][i];
                    m_personal[key].push_back(Template(w.get("id", "").asString(), w.get("name", "").asString()));
                    m_templateWords[w.get("id", "").asString()] = w;
                }
    }
    return m_personal[number];
}

// Returns true once a command is answered, be it with a refusal, and false when it is not taken. A
// booked-list, add or modify request whose record has the wrong size matches no branch and also
// ends in false, without a reply.
bool CSimConfServer::OnListCommand(TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen)
{
    const Json::Value& section = m_settings.section;
    if (func == "ZqvMt_ConfGetConfListReq")
    {
        std::vector<TMtConfListItem> items;
        auto add = [&](const std::string& e164, const std::string& name) {
            TMtConfListItem item = {};
            SimPut(item.achConfName, sizeof(item.achConfName), name);
            SimPut(item.achConfE164, sizeof(item.achConfE164), e164);
            items.push_back(item);
        };
        // A type other than running or booked is answered from the world's "templates".
        if (dwArg == ZQVMT_LIST_RUNNING)
            for (auto& it : m_confs)
                add(it.second.e164, it.second.name);
        else
        {
            const Json::Value& a = Array(section, dwArg == ZQVMT_LIST_BOOKED ? "booked" : "templates");
            for (Json::ArrayIndex i = 0; i < a.size(); ++i)
                add(a[i].get("e164", "").asString(), a[i].get("name", "").asString());
        }
        // The list goes ahead of the event, so it is already there when the client hears the event
        // and asks for it.
        ListFrame(t, dwArg, items);
        u32 dwResult = 0;
        Send(t, EV_ZQVMT_CONF_LIST_IND, &dwArg, 4, &dwResult, 4);
        return true;
    }
    if (func == "ZqvMt_ConfGetConfRoomNumCmd")
    {
        const Json::Value& pool = section.isObject() ? section["roomPool"] : Json::Value::nullSingleton();
        u32 adw[2] = {pool.isObject() ? pool.get("total", 0).asUInt() : 0u,
                      pool.isObject() ? pool.get("used", 0).asUInt() : 0u};
        Send(t, EV_ZQVMT_CONF_ROOM_POOL_RSP, &adw[0], 4, &adw[1], 4);
        return true;
    }
    if (func == "ZqvMt_MGRestGetConferenceListReq")
    {
        std::vector<TMGInstantConf> items;
        auto add = [&](const std::string& e164, const std::string& name, const Json::Value& v) {
            TMGInstantConf item = {};
            SimPut(item.achConfName, sizeof(item.achConfName), name);
            SimPut(item.achConfId, sizeof(item.achConfId), e164);
            SimPut(item.achStartTime, sizeof(item.achStartTime), v.get("start", "").asString());
            item.nDuration = v.get("duration", 0).asInt();
            item.nEncryptType = v.get("encryption", 0).asInt();
            item.nScale = v.get("scale", 8).asInt();
            item.nShareMode = v.get("shareMode", 1).asInt();
            item.bNeedPwd = NeedsPassword(v) ? 1 : 0;
            if (v.isMember("sponsor"))
                PutMember(item.tSponsor, v["sponsor"]);
            items.push_back(item);
        };
        // Running conferences are put into the same JSON form as the world's own, so one function
        // builds both kinds of item. Scale and share mode are not set here and take the defaults 8
        // and 1.
        for (auto& it : m_confs)
        {
            const SYSTEMTIME& st = it.second.tStart;
            char szStart[40] = {};
            if (st.wYear)
                snprintf(szStart, sizeof(szStart), "%04d-%02d-%02dT%02d:%02d:%02d", st.wYear, st.wMonth, st.wDay,
                         st.wHour, st.wMinute, st.wSecond);
            Json::Value v;
            v["start"] = szStart;
            // The minutes left, not the planned length, so the value falls as the conference goes
            // on.
            v["duration"] = static_cast<int>(it.second.dwMinutesLeft);
            v["encryption"] = it.second.bEncrypted ? 2 : 0;
            v["password"] = !it.second.password.empty();
            v["sponsor"]["addr"] = it.second.chair;
            add(it.second.e164, it.second.name, v);
        }
        const Json::Value& a = Array(section, "instant");
        for (Json::ArrayIndex i = 0; i < a.size(); ++i)
            add(a[i].get("e164", "").asString(), a[i].get("name", "").asString(), a[i]);
        TRestRsp rsp = RestRsp(kRestOk);
        u32 dwTotal = static_cast<u32>(items.size());
        // The test on 0 makes an empty list send one page with the head {0, 0}, unlike the booked
        // and room lists. If a page held 10 items, 23 would go as 10, 10 and 3, each page with the
        // total 23.
        for (u32 at = 0; at < dwTotal || at == 0; at += ZQVMT_MG_PAGE_ITEMS)
        {
            u32 n = dwTotal - at < ZQVMT_MG_PAGE_ITEMS ? dwTotal - at : ZQVMT_MG_PAGE_ITEMS;
            std::vector<u8> page(8 + n * sizeof(TMGInstantConf));
            u32 head[2] = {dwTotal, n};
            memcpy(page.data(), head, 8);
            if (n)
                memcpy(page.data() + 8, &items[at], n * sizeof(TMGInstantConf));
            Send(t, EV_ZQVMT_MG_CONF_LIST_RSP, &rsp, sizeof(rsp), page.data(), static_cast<u32>(page.size()));
            if (!dwTotal)
                break;
        }
        Send(t, EV_ZQVMT_MG_CONF_LIST_FIN);
        return true;
    }
    if (func == "ZqvMt_MGRestGetBookConferenceListReq" && dwLen == sizeof(TMGBookListReq))
    {
        TMGBookListReq req;
        memcpy(&req, pRec, sizeof(req));
        std::string end = SimText(req.achEndTime, sizeof(req.achEndTime));
        std::vector<TMGBookConf> items;
        const Json::Value& a = Array(section, "booked");
        for (Json::ArrayIndex i = 0; i < a.size(); ++i)
        {
            // An item ending after the asked time is left out, one ending exactly then stays. An
            // item with no end compares lower than the limit and stays, and an empty limit keeps
            // everything. Of the request just the end time is used.
            std::string itemEnd = BookedEnd(a[i]);
            // Both times are UTC+8 digits of one form: they compare as texts.
            if (!end.empty() && itemEnd > end)
                continue;
            TMGBookConf item = {};
            SimPut(item.achConfName, sizeof(item.achConfName), a[i].get("name", "").asString());
            SimPut(item.achConfId, sizeof(item.achConfId), a[i].get("e164", "").asString());
            SimPut(item.achStartTime, sizeof(item.achStartTime), BookedStart(a[i]));
            SimPut(item.achEndTime, sizeof(item.achEndTime), itemEnd);
            item.nDuration = a[i].get("duration", 60).asInt();
            item.nEncryptType = a[i].get("encryption", 0).asInt();
            item.byNeedPwd = NeedsPassword(a[i]) ? 1 : 0;
            item.nShareMode = a[i].get("shareMode", 1).asInt();
            item.nScale = a[i].get("scale", 8).asInt();
            if (a[i].isMember("sponsor"))
                PutMember(item.tSponsor, a[i]["sponsor"]);
            items.push_back(item);
        }
        TRestRsp rsp = RestRsp(kRestOk);
        // Counted after the filter. With nothing left the loop sends no page and the client gets
        // the finish event alone.
        u32 dwTotal = static_cast<u32>(items.size());
        for (u32 at = 0; at < dwTotal; at += ZQVMT_MG_PAGE_ITEMS)
        {
            u32 n = dwTotal - at < ZQVMT_MG_PAGE_ITEMS ? dwTotal - at : ZQVMT_MG_PAGE_ITEMS;
            std::vector<u8> page(8 + n * sizeof(TMGBookConf));
            u32 head[2] = {dwTotal, n};
            memcpy(page.data(), head, 8);
            memcpy(page.data() + 8, &items[at], n * sizeof(TMGBookConf));
            Send(t, EV_ZQVMT_MG_BOOK_LIST_RSP, &rsp, sizeof(rsp), page.data(), static_cast<u32>(page.size()));
        }
        Send(t, EV_ZQVMT_MG_BOOK_LIST_FIN);
        return true;
    }
    if (func == "ZqvMt_MGRestGetVConfListReq")
    {
        auto fail = m_failNext.find("rooms");
        if (fail != m_failNext.end())
        {
            // Built before the erase, which makes the iterator invalid. The refusal set by
            // FailNext counts once, and the finish event follows it, so the client sees an end as
            // with a normal list.
            TVConfRsp rsp = VConfRsp(false, fail->second, "room list refused");
            m_failNext.erase(fail);
            Send(t, EV_ZQVMT_MG_VCONF_LIST_RSP, &rsp, sizeof(rsp));
            Send(t, EV_ZQVMT_MG_VCONF_LIST_FIN);
            return true;
        }
        const Json::Value& a = Array(section, "rooms");
        TVConfRsp rsp = VConfRsp(true, 0, "");
        std::vector<u8> page;
        for (Json::ArrayIndex at = 0; at < a.size(); at += ZQVMT_VCONF_PAGE_ITEMS)
        {
            u32 n = a.size() - at < ZQVMT_VCONF_PAGE_ITEMS ? a.size() - at : ZQVMT_VCONF_PAGE_ITEMS;
            // Pages here start with the count alone, without a total. assign zeroes the reused
            // buffer, on which nMemberCount below relies: it starts at 0 and serves as the index
            // of the next member.
            page.assign(4 + n * sizeof(TVConfInfo), 0);
            memcpy(page.data(), &n, 4);
            for (u32 i = 0; i < n; ++i)
            {
                TVConfInfo* p = reinterpret_cast<TVConfInfo*>(page.data() + 4 + i * sizeof(TVConfInfo));
                const Json::Value& r = a[at + i];
                SimPut(p->achConfId, sizeof(p->achConfId), r.get("e164", "").asString());
                // A room without a number of its own shows its e164.
                SimPut(p->achRoomNumber, sizeof(p->achRoomNumber), r.get("number", r.get("e164", "")).asString());
                SimPut(p->achName, sizeof(p->achName), r.get("name", "").asString());
                p->nState = r.get("busy", false).asBool() ? 1 : 0;
                p->nScaleIndex = r.get("scaleIndex", 1).asInt();
                p->nResolution = r.get("resolution", 17).asInt();
                p->byNeedPwd = NeedsPassword(r) ? 1 : 0;
                p->bVip = r.get("vip", false).asBool() ? 1 : 0;
                const Json::Value& members = Array(r, "members");
                for (Json::ArrayIndex m = 0; m < members.size() && m < ZQVMT_VCONF_MEMBERS; ++m)
                    PutMember(p->atMember[p->nMemberCount++], members[m]);
            }
            Send(t, EV_ZQVMT_MG_VCONF_LIST_RSP, &rsp, sizeof(rsp), page.data(), static_cast<u32>(page.size()));
        }
        Send(t, EV_ZQVMT_MG_VCONF_LIST_FIN);
        return true;
    }
    if (func == "ZqvMt_MGRestGetVConfDetailInfoReq")
    {
        // The whole record is the room's e164 as text. The first match answers; without one the
        // reply is a failure with no detail.
        std::string e164 = SimText(reinterpret_cast<const char*>(pRec), dwLen);
        const Json::Value& a = Array(section, "rooms");
        for (Json::ArrayIndex i = 0; i < a.size(); ++i)
            if (a[i].get("e164", "").asString() == e164)
            {
                TVConfRsp rsp = VConfRsp(true, 0, "");
                TConfDetailInfo detail = {};
                SimPut(detail.achName, sizeof(detail.achName), a[i].get("name", "").asString());
                SimPut(detail.achConfE164, sizeof(detail.achConfE164), e164);
                Send(t, EV_ZQVMT_MG_VCONF_DETAIL_RSP, &rsp, sizeof(rsp), &detail, sizeof(detail));
                return true;
            }
        TVConfRsp rsp = VConfRsp(false, 20404, "no such room");
        Send(t, EV_ZQVMT_MG_VCONF_DETAIL_RSP, &rsp, sizeof(rsp));
        return true;
    }
    if (func == "ZqvMt_MGRestGetVConfResourceReq")
    {
        // The room types the world gives; none leaves the list invalid.
        const Json::Value& types = Array(section, "roomTypes");
        TVConfRsp rsp = VConfRsp(true, 0, "");
        // The parentheses zero the list, so dwCount starts at 0 and then counts the places filled;
        // types past ZQVMT_MAX_ROOM_TYPES are dropped.
        std::unique_ptr<TRoomTypeList> pList(new TRoomTypeList());
        for (Json::ArrayIndex i = 0; i < types.size() && pList->dwCount < ZQVMT_MAX_ROOM_TYPES; ++i)
        {
            TVirtualRoomInfo& r = pList->atRoom[pList->dwCount++];
            SimPut(r.achName, sizeof(r.achName), types[i].get("name", "").asString());
            r.nResolution = types[i].get("resolution", 17).asInt();
            r.nCapacityIndex = types[i].get("capacity", 0).asInt();
            r.dwTotal = types[i].get("total", 0).asUInt();
            r.dwUsed = types[i].get("used", 0).asUInt();
        }
        pList->bValid = pList->dwCount > 0 ? 1 : 0;
        Send(t, EV_ZQVMT_MG_VCONF_RES_RSP, &rsp, sizeof(rsp), pList.get(), sizeof(*pList));
        return true;
    }

    // Templates.
    bool bPerList = func == "ZqvMt_MGRestGetPersonalTemplateListReq" || func == "ZqvMt_MGRestGetPersonalTemplatesListReq";
    // Each template command is known by two names, both treated alike.
    bool bPubList = func == "ZqvMt_MGRestGetPublicTemplateListReq" || func == "ZqvMt_MGRestGetCommonTemplateListReq";
    if (bPerList || bPubList)
    {
        const std::vector<TMGTemplate>& list = bPerList ? PersonalTemplates(t.number) : PublicTemplates();
        TRestRsp rsp = RestRsp(kRestOk);
        for (size_t at = 0; at < list.size(); at += ZQVMT_TMP_PAGE_ITEMS)
        {
            // The page is sent whole whatever its count, so it is zeroed each time and a short
            // last one shows no leftovers. If a page holds 4, 9 templates go as 4, 4 and 1; an
            // empty list sends the finish event alone.
            TMGTemplatePage page = {};
            page.dwCount = static_cast<u32>(list.size() - at < ZQVMT_TMP_PAGE_ITEMS ? list.size() - at : ZQVMT_TMP_PAGE_ITEMS);
            memcpy(page.atTemplate, &list[at], page.dwCount * sizeof(TMGTemplate));
            Send(t, bPerList ? EV_ZQVMT_MG_PER_TMP_LIST_RSP : EV_ZQVMT_MG_PUB_TMP_LIST_RSP, &rsp, sizeof(rsp), &page,
                 sizeof(page));
        }
        Send(t, bPerList ? EV_ZQVMT_MG_PER_TMP_LIST_FIN : EV_ZQVMT_MG_PUB_TMP_LIST_FIN);
        return true;
    }
    bool bPerById = func == "ZqvMt_MGRestGetPersonalTemplateByIDReq" || func == "ZqvMt_MGRestGetPerTemplateByIDReq";
    bool bPubById = func == "ZqvMt_MGRestGetPublicTemplateByIDReq" || func == "ZqvMt_MGRestGetCommonTemplateByIDReq";
    // Ids come as a word or as text; the text is kept.
    std::string id = dwLen ? SimText(reinterpret_cast<const char*>(pRec), dwLen) : std::to_string(dwArg);
    if (bPerById || bPubById)
    {
        const std::vector<TMGTemplate>& list = bPerById ? PersonalTemplates(t.number) : PublicTemplates();
        u32 dwEvent = bPerById ? EV_ZQVMT_MG_PER_TMP_BY_ID_RSP : EV_ZQVMT_MG_PUB_TMP_BY_ID_RSP;
        for (const TMGTemplate& tmp : list)
            if (SimText(tmp.achId, sizeof(tmp.achId)) == id)
            {
                TRestRsp rsp = RestRsp(kRestOk);
                // operator[] adds a null value for an id without words, such as that of a template
                // added at run time; FillDetail then falls back to its defaults.
                const Json::Value& w = m_templateWords[id];
                if (bPerById)
                {
                    std::unique_ptr<TPerTemplateDetail> p(new TPerTemplateDetail());
                    FillDetail(*p, tmp, w);
                    Send(t, dwEvent, &rsp, sizeof(rsp), p.get(), sizeof(*p));
                }
                else
                {
                    TPubTemplateDetail d = {};
                    FillDetail(d, tmp, w);
                    Send(t, dwEvent, &rsp, sizeof(rsp), &d, sizeof(d));
                }
                return true;
            }
        TRestRsp rsp = RestRsp(20404, "no such template");
        Send(t, dwEvent, &rsp, sizeof(rsp));
        return true;
    }
    bool bAdd = func == "ZqvMt_MGRestAddPersonalTemplateReq" || func == "ZqvMt_MGRestCreatePersonalTemplateReq";
    bool bModify = func == "ZqvMt_MGRestUpdatePersonalTemplateReq" || func == "ZqvMt_MGRestModifyPersonalTemplateReq";
    if ((bAdd || bModify) && dwLen == sizeof(TMGTemplate))
    {
        TMGTemplate tmp;
        memcpy(&tmp, pRec, sizeof(tmp));
        // The name comes from the client and may fill its field without an end, hence the bounded
        // read. An empty one is refused with 20400 before anything is changed.
        std::string name = SimText(tmp.achName, sizeof(tmp.achName));
        std::vector<TMGTemplate>& list = PersonalTemplates(t.number);
        u32 dwCode = name.empty() ? 20400 : kRestOk;
        if (dwCode == kRestOk && bAdd)
        {
            // The server's id replaces whatever the client put there. The reply carries the code
            // alone, so the client learns the new id from the list.
            SimPut(tmp.achId, sizeof(tmp.achId), std::to_string(m_dwNextTemplateId++));
            list.push_back(tmp);
        }
        else if (dwCode == kRestOk)
        {
            // "Not found" stands until an entry matches. The whole record is replaced, while the
            // words kept by id stay: the detail then shows the new name with the old bit rate and
            // password.
            dwCode = 20404;
            for (TMGTemplate& x : list)
                if (SimText(x.achId, sizeof(x.achId)) == SimText(tmp.achId, sizeof(tmp.achId)))
                {
                    x = tmp;
                    dwCode = kRestOk;
                }
        }
        TRestRsp rsp = RestRsp(dwCode);
        Send(t, bAdd ? EV_ZQVMT_MG_ADD_PER_TMP_RSP : EV_ZQVMT_MG_MOD_PER_TMP_RSP, &rsp, sizeof(rsp));
        return true;
    }
    if (func == "ZqvMt_MGRestDelPersonalTemplateReq" || func == "ZqvMt_MGRestDeletePersonalTemplateReq")
    {
        // The asker's own list alone is searched, so an id found just in the public list or
        // another account's gives 20404.
        std::vector<TMGTemplate>& list = PersonalTemplates(t.number);
        u32 dwCode = 20404;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (SimText(it->achId, sizeof(it->achId)) == id)
            {
                list.erase(it);
                dwCode = kRestOk;
                // The erase makes the iterator invalid, so the loop must stop here.
                break;
            }
        TRestRsp rsp = RestRsp(dwCode);
        // The id goes back with either outcome, cut to 32 characters and the closing zero.
        char szId[33] = {};
        SimPut(szId, sizeof(szId), id);
        Send(t, EV_ZQVMT_MG_DEL_PER_TMP_RSP, &rsp, sizeof(rsp), szId, sizeof(szId));
        return true;
    }
    return false;
}

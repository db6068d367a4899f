/*
 * Builds the JSON text of a simulated world, logs one client into it and turns what that client
 * sees into report lines. LogIn installs CopyConfRecord first, so that a notification whose
 * parameters are pointers has its data copied into the TSeenMsg while the pointers still hold;
 * SeenLine later formats those copies. StateLine, MembersLine and ModesLine instead read the
 * module's present state through IMtcConf. The lookups at the end parse a world file afresh on
 * each call and share no state with the client.
 */
#include "ConfSession.h"

#include "../../chat/tests/ChatSession.h"

#include "ZqvMtConfLists.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <json/json.h>
#include <sstream>

#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "VerAdeConfMsg.h"
#include "VerAde.h"
#include "ZqvSim.h"

namespace ConfSession
{
// conferenceJson is the inside of the conference object, without its braces. A caller may
// therefore close that object early and open further sections, as long as it leaves the last one
// open for the brace added here.
std::string WorldJson(const std::vector<TConfAccountSpec>& accounts, const std::string& conferenceJson)
{
    std::vector<TestSupport::TSimAccount> logins;
    std::ostringstream im;
    for (size_t i = 0; i < accounts.size(); ++i)
    {
        logins.push_back({accounts[i].account, accounts[i].password, accounts[i].e164});
        im << (i ? "," : "") << TestSupport::JsonQuote(accounts[i].account) << ":{\"groups\":[],\"contacts\":[]}";
    }
    // The GK entry is spliced in just before the first "im":{ of the login section, so it becomes
    // a sibling of the login's IM server. The search has to run before the world's own im section
    // is appended, and the section text must hold exactly that spelling: string::insert throws
    // when find gives npos.
    std::string login = TestSupport::LoginSectionJson(logins);
    // The GK the conference server is joined through.
    login.insert(login.find("\"im\":{"), "\"gk\":{\"ip\":\"127.0.50.4\"},");
    return "{" + login + ",\"im\":{\"accounts\":{" + im.str() + "},\"users\":{},\"presence\":{}},\"conference\":{" +
           conferenceJson + "}}";
}

namespace
{
// Narrows by cutting each wide character to one char, which suits digits and other ASCII but not
// names. A null pointer gives an empty string.
std::string E164Text(const CUIString& s)
{
    std::string out;
    for (const wchar_t* w = s; w && *w; ++w)
        out += static_cast<char>(*w);
    return out;
}

// The labels and records the conference receiver is handed live only while it
// handles them.
void CopyConfRecord(TSeenMsg& m)
{
    // Kind 2 notifications go to the chat copier, because a client has one record copier for all
    // its windows. Below that only kind 4 with a non-null wParam is handled, since wParam is read
    // as a pointer there.
    if (m.nKind == 2)
        ChatSession::CopyChatRecordOf(m);
    if (m.nKind != 4 || !m.wParam)
        return;
    if (m.uId == MTC_UI_TER_JOIN_IND)
        m.record = TestSupport::CopyRecord<TMtLabel>(reinterpret_cast<const void*>(m.wParam));
    else if (m.uId == MTC_UI_TER_LEFT_IND)
    {
        // A leaving terminal comes as a TConfMtInfo, which holds string objects and so is not
        // copied as raw bytes. Its label becomes the record and its number goes into m.text, from
        // where SeenLine takes it.
        const TConfMtInfo* p = reinterpret_cast<const TConfMtInfo*>(m.wParam);
        TMtLabel l = p->ToLabel();
        m.record = Bytes(l);
        m.text = E164Text(p->m_strE164Name);
    }
    else if (m.uId == MTC_UI_DYN_PWD_FIN)
        m.record = TestSupport::CopyRecord<TMtDynPwdRsp>(reinterpret_cast<const void*>(m.wParam));
    else if (m.uId == MTC_UI_CANCEL_DYN_PWD && m.lParam)
    {
        // Both parameters are pointers here, so the two values are read now and kept as one record
        // of 8 bytes, the size SeenLine checks for.
        uint32_t adw[2] = {*reinterpret_cast<const uint32_t*>(m.wParam), *reinterpret_cast<const uint32_t*>(m.lParam)};
        m.record = Bytes(adw);
    }
    else if (m.uId == MTC_UI_CONF_MTSTATUS && m.lParam)
    {
        // Label and status arrive behind two separate pointers and are joined into one
        // TMtTerStatus. If lParam is null no record is made, and SeenLine prints the raw
        // parameters.
        TMtTerStatus t = {};
        t.tMt = *reinterpret_cast<const TMtLabel*>(m.wParam);
        t.tStatus = *reinterpret_cast<const TMtStatus*>(m.lParam);
        m.record = Bytes(t);
    }
}
}

void CopyRecord(TSeenMsg& m) { CopyConfRecord(m); }

bool LogIn(const std::string& account, const std::string& password, const std::string& e164, const std::string& aps,
           const std::vector<int>& kinds)
{
    // Must come before StartClient, so that the first notifications already have their records
    // copied.
    TestSupport::SetRecordCopier(CopyConfRecord);
    if (!TestSupport::StartClient(kinds))
        return false;
    // The address is set between start and login, because the login is what uses it. An empty aps
    // leaves the configured list as it is.
    if (!aps.empty())
        GetConfigPtr()->SetServerAddrList({CUIString(std::wstring(aps.begin(), aps.end()).c_str())});
    if (!TestSupport::LogInClient(account, password, 30000))
        return false;
    // The main window is up: calls may reach it.
    IMtcChat* pChat = GetChatPtr();
    pChat->SetContactLoadFin(0);
    pChat->SetChatGroupLoadFin();
    pChat->SetSwitchtoMainUISuccess();
    // A successful login does not yet mean the GK link is up. The messages are pumped for up to 15
    // seconds, and a timeout is recorded as the login failure so that the caller can report it.
    if (!TestSupport::PumpUntil([] { return GetConfPtr()->IsGKConnected() != 0; }, 15000))
    {
        TestSupport::SetLoginFailure("no link to the GK");
        return false;
    }
    // The own terminal's texts come with the own account record, which these
    // worlds' platform API does not send: set them as its arrival would.
    IMtcConf* pConf = GetConfPtr();
    // Works on a copy and hands it back through SetSelfLabel, so the label's other fields keep
    // their values. A number that is already there is left alone.
    TConfMtInfo tSelf = *pConf->GetSelfLabel();
    if (tSelf.m_strE164Name.IsEmpty() && !e164.empty())
    {
        tSelf.m_strAlias = CUIString(std::wstring(account.begin(), account.end()).c_str());
        tSelf.m_strE164Name = CUIString(std::wstring(e164.begin(), e164.end()).c_str());
        pConf->SetSelfLabel(tSelf);
    }
    return true;
}

TMtCallAddr Address(const std::string& number)
{
    TMtCallAddr t;
    memset(&t, 0, sizeof(t));
    t.dwType = 1;
    // Copies at most size - 1 characters into the zeroed array, so the alias stays terminated and
    // a longer number is cut.
    strncpy(t.achAlias, number.c_str(), sizeof(t.achAlias) - 1);
    return t;
}

std::string StateLine(IMtcConf* p)
{
    std::ostringstream s;
    std::string e164 = E164Text(p->GetCallPeerInfo().m_strE164Name);
    tagTMtConfInfo_Api* info = p->GetConfInfo();
    // strnlen bounds the conference number by its array, so a field filled to the last byte
    // without a terminator is still read correctly.
    s << "state calling=" << p->IsCalling() << " wait=" << p->IsWaitAnswer() << " p2p=" << p->IsInP2PConf()
      << " mconf=" << p->IsInMConf() << " chair=" << p->IsChairman() << " speaker=" << p->IsSpeaker()
      << " members=" << p->GetConfMtList()->size() << " callid=" << p->GetP2PConfCallId() << " peer=" << e164
      << " conf=" << std::string(info->achConfE164, strnlen(info->achConfE164, sizeof(info->achConfE164)));
    return s.str();
}

std::string SeenLine(const TSeenMsg& m)
{
    // Each special form needs the matching record size as well as the id. A message without a
    // copied record falls through to the plain form at the end, where id 12031 with parameters 0
    // and 2 gives "12031 0 2".
    if (m.uId == MTC_UI_CONF_MTSTATUS && m.record.size() == sizeof(TMtTerStatus))
    {
        const TMtTerStatus& t = m.As<TMtTerStatus>();
        return "12053 ter=" + std::to_string(t.tMt.dwTerId) + " mute=" + std::to_string(t.tStatus.bIsMute) +
               " quiet=" + std::to_string(t.tStatus.bIsQuiet);
    }
    if ((m.uId == MTC_UI_TER_JOIN_IND || m.uId == MTC_UI_TER_LEFT_IND) && m.record.size() == sizeof(TMtLabel))
        return std::to_string(m.uId) + " ter=" + std::to_string(m.As<TMtLabel>().dwTerId) +
               (m.uId == MTC_UI_TER_LEFT_IND ? " e164=" + m.text : std::string());
    if (m.uId == MTC_UI_DYN_PWD_FIN && m.record.size() == sizeof(TMtDynPwdRsp))
        return "12110 mine=" + std::to_string(m.As<TMtDynPwdRsp>().bMyDynPwdSuccess) +
               " peer=" + std::to_string(m.As<TMtDynPwdRsp>().bPeerDynPwdSuccess);
    if (m.uId == MTC_UI_CANCEL_DYN_PWD && m.record.size() == 8)
    {
        uint32_t adw[2];
        memcpy(adw, m.record.data(), 8);
        return "12109 " + std::to_string(adw[0]) + " " + std::to_string(adw[1]);
    }
    return std::to_string(m.uId) + " " + std::to_string(static_cast<long long>(m.wParam)) + " " +
           std::to_string(static_cast<long long>(m.lParam));
}
}

namespace ConfSession
{
std::string MembersLine(IMtcConf* p)
{
    // The map orders members by TerId, so the line does not depend on the list's order and can be
    // compared between members. Should two entries share a TerId, the later one is shown.
    std::map<uint32_t, std::string> byTerId;
    for (const TConfMtInfo& m : *p->GetConfMtList())
        byTerId[m.m_dwTerId] = E164Text(m.m_strE164Name);
    std::ostringstream s;
    s << "members";
    for (const auto& it : byTerId)
        s << " " << it.first << ":" << it.second;
    TConfMtInfo* pChair = p->GetChairmanLabel();
    TConfMtInfo* pSelf = p->GetSelfLabel();
    s << " chair=" << (pChair ? pChair->m_dwTerId : 0) << " self=" << (pSelf ? pSelf->m_dwTerId : 0) << ":"
      << (pSelf ? E164Text(pSelf->m_strE164Name) : std::string());
    return s.str();
}

std::string ModesLine(IMtcConf* p)
{
    std::ostringstream s;
    s << "modes poll=" << p->IsPolling() << " paused=" << p->IsPollingPaused() << " polled=";
    // The separator is empty before the first item and a comma afterwards; it is reset for each
    // list.
    const char* pszSep = "";
    for (const TMtLabel& l : *p->GetPollList())
    {
        s << pszSep << l.dwTerId;
        pszSep = ",";
    }
    const TVmpParam* v = p->GetVmpParam();
    s << " vmp=" << v->emVmpMode << " count=" << v->dwCount << " cells=";
    pszSep = "";
    // Walks all cells rather than the first dwCount, because occupied cells may have gaps:
    // terminal 2 in cell 0 and terminal 3 in cell 2 print as 0:2,2:3.
    for (uint32_t i = 0; i < ZQVMT_VMP_CELLS; ++i)
        if (v->atMember[i].dwTerId)
        {
            s << pszSep << i << ":" << v->atMember[i].dwTerId;
            pszSep = ",";
        }
    TCustomVmpParam c;
    p->ConfGetCurCustomVmpParam(&c);
    s << " custom=";
    pszSep = "";
    // Here the entries are packed and each names its own cell in dwPos, so that is printed instead
    // of the index. The second bound keeps a large dwCount inside the array.
    for (uint32_t i = 0; i < c.dwCount && i < ZQVMT_VMP_CELLS; ++i)
    {
        s << pszSep << c.atMember[i].dwPos << ":" << c.atMember[i].dwTerId;
        pszSep = ",";
    }
    s << " seeing=" << p->IsConfSeeingTer() << " see=" << p->GetSeeingTer()->dwTerId << " style=" << v->emStyle;
    return s.str();
}

// Returns a copy of the first match, which stays valid when the list changes. A caller tells a
// missing member by m_dwTerId being 0.
TConfMtInfo MemberByNumber(IMtcConf* p, const std::string& e164)
{
    for (const TConfMtInfo& m : *p->GetConfMtList())
        if (E164Text(m.m_strE164Name) == e164)
            return m;
    return TConfMtInfo();
}
}

namespace ConfSession
{
namespace
{
// Text that does not parse gives a null value. jsoncpp reads the members of a null value as null
// and their text as empty, so AccessServerOf then returns an empty string.
Json::Value LoadWorld(const std::wstring& worldPath)
{
    Json::Value root;
    Json::CharReaderBuilder b;
    std::string text = ReadText(worldPath), errors;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    if (!r->parse(text.data(), text.data() + text.size(), &root, &errors))
        return Json::Value();
    return root;
}
}

std::string E164Of(const std::wstring& worldPath, const std::string& account)
{
    for (const Json::Value& a : LoadWorld(worldPath)["login"]["accounts"])
        if (a["account"].asString() == account)
            return a["e164"].asString();
    return std::string();
}

std::string AccessServerOf(const std::wstring& worldPath)
{
    return LoadWorld(worldPath)["login"]["servers"]["aps"]["ip"].asString();
}

std::string JidOf(const std::wstring& worldPath, const std::string& account)
{
    const std::string domain = LoadWorld(worldPath)["login"]["servers"]["im"]["domain"].asString();
    return account + "@" + (domain.empty() ? std::string("im.test") : domain);
}
}

#include "ConfSession.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "IMtcChat.h"
#include "VerAde.h"
#include "ZqvSim.h"

namespace ConfSession
{
std::string WorldJson(const std::vector<TConfAccountSpec>& accounts, const std::string& conferenceJson)
{
    std::vector<TestSupport::TSimAccount> logins;
    std::ostringstream im;
    for (size_t i = 0; i < accounts.size(); ++i)
    {
        logins.push_back({accounts[i].account, accounts[i].password, accounts[i].e164});
        im << (i ? "," : "") << TestSupport::JsonQuote(accounts[i].account) << ":{\"groups\":[],\"contacts\":[]}";
    }
    std::string login = TestSupport::LoginSectionJson(logins);
    // The GK the conference server is joined through.
    login.insert(login.find("\"im\":{"), "\"gk\":{\"ip\":\"127.0.50.4\"},");
    return "{" + login + ",\"im\":{\"accounts\":{" + im.str() + "},\"users\":{},\"presence\":{}},\"conference\":{" +
           conferenceJson + "}}";
}

bool LogIn(const std::string& account, const std::string& password)
{
    if (!TestSupport::StartClient({1, 2, 3, 4}) || !TestSupport::LogInClient(account, password, 15000))
        return false;
    // The main window is up: calls may reach it.
    IMtcChat* pChat = GetChatPtr();
    pChat->SetContactLoadFin(0);
    pChat->SetChatGroupLoadFin();
    pChat->SetSwitchtoMainUISuccess();
    return TestSupport::PumpUntil([] { return GetConfPtr()->IsGKConnected() != 0; }, 15000);
}

TMtCallAddr Address(const std::string& number)
{
    TMtCallAddr t;
    memset(&t, 0, sizeof(t));
    t.dwType = 1;
    strncpy(t.achAlias, number.c_str(), sizeof(t.achAlias) - 1);
    return t;
}

std::string StateLine(IMtcConf* p)
{
    std::ostringstream s;
    TConfMtInfo peer = p->GetCallPeerInfo();
    const wchar_t* w = peer.m_strE164Name;
    std::string e164;
    for (; w && *w; ++w)
        e164 += static_cast<char>(*w);
    tagTMtConfInfo_Api* info = p->GetConfInfo();
    s << "state calling=" << p->IsCalling() << " wait=" << p->IsWaitAnswer() << " p2p=" << p->IsInP2PConf()
      << " mconf=" << p->IsInMConf() << " chair=" << p->IsChairman() << " speaker=" << p->IsSpeaker()
      << " members=" << p->GetConfMtList()->size() << " callid=" << p->GetP2PConfCallId() << " peer=" << e164
      << " conf=" << std::string(info->achConfE164, strnlen(info->achConfE164, sizeof(info->achConfE164)));
    return s.str();
}

std::string SeenLine(const TSeenMsg& m)
{
    return std::to_string(m.uId) + " " + std::to_string(static_cast<long long>(m.wParam)) + " " +
           std::to_string(static_cast<long long>(m.lParam));
}
}

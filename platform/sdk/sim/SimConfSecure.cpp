// The conference server's passwords and secured calls: a conference's
// password asked of a joiner (three tries), changed by its chair; an
// account's dynamic code asked in each call it takes part in, checked against
// the salted hash the world keeps, and the strong authentication given up.
#include "SimConf.h"

#include <cstring>
#include "SimLogin.h"
#include "SimText.h"
#include "ZqvMtConf.h"

using namespace simconf;

namespace
{
// The account of a number with a dynamic code; null when it has none.
const Json::Value* DynamicCode(const Json::Value& accounts, const std::string& number)
{
    // The array test stands in the loop condition, so a world without accounts yields null. The
    // pointer returned leads into the accounts themselves and must not be kept: RefreshSettings
    // replaces them before each command.
    for (Json::ArrayIndex i = 0; accounts.isArray() && i < accounts.size(); ++i)
    {
        const Json::Value& a = accounts[i];
        if (a.isObject() && a.get("e164", "").asString() == number && a["dynamicCode"].isObject())
            return &a["dynamicCode"];
    }
    return nullptr;
}
}

// Sets the state that the password command reads: 0 nothing asked, 1 asked and open, 2 answered
// rightly. Starting from 0 makes a code given in an earlier call count for nothing in this one.
void CSimConfServer::AskDynamicCode(TTerm& t)
{
    t.nDynState = 0;
    if (!DynamicCode(m_settings.accounts, t.number))
        return;
    t.nDynState = 1;
    Send(t, EV_ZQVMT_NEED_DYN_PWD);
}

bool CSimConfServer::OnSecureCommand(TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen)
{
    if (func == "ZqvMt_ConfVerifyConfPwdCmd")
    {
        std::string password = SimText(reinterpret_cast<const char*>(pRec), dwLen);
        TConf* c = ConfByE164(t.pendingJoin);
        if (t.pendingJoin.empty() || !c)
        {
            SimConfLog("password from %s with no join waiting ignored", t.number.c_str());
            return true;
        }
        // The waiting join is taken up again from the start, now with the password that was just
        // found right.
        if (password == c->password)
        {
            Join(t, t.pendingJoin, password);
            return true;
        }
        // Wrong answers one and two leave the count at 1 and 2 and ask again. The third reaches 3
        // and clears pendingJoin, so a fourth password finds no join waiting.
        if (++t.dwPwdTries >= 3)
        {
            SimConfLog("third wrong password from %s, join refused", t.number.c_str());
            t.pendingJoin.clear();
            t.dwPwdTries = 0;
            SendWord(t, EV_ZQVMT_CONF_JOIN_IND, ZQVMT_JOIN_BAD_PASSWORD);
            return true;
        }
        Send(t, EV_ZQVMT_CONF_REQ_PWD_NTF);
        return true;
    }
    if (func == "ZqvMt_ConfSetConfPwdCmd")
    {
        TConf* c = t.state == emInConf ? Conf(t.nConf) : nullptr;
        if (!c || !IsChair(*c, t))
        {
            SimConfLog("password change from %s, not the chair, ignored", t.number.c_str());
            return true;
        }
        // A zero dwArg removes the password, whatever the record holds.
        c->password = dwArg ? SimText(reinterpret_cast<const char*>(pRec), dwLen) : std::string();
        for (const std::string& number : c->members)
            if (TTerm* x = Find(number))
                SendConfInfo(*c, *x);
        return true;
    }
    if (func == "ZqvMt_EnterDynamicPassword_Cmd")
    {
        const Json::Value* code = DynamicCode(m_settings.accounts, t.number);
        std::string hex;
        // A code counts only if one was asked for in this call. A wrong one leaves nDynState as it
        // was, so the terminal can answer again.
        bool bRight = code && t.nDynState != 0 &&
                      CSimLogin::HashPassword(code->get("salt", "").asString(),
                                              SimText(reinterpret_cast<const char*>(pRec), dwLen), hex) &&
                      hex == code->get("sha256", "").asString();
        if (bRight)
            t.nDynState = 2;
        TTerm* peer = t.state == emInP2P ? Find(t.peer) : nullptr;
        // A peer holds things up only while its own code is open; no peer, or one without a code,
        // counts as done. If A answers first, A gets {1, 0} and B gets {0, 1}; when B follows,
        // both get {1, 1}. Each record puts the receiver's own result first.
        u32 dwPeerOk = peer && peer->nDynState == 1 ? 0 : 1;
        TMtDynPwdRsp mine = {bRight ? 1u : 0u, dwPeerOk};
        Send(t, EV_ZQVMT_DYN_PWD_FIN, &mine, sizeof(mine));
        if (peer && bRight)
        {
            TMtDynPwdRsp theirs = {dwPeerOk, 1};
            Send(*peer, EV_ZQVMT_DYN_PWD_FIN, &theirs, sizeof(theirs));
        }
        return true;
    }
    if (func == "ZqvMt_CancelStrongAuth_Cmd")
    {
        t.nDynState = 0;
        // The peer is told while the call is still being set up too. In a conference there is no
        // single peer, so nobody else hears of it.
        if (TTerm* peer = t.state == emInP2P || t.state == emCalling || t.state == emRinging ? Find(t.peer) : nullptr)
        {
            u32 adw[2] = {1, 0};
            Send(*peer, EV_ZQVMT_CANCEL_STRONG_AUTH, &adw[0], 4, &adw[1], 4);
        }
        return true;
    }
    return false;
}

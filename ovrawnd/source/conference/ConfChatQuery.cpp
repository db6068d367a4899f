/*
 * Gathers a picture of the running call for the chat panes by asking several modules in turn.
 * Without the conference module the defaults of TChatConfState come back at once; without one of
 * the other sources, just the fields it would have filled keep their defaults. Nothing is stored
 * between calls.
 */
#include "conference/ConfChatQuery.h"

#include "CorvaneString.h"
#include "IMtcConf.h"
#include "IMtcContact.h"
#include "IMtcSus.h"
#include "VerAde.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"

namespace {
// The text passes through a fixed 260-byte buffer whose size goes along with the call, so a longer
// name cannot come back whole.
std::string Utf8Of(const CUIString& s)
{
    char sz[260] = {};
    CopyCStringTToUtf8(s, sz, sizeof(sz));
    return sz;
}
}

CConfChatQuery& CConfChatQuery::Instance()
{
    static CConfChatQuery s_query;
    return s_query;
}

TChatConfState CConfChatQuery::GetChatConfState()
{
    TChatConfState st;
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return st;
    st.bGKConnected = pConf->IsGKConnected() != 0;
    st.bCalling = pConf->IsCalling() != 0;
    st.bWaitAnswer = pConf->IsWaitAnswer() != 0;
    st.bInConf = pConf->IsInConf() != 0;
    st.bInP2PConf = pConf->IsInP2PConf() != 0;
    st.bInMConf = pConf->IsInMConf() != 0;
    st.bChairman = pConf->IsChairman() != 0;
    st.bVideoCall = pConf->IsVideoCall() != 0;
    st.bAudioCall = pConf->IsAudioCall() != 0;
    // Group calls: not a guest account, and the account validation granted conferences of one's own.
    if (IMtcContact* pContact = ConfLogicContact())
        st.bGroupCallAllowed = !pContact->IsGuestAccount() && pContact->HasSelfCreateConfRight();
    if (IMtcSus* pSus = GetSusPtr())
        st.bUpdateDownloading = pSus->IsUpdateDownloading() != 0;
    if (g_pConfLogic)
    {
        st.nCallState = g_pConfLogic->GetConfState();
        st.strCallPeerAlias = Utf8Of(g_pConfLogic->GetPeer().m_strAlias);
        st.strCallPeerE164 = Utf8Of(g_pConfLogic->GetPeer().m_strE164Name);
    }
    return st;
}

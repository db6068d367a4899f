/*
 * Forwards the main program's questions and commands on login, configuration, chat, updates and
 * conferences to the middleware's module interfaces. Module pointers are fetched anew on each call
 * and not kept, so a module that becomes available later is used from the next call on. Where a
 * method tests the pointer and finds null, a question yields false, 0 or empty text and a command
 * does nothing. Callers go through GetMtcSeam, which picks the replacement set by SetMtcSeam or
 * else the built-in default.
 */
#include "mainframe/MtcSeam.h"

#include "IMtcChat.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "IMtcSus.h"
#include "VerAde.h"
#include "Bussiness.h"

// The leading :: is needed: without it the name would resolve to this method and recurse.
bool IMtcSeam::IsLogin() { return ::IsLogin() != 0; }

int IMtcSeam::GetQuitTipMode()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetQuitTipMode() : 0;
}

int IMtcSeam::GetConfCloseTipMode()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetConfCloseTipMode() : 0;
}

namespace {
// The default is built on first use, so it is ready even for a caller that runs during static
// initialisation.
IMtcSeam& DefaultMtcSeam()
{
    static IMtcSeam s_seam;
    return s_seam;
}
// Null means the default is in force. The pointer is not owned and never deleted here, so a
// replacement must outlive its use.
IMtcSeam* g_pMtcSeam = nullptr;
}  // namespace

IMtcSeam& GetMtcSeam() { return g_pMtcSeam ? *g_pMtcSeam : DefaultMtcSeam(); }

// The result is null when the default was in force; passing it back later restores that state.
IMtcSeam* SetMtcSeam(IMtcSeam* pSeam)
{
    IMtcSeam* pOld = g_pMtcSeam;
    g_pMtcSeam = pSeam;
    return pOld;
}

void IMtcSeam::ReleaseChatRecordHandle() { GetBussinessPtr()->ReleaseHandle(); }

bool IMtcSeam::IsUpdateDownloading()
{
    IMtcSus* pSus = GetSusPtr();
    return pSus && pSus->IsUpdateDownloading();
}

bool IMtcSeam::IsAutoVerChecking()
{
    IMtcSus* pSus = GetSusPtr();
    return pSus && pSus->IsAutoVerChecking();
}

bool IMtcSeam::IsSwitchtoMainUISuccess()
{
    IMtcChat* pChat = GetChatPtr();
    return pChat && pChat->IsSwitchtoMainUISuccess() != 0;
}

bool IMtcSeam::IsVerChecking()
{
    IMtcSus* pSus = GetSusPtr();
    return pSus && pSus->IsVerChecking();
}

void IMtcSeam::SetAutoVerChecking(int bOn)
{
    if (IMtcSus* pSus = GetSusPtr())
        pSus->SetAutoVerChecking(bOn);
}

void IMtcSeam::SetUpdUiFlag(int bOn)
{
    if (IMtcSus* pSus = GetSusPtr())
        pSus->SetUpdUiFlag(bOn);
}

void IMtcSeam::SetVerChecking(int bOn)
{
    if (IMtcSus* pSus = GetSusPtr())
        pSus->SetVerChecking(bOn);
}

bool IMtcSeam::IsCalling()
{
    IMtcConf* p = GetConfPtr();
    return p && p->IsCalling();
}

bool IMtcSeam::IsWaitAnswer()
{
    IMtcConf* p = GetConfPtr();
    return p && p->IsWaitAnswer();
}

bool IMtcSeam::IsInConf()
{
    IMtcConf* p = GetConfPtr();
    return p && p->IsInConf();
}

bool IMtcSeam::IsGKConnected()
{
    IMtcConf* p = GetConfPtr();
    return p && p->IsGKConnected();
}

bool IMtcSeam::IsInP2PConf()
{
    IMtcConf* p = GetConfPtr();
    return p && p->IsInP2PConf();
}

bool IMtcSeam::IsInMConf()
{
    IMtcConf* p = GetConfPtr();
    return p && p->IsInMConf();
}

bool IMtcSeam::IsChairman()
{
    IMtcConf* p = GetConfPtr();
    return p && p->IsChairman();
}

bool IMtcSeam::IsVideoCall()
{
    IMtcConf* p = GetConfPtr();
    return p && p->IsVideoCall();
}

bool IMtcSeam::IsGroupCallReady()
{
    // Asks the modules directly, not this class's virtual methods, so a replacement that overrides
    // only IsInConf does not change this answer.
    IMtcConf* pConf = GetConfPtr();
    IMtcContact* pContact = GetContactPtr();
    return pConf && pContact && !pConf->IsInConf() && pConf->IsGKConnected() && !pContact->IsGuestAccount();
}

void IMtcSeam::QuitConf(int bEnd)
{
    IMtcConf* p = GetConfPtr();
    if (!p)
        return;
    // The first matching state wins: multi-party conference, then point-to-point, then a call
    // still being set up. With none of them nothing happens.
    if (p->IsInMConf())
    {
        // bEnd counts only here: with bEnd 1, a participant who is not chairman still just leaves
        // through QuitConf(1).
        if (bEnd && p->IsChairman())
            p->EndMConf();
        else
            p->QuitConf(1);
    }
    else if (p->IsInP2PConf())
        p->EndP2PConf();
    else if (p->IsCalling())
        p->IsWaitAnswer() ? p->NegativeCalling(1) : p->CancelCalling();
}

CUIString IMtcSeam::GetGKRegFailText()
{
    IMtcConf* p = GetConfPtr();
    return p ? p->GetGKRegFailText() : CUIString();
}

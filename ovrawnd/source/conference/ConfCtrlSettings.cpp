// The running conference's settings as the chairman changes them: name, length, password and content mode.
#include "conference/ConfCtrlLogic.h"

#include <cstring>
#include <string>

#include "IMtcConf.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfModules.h"

void CConfCtrlLogic::UpdateConfName(const char* pszName)
{
    IMtcConf* pConf = ConfLogicConf();
    const tagTMtConfInfo_Api* pInfo = pConf ? pConf->GetConfInfo() : nullptr;
    if (!pConf || !pszName)
        return;
    // Without a conference record there is no current name to compare with, so the new one is sent
    // anyway.
    if (pInfo && FieldUtf8(pInfo->achConfName, sizeof(pInfo->achConfName)) == pszName)
        return;
    pConf->UpdateConfName(pszName);
}

void CConfCtrlLogic::ProlongConfTime(uint16_t wMinutes)
{
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->ProlongConfTime(wMinutes);
}

void CConfCtrlLogic::UpdateConfPwd(bool bNeedPwd, const char* pszPassword)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    const bool bEmpty = !pszPassword || !*pszPassword;
    // An empty password still goes out when it flips the need: with a need of 1 and bNeedPwd
    // false, the call sends 0 and "". A non-empty one is sent without any comparison.
    if (bEmpty && (pConf->IsConfNeedPwd() != 0) == bNeedPwd)
        return;
    pConf->UpdateConfPWD(bNeedPwd ? 1 : 0, pszPassword ? pszPassword : "");
}

void CConfCtrlLogic::UpdateConfDualType(uint32_t dwMode)
{
    IMtcConf* pConf = ConfLogicConf();
    // Leaving before the store when there is no conference object keeps m_dwDualType unchanged, so
    // a later call with the same mode is still sent.
    if (!pConf || dwMode == m_dwDualType)
        return;
    m_dwDualType = dwMode;
    pConf->UpdateConfDualType(dwMode);
}

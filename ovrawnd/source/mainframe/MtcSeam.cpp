#include "mainframe/MtcSeam.h"

#include "IMtcConfig.h"
#include "IMtcSus.h"
#include "VerAde.h"
#include "Bussiness.h"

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
IMtcSeam& DefaultMtcSeam()
{
    static IMtcSeam s_seam;
    return s_seam;
}
IMtcSeam* g_pMtcSeam = nullptr;
}  // namespace

IMtcSeam& GetMtcSeam() { return g_pMtcSeam ? *g_pMtcSeam : DefaultMtcSeam(); }

IMtcSeam* SetMtcSeam(IMtcSeam* pSeam)
{
    IMtcSeam* pOld = g_pMtcSeam;
    g_pMtcSeam = pSeam;
    return pOld;
}

void IMtcSeam::ReleaseChatRecordHandle() { GetBussinessPtr()->ReleaseHandle(); }

bool IMtcSeam::IsAutoVerChecking()
{
    IMtcSus* pSus = GetSusPtr();
    return pSus && pSus->IsAutoVerChecking();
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

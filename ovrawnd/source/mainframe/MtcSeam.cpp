#include "mainframe/MtcSeam.h"

#include "IMtcConfig.h"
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

// The seam's pass-throughs for the own presence, the frame's timers and the
// device notices: each asks the middleware module when it exists.
#include "mainframe/MtcSeam.h"

#include <windows.h>

#include <string.h>

#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "ContactRecords.h"
#include "IMtcContact.h"
#include "IMtcNMS.h"
#include "VerAde.h"

// The :: reaches the global function of the same name, since an unqualified call would recurse
// into this member. The comparison turns its numeric answer into a bool.
bool IMtcSeam::IsImConnected() { return ::IsImConnected() != 0; }

bool IMtcSeam::IsPivraConnected() { return ::IsPivraConnected() != 0; }

// Returns the module's own result, or 0 when no contact module exists and nothing was requested.
int IMtcSeam::ModifySelfState(int nState)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->ModifySelfState(nState) : 0;
}

int IMtcSeam::UpdateAccountInfo(const TAccountUpdateReq* ptReq)
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->UpdateAccountInfo(ptReq) : 0;
}

int IMtcSeam::GetPreLoginPlatformType()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetPreLoginPlatformType() : 0;
}

int IMtcSeam::PrepareStaticPicFiles(int bKeepAvatar)
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->PrepareStaticPicFiles(bKeepAvatar) : 0;
}

// The fallback is 5, not the usual 0, so a caller that counts idle time against this value still
// has a nonzero limit without the config module.
int IMtcSeam::GetWaitMin()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetWaitMin() : 5;
}

// Both pointers are written without a check and must be valid. The values are 32-bit millisecond
// ticks that wrap after about 49.7 days, so they should be compared by unsigned subtraction, not
// by size.
void IMtcSeam::GetInputTicks(DWORD* pdwLastInput, DWORD* pdwNow)
{
    LASTINPUTINFO info = {};
    // GetLastInputInfo requires the structure size to be set beforehand and fails without it.
    info.cbSize = sizeof(info);
    // Read once and used for both results, so when the query fails the two values are equal and
    // the idle time comes out as 0.
    const DWORD dwNow = GetTickCount();
    // Without an answer the user counts as active just now.
    *pdwLastInput = GetLastInputInfo(&info) ? info.dwTime : dwNow;
    *pdwNow = dwNow;
}

void IMtcSeam::SetContactLoadFin(int bTimeOut)
{
    if (IMtcChat* pChat = GetChatPtr())
        pChat->SetContactLoadFin(bTimeOut);
}

// True means that the command was handed to the chat module, not that it succeeded. The
// time-change window uses this to decide whether to note a server time request.
bool IMtcSeam::ModifyTimeZoneCmd()
{
    IMtcChat* pChat = GetChatPtr();
    if (!pChat)
        return false;
    pChat->ModifyTimeZoneCmd();
    return true;
}

int IMtcSeam::GetDiagnoseTip()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetDiagnoseTip() : 0;
}

void IMtcSeam::SetDiagnoseTip(int bOn)
{
    if (IMtcConfig* pConfig = GetConfigPtr())
        pConfig->SetDiagnoseTip(bOn);
}

void IMtcSeam::ReportDevicePerformance(const TZqvDevicePerformance* ptPerf)
{
    if (IMtcNMS* pNms = GetNmsPtr())
        pNms->AgentReportDevicePerformance(ptPerf);
}

void IMtcSeam::SetQuitTipMode(int bOn)
{
    if (IMtcConfig* pConfig = GetConfigPtr())
        pConfig->SetQuitTipMode(bOn);
}

bool IMtcSeam::HasConfRight()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact && pContact->HasConfRight();
}

bool IMtcSeam::HaveArchAuthority()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact && pContact->HaveArchAuthority();
}

// The contact module keeps no validation flag of its own yet.
bool IMtcSeam::IsAccountValidated() { return false; }

// The store is ready for the loader: after a fresh download too, which
// leaves the "no download in progress" flag cleared.
bool IMtcSeam::IsDepartmentUserLoaded() { return IsDepPrepareFin(); }

// Asks the contact module directly for what IsDepartmentLoadFin of this class also returns.
bool IMtcSeam::IsDepartmentUserQueried()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact && pContact->IsDepartmentLoadFin();
}

// Gives the module's own pointer without copying the record. It is null without a module, so
// callers must test it before reading.
const TAccountInfo* IMtcSeam::GetSelfDetailInfo()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetSelfDetailInfo() : nullptr;
}

CUIString IMtcSeam::GetRecordShowName()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetSelfShowName() : CUIString();
}

int IMtcSeam::GetLoginPlatformType()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetLoginPlatformType() : 0;
}

bool IMtcSeam::GetUsedProxy()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig && pConfig->GetUsedProxy();
}

CUIString IMtcSeam::GetProxyPort()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetProxyPort() : CUIString();
}

// Builds independent strings, so the result stays valid after the module's temporary list changes.
// A missing module or list gives an empty vector.
std::vector<std::string> IMtcSeam::GetTempContactJids()
{
    std::vector<std::string> vecJids;
    IMtcContact* pContact = GetContactPtr();
    const TContactMemberList* pList = pContact ? pContact->GetTempContactList() : nullptr;
    if (!pList)
        return vecJids;
    // The length is limited to the array size, so a jid that fills its field without a terminating
    // zero is not read past the end.
    for (const tagTImMemberInfo_Api& t : *pList)
        vecJids.push_back(std::string(t.tAccount.achJid, strnlen(t.tAccount.achJid, sizeof(t.tAccount.achJid))));
    return vecJids;
}

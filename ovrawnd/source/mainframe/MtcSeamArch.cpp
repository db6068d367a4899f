// The organisation's questions of the seam, passed through to the contact module.
#include "IMtcContact.h"
#include "VerAde.h"
#include "mainframe/MtcSeam.h"

bool IMtcSeam::IsDepPrepareFin()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact && pContact->IsDepPrepareFin();
}

bool IMtcSeam::IsDepartmentLoadFin()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact && pContact->IsDepartmentLoadFin();
}

bool IMtcSeam::IsPlatformApiLoginSuc()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact && pContact->IsPlatformApiLoginSuc();
}

uint64_t IMtcSeam::GetDepartmentFileVersion()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetDepartmentFileVersion() : 0;
}

uint64_t IMtcSeam::GetDepartmentServerVersion()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetDepartmentServerVersion() : 0;
}

// How the media modules take SDK bodies in: a body shorter than its record is
// refused, device lists are clamped and their texts terminated.
#pragma once

#include <cstring>
#include <cwchar>
#include "DispEvent.h"
#include "UIString.h"
#include "ZqvMtEvent.h"

namespace media
{
// A body of unknown length (0) is taken as whole; a known one must hold the record.
inline bool BodyFits(const void* pBody, uint32_t dwLen, uint32_t dwNeed)
{
    return pBody && (dwLen == 0 || dwLen >= dwNeed);
}

inline uint32_t BodyWord(const void* pBody, uint32_t dwLen)
{
    uint32_t v = 0;
    if (BodyFits(pBody, dwLen, 4))
        memcpy(&v, pBody, 4);
    return v;
}

inline bool SameDevId(const TMtDevInfo& a, const TMtDevInfo& b)
{
    return strncmp(a.achDevId, b.achDevId, sizeof(a.achDevId)) == 0;
}

inline void TerminateDev(TMtDevInfo& d)
{
    d.achDevName[sizeof(d.achDevName) - 1] = '\0';
    d.achDevId[sizeof(d.achDevId) - 1] = '\0';
}

// The SDK's list as kept: the count clamped to what the record holds.
inline void KeepList(TMtDevList& tKept, const void* pBody)
{
    memcpy(&tKept, pBody, sizeof(tKept));
    if (tKept.byCnt > ZQVMT_MAX_DEV)
        tKept.byCnt = ZQVMT_MAX_DEV;
    for (int i = 0; i < tKept.byCnt; ++i)
        TerminateDev(tKept.atDev[i]);
}

inline void PutText(wchar_t* pField, size_t nField, const CUIString& s)
{
    const wchar_t* psz = s;
    wcsncpy(pField, psz ? psz : L"", nField - 1);
    pField[nField - 1] = L'\0';
}
}

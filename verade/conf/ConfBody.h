// Readers of the SDK event bodies the conference handlers share: a body
// shorter than its record is refused where it enters, like a null one.
#pragma once

#include <stdint.h>
#include <cstring>
#include "DispEvent.h"
#include "UIString.h"
#include "ZqvMtConfTypes.h"
#include "ZqvMtDefs.h"

namespace confbody
{
const uint32_t kSession = ZQVMT_SESSION;
const uint32_t kRestOk = 1000;
// Ids of the session window's table, named by value: that table and the login
// manager's share their names.
const unsigned short kUiConfHintInd = 12055;
const unsigned short kUiShortMsgRecved = 12056;
const unsigned short kUiQtKeyError = 12112;
const unsigned short kUiPeerNotQtCall = 12113;

inline bool Fits(void* pBody, uint32_t dwLen, uint32_t dwNeed)
{
    return pBody && (dwLen == 0 || dwLen >= dwNeed);
}

inline uint32_t Word1(void* pBody)
{
    uint32_t v = 0;
    if (Fits(pBody, CDispEvent::GetBodyLen1(), 4))
        memcpy(&v, pBody, 4);
    return v;
}

inline uint32_t Word2(void* pBody)
{
    uint32_t v = 0;
    if (Fits(pBody, CDispEvent::GetBodyLen2(), 4))
        memcpy(&v, pBody, 4);
    return v;
}

inline uint16_t Half1(void* pBody)
{
    uint16_t v = 0;
    if (Fits(pBody, CDispEvent::GetBodyLen1(), 2))
        memcpy(&v, pBody, 2);
    return v;
}

template <class T>
bool Read1(void* pBody, T& t)
{
    if (!Fits(pBody, CDispEvent::GetBodyLen1(), sizeof(T)))
        return false;
    memcpy(&t, pBody, sizeof(T));
    return true;
}

template <class T>
bool Read2(void* pBody, T& t)
{
    if (!Fits(pBody, CDispEvent::GetBodyLen2(), sizeof(T)))
        return false;
    memcpy(&t, pBody, sizeof(T));
    return true;
}

inline const wchar_t* W(const CUIString& s)
{
    return static_cast<const wchar_t*>(s);
}
}

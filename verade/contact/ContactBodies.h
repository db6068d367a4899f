// Reading SDK event bodies within the lengths the event road reports: a body
// shorter than its record is refused, a count is clamped to what its body
// holds and to its record's limit.
#pragma once

#include <stdint.h>
#include <cstring>

template <class T>
bool ReadRecord(const void* pBody, uint32_t dwLen, T& tOut)
{
    if (!pBody || dwLen < sizeof(T))
        return false;
    memcpy(&tOut, pBody, sizeof(T));
    return true;
}

// The records after a 32-bit count: false when the body cannot hold the
// count; dwCount is the count clamped to the body and to dwLimit.
inline bool ReadCount(const void* pBody, uint32_t dwLen, size_t nRecordSize, uint32_t dwLimit, uint32_t& dwCount,
                      uint32_t& dwDeclared)
{
    dwCount = dwDeclared = 0;
    if (!pBody || dwLen < 4)
        return false;
    memcpy(&dwDeclared, pBody, 4);
    uint64_t qwFits = (dwLen - 4) / nRecordSize;
    uint64_t qwCount = dwDeclared < qwFits ? dwDeclared : qwFits;
    dwCount = static_cast<uint32_t>(qwCount < dwLimit ? qwCount : dwLimit);
    return true;
}

inline const uint8_t* CountedRecord(const void* pBody, size_t nRecordSize, uint32_t nIndex)
{
    return static_cast<const uint8_t*>(pBody) + 4 + nRecordSize * nIndex;
}

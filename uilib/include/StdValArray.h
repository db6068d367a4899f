/*
 * Stores elements of a size fixed at run time in a byte block, so callers must cast the untyped
 * pointers back to the element type.
 */
#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// Growable array of fixed-size elements copied in by value.
class LUMORA_API CStdValArray {
public:
    CStdValArray(int iElementSize, int iPreallocSize = 0);
    CStdValArray(const CStdValArray& src);
    CStdValArray& operator=(const CStdValArray& src);
    ~CStdValArray();

    void Empty();
    bool IsEmpty() const;
    bool Add(LPCVOID pData);
    bool Remove(int iIndex);
    int GetSize() const;
    LPVOID GetData();
    LPVOID GetAt(int iIndex) const;
    LPVOID operator[](int nIndex) const;

protected:
    LPBYTE m_pVoid;
    int m_iElementSize;
    int m_nCount;
    int m_nAllocated;
};
// On 64-bit, 8 + 3 * 4 = 20 bytes are padded to 24; on 32-bit, 4 + 12 = 16.
static_assert(sizeof(CStdValArray) == (sizeof(void*) == 8 ? 24 : 16), "CStdValArray layout");

}  // namespace LumoraCore

#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// Growable array of untyped pointers; does not own the pointees. Always keeps a
// spare slot once it holds anything.
class LUMORA_API CStdPtrArray {
public:
    CStdPtrArray(int iPreallocSize = 0);
    CStdPtrArray(const CStdPtrArray& src);
    CStdPtrArray& operator=(const CStdPtrArray& src);
    ~CStdPtrArray();

    void Empty();
    void Resize(int iSize);
    bool IsEmpty() const;
    int Find(LPVOID iIndex) const;
    bool Add(LPVOID pData);
    bool SetAt(int iIndex, LPVOID pData);
    bool InsertAt(int iIndex, LPVOID pData);
    bool InsertAt(int iIndex, CStdPtrArray& other);
    bool Remove(int iIndex);
    bool Remove(int iFirst, int iLast);
    int GetSize() const;
    LPVOID* GetData();
    int GetAllocated() const { return m_nAllocated; }

    LPVOID GetAt(int iIndex) const;
    LPVOID operator[](int nIndex) const;

protected:
    bool Grow();
    LPVOID* m_ppVoid;
    int m_nCount;
    int m_nAllocated;
};
static_assert(sizeof(CStdPtrArray) == (sizeof(void*) == 8 ? 16 : 12), "CStdPtrArray layout");

}  // namespace LumoraCore

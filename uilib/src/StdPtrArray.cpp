/*
 * Stores raw pointers in one contiguous heap block that grows on demand. Adding and inserting go
 * through a capacity check before they write, and removing closes the gap but keeps the block's
 * size. The array owns the block only: the objects pointed to are never freed here.
 */
#include "StdPtrArray.h"
#include <stdlib.h>
#include <string.h>

namespace LumoraCore {

// Reserves room without adding elements, so the size is still 0. If the allocation fails, the
// array starts without a block and the first Add tries again.
CStdPtrArray::CStdPtrArray(int iPreallocSize) : m_ppVoid(nullptr), m_nCount(0), m_nAllocated(0) {
    if (iPreallocSize > 0) {
        m_ppVoid = static_cast<LPVOID*>(calloc(iPreallocSize, sizeof(LPVOID)));
        if (m_ppVoid) m_nAllocated = iPreallocSize;
    }
}

// Copies the pointers, not the objects, so both arrays then refer to the same ones.
CStdPtrArray::CStdPtrArray(const CStdPtrArray& src) : m_ppVoid(nullptr), m_nCount(0), m_nAllocated(0) {
    for (int i = 0; i < src.GetSize(); i++) Add(src.GetAt(i));
}

CStdPtrArray& CStdPtrArray::operator=(const CStdPtrArray& src) {
    // Without this test, Empty would discard the elements before they could be copied.
    if (this == &src) return *this;
    Empty();
    for (int i = 0; i < src.GetSize(); i++) Add(src.GetAt(i));
    return *this;
}

CStdPtrArray::~CStdPtrArray() { free(m_ppVoid); }

void CStdPtrArray::Empty() {
    free(m_ppVoid);
    m_ppVoid = nullptr;
    m_nCount = m_nAllocated = 0;
}

// Discards the old contents instead of keeping them. On success the array holds iSize null
// pointers that count as elements.
void CStdPtrArray::Resize(int iSize) {
    Empty();
    if (iSize <= 0) return;
    m_ppVoid = static_cast<LPVOID*>(calloc(iSize, sizeof(LPVOID)));
    if (!m_ppVoid) return;
    m_nAllocated = iSize;
    m_nCount = iSize;
}

bool CStdPtrArray::IsEmpty() const { return m_nCount == 0; }

// Called after the count was incremented: doubles the block (11 slots the
// first time) once the count reaches the allocated size.
bool CStdPtrArray::Grow() {
    // Growth comes one element early: with 11 slots, the eleventh Add already raises the capacity
    // to 22.
    if (m_nCount < m_nAllocated) return true;
    int nAllocated = m_nAllocated * 2;
    if (nAllocated == 0) nAllocated = 11;
    // The result goes to a local first, because a failed realloc leaves the old block valid and
    // still in use.
    LPVOID* pp = static_cast<LPVOID*>(realloc(m_ppVoid, nAllocated * sizeof(LPVOID)));
    if (!pp) return false;
    m_ppVoid = pp;
    m_nAllocated = nAllocated;
    return true;
}

bool CStdPtrArray::Add(LPVOID pData) {
    // Grow judges the count with the new element included, so a failure has to take it back.
    ++m_nCount;
    if (!Grow()) {
        --m_nCount;
        return false;
    }
    m_ppVoid[m_nCount - 1] = pData;
    return true;
}

bool CStdPtrArray::InsertAt(int iIndex, LPVOID pData) {
    if (iIndex == m_nCount) return Add(pData);
    if (iIndex < 0 || iIndex > m_nCount) return false;
    ++m_nCount;
    if (!Grow()) {
        --m_nCount;
        return false;
    }
    // The count already includes the new element. Inserting at 2 into 5 elements moves 6 - 2 - 1 =
    // 3 pointers up.
    memmove(&m_ppVoid[iIndex + 1], &m_ppVoid[iIndex], (m_nCount - iIndex - 1) * sizeof(LPVOID));
    m_ppVoid[iIndex] = pData;
    return true;
}

bool CStdPtrArray::InsertAt(int iIndex, CStdPtrArray& other) {
    // Inserting an array into itself needs a copy, since the source would otherwise change while
    // being read.
    if (&other == this) {
        CStdPtrArray copy(other);
        return InsertAt(iIndex, copy);
    }
    if (iIndex == m_nCount) {
        for (int i = 0; i < other.GetSize(); i++)
            if (!Add(other.GetAt(i))) return false;
        return true;
    }
    if (iIndex < 0 || iIndex > m_nCount) return false;
    int nAdd = other.GetSize();
    if (nAdd == 0) return true;
    int nOld = m_nCount;
    if (nOld + nAdd >= m_nAllocated) {
        // With 11 slots, 9 elements and 5 to add, the new capacity is 5 + 22 = 27.
        int nAllocated = nAdd + m_nAllocated * 2;
        if (nAllocated <= nOld + nAdd) nAllocated = nOld + nAdd + 1;
        LPVOID* pp = static_cast<LPVOID*>(realloc(m_ppVoid, nAllocated * sizeof(LPVOID)));
        if (!pp) return false;
        m_ppVoid = pp;
        m_nAllocated = nAllocated;
    }
    m_nCount = nOld + nAdd;
    memmove(&m_ppVoid[iIndex + nAdd], &m_ppVoid[iIndex], (nOld - iIndex) * sizeof(LPVOID));
    memcpy(&m_ppVoid[iIndex], other.GetData(), nAdd * sizeof(LPVOID));
    return true;
}

bool CStdPtrArray::SetAt(int iIndex, LPVOID pData) {
    if (iIndex < 0 || iIndex >= m_nCount) return false;
    m_ppVoid[iIndex] = pData;
    return true;
}

bool CStdPtrArray::Remove(int iIndex) {
    if (iIndex < 0 || iIndex >= m_nCount) return false;
    // The count drops first, so removing the last element needs no move.
    if (iIndex < --m_nCount)
        memmove(&m_ppVoid[iIndex], &m_ppVoid[iIndex + 1], (m_nCount - iIndex) * sizeof(LPVOID));
    return true;
}

// Both ends are included. Remove(1, 3) on 6 elements moves the last 2 down to slot 1 and leaves 3.
bool CStdPtrArray::Remove(int iFirst, int iLast) {
    if (iFirst < 0 || iLast < iFirst || iLast >= m_nCount) return false;
    int n = iLast - iFirst + 1;
    memmove(&m_ppVoid[iFirst], &m_ppVoid[iLast + 1], (m_nCount - iLast - 1) * sizeof(LPVOID));
    m_nCount -= n;
    return true;
}

int CStdPtrArray::Find(LPVOID pData) const {
    for (int i = 0; i < m_nCount; i++)
        if (m_ppVoid[i] == pData) return i;
    return -1;
}

int CStdPtrArray::GetSize() const { return m_nCount; }
// The address holds only until a call that reallocates or frees the block.
LPVOID* CStdPtrArray::GetData() { return m_ppVoid; }
// A null result can mean a bad index or a stored null pointer.
LPVOID CStdPtrArray::GetAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= m_nCount) return nullptr;
    return m_ppVoid[iIndex];
}
// No range check, unlike GetAt: the index must be valid.
LPVOID CStdPtrArray::operator[](int iIndex) const { return m_ppVoid[iIndex]; }

}  // namespace LumoraCore

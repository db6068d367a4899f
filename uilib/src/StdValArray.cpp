/*
 * Implements a growable array of equally sized elements that are stored and copied as raw bytes.
 * The element size is fixed at construction or taken over by assignment, and offsets are computed
 * from it. Add enlarges the block, while Remove and Empty only lower the count and keep the
 * memory. Elements get no constructor or destructor calls, so whatever they point to remains the
 * caller's concern.
 */
#include "StdValArray.h"
#include <stdlib.h>
#include <string.h>

namespace LumoraCore {

CStdValArray::CStdValArray(int iElementSize, int iPreallocSize)
    : m_pVoid(nullptr), m_iElementSize(iElementSize), m_nCount(0), m_nAllocated(0) {
    if (iPreallocSize > 0 && iElementSize > 0) {
        m_pVoid = static_cast<LPBYTE>(calloc(iPreallocSize, iElementSize));
        if (m_pVoid) m_nAllocated = iPreallocSize;
    }
}

CStdValArray::CStdValArray(const CStdValArray& src)
    : m_pVoid(nullptr), m_iElementSize(src.m_iElementSize), m_nCount(0), m_nAllocated(0) {
    for (int i = 0; i < src.GetSize(); i++) Add(src.GetAt(i));
}

CStdValArray& CStdValArray::operator=(const CStdValArray& src) {
    // Without this check, self-assignment would free the elements it is about to copy.
    if (this == &src) return *this;
    free(m_pVoid);
    m_pVoid = nullptr;
    m_nCount = m_nAllocated = 0;
    m_iElementSize = src.m_iElementSize;
    for (int i = 0; i < src.GetSize(); i++) Add(src.GetAt(i));
    return *this;
}

CStdValArray::~CStdValArray() { free(m_pVoid); }

void CStdValArray::Empty() { m_nCount = 0; }
bool CStdValArray::IsEmpty() const { return m_nCount == 0; }

// Copies one element from pData to the end; returns false with the count restored if memory runs
// out.
bool CStdValArray::Add(LPCVOID pData) {
    // Growing already when the count reaches the capacity keeps a spare slot: the first Add on an
    // empty array allocates 11, and the eleventh doubles that to 22. Growth may move the block,
    // which invalidates pointers from GetAt and GetData.
    if (++m_nCount >= m_nAllocated) {
        int nAllocated = m_nAllocated * 2;
        if (nAllocated == 0) nAllocated = 11;
        LPBYTE p = static_cast<LPBYTE>(realloc(m_pVoid, nAllocated * m_iElementSize));
        if (!p) {
            --m_nCount;
            return false;
        }
        memset(p + m_nAllocated * m_iElementSize, 0, (nAllocated - m_nAllocated) * m_iElementSize);
        m_pVoid = p;
        m_nAllocated = nAllocated;
    }
    memcpy(m_pVoid + (m_nCount - 1) * m_iElementSize, pData, m_iElementSize);
    return true;
}

bool CStdValArray::Remove(int iIndex) {
    if (iIndex < 0 || iIndex >= m_nCount) return false;
    // The count is already lowered here: removing index 1 of 5 leaves 4 and moves 4 - 1 = 3
    // elements down. The last element needs no move.
    if (iIndex < --m_nCount)
        memmove(m_pVoid + iIndex * m_iElementSize, m_pVoid + (iIndex + 1) * m_iElementSize,
                (m_nCount - iIndex) * m_iElementSize);
    return true;
}

int CStdValArray::GetSize() const { return m_nCount; }
LPVOID CStdValArray::GetData() { return m_pVoid; }
LPVOID CStdValArray::GetAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= m_nCount) return nullptr;
    return m_pVoid + iIndex * m_iElementSize;
}
// Returns the element's address without a range check, unlike GetAt, so the caller must keep
// iIndex below GetSize().
LPVOID CStdValArray::operator[](int iIndex) const { return m_pVoid + iIndex * m_iElementSize; }

}  // namespace LumoraCore

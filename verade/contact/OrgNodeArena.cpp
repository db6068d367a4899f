/*
 * Cuts nodes off the front of the newest block and maps another when the rest is too small; that
 * rest is then left unused. Nodes are zero because fresh pages are and no byte is handed out twice
 * before Release.
 */
#include "contact/OrgNodeArena.h"

#include <windows.h>
#include <cstdint>

namespace
{
// 4 MiB per block: some 1,600 user nodes; pages count only once touched.
const size_t kOrgArenaBlockBytes = 4u << 20;
const size_t kOrgArenaAlign = 16;

size_t OrgArenaRoundUp(size_t n, size_t nAlign)
{
    return (n + nAlign - 1) & ~(nAlign - 1);
}
}

void* COrgNodeArena::Allocate(size_t nBytes, size_t nAlign)
{
    if (nAlign == 0 || nAlign > kOrgArenaAlign || (nAlign & (nAlign - 1)))
        return nullptr;
    nBytes = OrgArenaRoundUp(nBytes ? nBytes : 1, nAlign);
    if (m_pNext)
        m_pNext = reinterpret_cast<char*>(OrgArenaRoundUp(reinterpret_cast<uintptr_t>(m_pNext), nAlign));
    // Rounding up can carry m_pNext past m_pEnd, and the negative difference would turn huge in
    // the cast. Before the first block both are null, so the room is 0.
    if (m_pNext > m_pEnd || static_cast<size_t>(m_pEnd - m_pNext) < nBytes)
    {
        const size_t nHead = OrgArenaRoundUp(sizeof(TBlock), kOrgArenaAlign);
        if (nBytes > SIZE_MAX / 2 - nHead)
            return nullptr;
        // An oversized request gets a block of its own, in 64 KiB steps.
        size_t nSize = nHead + nBytes > kOrgArenaBlockBytes ? OrgArenaRoundUp(nHead + nBytes, 65536) : kOrgArenaBlockBytes;
        void* p = VirtualAlloc(nullptr, nSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!p)
            return nullptr;
        TBlock* pBlock = static_cast<TBlock*>(p);
        pBlock->pPrev = m_pBlock;
        pBlock->nSize = nSize;
        m_pBlock = pBlock;
        m_pNext = static_cast<char*>(p) + nHead;
        m_pEnd = static_cast<char*>(p) + nSize;
        m_nReserved += nSize;
    }
    void* pNode = m_pNext;
    m_pNext += nBytes;
    return pNode;
}

void COrgNodeArena::Release()
{
    while (m_pBlock)
    {
        // The link lives inside the block, so read it before freeing.
        TBlock* pPrev = m_pBlock->pPrev;
        VirtualFree(m_pBlock, 0, MEM_RELEASE);
        m_pBlock = pPrev;
    }
    m_pNext = m_pEnd = nullptr;
    m_nReserved = 0;
}

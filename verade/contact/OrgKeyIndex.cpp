/*
 * An open-addressing hash table with linear probing. Add and Find both start at the mixed hash and
 * step slot by slot, wrapping at the end, until a free slot stops them, so the table must never
 * fill up. Equal hashes simply take neighbouring slots.
 */
#include "contact/OrgKeyIndex.h"

size_t COrgKeyIndex::Mix(uint32_t dwHash)
{
    // The store's text hash keeps its low bits poorly spread; mix before masking.
    uint32_t h = dwHash;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

void COrgKeyIndex::Grow()
{
    std::vector<TSlot> old;
    old.swap(m_vecSlots);
    m_vecSlots.assign(old.empty() ? 1024 : old.size() * 2, TSlot{nullptr, 0});
    const size_t nMask = m_vecSlots.size() - 1;
    for (const TSlot& s : old)
    {
        if (!s.pItem)
            continue;
        // The stored hash places the slot again without touching the item.
        size_t i = Mix(s.dwHash) & nMask;
        while (m_vecSlots[i].pItem)
            i = (i + 1) & nMask;
        m_vecSlots[i] = s;
    }
}

void COrgKeyIndex::Add(uint32_t dwHash, void* pItem)
{
    if (!pItem)
        return;
    // Tested before inserting: with 1024 slots, the 513th item doubles the table to 2048.
    if ((m_nCount + 1) * 2 > m_vecSlots.size())
        Grow();
    const size_t nMask = m_vecSlots.size() - 1;
    size_t i = Mix(dwHash) & nMask;
    while (m_vecSlots[i].pItem)
        i = (i + 1) & nMask;
    m_vecSlots[i] = TSlot{pItem, dwHash};
    ++m_nCount;
}

void* COrgKeyIndex::Find(uint32_t dwHash, bool (*pfn)(void*, void*), void* pContext) const
{
    if (m_vecSlots.empty())
        return nullptr;
    const size_t nMask = m_vecSlots.size() - 1;
    for (size_t i = Mix(dwHash) & nMask; m_vecSlots[i].pItem; i = (i + 1) & nMask)
        if (m_vecSlots[i].dwHash == dwHash && pfn(m_vecSlots[i].pItem, pContext))
            return m_vecSlots[i].pItem;
    return nullptr;
}

void COrgKeyIndex::Clear()
{
    // Swapping with a temporary gives the memory back, which clear() would keep.
    std::vector<TSlot>().swap(m_vecSlots);
    m_nCount = 0;
}

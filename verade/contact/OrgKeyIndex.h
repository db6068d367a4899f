// COrgKeyIndex: the organisation store's side index from a text's hash to
// the nodes that hold it, so that a lookup touches a few slots instead of a
// bucket chain of hundreds of employees (or, for numbers and e-mail
// addresses, every employee). It only narrows the search: callers compare
// the candidates' current fields themselves.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <vector>

class COrgKeyIndex
{
public:
    void Add(uint32_t dwHash, void* pItem);
    // Calls pfn(pItem, pContext) for each item added under the hash until it returns true.
    void* Find(uint32_t dwHash, bool (*pfn)(void* pItem, void* pContext), void* pContext) const;
    void Clear();
    size_t Count() const { return m_nCount; }

private:
    struct TSlot
    {
        void* pItem;        // null: free
        uint32_t dwHash;
    };
    static size_t Mix(uint32_t dwHash);
    void Grow();

    std::vector<TSlot> m_vecSlots;   // a power of two, at most half full
    size_t m_nCount = 0;
};

// COrgNodeArena: the organisation store's nodes, cut from large blocks of
// pages. A company holds hundreds of thousands of nodes that all live until
// the next reset; one heap block each made every insert slower as the heap
// filled, and a reset left the pages to the heap. Here a node costs a pointer
// bump and a reset gives every page back to the system.
#pragma once

#include <cstddef>

class COrgNodeArena
{
public:
    COrgNodeArena() = default;
    ~COrgNodeArena() { Release(); }
    COrgNodeArena(const COrgNodeArena&) = delete;
    COrgNodeArena& operator=(const COrgNodeArena&) = delete;

    // Zero-filled, nAlign a power of two up to 16; null when the system has no pages left.
    void* Allocate(size_t nBytes, size_t nAlign);
    // Frees every block at once: all nodes handed out become invalid.
    void Release();
    // Bytes reserved from the system, for the console and the tests.
    size_t ReservedBytes() const { return m_nReserved; }

private:
    struct TBlock
    {
        TBlock* pPrev;
        size_t nSize;
    };

    TBlock* m_pBlock = nullptr;     // the newest; older ones chain through pPrev
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
    size_t m_nReserved = 0;
};

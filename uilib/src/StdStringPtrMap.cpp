/*
 * Maps string keys to untyped pointers through a hash table with linked chains. HashKey picks the
 * bucket, and lookups then compare keys in that chain, respecting case. The map owns its items and
 * their copies of the keys but does not free the Data pointers. The number of buckets changes only
 * through Resize, which discards the contents, and with no buckets the lookups and changes do
 * nothing.
 */
#include "StdStringPtrMap.h"
#include <stdlib.h>

namespace LumoraCore {

struct TITEM {
    CStdString Key;
    LPVOID Data;
    TITEM* pNext;
};

// Works from the last character to the first. For "ab" this is 98 * 33 + 97 = 3331, which lands in
// bucket 3 of 16.
UINT CStdStringPtrMap::HashKey(LPCWSTR key) {
    UINT h = 0;
    if (!key) return 0;
    size_t n = wcslen(key);
    while (n > 0) h = h * 33u + static_cast<UINT>(key[--n]);
    return h;
}

CStdStringPtrMap::CStdStringPtrMap(int nSize) : m_aT(nullptr), m_nBuckets(0) {
    if (nSize < 16) nSize = 16;
    Resize(nSize);
}

CStdStringPtrMap::~CStdStringPtrMap() { FreeAll(); }

void CStdStringPtrMap::FreeAll() {
    if (m_aT) {
        for (int i = m_nBuckets - 1; i >= 0; i--) {
            TITEM* p = m_aT[i];
            while (p) {
                // The next pointer must be read before the item holding it is deleted.
                TITEM* n = p->pNext;
                delete p;
                p = n;
            }
        }
        free(m_aT);
    }
    m_aT = nullptr;
    m_nBuckets = 0;
}

// Entries are not carried over to the new table, so call this before filling the map.
void CStdStringPtrMap::Resize(int nSize) {
    FreeAll();
    if (nSize <= 0) return;
    // Zeroed memory makes each bucket start as an empty chain. If it fails, m_nBuckets stays 0 and
    // the other methods take their early exit.
    m_aT = static_cast<TITEM**>(calloc(nSize, sizeof(TITEM*)));
    if (m_aT) m_nBuckets = nSize;
}

LPVOID CStdStringPtrMap::Find(LPCWSTR key) const {
    if (m_nBuckets == 0 || !key) return nullptr;
    for (TITEM* p = m_aT[HashKey(key) % m_nBuckets]; p; p = p->pNext)
        if (p->Key == key) return p->Data;
    return nullptr;
}

// Refuses a key that is already present and keeps its old value; use Set to overwrite.
bool CStdStringPtrMap::Insert(LPCWSTR key, LPVOID pData) {
    if (m_nBuckets == 0 || !key) return false;
    UINT slot = HashKey(key) % m_nBuckets;
    for (TITEM* p = m_aT[slot]; p; p = p->pNext)
        if (p->Key == key) return false;
    TITEM* pItem = new TITEM;
    pItem->Key = key;
    pItem->Data = pData;
    pItem->pNext = m_aT[slot];
    m_aT[slot] = pItem;
    return true;
}

// Returns the replaced pointer, null when the key was new, or pData itself when nothing could be
// stored.
LPVOID CStdStringPtrMap::Set(LPCWSTR key, LPVOID pData) {
    if (m_nBuckets == 0 || !key) return pData;
    UINT slot = HashKey(key) % m_nBuckets;
    for (TITEM* p = m_aT[slot]; p; p = p->pNext) {
        if (p->Key == key) {
            LPVOID old = p->Data;
            p->Data = pData;
            return old;
        }
    }
    Insert(key, pData);
    return nullptr;
}

bool CStdStringPtrMap::Remove(LPCWSTR key) {
    if (m_nBuckets == 0 || !key) return false;
    // pp addresses the link that leads to the current item, so the first item of a chain is
    // unlinked in the same way as a later one.
    TITEM** pp = &m_aT[HashKey(key) % m_nBuckets];
    while (*pp) {
        if ((*pp)->Key == key) {
            TITEM* dead = *pp;
            *pp = dead->pNext;
            delete dead;
            return true;
        }
        pp = &(*pp)->pNext;
    }
    return false;
}

int CStdStringPtrMap::GetSize() const {
    int n = 0;
    for (int i = m_nBuckets - 1; i >= 0; i--)
        for (TITEM* p = m_aT[i]; p; p = p->pNext) n++;
    return n;
}

// Counts through the chains from the last bucket down, so an index is not tied to insertion order
// and may name another key after a change. The returned text belongs to the item and ends with it.
LPCWSTR CStdStringPtrMap::GetAt(int iIndex) const {
    if (iIndex < 0) return nullptr;
    int n = 0;
    for (int i = m_nBuckets - 1; i >= 0; i--)
        for (TITEM* p = m_aT[i]; p; p = p->pNext)
            if (n++ == iIndex) return p->Key;
    return nullptr;
}

LPCWSTR CStdStringPtrMap::operator[](int nIndex) const { return GetAt(nIndex); }

}  // namespace LumoraCore

#pragma once
#include "StdString.h"

namespace LumoraCore {

struct TITEM;

// Hash map from text to untyped pointer with a fixed bucket count; values are
// not owned.
class LUMORA_API CStdStringPtrMap {
public:
    CStdStringPtrMap(int nSize = 83);
    ~CStdStringPtrMap();

    void Resize(int nSize = 83);
    LPVOID Find(LPCWSTR key) const;
    bool Insert(LPCWSTR key, LPVOID pData);
    LPVOID Set(LPCWSTR key, LPVOID pData);
    bool Remove(LPCWSTR key);
    int GetSize() const;
    LPCWSTR GetAt(int iIndex) const;
    LPCWSTR operator[](int nIndex) const;
    int GetBucketCount() const { return m_nBuckets; }

    static UINT HashKey(LPCWSTR key);

private:
    CStdStringPtrMap(const CStdStringPtrMap&) = delete;
    CStdStringPtrMap& operator=(const CStdStringPtrMap&) = delete;
    void FreeAll();

    TITEM** m_aT;
    int m_nBuckets;
};

}  // namespace LumoraCore

#include "RowPack.h"

#include <string.h>

namespace pellarc {

namespace {

void PutVarint(std::string* pOut, size_t n)
{
    while (n >= 0x80)
    {
        pOut->push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    pOut->push_back(static_cast<char>(n));
}

bool GetVarint(const uint8_t*& p, const uint8_t* pEnd, size_t* pValue)
{
    size_t n = 0;
    for (int shift = 0; shift < 28; shift += 7)
    {
        if (p == pEnd)
            return false;
        const uint8_t b = *p++;
        n |= static_cast<size_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
        {
            *pValue = n;
            return true;
        }
    }
    return false;
}

}  // namespace

void PackZeroRuns(const uint8_t* pRow, size_t nSize, std::string* pOut)
{
    pOut->clear();
    size_t i = 0;
    while (i < nSize)
    {
        size_t zeros = 0;
        while (i + zeros < nSize && pRow[i + zeros] == 0)
            ++zeros;
        i += zeros;
        // A literal run ends at three zeros in a row: shorter gaps cost more
        // as a new pair than as bytes.
        size_t lit = 0;
        while (i + lit < nSize)
        {
            if (pRow[i + lit] == 0 && i + lit + 2 < nSize && pRow[i + lit + 1] == 0 && pRow[i + lit + 2] == 0)
                break;
            if (pRow[i + lit] == 0 && i + lit + 2 >= nSize)
            {
                bool allZero = true;
                for (size_t k = i + lit; k < nSize; ++k)
                    allZero = allZero && pRow[k] == 0;
                if (allZero)
                    break;
            }
            ++lit;
        }
        PutVarint(pOut, zeros);
        PutVarint(pOut, lit);
        pOut->append(reinterpret_cast<const char*>(pRow + i), lit);
        i += lit;
    }
}

bool UnpackZeroRuns(const uint8_t* pBlob, size_t nBlob, uint8_t* pRow, size_t nSize)
{
    const uint8_t* p = pBlob;
    const uint8_t* const pEnd = pBlob + nBlob;
    size_t i = 0;
    while (p < pEnd)
    {
        size_t zeros = 0, lit = 0;
        if (!GetVarint(p, pEnd, &zeros) || !GetVarint(p, pEnd, &lit))
            return false;
        if (zeros > nSize - i)
            return false;
        memset(pRow + i, 0, zeros);
        i += zeros;
        if (lit > nSize - i || lit > static_cast<size_t>(pEnd - p))
            return false;
        memcpy(pRow + i, p, lit);
        p += lit;
        i += lit;
    }
    return i == nSize;
}

size_t FieldLength(const char* pField, size_t nWidth)
{
    const void* pNul = memchr(pField, 0, nWidth);
    return pNul ? static_cast<size_t>(static_cast<const char*>(pNul) - pField) : nWidth;
}

}  // namespace pellarc

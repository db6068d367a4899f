/*
 * Squeezes the zero bytes out of a fixed-size row and puts them back. A packed row is a series of
 * pairs, a zero count and a literal count as varints, each pair followed by its literal bytes.
 * Packing writes pairs until the row is covered; unpacking replays them and refuses a blob that
 * overruns the row or falls short of it.
 */
#include "RowPack.h"

#include <string.h>

namespace pellarc {

namespace {

// Seven bits a byte, lowest first, the top bit saying that more follow: 300 goes out as AC 02.
void PutVarint(std::string* pOut, size_t n)
{
    while (n >= 0x80)
    {
        pOut->push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    pOut->push_back(static_cast<char>(n));
}

// Moves p along even on failure, but sets *pValue only on success. A number may take four bytes at
// most, so it stays below 2^28.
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

// The end of the run of zeros from i, eight bytes at a time: a row is mostly zeros.
size_t ZeroRunEnd(const uint8_t* pRow, size_t i, size_t nSize)
{
    for (uint64_t w; i + 8 <= nSize; i += 8)
    {
        memcpy(&w, pRow + i, 8);
        if (w != 0)
            break;
    }
    // Finds the exact byte within the word that stopped the loop above, and covers a tail of under
    // eight bytes.
    while (i < nSize && pRow[i] == 0)
        ++i;
    return i;
}

}  // namespace

void PackZeroRuns(const uint8_t* pRow, size_t nSize, std::string* pOut)
{
    pOut->clear();
    size_t i = 0;
    while (i < nSize)
    {
        const size_t nLitStart = ZeroRunEnd(pRow, i, nSize);
        const size_t zeros = nLitStart - i;
        i = nLitStart;
        // A literal run ends at three zeros in a row, or at zeros that end the
        // row: shorter gaps cost more as a new pair than as bytes.
        size_t end = i;
        while (end < nSize)
        {
            const void* pZero = memchr(pRow + end, 0, nSize - end);
            if (!pZero)
            {
                end = nSize;
                break;
            }
            const size_t z = static_cast<size_t>(static_cast<const uint8_t*>(pZero) - pRow);
            size_t r = z + 1;
            while (r < nSize && r < z + 3 && pRow[r] == 0)
                ++r;
            // The row 1 0 0 2 0 0 0 3 packs as (0, 4) 1 0 0 2, then (3, 1) 3.
            if (r - z >= 3 || r == nSize)
            {
                end = z;
                break;
            }
            end = r;
        }
        const size_t lit = end - i;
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
        // i never passes nSize, so the subtraction cannot wrap; adding the blob's counts to i
        // first is avoided.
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

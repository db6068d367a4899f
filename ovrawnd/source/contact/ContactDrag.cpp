/*
 * Turns a list of contact id and group pairs into one flat byte block and back. PackDragItems
 * writes a 4-byte count and then 85-byte entries; UnpackDragItems checks the count and the block's
 * size before it reads an entry. Both go through memcpy, so the block needs no alignment.
 */
#include "contact/ContactDrag.h"

#include <string.h>

#include <algorithm>
#include <cstdint>

namespace {

void PutField(char* pField, size_t nField, const std::string& s)
{
    memset(pField, 0, nField);
    size_t n = std::min(s.size(), nField - 1);
    // When the text is cut, n steps back off UTF-8 continuation bytes: in a 21-byte field, a
    // three-byte character at bytes 18 to 20 takes n from 20 to 18.
    if (n < s.size())
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
    memcpy(pField, s.data(), n);
}

std::string ReadField(const char* pField, size_t nField) { return std::string(pField, strnlen(pField, nField)); }

}  // namespace

UINT ContactDragFormat()
{
    static const UINT s_cf = RegisterClipboardFormatW(L"Velmora.ContactDragIds");
    return s_cf;
}

std::vector<char> PackDragItems(const std::vector<std::pair<std::string, std::string>>& vecItems)
{
    const uint32_t nCount = static_cast<uint32_t>(std::min<size_t>(vecItems.size(), kMaxDragItems));
    std::vector<char> data(sizeof(uint32_t) + nCount * sizeof(TContactDragEntry), '\0');
    memcpy(data.data(), &nCount, sizeof(nCount));
    for (uint32_t i = 0; i < nCount; ++i)
    {
        TContactDragEntry t;
        PutField(t.achJid, sizeof(t.achJid), vecItems[i].first);
        PutField(t.achGroupSn, sizeof(t.achGroupSn), vecItems[i].second);
        memcpy(data.data() + sizeof(uint32_t) + i * sizeof(TContactDragEntry), &t, sizeof(t));
    }
    return data;
}

bool UnpackDragItems(const void* pData, size_t nSize, std::vector<std::pair<std::string, std::string>>& vecOut)
{
    vecOut.clear();
    uint32_t nCount = 0;
    if (!pData || nSize < sizeof(nCount))
        return false;
    memcpy(&nCount, pData, sizeof(nCount));
    // The count is bounded first, so the product is at most 255 * 85 = 21675 and cannot overflow.
    if (nCount > kMaxDragItems || nSize < sizeof(nCount) + nCount * sizeof(TContactDragEntry))
        return false;
    const char* p = static_cast<const char*>(pData) + sizeof(nCount);
    for (uint32_t i = 0; i < nCount; ++i, p += sizeof(TContactDragEntry))
    {
        TContactDragEntry t;
        memcpy(&t, p, sizeof(t));
        vecOut.emplace_back(ReadField(t.achJid, sizeof(t.achJid)), ReadField(t.achGroupSn, sizeof(t.achGroupSn)));
    }
    return true;
}

/*
 * Turns dragged contacts into one flat block of bytes and back, so that a drag carries values and
 * no pointers. The packing side cuts what does not fit, while the parsing side takes a block only
 * when its size agrees exactly with its count. Both sides share the entry layout and the limit on
 * the number of contacts.
 */
#include "video/ContactDrop.h"

#include <algorithm>
#include <cstring>

namespace {

void PutField(char* pField, size_t nField, const std::string& s)
{
    memset(pField, 0, nField);
    // One byte stays free for the terminating zero: a 64-byte field takes at most 63 bytes of
    // text.
    size_t n = std::min(s.size(), nField - 1);
    // Cut before a character that would not fit whole.
    if (n < s.size())
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
    memcpy(pField, s.data(), n);
}

// A field without a terminating zero is read to its end and no further.
std::string ReadField(const char* pField, size_t nField) { return std::string(pField, strnlen(pField, nField)); }

}  // namespace

CLIPFORMAT ContactDropFormat()
{
    static const CLIPFORMAT s_format = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Velmora.ContactDragIds"));
    return s_format;
}

std::vector<char> PackContactDrop(const std::vector<TDroppedContact>& vt)
{
    // Contacts beyond the limit are left out without a notice to the caller.
    const size_t n = std::min(vt.size(), kMaxDroppedContacts);
    std::vector<char> out(sizeof(uint32_t) + n * sizeof(TContactDropEntry), 0);
    const uint32_t dwCount = static_cast<uint32_t>(n);
    memcpy(out.data(), &dwCount, sizeof(dwCount));
    for (size_t i = 0; i < n; ++i)
    {
        TContactDropEntry e;
        PutField(e.achJid, sizeof(e.achJid), vt[i].strJid);
        PutField(e.achGroupSn, sizeof(e.achGroupSn), vt[i].strGroupSn);
        // Entry i starts at byte 4 + 85 * i, so the second one starts at 89.
        memcpy(out.data() + sizeof(uint32_t) + i * sizeof(e), &e, sizeof(e));
    }
    return out;
}

bool ParseContactDrop(const void* pData, size_t nSize, std::vector<TDroppedContact>& vtOut)
{
    vtOut.clear();
    if (!pData || nSize < sizeof(uint32_t))
        return false;
    uint32_t dwCount = 0;
    memcpy(&dwCount, pData, sizeof(dwCount));
    // The count is bounded before it is multiplied; two entries need exactly 4 + 170 = 174 bytes.
    if (dwCount > kMaxDroppedContacts || nSize != sizeof(uint32_t) + dwCount * sizeof(TContactDropEntry))
        return false;
    const char* p = static_cast<const char*>(pData) + sizeof(uint32_t);
    for (uint32_t i = 0; i < dwCount; ++i, p += sizeof(TContactDropEntry))
    {
        TContactDropEntry e;
        memcpy(&e, p, sizeof(e));
        vtOut.push_back({ReadField(e.achJid, sizeof(e.achJid)), ReadField(e.achGroupSn, sizeof(e.achGroupSn))});
    }
    return true;
}

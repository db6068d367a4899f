/*
 * Reads legacy chat files and turns their records into database rows. ReadLegacyChatFile first
 * takes the file as it is; if the version text is missing, it decodes the file from hexadecimal
 * into a copy and reads that. ReadRecords handles two layouts, fixed-size records and the variable
 * form B, and both end up as TLegacyEntry, which MakeChatRecord maps to a row. CFileReader serves
 * all file reading, and its position is what gives form B its text lengths.
 */
#include "LegacyChatFile.h"

#include <windows.h>

#include <string.h>
#include <time.h>

namespace {

const char kVersionText[] = "Chat Version2.5.2";

// A file read front to back in exact pieces.
class CFileReader
{
public:
    explicit CFileReader(const std::wstring& strPath)
    {
        m_h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        LARGE_INTEGER size = {};
        if (m_h != INVALID_HANDLE_VALUE && GetFileSizeEx(m_h, &size))
            m_nSize = static_cast<uint64_t>(size.QuadPart);
    }
    ~CFileReader()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
    }
    // A copy would close the same handle a second time.
    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;

    bool Ok() const { return m_h != INVALID_HANDLE_VALUE; }
    uint64_t Size() const { return m_nSize; }
    uint64_t Pos() const { return m_nPos; }

    bool Read(void* pv, size_t cb)
    {
        auto* p = static_cast<unsigned char*>(pv);
        while (cb > 0)
        {
            // A request may span two fills: with 40 bytes left in the buffer, a read of 140 copies
            // 40, refills and copies 100. On false the target may be partly written, so callers
            // drop it.
            if (m_nAt == m_nHave && !Fill())
                return false;
            const size_t n = cb < m_nHave - m_nAt ? cb : m_nHave - m_nAt;
            memcpy(p, m_buf.data() + m_nAt, n);
            m_nAt += n;
            p += n;
            cb -= n;
            // Counts bytes handed out, not bytes fetched from disk; ReadFormB compares it with
            // offsets stored in the file.
            m_nPos += n;
        }
        return true;
    }

private:
    // Records are small: the file is read in large pieces.
    bool Fill()
    {
        DWORD got = 0;
        if (!ReadFile(m_h, m_buf.data(), static_cast<DWORD>(m_buf.size()), &got, nullptr) || got == 0)
            return false;
        m_nAt = 0;
        m_nHave = got;
        return true;
    }

    std::vector<unsigned char> m_buf = std::vector<unsigned char>(0x40000);
    size_t m_nAt = 0;
    size_t m_nHave = 0;
    HANDLE m_h = INVALID_HANDLE_VALUE;
    uint64_t m_nSize = 0;
    uint64_t m_nPos = 0;
};

bool IsVersionText(const char* p32)
{
    // The text must end in a zero right after its 17 characters; the bytes behind that zero are
    // not looked at.
    return strnlen(p32, 32) == sizeof kVersionText - 1 && memcmp(p32, kVersionText, sizeof kVersionText - 1) == 0;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Lower-case digits are refused as well.
    return -1;
}

// Form B: end offset, extra text and value, the 140-byte head, the
// attachment names and the message text up to the end offset.
bool ReadFormB(CFileReader& file, TLegacyEntry* pEntry)
{
    uint32_t nEnd = 0;
    unsigned char head[kFormBHeadSize];
    if (!file.Read(&nEnd, sizeof nEnd) || !file.Read(pEntry->achExtra, sizeof pEntry->achExtra) ||
        !file.Read(&pEntry->nExtra, sizeof pEntry->nExtra) || !file.Read(head, sizeof head))
        return false;
    TLegacyChatRecord& rec = pEntry->rec;
    // The head starts with the same fields as the record up to achText; the last two are picked
    // from offsets 132 and 136.
    memcpy(&rec, head, offsetof(TLegacyChatRecord, achText));
    memcpy(&rec.nTail, head + 132, sizeof rec.nTail);
    rec.byAttachCount = head[136];
    // The record has room for three names and 1,024 bytes of text only.
    if (rec.byAttachCount > 3)
        return false;
    for (unsigned i = 0; i < rec.byAttachCount; ++i)
        if (!file.Read(rec.aachAttach[i], sizeof rec.aachAttach[i]))
            return false;
    // nEnd counts from the start of the file: at position 500 an end of 540 means 40 bytes of
    // text. An end before the position is refused first, since the unsigned difference would wrap
    // to a huge length.
    if (nEnd < file.Pos() || nEnd - file.Pos() > sizeof rec.achText)
        return false;
    return file.Read(rec.achText, static_cast<size_t>(nEnd - file.Pos()));
}

bool ReadRecords(const std::wstring& strPath, std::vector<TLegacyEntry>* pRecords, bool* pVersioned)
{
    *pVersioned = false;
    CFileReader file(strPath);
    char achVersion[32];
    uint32_t n = 0;
    if (!file.Ok() || !file.Read(achVersion, sizeof achVersion) || !IsVersionText(achVersion))
        return false;
    *pVersioned = true;
    if (!file.Read(&n, sizeof n))
        return false;
    // The layout is told by size alone: a file exactly as long as its count of fixed records is
    // read that way, any other as form B. The 64-bit product keeps a large n from overflowing.
    const bool bFixed = file.Size() == kLegacyHeaderSize + uint64_t(n) * sizeof(TLegacyChatRecord);
    for (uint32_t i = 0; i < n; ++i)
    {
        TLegacyEntry entry;
        // Form B fills only part of the record; the unused names and the rest of the text stay
        // zero.
        memset(&entry, 0, sizeof entry);
        const bool bRead = bFixed ? file.Read(&entry.rec, sizeof entry.rec) : ReadFormB(file, &entry);
        // Records already read stay in pRecords, so the caller can use those before the damage.
        if (!bRead)
            return false;
        pRecords->push_back(entry);
    }
    return true;
}

// The hexadecimal copy decoded into its own file, piece by piece; *pbMade
// once that file exists.
bool DecodeHexFile(const std::wstring& strPath, const std::wstring& strOut, bool* pbMade)
{
    CFileReader in(strPath);
    // Two digits make one byte, so the length must be even and hold at least a whole header.
    if (!in.Ok() || in.Size() % 2 != 0 || in.Size() < 2 * (kLegacyHeaderSize))
        return false;
    HANDLE hOut = CreateFileW(strOut.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hOut == INVALID_HANDLE_VALUE)
        return false;
    *pbMade = true;
    // An even piece size never splits a pair of digits: 100000 digits are taken as 65536 and
    // 34464, giving 32768 and 17232 bytes.
    std::string strHex(0x10000, '\0');
    std::string strBytes;
    bool bOk = true;
    for (uint64_t left = in.Size(); bOk && left > 0;)
    {
        const size_t cb = left < strHex.size() ? static_cast<size_t>(left) : strHex.size();
        strHex.resize(cb);
        DWORD written = 0;
        bOk = in.Read(&strHex[0], cb) && DecodeHexText(strHex, &strBytes) &&
              WriteFile(hOut, strBytes.data(), static_cast<DWORD>(strBytes.size()), &written, nullptr) &&
              written == strBytes.size();
        left -= cb;
    }
    CloseHandle(hOut);
    return bOk;
}

// A field copied as zero-ended text, cut to leave room for its zero.
void CopyText(char* pDst, size_t cbDst, const char* pSrc, size_t cbSrc)
{
    // The source may fill its field without a closing zero, so the search stops at cbSrc.
    size_t n = strnlen(pSrc, cbSrc);
    if (n > cbDst - 1)
        n = cbDst - 1;
    memcpy(pDst, pSrc, n);
    pDst[n] = 0;
}

}  // namespace

bool DecodeHexText(const std::string& strHex, std::string* pBytes)
{
    if (strHex.size() % 2 != 0)
        return false;
    pBytes->resize(strHex.size() / 2);
    for (size_t i = 0; i < pBytes->size(); ++i)
    {
        // The first digit is the high half: "43" gives 4 and 3, together 0x43.
        const int hi = HexValue(strHex[2 * i]);
        const int lo = HexValue(strHex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        (*pBytes)[i] = static_cast<char>(hi << 4 | lo);
    }
    return true;
}

bool ReadLegacyChatFile(const std::wstring& strPath, const std::wstring& strHexCopy, std::vector<TLegacyEntry>* pRecords,
                        bool* pbMadeCopy)
{
    *pbMadeCopy = false;
    bool bVersioned = false;
    if (ReadRecords(strPath, pRecords, &bVersioned))
        return true;
    // A matching version text means the file is in plain form and merely damaged, so decoding it
    // as hexadecimal is not tried.
    if (bVersioned || !pRecords->empty())
        return false;
    if (!DecodeHexFile(strPath, strHexCopy, pbMadeCopy))
        return false;
    // The copy stays on disk; the caller deletes it when *pbMadeCopy is set, which also holds
    // after a decoding that broke off.
    return ReadRecords(strHexCopy, pRecords, &bVersioned);
}

void MakeChatRecord(const TLegacyEntry& entry, const std::string& strOwner, _CHAT_RECORD* pRow)
{
    memset(pRow, 0, sizeof *pRow);
    size_t nOwner = strOwner.size() < sizeof pRow->achAccount - 1 ? strOwner.size() : sizeof pRow->achAccount - 1;
    // A cut must not split a UTF-8 character. If the first byte left out is a continuation byte
    // (0x80 to 0xBF), the end moves back to the start of that character: a cut between C3 and A9
    // drops both.
    while (nOwner > 0 && nOwner < strOwner.size() && (static_cast<unsigned char>(strOwner[nOwner]) & 0xC0) == 0x80)
        --nOwner;
    memcpy(pRow->achAccount, strOwner.data(), nOwner);
    const TLegacyChatRecord& rec = entry.rec;
    CopyText(pRow->achSender, sizeof pRow->achSender, rec.achName, sizeof rec.achName);
    const time_t t = rec.nSendTime;
    // For a time that localtime cannot convert, achTime stays empty from the memset.
    if (const struct tm* local = localtime(&t))
        strftime(pRow->achTime, sizeof pRow->achTime, "%Y-%m-%d %H:%M:%S", local);
    CopyText(pRow->achText, sizeof pRow->achText, rec.achText, sizeof rec.achText);
    CopyText(pRow->achTarget, sizeof pRow->achTarget, entry.achExtra, sizeof entry.achExtra);
    // The raw copy: extra text, extra value and the form A record.
    unsigned char* pRaw = reinterpret_cast<unsigned char*>(pRow) + offsetof(_CHAT_RECORD, abyBody);
    // The raw copy also keeps what the text columns cut off or do not take, such as the attachment
    // names. Its parts lie at offsets 0, 64 and 68.
    memcpy(pRaw, entry.achExtra, sizeof entry.achExtra);
    memcpy(pRaw + 64, &entry.nExtra, sizeof entry.nExtra);
    memcpy(pRaw + 68, &rec, sizeof rec);
}

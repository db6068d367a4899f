/*
 * Builds complete legacy files as in-memory strings in two layouts, form A and form B, from the
 * same TRecordSpec list. Both start with the 36-byte Header carrying the record count; FileA then
 * appends raw TLegacyChatRecord images, while FileB calls AppendB for variable-length records.
 * AppendB takes its fixed fields from FormA, so a change there alters both layouts.
 */
#pragma once
// Chat files of the older client written byte by byte, for the converter's
// tests.
#include <string.h>

#include <string>
#include <vector>

#include "LegacyChatFile.h"

namespace LegacyFixture
{

struct TRecordSpec
{
    const char* pszName;      // form A offset 68
    const char* pszText;
    int nTime;
    std::vector<std::string> attachments;
    const char* pszExtra;     // form B only
    int nExtra;
};

// The record is zeroed first, so unset bytes are the same in each run and the clipped strings keep
// a terminator.
inline TLegacyChatRecord FormA(const TRecordSpec& spec)
{
    TLegacyChatRecord rec;
    memset(&rec, 0, sizeof rec);
    strcpy(rec.achHead, "head");
    rec.nHead = 17;
    rec.nSendTime = spec.nTime;
    strncpy(rec.achName, spec.pszName, sizeof rec.achName - 1);
    strncpy(rec.achText, spec.pszText, sizeof rec.achText - 1);
    rec.nTail = 99;
    rec.byAttachCount = static_cast<uint8_t>(spec.attachments.size());
    for (size_t i = 0; i < spec.attachments.size() && i < 3; ++i)
        strncpy(rec.aachAttach[i], spec.attachments[i].c_str(), 259);
    return rec;
}

// The 17 characters of the version text go in without a terminator, zeros fill up to offset 32,
// and the count sits at 32 to 35 in native byte order.
inline std::string Header(uint32_t n)
{
    std::string s(36, '\0');
    memcpy(&s[0], "Chat Version2.5.2", 17);
    memcpy(&s[32], &n, 4);
    return s;
}

inline std::string FileA(const std::vector<TRecordSpec>& specs)
{
    std::string s = Header(static_cast<uint32_t>(specs.size()));
    for (const TRecordSpec& spec : specs)
    {
        const TLegacyChatRecord rec = FormA(spec);
        s.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    return s;
}

// One form B record at the end of s; nCountOverride and nTextLen (-1: as the
// spec) make malformed ones.
inline void AppendB(std::string& s, const TRecordSpec& spec, int nCountOverride = -1, int nEndDelta = 0)
{
    const TLegacyChatRecord rec = FormA(spec);
    std::string head(reinterpret_cast<const char*>(&rec), 132);
    head.append(reinterpret_cast<const char*>(&rec.nTail), 4);
    head.push_back(static_cast<char>(nCountOverride >= 0 ? nCountOverride : rec.byAttachCount));
    head.append(3, '\0');
    std::string extra(64, '\0');
    strncpy(&extra[0], spec.pszExtra ? spec.pszExtra : "", 63);
    std::string names;
    for (unsigned i = 0; i < rec.byAttachCount; ++i)
        names.append(rec.aachAttach[i], 260);
    const std::string text(spec.pszText, strlen(spec.pszText) + 1);
    // The stored end is an offset from the start of the file, not a record length. After a bare
    // header, a record without attachments and with text "hi" gives 36 + 72 + 140 + 3 = 251.
    // nEndDelta shifts only this number, not the bytes written.
    const uint32_t nEnd =
        static_cast<uint32_t>(s.size() + 4 + 64 + 4 + head.size() + names.size() + text.size() + nEndDelta);
    s.append(reinterpret_cast<const char*>(&nEnd), 4);
    s += extra;
    s.append(reinterpret_cast<const char*>(&spec.nExtra), 4);
    s += head + names + text;
}

inline std::string FileB(const std::vector<TRecordSpec>& specs)
{
    std::string s = Header(static_cast<uint32_t>(specs.size()));
    for (const TRecordSpec& spec : specs)
        AppendB(s, spec);
    return s;
}

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up do not give a negative index.
    for (unsigned char c : bytes)
    {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

}  // namespace LegacyFixture

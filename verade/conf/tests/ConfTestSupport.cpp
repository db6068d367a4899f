/*
 * Fills zeroed SDK records with fixed test values around the few fields a test chooses, ready to
 * be raised as event bodies. Every text field goes through Put, and AliasList supplies the alias
 * pair shared by LinkState and MemberRecord.
 */
#include "ConfTestSupport.h"

namespace
{
// Zeroes the whole field and copies at most n - 1 bytes, so the text is always terminated: "12345"
// in a field of 4 becomes "123". n must be at least 1.
void Put(char* dst, size_t n, const std::string& s)
{
    memset(dst, 0, n);
    memcpy(dst, s.data(), s.size() < n - 1 ? s.size() : n - 1);
}
}

TMtAliasList AliasList(const std::string& name, const std::string& e164)
{
    TMtAliasList t = {};
    t.atEntry[0].dwType = ZQVMT_ALIAS_NAME;
    Put(t.atEntry[0].achText, sizeof(t.atEntry[0].achText), name);
    t.atEntry[1].dwType = ZQVMT_ALIAS_E164;
    Put(t.atEntry[1].achText, sizeof(t.atEntry[1].achText), e164);
    t.byCount = 2;
    return t;
}

TCallLinkState LinkState(const std::string& name, const std::string& e164, uint32_t dwRate, uint32_t dwKind,
                         uint32_t bCaller)
{
    TCallLinkState t = {};
    t.dwConfState = 3;
    t.bCaller = bCaller;
    t.dwFirstRate = t.dwSecondRate = t.dwRateAlt = dwRate;
    t.dwVendor = 1;
    Put(t.achPeerId, sizeof(t.achPeerId), e164);
    t.dwCallKind = dwKind;
    t.tPeerAddr.dwIp = 0x0100007F;
    t.tPeerAlias = AliasList(name, e164);
    return t;
}

TConfMtRecord MemberRecord(uint32_t dwMcuId, uint32_t dwTerId, const std::string& name, const std::string& e164)
{
    TConfMtRecord r = {};
    r.tAlias = AliasList(name, e164);
    r.dwMtType = 1;
    r.dwMcuId = dwMcuId;
    r.dwTerId = dwTerId;
    return r;
}

tagTMtConfInfo_Api ConfInfo(const std::string& name, const std::string& e164, TMtLabel tChair, TMtLabel tSpeaker)
{
    tagTMtConfInfo_Api t = {};
    Put(t.achConfName, sizeof(t.achConfName), name);
    Put(t.achConfE164, sizeof(t.achConfE164), e164);
    t.wDuration = 120;
    t.wBitRate = 1024;
    t.tChairman = tChair;
    t.tSpeaker = tSpeaker;
    return t;
}

std::string Narrow(const CUIString& s)
{
    const wchar_t* w = s;
    // The length -1 makes the count include the terminator, so "8001" gives 5 and the final resize
    // cuts it to 4. A failed conversion gives 0 and ends as an empty string.
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, &out[0], n, nullptr, nullptr);
    out.resize(strlen(out.c_str()));
    return out;
}

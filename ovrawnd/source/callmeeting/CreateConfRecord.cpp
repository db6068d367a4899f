/*
 * Turns the creation dialog's settings and choices into either the parameters for a new conference
 * or a personal template record. Both builders work in layers: a cleared record, fixed starting
 * values, the chosen public or personal template if there is one, then the current settings. A
 * later layer overwrites an earlier one, so the order of the blocks decides the result. Counts are
 * clamped to the array sizes before they are used as loop limits, and copied texts are ended by
 * force.
 */
#include "callmeeting/CreateConfRecord.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "StrConv.h"
#include "callmeeting/ConfRecordInit.h"

const int kConfDurationHours[6] = {1, 2, 3, 4, 6, 8};
const wchar_t* const kConfNameInhibit = L"%&*^~'\"?/\\<>|`$";

// Returns null for a usable name and otherwise the id of the text to show, so a non-null result
// means refusal.
const wchar_t* CheckConfName(const CUIString& strName)
{
    CUIString s = strName;
    s.Trim();
    if (s.IsEmpty())
        return L"STRING_ENTER_CONF_NAME";
    const wchar_t* psz = s;
    // The empty case has already returned, so a first and a last character exist; wcschr would
    // also match a terminating zero. A name like -team is refused, while team-1 passes.
    if (wcschr(L"_-.@", psz[0]) || wcschr(L"_-.@", psz[s.GetLength() - 1]))
        return L"STRING_CONFNAME_HEAD_TAIL_FILTER";
    return nullptr;
}

namespace
{
// What the conference module would fill itself, but for the words the later
// layers set.
void CcrApplyCreationDefaults(TCreateConfParam& t, const TCreateConfChoice& c)
{
    // Platform type 2 starts with 0 in the first word, all others with 20.
    t.anDefaults[0] = c.bPlatformType2 ? 0 : 20;
    t.anDefaults[1] = 20;
    t.nShareMode = 1;
    t.anWords348[2] = 1;  // 356
    t.anWords348[3] = 1;  // 360
    t.nWord376 = 1;
    t.tDiscuss.bDiscuss = 1;
    t.tVmp.bVmp = 1;
    // The words are written over the start of the reserved bytes, so their positions in that block
    // matter.
    int32_t* pVmp = reinterpret_cast<int32_t*>(t.tVmp.abyReserved);
    pVmp[0] = 2;                      // 66152
    pVmp[1] = 1;                      // 66156
    pVmp[2] = c.bRightB ? 0 : 1;      // 66160
    pVmp[3] = 1;                      // 66164
    pVmp[4] = 1;                      // 66168
    t.nWord195740 = 1;
    t.nLastWord = 1;
}

// One body serves both template kinds because they use the same field names. A field added here
// must exist in both.
template <class D>
void CcrCopyTemplateWords(TCreateConfParam& t, const D& d)
{
    t.nBitRate = d.nBitRate;
    t.bNoDisturb = d.bNoDisturb;
    t.nVisibility = d.nVisibility;
    t.nEncryption = d.nEncryption;
    t.bPortConf = d.bPortConf;
    t.nShareMode = d.nShareMode;
    t.nScale = d.nScale;
    t.bStrongAuth = d.bStrongAuth;
    t.nDataConf = d.nDataConf;
    t.nLastWord = d.nLastWord;
    // A count of -1 becomes 0 and one above the array size becomes that size. The array is copied
    // whole either way, and the count says how much of it is meant.
    t.nVideoCount = std::max(0, std::min<int32_t>(d.nVideoCount, ZQVMT_CONF_VIDEO_ENTRIES));
    memcpy(t.atVideo, d.atVideo, sizeof(t.atVideo));
}
}  // namespace

bool BuildCreateConfParam(TCreateConfParam& t, const TConfTemplateInfo& tCur, const TCreateConfChoice& c)
{
    // Checked before anything is written, so a refused name leaves t as it was.
    if (CheckConfName(c.strName))
        return false;
    InitConfRecord(t);
    CcrApplyCreationDefaults(t, c);

    if (c.nTemplateKind == 1 && c.pPub)
        CcrCopyTemplateWords(t, *c.pPub);
    else if (c.nTemplateKind == 2 && c.pPer)
    {
        const TPerTemplateDetail& d = *c.pPer;
        CcrCopyTemplateWords(t, d);
        t.tFirst = d.tFirst;
        t.tSecond = d.tSecond;
        t.tDiscuss = d.tDiscuss;
        t.tVmp = d.tVmp;
        t.nMemberCount = std::max(0, std::min<int32_t>(d.nMemberCount, ZQVMT_CONF_MEMBERS));
        memcpy(t.atMember, d.atMember, sizeof(t.atMember));
        t.tPoll = d.tPoll;
        t.nWord195752 = d.nWord195880;
    }

    memcpy(t.achPassword, tCur.achPassword, sizeof(t.achPassword));
    t.achPassword[sizeof(t.achPassword) - 1] = '\0';
    t.nBitRate = tCur.nBitRate;
    // No template, or one without video entries, gives four entries of format 4. The first is then
    // overwritten with the current settings, as is the first entry of a template, whose other
    // entries stay.
    if (t.nVideoCount == 0)
    {
        t.nVideoCount = 4;
        for (int i = 0; i < 4; ++i)
            t.atVideo[i].nFormat = 4;
    }
    t.atVideo[0].nBitRate = tCur.nBitRate;
    t.atVideo[0].nFormat = tCur.nVideoFormat;
    t.atVideo[0].nResolution = tCur.nResolution;
    t.atVideo[0].nFrameRate = 30;
    t.nShareMode = tCur.nShareMode;
    t.nEncryption = tCur.nEncryption;
    t.bStrongAuth = tCur.bStrongAuth;
    t.tDiscuss.bDiscuss = tCur.bDiscuss ? 1 : 0;
    t.tVmp.bVmp = tCur.bVmp;
    t.nVisibility = tCur.nVisibility;
    t.bNoDisturb = tCur.bNoDisturb;
    t.bPublishVod = tCur.bPublishVod ? 1 : 0;
    t.bCloudRecord = tCur.bCloudRecord ? 1 : 0;
    t.nMemberCount = std::max(0, std::min<int32_t>(tCur.nMemberCount, ZQVMT_CONF_MEMBERS));
    // Only name, number and address kind are replaced; other fields of an entry keep what the
    // template brought. Entries past the count may still hold template members but are not
    // counted.
    for (int i = 0; i < t.nMemberCount; ++i)
    {
        TConfMemberEntry& m = t.atMember[i].tMember;
        memcpy(m.achName, tCur.atMember[i].achName, sizeof(m.achName));
        memcpy(m.achNumber, tCur.atMember[i].achNumber, sizeof(m.achNumber));
        m.achName[sizeof(m.achName) - 1] = '\0';
        m.achNumber[sizeof(m.achNumber) - 1] = '\0';
        m.nAddrKind = tCur.atMember[i].nAddrKind;
    }
    // Without template rows the choice needs both rights together; otherwise the current setting
    // is taken over.
    t.bPortConf = c.bNoTemplateRows ? (c.bRightA && c.bRightB ? 1 : 0) : tCur.bPortConf;

    CUIString strName = c.strName;
    strName.Trim();
    memset(t.achConfName, 0, sizeof(t.achConfName));
    CopyTCharToUtf8(strName, t.achConfName, sizeof(t.achConfName));

    // The item is an index into the hours table: item 2 gives 3 * 60 = 180 minutes and item 4
    // gives 360. Anything outside 0 to 5 gives 240.
    t.nDuration = c.nDurationItem >= 0 && c.nDurationItem <= 5 ? kConfDurationHours[c.nDurationItem] * 60 : 240;
    if (c.nScaleMode == 1)
    {
        static const int kCapacity[] = {8, 32, 64, 192};
        // The tag packs two values: the low 16 bits index the capacity table and the high 16 bits
        // are the resolution. A tag of 0x00030001 gives capacity 32 and resolution 3, replacing
        // the resolution set earlier. An index past the table gives 192.
        const int nIndex = static_cast<int>(c.dwRoomTag & 0xFFFF);
        t.atVideo[0].nResolution = static_cast<int32_t>(c.dwRoomTag >> 16);
        t.nScale = nIndex >= 0 && nIndex < 4 ? kCapacity[nIndex] : 192;
    }
    else
        t.nScale = c.nScaleItem == 0 ? 8 : 192;
    t.nDataConf = c.nDataConf;
    return true;
}

// Follows the same layers as BuildCreateConfParam but doesn't check the name, so the caller has to
// do that.
void BuildPerTemplateRecord(TPerTemplateDetail& t, const TConfTemplateInfo& tCur, const TCreateConfChoice& c,
                            const TAccountInfo& tSelf)
{
    InitConfRecord(t);
    t.nShareMode = 1;
    t.tDiscuss.bDiscuss = 1;
    t.tVmp.bVmp = 1;
    t.nLastWord = 1;
    if (c.nTemplateKind == 1 && c.pPub)
    {
        const TPubTemplateDetail& d = *c.pPub;
        t.nBitRate = d.nBitRate, t.bNoDisturb = d.bNoDisturb, t.nVisibility = d.nVisibility;
        t.nEncryption = d.nEncryption, t.bPortConf = d.bPortConf, t.nShareMode = d.nShareMode, t.nScale = d.nScale;
        t.bStrongAuth = d.bStrongAuth, t.nDataConf = d.nDataConf, t.nLastWord = d.nLastWord;
        t.nVideoCount = std::max(0, std::min<int32_t>(d.nVideoCount, ZQVMT_CONF_VIDEO_ENTRIES));
        memcpy(t.atVideo, d.atVideo, sizeof(t.atVideo));
    }
    else if (c.nTemplateKind == 2 && c.pPer)
    {
        const TPerTemplateDetail& d = *c.pPer;
        t.nBitRate = d.nBitRate, t.bNoDisturb = d.bNoDisturb, t.nVisibility = d.nVisibility;
        t.nEncryption = d.nEncryption, t.bPortConf = d.bPortConf, t.nShareMode = d.nShareMode, t.nScale = d.nScale;
        t.bStrongAuth = d.bStrongAuth, t.nDataConf = d.nDataConf, t.nLastWord = d.nLastWord;
        t.nVideoCount = std::max(0, std::min<int32_t>(d.nVideoCount, ZQVMT_CONF_VIDEO_ENTRIES));
        memcpy(t.atVideo, d.atVideo, sizeof(t.atVideo));
        memcpy(&t.tFirst, &d.tFirst, 72);
        memcpy(&t.tSecond, &d.tSecond, 72);
        // Copies no more than the target holds, whichever of the two sizes is smaller.
        memcpy(&t.tDiscuss, &d.tDiscuss, std::min<size_t>(4620, sizeof(t.tDiscuss)));
        t.tVmp = d.tVmp;
        t.bPublishVod = d.bPublishVod, t.bCloudRecord = d.bCloudRecord, t.nWord195880 = d.nWord195880;
        t.nListCount = std::max(0, std::min<int32_t>(d.nListCount, ZQVMT_CONF_MEMBERS));
        memcpy(t.atList, d.atList, sizeof(t.atList));
    }
    memcpy(t.achName, tCur.achName, sizeof(t.achName));
    t.achName[sizeof(t.achName) - 1] = '\0';
    memcpy(t.achPassword, tCur.achPassword, sizeof(t.achPassword));
    t.achPassword[sizeof(t.achPassword) - 1] = '\0';
    t.bNoDisturb = tCur.bNoDisturb;
    t.nEncryption = tCur.nEncryption;
    t.nScale = tCur.nScale;
    t.bStrongAuth = tCur.bStrongAuth;
    t.nVisibility = tCur.nVisibility;
    t.bPortConf = tCur.bPortConf;
    t.nShareMode = tCur.nShareMode;
    t.tDiscuss.bDiscuss = tCur.bDiscuss ? 1 : 0;
    t.tVmp.bVmp = tCur.bVmp;
    // With composition on, these two words replace whatever the template had there; with it off,
    // the template's words stay.
    if (tCur.bVmp)
    {
        int32_t* pVmp = reinterpret_cast<int32_t*>(t.tVmp.abyReserved);
        pVmp[0] = 1;
        pVmp[1] = 2;
    }
    // The user's own entry: the account's first identifier, kind 5.
    memset(t.tSecond.achNumber, 0, sizeof(t.tSecond.achNumber));
    // Reads from the very start of the account record, so it depends on the identifier being the
    // first field there. One byte less than the field is copied, which leaves the cleared last
    // byte as terminator.
    memcpy(t.tSecond.achNumber, &tSelf, sizeof(t.tSecond.achNumber) - 1);
    t.tSecond.nAddrKind = 5;
    t.nMemberCount = std::max(0, std::min<int32_t>(tCur.nMemberCount, ZQVMT_CONF_MEMBERS));
    // Only number and address kind are carried over here; the names are not, unlike in
    // BuildCreateConfParam.
    for (int i = 0; i < t.nMemberCount; ++i)
    {
        TConfMemberEntry& m = t.atMember[i].tMember;
        memcpy(m.achNumber, tCur.atMember[i].achNumber, sizeof(m.achNumber));
        m.achNumber[sizeof(m.achNumber) - 1] = '\0';
        m.nAddrKind = tCur.atMember[i].nAddrKind;
    }
    t.nBitRate = tCur.nBitRate;
    if (t.nVideoCount == 0)
    {
        t.nVideoCount = 4;
        for (int i = 0; i < 4; ++i)
            t.atVideo[i].nFormat = 4;
    }
    t.atVideo[0].nBitRate = tCur.nBitRate;
    t.atVideo[0].nFormat = tCur.nVideoFormat;
    t.atVideo[0].nResolution = tCur.nResolution;
    t.atVideo[0].nFrameRate = 30;
    // Only the exact value 1 switches these two on: a 2 gives 0 here, while BuildCreateConfParam
    // turns any non-zero value into 1.
    t.bCloudRecord = tCur.bCloudRecord == 1 ? 1 : 0;
    t.bPublishVod = tCur.bPublishVod == 1 ? 1 : 0;
    t.nDataConf = tCur.nDataConf;
}

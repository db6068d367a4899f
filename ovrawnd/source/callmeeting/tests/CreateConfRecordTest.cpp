// The create request built by its layers, and the conference-name rule.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "callmeeting/ConfRecordInit.h"
#include "callmeeting/CreateConfRecord.h"

namespace
{
// Reads by raw offset, so a field that has moved is noticed even when its name still compiles. The
// offset plus four must stay within the record: 195832 is the last one allowed in 195836 bytes.
int32_t WordAt(const TCreateConfParam& t, size_t nOffset)
{
    int32_t v = 0;
    memcpy(&v, reinterpret_cast<const unsigned char*>(&t) + nOffset, sizeof(v));
    return v;
}

// Only the current record is initialised here; the request is left to BuildCreateConfParam, which
// has to set it up itself.
struct Fixture
{
    Fixture() : cur(new TConfTemplateInfo), req(new TCreateConfParam)
    {
        InitConfRecord(*cur);
        strcpy(cur->achPassword, "secret");
        cur->nBitRate = 1024;
        cur->nResolution = 17;
        cur->nShareMode = 0;
        // This 5 and the 3 for bCloudRecord are deliberately not 1: the request must hold 1 for
        // both, so a plain copy of the value would fail.
        cur->bDiscuss = 5;
        cur->nVisibility = 2;
        cur->bCloudRecord = 3;
        cur->nMemberCount = 2;
        strcpy(cur->atMember[0].achNumber, "8002");
        cur->atMember[0].nAddrKind = 1;
        strcpy(cur->atMember[1].achNumber, "kaid-demo3");
        strcpy(cur->atMember[1].achName, "Demo three");
        cur->atMember[1].nAddrKind = 5;
        // The outer spaces must be gone in the request, which expects "Weekly sync".
        choice.strName = L"  Weekly sync  ";
    }
    std::unique_ptr<TConfTemplateInfo> cur;
    std::unique_ptr<TCreateConfParam> req;
    TCreateConfChoice choice;
};
}  // namespace

TEST(CreateConfRecord, NameRule)
{
    // A null refusal means the name is accepted. The hyphen in "a-b" passes because it is inside,
    // while " .x " is refused because the spaces are trimmed before the first character is judged.
    // A name of spaces counts as empty.
    struct { const wchar_t* name; const wchar_t* refusal; } cases[] = {
        {L"Weekly", nullptr},          {L"  ", L"STRING_ENTER_CONF_NAME"},
        {L"", L"STRING_ENTER_CONF_NAME"}, {L"_x", L"STRING_CONFNAME_HEAD_TAIL_FILTER"},
        {L"x@", L"STRING_CONFNAME_HEAD_TAIL_FILTER"}, {L" .x ", L"STRING_CONFNAME_HEAD_TAIL_FILTER"},
        {L"a-b", nullptr},             {L"\x5468\x4f1a", nullptr},
    };
    for (const auto& c : cases)
    {
        const wchar_t* got = CheckConfName(c.name);
        // Null becomes an empty string on both sides, so the keys are compared by content and not
        // by pointer. The length is printed to identify the case.
        EXPECT_EQ(std::wstring(c.refusal ? c.refusal : L""), std::wstring(got ? got : L"")) << static_cast<int>(wcslen(c.name));
    }
    Fixture f;
    f.choice.strName = L"-bad";
    // An initialised request has 1 at offset 144, so finding the fill there shows that the name is
    // checked before the request is set up.
    memset(f.req.get(), 0x77, sizeof(TCreateConfParam));
    EXPECT_FALSE(BuildCreateConfParam(*f.req, *f.cur, f.choice));
    EXPECT_EQ(0x77777777, WordAt(*f.req, 144)) << "a refused name leaves the request untouched";
}

TEST(CreateConfRecord, DefaultItemWithTheCurrentRecord)
{
    Fixture f;
    f.choice.nDurationItem = 4;  // 6 hours
    f.choice.nScaleItem = 1;
    f.choice.nDataConf = 2;
    f.choice.bNoTemplateRows = true;
    f.choice.bRightA = f.choice.bRightB = true;
    ASSERT_TRUE(BuildCreateConfParam(*f.req, *f.cur, f.choice));
    const TCreateConfParam& t = *f.req;
    EXPECT_STREQ("Weekly sync", t.achConfName);
    // Item 4 stands for six hours and the field counts minutes: 6 x 60 = 360.
    EXPECT_EQ(360, t.nDuration);
    EXPECT_EQ(1024, t.nBitRate);
    EXPECT_STREQ("secret", t.achPassword);
    EXPECT_EQ(2, t.nVisibility);
    EXPECT_EQ(192, t.nScale);
    EXPECT_EQ(2, t.nDataConf);
    EXPECT_EQ(1, t.bPortConf);
    EXPECT_EQ(1, t.tDiscuss.bDiscuss);
    EXPECT_EQ(1, t.tVmp.bVmp);
    EXPECT_EQ(1, t.bCloudRecord);
    EXPECT_EQ(0, t.nShareMode);
    // Four video entries of H.264, the first with the record's values.
    EXPECT_EQ(4, t.nVideoCount);
    EXPECT_EQ(4, t.atVideo[3].nFormat);
    // The first entry starts at 13600 with its format; the resolution follows at +8 and the bit
    // rate at +16. Sixteen entries of 20 bytes end at 13920, where the member count is.
    EXPECT_EQ(4, WordAt(t, 13600));
    EXPECT_EQ(17, WordAt(t, 13608));
    EXPECT_EQ(30, WordAt(t, 13612));
    EXPECT_EQ(1024, WordAt(t, 13616));
    // Members into the 204-byte entries.
    EXPECT_EQ(2, WordAt(t, 13920));
    // Entries begin at 13924 and are 204 bytes apart, with the name at +0, the number at +129 and
    // the address kind at +196. The second entry is thus at 14128 and its kind at 14324.
    EXPECT_STREQ("8002", reinterpret_cast<const char*>(&t) + 13924 + 129);
    EXPECT_EQ(1, WordAt(t, 13924 + 196));
    EXPECT_STREQ("Demo three", reinterpret_cast<const char*>(&t) + 13924 + 204);
    EXPECT_EQ(5, WordAt(t, 13924 + 204 + 196));
    // The creation defaults and the last word.
    EXPECT_EQ(20, WordAt(t, 288));
    EXPECT_EQ(20, WordAt(t, 292));
    EXPECT_EQ(1, WordAt(t, 356));
    EXPECT_EQ(1, WordAt(t, 376));
    EXPECT_EQ(2, WordAt(t, 66152));
    EXPECT_EQ(0, WordAt(t, 66160));
    EXPECT_EQ(1, WordAt(t, 195740));
    // The last word of the request: 195836 - 4 = 195832.
    EXPECT_EQ(1, WordAt(t, 195832));

    // The same request is built again with other choices, so nothing of the first build may
    // survive: word 288 has to go from 20 back to 0, and bPortConf from 1 to 0.
    f.choice.nScaleItem = 0;
    f.choice.nDurationItem = 9;
    f.choice.bRightB = false;
    f.choice.bPlatformType2 = true;
    ASSERT_TRUE(BuildCreateConfParam(*f.req, *f.cur, f.choice));
    EXPECT_EQ(8, f.req->nScale);
    EXPECT_EQ(240, f.req->nDuration);
    EXPECT_EQ(0, f.req->bPortConf);
    EXPECT_EQ(0, WordAt(*f.req, 288));
    EXPECT_EQ(1, WordAt(*f.req, 66160));

    // Room types: resolution and capacity from the item's tag.
    f.choice.nScaleMode = 1;
    // The high half of the tag is the resolution, 21, and replaces the record's 17. The low half,
    // 1, leads to a scale of 32. With scale mode 1 the scale item is passed over; item 0 would
    // have given 8.
    f.choice.dwRoomTag = (21u << 16) | 1u;
    ASSERT_TRUE(BuildCreateConfParam(*f.req, *f.cur, f.choice));
    EXPECT_EQ(32, f.req->nScale);
    EXPECT_EQ(21, f.req->atVideo[0].nResolution);
}

// Three sources meet here, the later winning where they overlap: the template, then the current
// record, then the dialog's choices. Each value set below differs from what the other layers hold,
// so the result shows which one supplied it.
TEST(CreateConfRecord, TemplateLayersUnderTheCurrentRecord)
{
    Fixture f;
    std::unique_ptr<TPerTemplateDetail> per(new TPerTemplateDetail);
    InitConfRecord(*per);
    per->nVideoCount = 2;
    per->atVideo[1].nFormat = 5;
    per->atVideo[1].nResolution = 3;
    per->nLastWord = 9;
    per->tPoll.atMember[0].achNumber[0] = '7';
    per->nScale = 64;
    strcpy(per->tFirst.achNumber, "8009");
    f.choice.nTemplateKind = 2;
    // A plain pointer is handed over, so the template must stay alive until the build has
    // returned.
    f.choice.pPer = per.get();
    ASSERT_TRUE(BuildCreateConfParam(*f.req, *f.cur, f.choice));
    EXPECT_EQ(2, f.req->nVideoCount) << "the template's entries stay";
    EXPECT_EQ(5, f.req->atVideo[1].nFormat);
    EXPECT_EQ(4, f.req->atVideo[0].nFormat) << "the first entry is the current record's";
    EXPECT_EQ(9, f.req->nLastWord);
    EXPECT_EQ('7', f.req->tPoll.atMember[0].achNumber[0]);
    EXPECT_STREQ("8009", f.req->tFirst.achNumber);
    EXPECT_EQ(2, f.req->nMemberCount) << "the current record's members win";
    EXPECT_EQ(8, f.req->nScale) << "the dialog's scale box wins";

    TPubTemplateDetail pub;
    InitConfRecord(pub);
    pub.nLastWord = 4;
    pub.nVideoCount = 99;
    // The personal template is still set in pPer, yet the kind alone decides which one is read.
    // The "8009" from the previous build must also disappear from the reused request.
    f.choice.nTemplateKind = 1;
    f.choice.pPub = &pub;
    ASSERT_TRUE(BuildCreateConfParam(*f.req, *f.cur, f.choice));
    EXPECT_EQ(4, f.req->nLastWord);
    EXPECT_EQ(16, f.req->nVideoCount) << "a count past the entries is clamped";
    EXPECT_EQ(0, f.req->tFirst.achNumber[0]) << "a public template has no member parts";
}

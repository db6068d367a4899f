// Fresh records: zero throughout but for their own initial values, whatever
// the memory held before.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZqvMtConfLists.h"
#include "callmeeting/ConfRecordInit.h"

namespace
{
// The non-zero 32-bit words of a record, by offset.
template <class T>
std::map<size_t, int32_t> NonZeroWords(const T& t)
{
    std::map<size_t, int32_t> out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&t);
    // The walk goes byte by byte, so a word with several non-zero bytes is stored again under the
    // same key with the same value.
    for (size_t i = 0; i < sizeof(T); ++i)
        if (p[i])
        {
            int32_t v = 0;
            // Rounds the byte offset down to its word: byte 270 is reported under 268.
            const size_t n = i & ~size_t(3);
            // The copy length stops at the end of the record, so a size that is not a multiple of
            // four is never read past. The bytes not copied stay zero because v starts at zero.
            memcpy(&v, p + n, std::min<size_t>(4, sizeof(T) - n));
            out[n] = v;
        }
    return out;
}

// The 0xCD fill comes after construction, so what is left is the work of InitConfRecord alone. A
// word it skips stays 0xCDCDCDCD and turns up in the result as an entry nobody expects. Padding
// counts too.
template <class T>
std::map<size_t, int32_t> Fresh()
{
    // On the heap because the largest records here take about 196 KB.
    std::unique_ptr<T> p(new T);
    memset(p.get(), 0xCD, sizeof(T));
    InitConfRecord(*p);
    return NonZeroWords(*p);
}

// One row per record type. The function is stored and runs only in the test's loop, and an empty
// expected map demands that the whole record be zero.
struct RecordCase
{
    const char* name;
    std::function<std::map<size_t, int32_t>()> fresh;
    std::map<size_t, int32_t> expected;
};
}  // namespace

TEST(ConfRecords, FreshRecordsHoldOnlyTheirInitialValues)
{
    // A video entry on its own has 1 at offset 4, but the records that contain an array of them
    // expect no such word. Initialising the array elements one by one as single entries would
    // therefore fail here.
    const std::vector<RecordCase> cases = {
        {"TMtAddress", Fresh<TMtAddress>, {}},
        {"TMtCallAddr", Fresh<TMtCallAddr>, {}},
        {"TConfMemberEntry", Fresh<TConfMemberEntry>, {}},
        {"TConfMemberEntry204", Fresh<TConfMemberEntry204>, {}},
        {"TConfMemberEntry208", Fresh<TConfMemberEntry208>, {}},
        {"TConfVideoEntry", Fresh<TConfVideoEntry>, {{4, 1}}},
        {"TConfDiscussBlock", Fresh<TConfDiscussBlock>, {}},
        {"TConfVmpBlock", Fresh<TConfVmpBlock>, {}},
        {"TConfPollBlock", Fresh<TConfPollBlock>, {}},
        // The video entries inside start zero like the rest.
        {"TCreateConfParam", Fresh<TCreateConfParam>, {{144, 1}}},
        {"TPerTemplateDetail", Fresh<TPerTemplateDetail>, {{268, 1}}},
        {"TPubTemplateDetail", Fresh<TPubTemplateDetail>, {{268, 1}}},
        {"TConfTemplateInfo", Fresh<TConfTemplateInfo>,
         {{offsetof(TConfTemplateInfo, bVmp), 1},
          {offsetof(TConfTemplateInfo, nVideoFormat), 4},
          {offsetof(TConfTemplateInfo, nMediaCapacityIndex), -1}}},
        {"TV4ConfInfo", Fresh<TV4ConfInfo>, {}},
        {"TVirtualRoomInfo", Fresh<TVirtualRoomInfo>, {}},
        {"TConfDetailInfo", Fresh<TConfDetailInfo>, {{280, 1}}},
        {"TV4ContactInfo", Fresh<TV4ContactInfo>, {{356, 6}}},
        {"TDragIdNode", Fresh<TDragIdNode>, {}},
        {"TFuzzyQueryParam", Fresh<TFuzzyQueryParam>, {}},
    };
    // Map equality compares offsets as well as values, so a stray word fails a case just as a
    // missing one does.
    for (const RecordCase& c : cases)
        EXPECT_EQ(c.expected, c.fresh()) << c.name;
}

// The layouts the conference module and the SDK read, checked where the
// build cannot: sizes are the same in both flavours.
TEST(ConfRecords, SizesAndReadOffsetsAreTheSdkOnes)
{
    // The expected sizes are written as plain numbers so that adding, removing or widening a field
    // fails here instead of silently shifting the data other code reads.
    struct Size { const char* name; size_t size, expected; } sizes[] = {
        {"TMtAddress", sizeof(TMtAddress), 144},          {"TMtCallAddr", sizeof(TMtCallAddr), 280},
        {"TConfMemberEntry", sizeof(TConfMemberEntry), 200}, {"entry 204", sizeof(TConfMemberEntry204), 204},
        {"entry 208", sizeof(TConfMemberEntry208), 208},  {"video entry", sizeof(TConfVideoEntry), 20},
        {"discussion", sizeof(TConfDiscussBlock), 12808}, {"composition", sizeof(TConfVmpBlock), 39964},
        {"polling", sizeof(TConfPollBlock), 38420},        {"create", sizeof(TCreateConfParam), 195836},
        {"personal", sizeof(TPerTemplateDetail), 195892},  {"public", sizeof(TPubTemplateDetail), 852},
        {"summary", sizeof(TTemplateSummary), 356},        {"room type", sizeof(TVirtualRoomInfo), 148},
        {"room list", sizeof(TRoomTypeList), 28572},       {"V4 conference", sizeof(TV4ConfInfo), 73476},
        {"detail", sizeof(TConfDetailInfo), 1016},         {"V4 contact", sizeof(TV4ContactInfo), 360},
        {"fuzzy query", sizeof(TFuzzyQueryParam), 388},
    };
    for (const Size& s : sizes)
        EXPECT_EQ(s.expected, s.size) << s.name;
    // Adding the two offsets gives the resolution of the first array element. The field lies at
    // 13736 in the personal template and at 13608 in the request, 128 bytes apart, so the one
    // cannot be copied over the other as a single block.
    EXPECT_EQ(13736u, offsetof(TPerTemplateDetail, atVideo) + offsetof(TConfVideoEntry, nResolution));
    EXPECT_EQ(528u, offsetof(TPubTemplateDetail, atVideo) + offsetof(TConfVideoEntry, nResolution));
    EXPECT_EQ(13608u, offsetof(TCreateConfParam, atVideo) + offsetof(TConfVideoEntry, nResolution));
    EXPECT_EQ(8u, offsetof(TMtCallAddr, dwIp));
    EXPECT_EQ(148u, offsetof(TMtCallAddr, achAlias));
}

// A summary is filled from the leading bytes of a template entry, so both structures must agree on
// where the name and the identifier lie.
TEST(ConfRecords, ATemplateSummaryReadsTheModulesTemplateEntry)
{
    // The conference module keeps the service's entries: name first, identifier at 129.
    TMGTemplate tEntry;
    // Zeroing gives both strings their terminators and the rest of the copied bytes a known value.
    memset(&tEntry, 0, sizeof(tEntry));
    strcpy(tEntry.achName, "Weekly");
    strcpy(tEntry.achId, "tpl-42");
    TTemplateSummary tSummary;
    // The length is that of the summary, 356 bytes, so the entry must be at least that long.
    memcpy(&tSummary, &tEntry, sizeof(tSummary));
    EXPECT_STREQ("Weekly", tSummary.achName);
    EXPECT_STREQ("tpl-42", tSummary.achId);
}

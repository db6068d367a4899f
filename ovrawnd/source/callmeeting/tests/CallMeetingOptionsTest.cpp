// Option texts to codes, the resolution correction, typed call addresses,
// room types and the recent conference names.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "callmeeting/tests/CallMeetingTestHost.h"
#include "popup/LangText.h"

using namespace CallMeetingTest;

namespace
{
class CallMeetingOptions : public ::testing::Test, public CallMeetingFixture
{
protected:
    CCallMeetingLogic& L() { return CCallMeetingLogic::Instance(); }
};

// Builds the option text in the loaded language, as the duration lookup compares against the same
// language text.
std::wstring Hours(int n)
{
    return std::to_wstring(n) + LangText(L"STRING_HOUR");
}

// The caller owns the result. A dwCount of 0 means the size of v; another value replaces it, which
// lets a test claim more rooms than it filled in. The copy loop does not check v against the size
// of atRoom.
TRoomTypeList* Rooms(std::vector<TVirtualRoomInfo> v, int bValid = 1, u32 dwCount = 0)
{
    TRoomTypeList* p = new TRoomTypeList;
    memset(p, 0, sizeof(*p));
    p->dwCount = dwCount ? dwCount : static_cast<u32>(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        p->atRoom[i] = v[i];
    p->bValid = bValid;
    return p;
}

TVirtualRoomInfo Room(int nCapacity, int nResolution, u32 dwTotal, u32 dwUsed)
{
    TVirtualRoomInfo t;
    memset(&t, 0, sizeof(t));
    // This is an index and not a number of people: in the tests below 0 stands for 8 and 1 for 32.
    t.nCapacityIndex = nCapacity;
    t.nResolution = nResolution;
    t.dwTotal = dwTotal;
    t.dwUsed = dwUsed;
    return t;
}
}  // namespace

TEST_F(CallMeetingOptions, RatesDurationsAndFormats)
{
    // The same text goes through both readers. The first settles on a step of the rate list, so
    // 300 becomes 320, 100 becomes 128 and 9000 becomes 8192; the V4 reader keeps the number as
    // typed. An empty text gives 64 and 0. Blanks and the case of the unit do not matter.
    struct { std::wstring text; int rate, v4; } rates[] = {
        {L" 300Kbps ", 320, 300}, {L"300Kbps ", 320, 300}, {L"300KBPS", 320, 300}, {L"100", 128, 100}, {L"9000", 8192, 9000},
        {L"-5", 8192, -5},      {L"", 64, 0},           {L"64", 64, 64},    {LangText(L"STRING_HD_1M"), 1024, 1024},
        {LangText(L"STRING_SMOOTH_192K"), 192, 192},
    };
    for (const auto& c : rates)
    {
        EXPECT_EQ(c.rate, L().RateFromText(c.text.c_str())) << N(c.text.c_str());
        EXPECT_EQ(c.v4, L().V4RateFromText(c.text.c_str())) << N(c.text.c_str());
    }
    // Some rates have a text of their own, such as 2048; others are written as the number with the
    // unit.
    EXPECT_EQ(std::wstring(LangText(L"STRING_HHD_2M")), std::wstring(L().RateToText(2048)));
    EXPECT_EQ(std::wstring(L"320Kbps"), std::wstring(L().RateToText(320)));

    EXPECT_EQ(60, L().DurationFromText(Hours(1).c_str()));
    EXPECT_EQ(480, L().DurationFromText(Hours(8).c_str()));
    EXPECT_EQ(540, L().DurationFromText(Hours(9).c_str()));
    // An unrecognised text is not parsed for its number: this gives 540, the same as nine hours,
    // and not 120.
    EXPECT_EQ(540, L().DurationFromText(L"2 hours"));

    EXPECT_EQ(5, L().VideoFormatFromText(LangText(L"STRING_VIDEO_PREF_SEL_MPEG4")));
    EXPECT_EQ(3, L().ResolutionFromText(L"352x288"));
    EXPECT_EQ(21, L().ResolutionFromText(LangText(L"STRING_RES_1920_1080")));
    EXPECT_EQ(12, L().AudioFormatFromText(LangText(L"STRING_ADUIO_PREF_SEL_OPUS")));
}

TEST_F(CallMeetingOptions, AdjustResolutionByRateAndFormat)
{
    // The correction works both ways: in format 4, resolution 3 at 1024 rises to 17, while 21 at
    // 512 falls to 17. The format matters as well: at 384, resolution 3 stays in format 4 but
    // becomes 17 in format 6.
    struct { uint32_t rate; int format, in, out; } cases[] = {
        {1024, 4, 3, 17}, {1280, 4, 3, 21}, {512, 4, 21, 17}, {128, 4, 5, 13}, {128, 4, 3, 3},
        {192, 4, 17, 5},  {192, 4, 13, 13}, {256, 4, 21, 16}, {320, 4, 16, 16}, {384, 4, 3, 3},
        {384, 6, 3, 17},  {128, 6, 21, 3},  {192, 6, 5, 13},  {192, 6, 3, 3},   {320, 6, 17, 16},
        {768, 6, 3, 21},  {64, 6, 5, 5},
    };
    for (const auto& c : cases)
    {
        // The resolution is corrected in place, so each case needs a copy that can be changed.
        int res = c.in;
        L().AdjustResolution(c.rate, c.format, res);
        EXPECT_EQ(c.out, res) << c.rate << " " << c.format << " " << c.in;
    }
}

TEST_F(CallMeetingOptions, ParseCallAddrKindsAndFields)
{
    // Kind 2 is chosen by the "@", and kind 1 takes the other names and numbers. The limit lies
    // between 127 characters, accepted, and 128, refused.
    struct { std::wstring text; bool ok; uint32_t kind; std::string field; } cases[] = {
        {L"0123456789", true, 1, "0123456789"},
        {std::wstring(33, L'7'), true, 1, std::string(33, '7')},
        {L"8001#*", true, 1, "8001#*"},
        {L"demo2@velmora.local", true, 2, "demo2@velmora.local"},
        {L"plainname", true, 1, "plainname"},
        {std::wstring(127, L'a'), true, 1, std::string(127, 'a')},
        {std::wstring(128, L'a'), false, 0, ""},
        {L"", false, 0, ""},
        // A Chinese name keeps all its characters: three bytes each in UTF-8.
        {L"\x5f20\x4e09\x674e\x56db", true, 1, "\xe5\xbc\xa0\xe4\xb8\x89\xe6\x9d\x8e\xe5\x9b\x9b"},
    };
    for (const auto& c : cases)
    {
        TMtCallAddr t;
        // The filler shows two things: a refused text must leave it alone, and an accepted one
        // must write its own terminating null, as no zero byte is there to help.
        memset(&t, 0x5A, sizeof(t));
        EXPECT_EQ(c.ok, L().ParseCallAddr(c.text.c_str(), t)) << N(c.text.c_str());
        if (!c.ok)
        {
            EXPECT_EQ(0x5A5A5A5Au, t.dwType) << "a refused text leaves the address as it was";
            continue;
        }
        EXPECT_EQ(c.kind, t.dwType) << N(c.text.c_str());
        EXPECT_EQ(c.field, std::string(t.achAlias, strnlen(t.achAlias, sizeof(t.achAlias)))) << N(c.text.c_str());
    }
    TMtCallAddr ip;
    memset(&ip, 0, sizeof(ip));
    ASSERT_TRUE(L().ParseCallAddr(L"192.168.1.10", ip));
    EXPECT_EQ(0u, ip.dwType);
    // The address is stored in network byte order, as inet_addr returns it.
    EXPECT_EQ(inet_addr("192.168.1.10"), ip.dwIp);

    // A long Chinese text is cut where a character ends, inside the field.
    std::wstring wide(60, L'\x4e2d');
    TMtCallAddr cut;
    memset(&cut, 0, sizeof(cut));
    ASSERT_TRUE(L().ParseCallAddr(wide.c_str(), cut));
    const size_t n = strnlen(cut.achAlias, sizeof(cut.achAlias));
    EXPECT_LT(n, sizeof(cut.achAlias));
    EXPECT_EQ(0u, n % 3);
    EXPECT_EQ(129u, n);
}

// The only test that reports valid room types: the process keeps scale mode 1 after it.
TEST_F(CallMeetingOptions, RoomTypesPickTheSmallestFreeFit)
{
    // Mode 2 holds only as long as no valid room list has been reported in this process. Until
    // then the preset 192 with resolution 17 is returned, and a free room is assumed.
    EXPECT_EQ(2, L().GetScaleMode());
    int res = 0;
    EXPECT_EQ(192, L().PickRoomType(5, res));
    EXPECT_EQ(17, res);
    EXPECT_TRUE(L().HasFreeRoomType());

    // For 5 people the rooms for 32 are ruled out, as both are used, and so is index 7 in spite of
    // its 9 free ones. The room for 8 remains, with its resolution 5.
    std::unique_ptr<TRoomTypeList> list(Rooms({Room(1, 3, 2, 2), Room(0, 5, 1, 0), Room(7, 2, 9, 0)}));
    L().SetRoomTypes(*list);
    EXPECT_EQ(1, L().GetScaleMode());
    EXPECT_EQ(3u, L().GetRoomTypes().size());
    EXPECT_TRUE(L().HasFreeRoomType());
    EXPECT_EQ(8, L().PickRoomType(5, res));
    EXPECT_EQ(5, res);
    // 8 too small, 32 all used, index 7 not a capacity: the preset.
    EXPECT_EQ(192, L().PickRoomType(10, res));
    EXPECT_EQ(17, res);

    // This list is invalid and its only room is taken, yet it still replaces the old one: no free
    // room is left, while the mode stays at 1.
    std::unique_ptr<TRoomTypeList> full(Rooms({Room(0, 5, 1, 1)}, 0));
    L().SetRoomTypes(*full);
    EXPECT_EQ(1, L().GetScaleMode()) << "the mode never goes back";
    EXPECT_FALSE(L().HasFreeRoomType());

    // A count past the list is clamped to its 193 entries.
    std::unique_ptr<TRoomTypeList> bad(Rooms({}, 1, 100000));
    L().SetRoomTypes(*bad);
    EXPECT_EQ(193u, L().GetRoomTypes().size());
    // Empties the list for the tests that follow; the scale mode cannot be reset this way.
    L().SetRoomTypes(*std::unique_ptr<TRoomTypeList>(Rooms({})));
}

TEST_F(CallMeetingOptions, RecentNamesRoundTrip)
{
    const std::wstring dir = VelmoraTest::MakeScratchFolder(L"recentnames");
    host.userDir = dir;
    std::vector<CUIString> names;
    EXPECT_FALSE(L().ReadRecentConfNames(names)) << "no file yet";

    // The names are stored with "|" between them, so a name containing one comes back as two: four
    // written, five read. The empty name at the end survives as an entry.
    L().WriteRecentConfNames({L"Weekly|Sync", L"\x5468\x4f1a", L"\x4f1a\x8b70\x3067\x3059", L""});
    names.clear();
    ASSERT_TRUE(L().ReadRecentConfNames(names));
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ(std::wstring(L"Weekly"), std::wstring(names[0]));
    EXPECT_EQ(std::wstring(L"Sync"), std::wstring(names[1]));
    EXPECT_EQ(std::wstring(L"\x5468\x4f1a"), std::wstring(names[2]));
    EXPECT_EQ(std::wstring(L"\x4f1a\x8b70\x3067\x3059"), std::wstring(names[3]));
    EXPECT_EQ(std::wstring(L""), std::wstring(names[4]));

    // Opening without sharing succeeds only if the writer has closed its handle. The size is fixed
    // at 1024 bytes, however short the names are.
    HANDLE h = CreateFileW((dir + L"RecentConfName.data").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(1024u, GetFileSize(h, nullptr));
    CloseHandle(h);

    // A file of an earlier version: GBK without a mark.
    VelmoraTest::WriteFileBytes(dir + L"RecentConfName.data", std::string("\xd6\xdc\xbb\xe1|old", 8) + std::string(1016, '\0'));
    names.clear();
    ASSERT_TRUE(L().ReadRecentConfNames(names));
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(std::wstring(L"\x5468\x4f1a"), std::wstring(names[0]));
    EXPECT_EQ(std::wstring(L"old"), std::wstring(names[1]));

    host.userDir = dir + L"missing\\";
    names.clear();
    EXPECT_FALSE(L().ReadRecentConfNames(names));
    // With the folder missing, the write gives up quietly and creates neither the folder nor the
    // file.
    L().WriteRecentConfNames({L"x"});
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((dir + L"missing\\RecentConfName.data").c_str()));
    VelmoraTest::RemoveFolderTree(dir);
}

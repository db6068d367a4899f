// The status bar's rules: the signal band for a loss, the running time, the encryption flags and the two
// requests for an unknown conference number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "video/ConfStatusRules.h"

// Checks the status bar's rules through plain calls, without a window. Loss, seconds and
// encryption type go through functions that map one number to a picture string, a clock text or
// two flags. The request counter alone keeps state: it is driven call by call and must be reset
// for a new conference. The loss table sits on band edges, so 10 keeps all bars and 11 loses one,
// and its largest value checks that a huge loss stays in the lowest band.
TEST(ConfStatusRules, TheSignalLosesABarForEveryTenPerCentAboveTen)
{
    const struct
    {
        unsigned nLoss;
        const wchar_t* pszImage;
    } cases[] = {{0, L"IDB_SINGNAL5"},  {10, L"IDB_SINGNAL5"}, {11, L"IDB_SINGNAL4"}, {20, L"IDB_SINGNAL4"},
                 {21, L"IDB_SINGNAL3"}, {31, L"IDB_SINGNAL2"}, {41, L"IDB_SINGNAL1"}, {50, L"IDB_SINGNAL1"},
                 {51, L"IDB_SINGNAL0"}, {100, L"IDB_SINGNAL0"}, {0xFFFFFFFFu, L"IDB_SINGNAL0"}};
    for (const auto& c : cases)
        EXPECT_EQ(L"res='" + std::wstring(c.pszImage) + L"' restype='png'", SignalImageForLoss(c.nLoss)) << c.nLoss;
}

TEST(ConfStatusRules, TheRunningTimeKeepsCountingPastADay)
{
    // Zero gives an empty text, not 00:00:00.
    EXPECT_EQ(L"", FormatConfDuration(0));
    EXPECT_EQ(L"00:00:01", FormatConfDuration(1));
    EXPECT_EQ(L"01:00:00", FormatConfDuration(3600));
    // 90061 is 25 * 3600 + 60 + 1, so the hours run on past 24.
    EXPECT_EQ(L"25:01:01", FormatConfDuration(90061));
    EXPECT_EQ(L"100:00:00", FormatConfDuration(360000));
}

TEST(ConfStatusRules, EncryptionTypesChooseTheirFlag)
{
    const struct
    {
        unsigned nType;
        bool bAes, bGm;
    } cases[] = {{0, false, false}, {1, true, false}, {6, true, false}, {7, false, true},
                 {8, false, true},  {9, false, false}};
    for (const auto& c : cases)
    {
        const TEncryptFlags t = EncryptFlagsForType(c.nType);
        EXPECT_EQ(c.bAes, t.bAes) << c.nType;
        EXPECT_EQ(c.bGm, t.bGm) << c.nType;
    }
}

TEST(ConfStatusRules, AnUnknownNumberIsAskedForTwiceAtMost)
{
    CConfNumRequestCounter counter;
    std::vector<int> asked;
    // Calls 5 and 10 answer true; the other 28 stay silent.
    for (int i = 1; i <= 30; ++i)
        if (counter.CountUnknown())
            asked.push_back(i);
    EXPECT_EQ((std::vector<int>{5, 10}), asked);
    counter.Reset();
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(counter.CountUnknown());
    EXPECT_TRUE(counter.CountUnknown()) << "a new conference asks again";
}

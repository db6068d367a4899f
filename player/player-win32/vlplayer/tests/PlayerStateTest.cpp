// What the host's records write in the player, the volume scale and the command line.
#include <gtest/gtest.h>

#include <string>

#include "PlayerProtocol.h"
#include "PlayerState.h"

// Each percentage goes through the bare conversion and through a volume record, so the two paths
// cannot drift apart. -5 and 250 are clamped to the ends of the scale.
TEST(PlayerState, VolumesMapOntoTheLibrarysScale)
{
    const struct
    {
        long nPercent;
        int nVolume;
    } cases[] = {{0, -255}, {50, 0}, {100, 255}, {33, -87}, {-5, -255}, {250, 255}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nPercent);
        EXPECT_EQ(c.nVolume, PlayerVolumeOf(c.nPercent));
        TPlayerState s;
        // A new state is not muted, so mute is set first to let the record be seen clearing it.
        s.bMute = true;
        ASSERT_TRUE(s.TakeRecord(PLAYER_DATA_VOLUME, std::to_wstring(c.nPercent)));
        EXPECT_EQ(c.nVolume, s.nVolume);
        EXPECT_FALSE(s.bMute) << "a volume turns the sound on";
    }
}

TEST(PlayerState, RecordsStoreTheirTextAndUnknownCodesAreRefused)
{
    TPlayerState s;
    EXPECT_TRUE(s.TakeRecord(PLAYER_DATA_MAIN_URL, L"http://a/1"));
    EXPECT_TRUE(s.TakeRecord(PLAYER_DATA_PIP_URL, L"http://a/2"));
    // The leading blank is skipped, and a number other than 0 mutes.
    EXPECT_TRUE(s.TakeRecord(PLAYER_DATA_MUTE, L" 7"));
    EXPECT_TRUE(s.bMute);
    EXPECT_TRUE(s.TakeRecord(PLAYER_DATA_MUTE, L"x1"));
    EXPECT_FALSE(s.bMute) << "not a number reads as 0";
    // A refused record must leave the stored addresses alone, which the next check shows.
    EXPECT_FALSE(s.TakeRecord(57, L"http://elsewhere"));
    EXPECT_EQ(L"http://a/1", s.MainPaneUrl());
    // Swapping changes only which pane reads which address; the stored ones stay in place.
    s.bSwapped = true;
    EXPECT_EQ(L"http://a/2", s.MainPaneUrl());
    EXPECT_EQ(L"http://a/1", s.PipPaneUrl());
    const struct
    {
        const wchar_t* psz;
        int nCount, nShowMode;
    } layouts[] = {{L"1", 1, 2}, {L"2", 2, 1}, {L"0", 0, 1}, {L"9", 2, 1}, {L"-3", 0, 1}};
    // One state serves all the cases, so each record must overwrite both values left by the one
    // before.
    for (const auto& c : layouts)
    {
        SCOPED_TRACE(c.psz);
        ASSERT_TRUE(s.TakeRecord(PLAYER_DATA_LAYOUT, c.psz));
        EXPECT_EQ(c.nCount, s.nLayoutCount);
        EXPECT_EQ(c.nShowMode, s.nShowMode);
    }
}

TEST(PlayerState, ARecordsTextStopsAtItsZeroItsLengthAndThePlayersLimit)
{
    std::wstring text(2000, L'a');
    COPYDATASTRUCT cds = {};
    cds.lpData = &text[0];
    cds.cbData = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    // No zero lies within the 2,000 characters, so the player's limit is what cuts here.
    EXPECT_EQ(PLAYER_DATA_MAX_CHARS, static_cast<int>(PlayerRecordText(cds).size()));
    // 10 bytes hold 5 two-byte characters.
    cds.cbData = 10;
    EXPECT_EQ(5u, PlayerRecordText(cds).size()) << "no further than the record's length";
    text[3] = L'\0';
    // 40 bytes would allow 20 characters, but the zero at index 3 ends the text first.
    cds.cbData = 40;
    EXPECT_EQ(L"aaa", PlayerRecordText(cds));
    // The length still says 40 bytes, so the null pointer has to be noticed before the text is
    // read.
    cds.lpData = nullptr;
    EXPECT_EQ(L"", PlayerRecordText(cds));
}

TEST(PlayerState, TheHostComesAfterMinusHInAnyCase)
{
    // A number before -h is not taken, a -h in last place has no value, and /h is no substitute;
    // these give a null handle.
    const struct
    {
        std::vector<const wchar_t*> args;
        INT_PTR nHost;
    } cases[] = {
        {{L"vlplayer.exe", L"-h", L"4242"}, 4242},
        {{L"", L"-H", L"77"}, 77},
        {{L"vlplayer.exe", L"x", L"-h", L"5", L"y"}, 5},
        {{L"vlplayer.exe", L"4242", L"-h"}, 0},
        {{L"vlplayer.exe"}, 0},
        {{L"vlplayer.exe", L"/h", L"3"}, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<wchar_t*> argv;
        // The parser takes the writable argument type of CommandLineToArgvW but only reads the
        // strings, so the literals can be passed.
        for (const wchar_t* p : c.args)
            argv.push_back(const_cast<wchar_t*>(p));
        EXPECT_EQ(c.nHost, reinterpret_cast<INT_PTR>(PlayerHostFromCommandLine(static_cast<int>(argv.size()), argv.data())));
    }
}

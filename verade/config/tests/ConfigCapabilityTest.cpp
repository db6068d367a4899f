// Capability decisions, call capabilities, still and logo pictures, the login
// account.
#include <cstring>
#include <memory>

#include "ConfigTestSupport.h"
#include "ZqvSim.h"
#include "ZqvSimConfig.h"
#include "config/Config.h"
#include "config/ConfigLinks.h"

namespace
{
// Checks how the configuration module turns settings, files and hooks into what it hands to the
// media SDK. Pure decisions (processor names, call capability records, logo positions) run as
// plain tests on static CConfig functions. The others use this fixture: they lay out files and ini
// keys, call m_pConfig, then read back what the simulated SDK kept or was called with.
// CConfigLinks is process-wide state, so a test that installs its own links puts the earlier ones
// back at the end.
class ConfigCapabilityTest : public ConfigFixture
{
protected:
    void MakeFolder(const std::wstring& strSub) { CreateDirectoryW((m_folders.Data() + strSub).c_str(), nullptr); }
    std::string KeptPath()
    {
        // The buffer is zeroed and the call is told one byte less than its size, so the last byte
        // stays zero and the text ends even if the value fills the room given.
        char szPath[300] = {0};
        ZqvSim_GetConfig("StaticPicPath", szPath, sizeof(szPath) - 1);
        return szPath;
    }
};

// Written with length 2, without the terminator: enough for tests where a picture need only exist,
// and its size of 2 bytes tells it from a composed or copied one.
const char s_abyBmpStub[] = "BM";

// Shared with GetSelfId, so a test can switch the account between two calls without installing the
// links again.
std::string s_strSelfId;
bool GetSelfId(std::string* pstr)
{
    *pstr = s_strSelfId;
    return true;
}

std::string Utf8(const std::wstring& str)
{
    char sz[600] = {0};
    WideCharToMultiByte(CP_UTF8, 0, str.c_str(), -1, sz, sizeof(sz), nullptr, nullptr);
    return sz;
}
}

// Many rows sit on both sides of a limit: FX-4100 passes and FX-4099 does not, X4 passes and X2
// does not, E3 passes and E2 does not. The padded upper-case i9 row shows that blanks around the
// name and letter case do not matter.
TEST(ConfigHdTest, ProcessorNamesDecideHdCapability)
{
    struct
    {
        const wchar_t* pszName;
        bool bHd;
    } s_atCases[] = {
        {L"Intel(R) Core(TM) i5-7500 CPU @ 3.40GHz", true},
        {L"Intel(R) Core(TM) i3-7100 CPU @ 3.90GHz", false},
        {L"Intel(R) Core(TM) i7-10700 CPU", true},
        {L"Intel(R) Xeon(R) CPU E5-2620 v4 @ 2.10GHz", true},
        {L"Intel(R) Xeon(R) CPU E3-1230", true},
        {L"Intel(R) Xeon(R) CPU E2-1000", false},
        {L"Intel(R) Pentium(R) CPU G4560", false},
        {L"   INTEL(R) CORE(TM) I9-9900K   ", true},
        {L"AMD FX-4100 Quad-Core", true},
        {L"AMD FX(tm)-8350 Eight-Core", false},     // the pattern wants "fx-" together
        {L"AMD FX-4099 Quad-Core", false},
        {L"AMD A8-5600K APU", true},
        {L"AMD A6-3500 APU", false},
        {L"AMD Athlon(tm) II X4 640", true},
        {L"AMD Athlon(tm) II X2 250", false},
        {L"AMD Phenom(tm) II X6 1090T", true},
        {L"AMD Ryzen 7 3700X 8-Core Processor", false},
        {L"Intel AMD Core i5-100 hybrid", true},     // the Intel rules win
        {L"VIA Nano X2 U4025", false},
        {L"", false},
        {L"    ", false},
    };
    for (const auto& c : s_atCases)
        EXPECT_EQ(c.bHd, CConfig::IsHdProcessorName(c.pszName)) << testing::PrintToString(c.pszName);
    EXPECT_FALSE(CConfig::IsHdProcessorName(nullptr));
}

// The two rows pair long lists with HD and short lists without it, since both settings change the
// number of sets and the place of the later ones.
TEST(ConfigCallCapTest, RecordsCarryTheListsTheFixedFieldsAndTheDataSets)
{
    struct
    {
        bool bHd;
        std::vector<int> list1;
        std::vector<int> list2;
    } s_atCases[] = {
        {true, {21, 17, 5, 3, 0}, {21, 18, 23, 24, 44, 50, 22, 43, 17, 49, 12, 11, 10}},
        {false, {5, 3, 0}, {12, 11, 10}},
    };
    for (const auto& c : s_atCases)
    {
        SCOPED_TRACE(c.bHd);
        std::unique_ptr<TMtCallCap> ptA(new TMtCallCap);
        std::unique_ptr<TMtCallCap> ptB(new TMtCallCap);
        CConfig::BuildCallCaps(c.list1.data(), c.list1.size(), c.list2.data(), c.list2.size(), c.bHd, ptA.get(),
                               ptB.get());
        bool bExtended = c.list1.size() > 3;
        for (TMtCallCap* pt : {ptA.get(), ptB.get()})
        {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(pt);
            // Words are fetched by byte offset, so the checks pin the binary layout itself and not
            // just the field names. memcpy avoids a cast to uint32_t that would break the aliasing
            // rules.
            auto word = [p](size_t nAt) {
                uint32_t dw;
                memcpy(&dw, p + nAt, 4);
                return dw;
            };
            EXPECT_EQ(12u, word(0));
            EXPECT_EQ(8u, word(12));
            EXPECT_EQ(2u, word(192));
            EXPECT_EQ(20u, word(14772));
            EXPECT_EQ(1u, word(21576));
            EXPECT_EQ(1u, word(21580));
            EXPECT_EQ(0u, word(21584));
            EXPECT_EQ(1u, word(21588));
            // The count goes up by one with HD, in step with the extra set of type 6 checked at
            // 376 + 3 * 212 below.
            EXPECT_EQ(c.bHd ? 4u : 3u, word(3980));
            // Set 0 stays empty; set 1 of the first list at 376 + 212.
            EXPECT_EQ(0, p[376]);
            // Set 1 starts at 376 + 212 = 588. Its type is the first byte, its items start at 4
            // and its item count stands at 196, because sixteen items of 12 bytes fill the space
            // between: 4 + 16 * 12 = 196.
            EXPECT_EQ(4, p[376 + 212]);
            EXPECT_EQ(c.list1.size(), word(376 + 212 + 196));
            EXPECT_EQ(8u, word(376 + 212 + 200));
            EXPECT_EQ(static_cast<uint32_t>(c.list1[0]), word(376 + 212 + 4));
            EXPECT_EQ(30u, word(376 + 212 + 8));
            EXPECT_EQ(8192u, word(376 + 212 + 12));
            EXPECT_EQ(1u, word(376 + 2 * 212 + 200));
            EXPECT_EQ(c.bHd ? 6 : 0, p[376 + 3 * 212]);
        }
        const TMtCapSet* ptA2 = ptA->atList2;
        EXPECT_EQ(c.bHd ? 4u : 3u, ptA->dwList2Count);
        EXPECT_EQ(c.list2.size(), ptA2[1].dwItemCount);
        EXPECT_EQ(15u, ptA2[1].atItem[0].dwFrameRate);
        // The last input must stand at the last used index, so the order is kept and nothing is
        // dropped: with 13 entries, item 12 holds 10.
        EXPECT_EQ(static_cast<uint32_t>(c.list2.back()), ptA2[2].atItem[c.list2.size() - 1].dwValue);

        const TMtCapSet* ptB2 = ptB->atList2;
        EXPECT_EQ(5u, ptB->dwList2Count);
        // The second record offers a single value here, 21 for the long lists and 12 for the short
        // ones. In both rows this is also the first entry of the second list.
        uint32_t dwV = bExtended ? 21 : 12;
        EXPECT_EQ(1u, ptB2[1].dwItemCount);
        EXPECT_EQ(dwV, ptB2[1].atItem[0].dwValue);
        EXPECT_EQ(20u, ptB2[2].atItem[0].dwFrameRate);
        // The HD set takes index 3 when present and pushes the data sets back by one, so the set
        // of type 3 is at 4 with HD and at 3 without.
        int nData = c.bHd ? 4 : 3;
        if (c.bHd)
        {
            EXPECT_EQ(6, ptB2[3].byType);
            EXPECT_EQ(30u, ptB2[3].atItem[0].dwFrameRate);
        }
        EXPECT_EQ(3, ptB2[nData].byType);
        EXPECT_EQ(bExtended ? 7u : 6u, ptB2[nData].dwItemCount);
        EXPECT_EQ(3u, ptB2[nData].atItem[ptB2[nData].dwItemCount - 1].dwValue);
        EXPECT_EQ(2u, ptB2[nData].atItem[0].dwFrameRate);
        EXPECT_EQ(5, ptB2[nData + 1].byType);
        EXPECT_EQ(1u, ptB2[nData + 1].dwItemCount);
    }
}

// Forty entries are far more than a set can hold. Without the cut, 40 * 12 = 480 bytes of items
// written into set 3 would run across the item count of set 4, which is why that count is checked
// to be zero.
TEST(ConfigCallCapTest, OverlongListsAreCutToTheSixteenItemsASetHolds)
{
    std::vector<int> list(40, 7);
    std::unique_ptr<TMtCallCap> ptA(new TMtCallCap);
    std::unique_ptr<TMtCallCap> ptB(new TMtCallCap);
    CConfig::BuildCallCaps(list.data(), list.size(), list.data(), list.size(), true, ptA.get(), ptB.get());
    EXPECT_EQ(16u, ptA->atList1[1].dwItemCount);
    EXPECT_EQ(16u, ptA->atList2[3].dwItemCount);
    EXPECT_EQ(0u, ptA->atList1[4].dwItemCount);
}

// Three entries in the first list leave the extended flag at 0 and four set it to 1.
TEST_F(ConfigCapabilityTest, CallCapsGoToTheSdkForBothCallTypesAndSetTheExtendedFlag)
{
    const int anShort[] = {5, 3, 0};
    const int anLong[] = {21, 17, 5, 3};
    const int anList2[] = {12, 11, 10};
    EXPECT_EQ(0, m_pConfig->SetCallCap(anShort, 3, anList2, 3));
    EXPECT_EQ(0, m_pConfig->HasExtendedCallCap());
    std::vector<std::string> calls;
    // The prefix is 16 characters long, so the filter keeps the call with its argument and drops
    // other SDK calls. The order matters too: type 2 is sent before type 1.
    for (const std::string& s : SdkCalls())
        if (s.compare(0, 16, "ZqvMt_SetCallCap") == 0)
            calls.push_back(s);
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_SetCallCap 2", "ZqvMt_SetCallCap 1"}), calls);

    // A non-zero SDK result must come back unchanged, and the extended flag is set all the same.
    ZqvSim_SetResult("ZqvMt_SetCallCap", 41);
    EXPECT_EQ(41, m_pConfig->SetCallCap(anLong, 4, anList2, 3));
    EXPECT_EQ(1, m_pConfig->HasExtendedCallCap());
}

// Choice 1 takes the avatar picture and 2 the custom one; 0 and the unknown 5 take the default.
// The row {2, true, false} shows that a missing custom picture falls back to the default even
// though an avatar picture exists.
TEST_F(ConfigCapabilityTest, StillPictureFallsBackToTheDefaultWhenTheChosenOneIsMissing)
{
    MakeFolder(L"conf");
    std::wstring strConf = m_folders.Data() + L"conf\\";
    WriteFileBytes(strConf + L"staticpic.bmp", s_abyBmpStub, 2);

    struct
    {
        int nAvatarPic;
        bool bAvatar;
        bool bCustom;
        const wchar_t* pszExpected;
    } s_atCases[] = {
        {1, true, true, L"staticpic_avatar.bmp"},  {1, false, true, L"staticpic.bmp"},
        {2, true, true, L"staticpic_custom.bmp"},  {2, true, false, L"staticpic.bmp"},
        {0, true, true, L"staticpic.bmp"},         {5, true, true, L"staticpic.bmp"},
    };
    for (const auto& c : s_atCases)
    {
        SCOPED_TRACE(c.nAvatarPic);
        // Both optional pictures are removed first, since a file left by the row before would hide
        // the fallback.
        DeleteFileW((strConf + L"staticpic_avatar.bmp").c_str());
        DeleteFileW((strConf + L"staticpic_custom.bmp").c_str());
        if (c.bAvatar)
            WriteFileBytes(strConf + L"staticpic_avatar.bmp", s_abyBmpStub, 2);
        if (c.bCustom)
            WriteFileBytes(strConf + L"staticpic_custom.bmp", s_abyBmpStub, 2);
        m_pConfig->SetAvatarPic(c.nAvatarPic);
        EXPECT_EQ(0, m_pConfig->SetStaticPicCfg(1));
        EXPECT_EQ(Utf8(strConf + c.pszExpected), KeptPath());
        EXPECT_EQ(1u, ZqvSim_GetConfigWord("StaticPic", 9));
    }
}

TEST_F(ConfigCapabilityTest, StillPictureIsOffWhileVideoIsForbidden)
{
    TConfigLinks tLinks = CConfigLinks::Get();
    TConfigLinks tTest = tLinks;
    tTest.isVideoForbidden = []() { return 1; };
    CConfigLinks::Install(tTest);
    m_pConfig->SetStaticPicCfg(1);
    EXPECT_EQ(0u, ZqvSim_GetConfigWord("StaticPic", 9));
    // Reached even after a failed check, because EXPECT lets the test go on; otherwise later tests
    // would still find video forbidden.
    CConfigLinks::Install(tLinks);
}

TEST_F(ConfigCapabilityTest, CustomPictureStartsAsACopyOfTheDefault)
{
    MakeFolder(L"conf");
    std::wstring strConf = m_folders.Data() + L"conf\\";
    // The array is 10 bytes with its terminator, unlike the 2 bytes of the stub, so the size alone
    // shows which file the custom picture was copied from.
    const char abyDefault[] = "BMdefault";
    WriteFileBytes(strConf + L"staticpic.bmp", abyDefault, sizeof(abyDefault));
    WriteFileBytes(strConf + L"staticpic_avatar.bmp", s_abyBmpStub, 2);
    EXPECT_EQ(1, m_pConfig->PrepareStaticPicFiles(1));
    WIN32_FILE_ATTRIBUTE_DATA tData;
    ASSERT_TRUE(GetFileAttributesExW((strConf + L"staticpic_custom.bmp").c_str(), GetFileExInfoStandard, &tData));
    EXPECT_EQ(sizeof(abyDefault), tData.nFileSizeLow);
    // A kept avatar picture is not composed again.
    ASSERT_TRUE(GetFileAttributesExW((strConf + L"staticpic_avatar.bmp").c_str(), GetFileExInfoStandard, &tData));
    EXPECT_EQ(2u, tData.nFileSizeLow);
}

TEST_F(ConfigCapabilityTest, AvatarPictureIsComposedFromThePortrait)
{
    MakeFolder(L"conf");
    MakeFolder(L"pic");
    // A 2 x 2 red BMP as the user's portrait.
    const unsigned char abyBmp[] = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0,
        0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    // The portrait is named after the account and ends in .jpg while its bytes are a BMP, so
    // loading has to go by content. Its size is 54 header bytes plus two rows of 6 bytes padded to
    // 8, which makes 70.
    WriteFileBytes(m_folders.Data() + L"pic\\u100.jpg", abyBmp, sizeof(abyBmp));
    TConfigLinks tLinks = CConfigLinks::Get();
    TConfigLinks tTest = tLinks;
    s_strSelfId = "u100";
    tTest.getSelfAccountId = &GetSelfId;
    CConfigLinks::Install(tTest);

    // Drawn on a worker: a still picture sent at once takes the renewed file, whole.
    std::wstring strAvatar = m_folders.Data() + L"conf\\staticpic_avatar.bmp";
    EXPECT_EQ(1, m_pConfig->PrepareStaticPicFiles(0));
    m_pConfig->SetAvatarPic(1);
    EXPECT_EQ(0, m_pConfig->SetStaticPicCfg(1));
    EXPECT_EQ(Utf8(strAvatar), KeptPath());
    WIN32_FILE_ATTRIBUTE_DATA tData;
    ASSERT_TRUE(GetFileAttributesExW(strAvatar.c_str(), GetFileExInfoStandard, &tData));
    // The size is checked before the explicit wait below, so SetStaticPicCfg must not return with
    // a half-written file. A row of 608 * 3 = 1824 bytes is a multiple of 4 and needs no padding:
    // 54 + 1824 * 464 = 846390 bytes.
    EXPECT_EQ(54u + 608u * 3u * 464u, tData.nFileSizeLow);
    // Opening with FILE_SHARE_READ alone fails while a writer still holds the file, so the worker
    // has to be finished first.
    m_pConfig->WaitForAvatarPicture();
    HANDLE hFile = CreateFileW(strAvatar.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    unsigned char abyHead[54] = {0};
    DWORD dwRead = 0;
    ReadFile(hFile, abyHead, sizeof(abyHead), &dwRead, nullptr);
    CloseHandle(hFile);
    ASSERT_EQ(54u, dwRead);
    int32_t nWidth, nHeight;
    uint16_t wBits;
    // Width, height and bit count lie at 4, 8 and 14 in the info header, which follows the 14-byte
    // file header. A BMP stored top-down has a negative height, hence the sign handling below.
    memcpy(&nWidth, abyHead + 18, 4);
    memcpy(&nHeight, abyHead + 22, 4);
    memcpy(&wBits, abyHead + 28, 2);
    EXPECT_EQ(608, nWidth);
    EXPECT_EQ(464, nHeight < 0 ? -nHeight : nHeight);
    EXPECT_EQ(24, wBits);

    // An identifier that would leave the picture folder is not used as a name.
    s_strSelfId = "..\\..\\evil";
    // The picture drawn above has to go first, or the final check would find it and say nothing
    // about the second run.
    DeleteFileW(strAvatar.c_str());
    EXPECT_EQ(1, m_pConfig->PrepareStaticPicFiles(0));
    // Without the wait, the file could be absent merely because the worker had not drawn it yet.
    m_pConfig->WaitForAvatarPicture();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(strAvatar.c_str()));   // no default.jpg either
    CConfigLinks::Install(tLinks);
}

TEST_F(ConfigCapabilityTest, LogoIsSwitchedOffWhenItsFileIsMissing)
{
    m_pConfig->SetLogo(0, L"", 0);
    EXPECT_EQ(L"0", ReadIni(m_folders.UserConfigIni(), L"MyLogoSetting", L"LogoOn"));
    EXPECT_EQ("0", LastCallArgs("ZqvMt_SetAddLogoIntoEncStreamCmd"));

    // The switch is turned on directly in the ini file while no logo file exists: the call must
    // read the file again, return -1 and send 0 to the SDK.
    WriteIni(m_folders.UserConfigIni(), L"MyLogoSetting", L"LogoOn", L"1");
    EXPECT_EQ(-1, m_pConfig->SetAddLogoIntoEncStreamCmd());
    EXPECT_EQ("0", LastCallArgs("ZqvMt_SetAddLogoIntoEncStreamCmd"));

    WriteFileBytes(m_folders.User() + L"mylogo.bmp", s_abyBmpStub, 2);
    WriteIni(m_folders.UserConfigIni(), L"MyLogoSetting", L"LogoPos", L"3");
    EXPECT_EQ(0, m_pConfig->SetAddLogoIntoEncStreamCmd());
    EXPECT_EQ("1", LastCallArgs("ZqvMt_SetAddLogoIntoEncStreamCmd"));
    TMtLogoInfo tLogo = {};
    // The record must have the full size of the structure before its fields are compared; a
    // shorter one would leave zeros in tLogo.
    ASSERT_EQ(static_cast<int>(sizeof(tLogo)), ZqvSim_GetLastRecord("ZqvMt_SetAddLogoIntoEncStreamCmd", &tLogo, sizeof(tLogo)));
    EXPECT_EQ(Utf8(m_folders.User() + L"mylogo.bmp"), std::string(tLogo.achPath));
    EXPECT_EQ(1280u, tLogo.dwWidth);
    EXPECT_EQ(720u, tLogo.dwHeight);
    EXPECT_FLOAT_EQ(0.0740625f, tLogo.fPosX);
    EXPECT_FLOAT_EQ(0.8655556f, tLogo.fPosY);
}

// From 0 to 3, odd positions use the larger X and positions 2 and 3 the larger Y, so 3 has both.
// Values outside that range give 0, 0.
TEST(ConfigLogoTest, PositionsMapToTheirCorners)
{
    struct
    {
        int nPos;
        float fX;
        float fY;
    } s_atCases[] = {{0, 0.04f, 0.04f},      {1, 0.0740625f, 0.04f}, {2, 0.04f, 0.8655556f},
                     {3, 0.0740625f, 0.8655556f}, {7, 0.0f, 0.0f}, {-1, 0.0f, 0.0f}};
    for (const auto& c : s_atCases)
    {
        // Starting at -1 exposes a call that leaves the outputs untouched, which zeros would hide
        // in the rows for 7 and -1.
        float fX = -1, fY = -1;
        CConfig::GetLogoPosition(c.nPos, &fX, &fY);
        EXPECT_FLOAT_EQ(c.fX, fX) << c.nPos;
        EXPECT_FLOAT_EQ(c.fY, fY) << c.nPos;
    }
}

// Digits and '#' count as a number and get the prefix, and so does an empty account. One letter,
// as in 12a, is enough to keep the text unchanged. Input is UTF-8, while GetLoginAccount returns
// wide text.
TEST_F(ConfigCapabilityTest, LoginAccountsOfDigitsGetThePublicPrefix)
{
    struct
    {
        const char* pszIn;
        const wchar_t* pszOut;
    } s_atCases[] = {{"123456", L"Jyve123456"}, {"12#34#", L"Jyve12#34#"}, {"", L"Jyve"},
                     {"alice01", L"alice01"},   {"12a", L"12a"},           {"\xE5\xBC\xA0\xE4\xB8\x89", L"张三"}};
    for (const auto& c : s_atCases)
    {
        TMtLoginAccount tAccount = {};
        strcpy(tAccount.achAccount, c.pszIn);
        tAccount.dwType = 9;
        m_pConfig->SetLoginAccountInfo(&tAccount);
        EXPECT_STREQ(c.pszOut, m_pConfig->GetLoginAccount()) << c.pszIn;
        TMtLoginAccount tOut;
        m_pConfig->GetLoginAccountInfo(&tOut);
        EXPECT_EQ(9u, tOut.dwType);
    }

    // A full field of digits gets the prefix and is cut with its terminator.
    TMtLoginAccount tLong;
    // Filling the whole structure leaves the account without a terminator, so the setter must stop
    // at the end of the field. The expected 128 characters are the 4 of the prefix and 124 digits.
    memset(&tLong, '7', sizeof(tLong));
    m_pConfig->SetLoginAccountInfo(&tLong);
    TMtLoginAccount tOut;
    m_pConfig->GetLoginAccountInfo(&tOut);
    EXPECT_EQ(128u, strnlen(tOut.achAccount, sizeof(tOut.achAccount)));
    EXPECT_EQ(0, strncmp(tOut.achAccount, "Jyve777", 7));
}

TEST_F(ConfigCapabilityTest, NewModuleStartsWithItsDocumentedState)
{
    // The values come from a fresh object on which no setter has run, not from the fixture's
    // m_pConfig.
    CConfig config;
    TMtLoginAccount tAccount;
    config.GetLoginAccountInfo(&tAccount);
    EXPECT_EQ(6u, tAccount.dwType);
    EXPECT_EQ(0, tAccount.achAccount[0]);
    EXPECT_EQ(1, config.GetConfigState());
    EXPECT_EQ(1, config.GetRecallDial());
    EXPECT_EQ(0, config.GetVidCapCtrlFlag());
    EXPECT_EQ(0, config.IsStackOn());
    EXPECT_EQ(0, config.HasExtendedCallCap());
    TMtPortInfoBlock tBlock;
    // The pattern makes sure that the zeros checked below were written by GetNetInfoBlock; an
    // untouched word would read 0xCCCCCCCC.
    memset(&tBlock, 0xCC, sizeof(tBlock));
    config.GetNetInfoBlock(&tBlock);
    EXPECT_EQ(0u, tBlock.dwListCount);
    EXPECT_EQ(0u, tBlock.adwPort[0]);
}

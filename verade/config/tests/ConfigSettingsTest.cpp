// Settings of login.ini, the data folder's config.ini and the per-user config.ini.
#include <climits>
#include <thread>

#include "ConfigTestSupport.h"
#include "IMtcConfig.h"
#include "config/Config.h"
#include "config/ConfigFiles.h"
#include "config/ProfileIni.h"
#include "SharedIni.h"
#include "ZqvSimConfig.h"

namespace
{
// Selects one of the three ini files a table row lives in. ConfigSettingsTest::File turns it into
// the path, because the tables are built before a fixture and its folders exist.
enum EmFile
{
    emLogin,
    emDataConfig,
    emUserConfig
};

// Decides what a setter makes of its argument. The integer test passes 7 to an emFlag row and
// expects 1 to be stored, while an emInt row must store 1234 unchanged.
enum EmKind
{
    emInt,
    emFlag
};

// One integer or flag setting: where it is stored, what it defaults to and which CConfig accessors
// handle it. INT_ROW fills the members by position, so a change in their order must be made in the
// macro too.
struct TIntSetting
{
    // Used only for the trace text of a failure; the lookup in the file goes by pszSection and
    // pszKey.
    const char* pszName;
    EmFile emFile;
    const wchar_t* pszSection;
    const wchar_t* pszKey;
    EmKind emKind;
    // The value the getter must give both when the key is absent and when its stored text is not a
    // whole decimal int.
    int nDefault;
    // Pointers to members, so one loop can drive every row. They are called as
    // (m_pConfig->*row.pfnGet)(); the outer parentheses are needed because the call operator binds
    // tighter than ->*.
    int (CConfig::*pfnGet)();
    void (CConfig::*pfnSet)(int);
};

// NAME is both turned into a string and pasted onto Get and Set, so a row compiles only if CConfig
// has both accessors with exactly that spelling. KEY is given separately because it may differ:
// UsedProxy is stored as bUsedPxy and AutoMsgSum as Sum.
#define INT_ROW(NAME, FILE, SECTION, KEY, KIND, DEF) \
    {#NAME, FILE, SECTION, KEY, KIND, DEF, &CConfig::Get##NAME, &CConfig::Set##NAME}

// A plain setting needs only a row here to be covered. Settings with a limited range, translated
// codes or a key that depends on another setting have tests of their own further down, since the
// 7, 1234 and 0 written for these rows would not come back as expected.
const TIntSetting s_atIntSettings[] = {
    INT_ROW(LoginPlatformType, emLogin, L"LoginPlatform", L"PlatformType", emInt, 2),
    INT_ROW(PreLoginPlatformType, emLogin, L"PreLoginPlatform", L"PlatformType", emInt, 0),
    INT_ROW(UsedProxy, emLogin, L"RegH323", L"bUsedPxy", emFlag, 0),
    INT_ROW(DetectAntivirus, emLogin, L"MessageTipMode", L"DetectAntivirus", emFlag, 1),
    INT_ROW(ClearTipMode, emLogin, L"ClearTipMode", L"ClearTipMode", emFlag, 1),
    INT_ROW(AutoLogin, emLogin, L"Server", L"AutoLogin", emFlag, 1),
    INT_ROW(DNSServerType, emLogin, L"Server", L"DNSServerType", emInt, 0),
    INT_ROW(FrontShow, emLogin, L"Start", L"FrontShow", emFlag, 0),
    INT_ROW(V4CallRate, emLogin, L"V4CallAddrHis", L"CallRate", emInt, 512),
    INT_ROW(H323Stack, emDataConfig, L"H323Stack", L"H323Std", emInt, 0),
    INT_ROW(ChatDlgCombine, emUserConfig, L"ChatDlg", L"Combine", emFlag, 1),
    INT_ROW(HotKeyRemind, emUserConfig, L"HotKeySetting", L"Remind", emFlag, 1),
    INT_ROW(HKsnapgrabState, emUserConfig, L"HotKeySetting", L"HKSnapgrabState", emInt, 2),
    INT_ROW(HKsnapgrabVK, emUserConfig, L"HotKeySetting", L"HKSnapgrabVK", emInt, 67),
    INT_ROW(HKsnapgrabSys, emUserConfig, L"HotKeySetting", L"HKSnapgrabSys", emInt, 6),
    INT_ROW(HKRcvMsgState, emUserConfig, L"HotKeySetting", L"HKRcvMsgState", emInt, 2),
    INT_ROW(HKRcvMsgVK, emUserConfig, L"HotKeySetting", L"HKRcvMsgVK", emInt, 90),
    INT_ROW(HKRcvMsgSys, emUserConfig, L"HotKeySetting", L"HKRcvMsgSys", emInt, 6),
    INT_ROW(HKPublishBlogState, emUserConfig, L"HotKeySetting", L"HKPublishBlogState", emInt, 2),
    INT_ROW(HKPublishBlogVK, emUserConfig, L"HotKeySetting", L"HKPublishBlogVK", emInt, 84),
    INT_ROW(HKPublishBlogSys, emUserConfig, L"HotKeySetting", L"HKPublishBlogSys", emInt, 6),
    INT_ROW(HKAcceptCallState, emUserConfig, L"HotKeySetting", L"HKAcceptCallState", emInt, 2),
    INT_ROW(HKAcceptCallVK, emUserConfig, L"HotKeySetting", L"HKAcceptCallVK", emInt, 88),
    INT_ROW(HKAcceptCallSys, emUserConfig, L"HotKeySetting", L"HKAcceptCallSys", emInt, 6),
    INT_ROW(FireWallTipMode, emUserConfig, L"MessageTipMode", L"FireWallTipMode", emFlag, 1),
    INT_ROW(ShowConfRemainTime, emUserConfig, L"MessageTipMode", L"ShowConfRemainTime", emFlag, 1),
    INT_ROW(MeetingNotify, emUserConfig, L"MessageTipMode", L"MeetingNotify", emFlag, 1),
    INT_ROW(DetectP2P, emUserConfig, L"MessageTipMode", L"DetectP2P", emFlag, 1),
    INT_ROW(QuitTipMode, emUserConfig, L"MessageTipMode", L"QuitTipMode", emFlag, 1),
    INT_ROW(ConfCloseTipMode, emUserConfig, L"MessageTipMode", L"ConfCloseTipMode", emFlag, 0),
    INT_ROW(BlogTip, emUserConfig, L"MessageTipMode", L"BlogTip", emFlag, 1),
    INT_ROW(DiagnoseTip, emUserConfig, L"MessageTipMode", L"DiagnoseTip", emFlag, 1),
    INT_ROW(PicPivraShareTip, emUserConfig, L"MessageTipMode", L"PicPivraShareTip", emFlag, 1),
    INT_ROW(ChatMsgState, emUserConfig, L"Ring", L"ChatMsgState", emFlag, 1),
    INT_ROW(ChatMsgPreState, emUserConfig, L"Ring", L"ChatMsgPreState", emFlag, 1),
    INT_ROW(CallInState, emUserConfig, L"Ring", L"CallInState", emFlag, 1),
    INT_ROW(CallInPreState, emUserConfig, L"Ring", L"CallInPreState", emFlag, 1),
    INT_ROW(CallOutState, emUserConfig, L"Ring", L"CallOutState", emFlag, 1),
    INT_ROW(CallOutPreState, emUserConfig, L"Ring", L"CallOutPreState", emFlag, 1),
    INT_ROW(OnLineState, emUserConfig, L"Ring", L"OnLineState", emFlag, 1),
    INT_ROW(OnLinePreState, emUserConfig, L"Ring", L"OnLinePreState", emFlag, 1),
    INT_ROW(WarningState, emUserConfig, L"Ring", L"WarningState", emFlag, 1),
    INT_ROW(WarningPreState, emUserConfig, L"Ring", L"WarningPreState", emFlag, 1),
    INT_ROW(AutoDetectBandWidth, emUserConfig, L"BandWidthType", L"AutoDetectBandWidth", emFlag, 1),
    INT_ROW(AnswerModel, emUserConfig, L"UserAnswerModel", L"AnswerModel", emInt, 0),
    INT_ROW(ConfNeedStrongAuth, emUserConfig, L"UserConfNeedStrongAuth", L"bStrongAuth", emFlag, 0),
    INT_ROW(AutoSendMsgTip, emUserConfig, L"AutoMsg", L"AutoSendMsgTip", emFlag, 1),
    INT_ROW(AutoMsgSum, emUserConfig, L"AutoMsg", L"Sum", emInt, 0),
    INT_ROW(ShieldAutoSendMsgTip, emUserConfig, L"ShieldAutoMsg", L"ShieldAutoSendMsgTip", emFlag, 0),
    INT_ROW(ChatWndCloseTipOpen, emUserConfig, L"ChatSet", L"ChatWndCloseTipOpen", emFlag, 1),
    INT_ROW(InputStatusNotify, emUserConfig, L"ChatSet", L"InputStatusNotify", emFlag, 1),
    INT_ROW(AcceptShakeWindow, emUserConfig, L"ChatSet", L"AcceptShakeWindow", emFlag, 1),
    INT_ROW(MessageMerge, emUserConfig, L"ChatSet", L"MessageMerge", emFlag, 1),
    INT_ROW(OnlineModel, emUserConfig, L"OnlineNotify", L"OnlineModel", emInt, 0),
    INT_ROW(OnlineCount, emUserConfig, L"OnlineNotify", L"OnlineCount", emInt, 0),
    INT_ROW(ClearFolderNotify, emUserConfig, L"FileTransfer", L"ClearFolderNotify", emFlag, 1),
    INT_ROW(FolderSize, emUserConfig, L"FileTransfer", L"FolderSize", emInt, 600),
    INT_ROW(OpenStateSwitch, emUserConfig, L"StateSwitch", L"OpenStateSwitch", emFlag, 1),
    INT_ROW(WaitMin, emUserConfig, L"StateSwitch", L"WaitMin", emInt, 5),
    INT_ROW(StaticPicOn, emUserConfig, L"ConfStaticPicSetting", L"StaticPicOn", emFlag, 0),
    INT_ROW(AvatarPic, emUserConfig, L"ConfStaticPicSetting", L"AvatarPic", emInt, 0),
};

// The text counterpart of TIntSetting. It has no kind, as texts are stored as given, but it
// carries the length at which the getter cuts.
struct TTextSetting
{
    const char* pszName;
    EmFile emFile;
    const wchar_t* pszSection;
    const wchar_t* pszKey;
    const wchar_t* pszDefault;
    // Getter capacity in characters, with the terminator counted: a row with 64 can return at most
    // 63 characters.
    int nChars;
    CUIString (CConfig::*pfnGet)();
    void (CConfig::*pfnSet)(const CUIString&);
};

// Works like INT_ROW, with the same demand that CConfig has both a Get and a Set of this name.
#define TEXT_ROW(NAME, FILE, SECTION, KEY, DEF, CHARS) \
    {#NAME, FILE, SECTION, KEY, DEF, CHARS, &CConfig::Get##NAME, &CConfig::Set##NAME}

// The numeric-looking defaults are texts as well: ProxyPort gives L"2776" and LiveVolume L"50",
// and neither is parsed on the way out.
const TTextSetting s_atTextSettings[] = {
    TEXT_ROW(ProxyAddr, emLogin, L"RegH323", L"ProxyAddr", L"0", 64),
    TEXT_ROW(ProxyPort, emLogin, L"RegH323", L"ProxyPort", L"2776", 64),
    TEXT_ROW(DNSServerAddr, emLogin, L"Server", L"DNSServerAddr", L"", 64),
    TEXT_ROW(LangType, emLogin, L"LangType", L"lang", L"chinese", 64),
    TEXT_ROW(SelectedAutoMsg, emUserConfig, L"AutoMsg", L"SelectedMsg", L"", 256),
    TEXT_ROW(LiveVolume, emUserConfig, L"Live", L"Volume", L"50", 64),
};

// Adds the mapping from a row's file to its path to ConfigFixture, which supplies m_folders and
// m_pConfig.
class ConfigSettingsTest : public ConfigFixture
{
protected:
    std::wstring File(EmFile emFile) const
    {
        switch (emFile)
        {
        case emLogin:
            return m_folders.LoginIni();
        case emDataConfig:
            return m_folders.DataConfigIni();
        // emUserConfig is handled as the default so that every path through the function returns a
        // value. A new EmFile value without its own case would end up in the per-user file.
        default:
            return m_folders.UserConfigIni();
        }
    }
};
}

TEST_F(ConfigSettingsTest, IntegerSettingsReadDefaultsWriteDecimalAndRejectMalformedValues)
{
    // The rows share one fixture, so each must leave its own key deleted at the end. Rows also
    // share files and sections, which is why they may not use the same section and key pair.
    for (const TIntSetting& row : s_atIntSettings)
    {
        // The same lines run for every row, so without this name a failure would not show which
        // setting broke.
        SCOPED_TRACE(row.pszName);
        std::wstring strFile = File(row.emFile);
        // Only the first row of a file can meet it missing; for later rows the file has been
        // written and just the key is absent. The default must come back either way.
        EXPECT_EQ(row.nDefault, (m_pConfig->*row.pfnGet)()) << "missing file";

        (m_pConfig->*row.pfnSet)(row.emKind == emFlag ? 7 : 1234);
        // Reading the file directly checks the stored text apart from the getter. If setter and
        // getter agreed on a wrong section or key, the round trip alone would still pass.
        EXPECT_EQ(row.emKind == emFlag ? L"1" : L"1234", ReadIni(strFile, row.pszSection, row.pszKey));
        EXPECT_EQ(row.emKind == emFlag ? 1 : 1234, (m_pConfig->*row.pfnGet)());

        (m_pConfig->*row.pfnSet)(0);
        // Zero must be written out as a real value. For a row whose default is 1, a setter that
        // removed the key instead would make the getter answer 1.
        EXPECT_EQ(L"0", ReadIni(strFile, row.pszSection, row.pszKey));
        EXPECT_EQ(0, (m_pConfig->*row.pfnGet)());

        // No usable prefix may be taken: 12abc must not give 12, nor 1 2 give 1. The long number
        // does not fit an int and must not wrap or be clamped, and a key with empty text counts as
        // malformed too.
        for (const wchar_t* pszBad : {L"abc", L"12abc", L"99999999999", L"1 2", L""})
        {
            WriteIni(strFile, row.pszSection, row.pszKey, pszBad);
            EXPECT_EQ(row.nDefault, (m_pConfig->*row.pfnGet)()) << "stored value " << testing::PrintToString(pszBad);
        }
        // A null value deletes the key, which tests the absent key in a file that exists and
        // leaves the row as it was found.
        WriteIni(strFile, row.pszSection, row.pszKey, nullptr);
        EXPECT_EQ(row.nDefault, (m_pConfig->*row.pfnGet)()) << "deleted key";
    }
}

TEST_F(ConfigSettingsTest, IntegerSettingsKeepNegativeAndExtremeValues)
{
    // These settings have no range check: a negative folder size and both ends of int must survive
    // the trip through decimal text. INT_MIN is the delicate one, since its magnitude, 2147483648,
    // does not fit an int.
    m_pConfig->SetFolderSize(-5);
    EXPECT_EQ(-5, m_pConfig->GetFolderSize());
    m_pConfig->SetWaitMin(INT_MAX);
    EXPECT_EQ(INT_MAX, m_pConfig->GetWaitMin());
    m_pConfig->SetV4CallRate(INT_MIN);
    EXPECT_EQ(INT_MIN, m_pConfig->GetV4CallRate());
}

TEST_F(ConfigSettingsTest, TextSettingsRoundTripAnyTextAndCutLongValues)
{
    // The mix does not fit a single legacy code page, so it survives only if the file holds
    // Unicode. The last character lies outside the basic plane and takes two wchar_t units on
    // Windows, which must stay together.
    const CUIString strWide(L"会议室 Ω ü 日本語 \U0001F600");
    for (const TTextSetting& row : s_atTextSettings)
    {
        SCOPED_TRACE(row.pszName);
        std::wstring strFile = File(row.emFile);
        EXPECT_STREQ(row.pszDefault, (m_pConfig->*row.pfnGet)());

        (m_pConfig->*row.pfnSet)(strWide);
        EXPECT_STREQ(static_cast<const wchar_t*>(strWide), (m_pConfig->*row.pfnGet)());
        EXPECT_EQ(std::wstring(strWide), ReadIni(strFile, row.pszSection, row.pszKey));

        // Written past the setter, so that it is the getter that must cut. For a 64-character row,
        // 104 characters are stored and 63 must come back; for the 256-character row, 296 are
        // stored and 255 come back.
        std::wstring strLong(row.nChars + 40, L'x');
        WriteIni(strFile, row.pszSection, row.pszKey, strLong.c_str());
        EXPECT_EQ(row.nChars - 1, (m_pConfig->*row.pfnGet)().GetLength());
    }
}

// Both settings accept 0 to 3 and share the default 0, so one table of stored texts serves them.
TEST_F(ConfigSettingsTest, RangedSettingsGiveTheDefaultOutsideTheirRange)
{
    struct
    {
        const wchar_t* pszStored;
        int nSipType;
        // The cases sit on the edges: 3 is still taken, while 4 and -1 just outside give the
        // default 0, as does text that is no number.
        int nLogoPos;
    } s_atCases[] = {{L"0", 0, 0}, {L"1", 1, 1}, {L"3", 3, 3}, {L"4", 0, 0}, {L"-1", 0, 0}, {L"7", 0, 0}, {L"x", 0, 0}};
    for (const auto& c : s_atCases)
    {
        SCOPED_TRACE(testing::PrintToString(c.pszStored));
        WriteIni(m_folders.UserConfigIni(), L"SipConnectType", L"ConnectType", c.pszStored);
        WriteIni(m_folders.UserConfigIni(), L"MyLogoSetting", L"LogoPos", c.pszStored);
        EXPECT_EQ(c.nSipType, m_pConfig->GetSipConnectType());
        EXPECT_EQ(c.nLogoPos, m_pConfig->GetLogoPos());
    }

    // The setter also guards the range, by ignoring a bad value rather than clamping it or storing
    // the default. After 2, the calls with 7 and -1 leave 2 in the file.
    m_pConfig->SetSipConnectType(2);
    m_pConfig->SetSipConnectType(7);
    m_pConfig->SetSipConnectType(-1);
    EXPECT_EQ(L"2", ReadIni(m_folders.UserConfigIni(), L"SipConnectType", L"ConnectType"));
}

// The file does not hold the SDK's codes, so both directions need a translation. Mixing them up is
// easy because 0 and 2 are the same on both sides, while SDK 10 is stored as 1 and SDK 4 as 3.
TEST_F(ConfigSettingsTest, EncryptModelMapsBetweenStoredAndSdkCodes)
{
    struct
    {
        int nSdk;
        const wchar_t* pszStored;
    } s_atMap[] = {{0, L"0"}, {10, L"1"}, {2, L"2"}, {4, L"3"}};
    for (const auto& m : s_atMap)
    {
        m_pConfig->SetEncryptModel(m.nSdk);
        EXPECT_EQ(m.pszStored, ReadIni(m_folders.UserConfigIni(), L"UserEncryptModel", L"EncryptModel"));
        EXPECT_EQ(m.nSdk, m_pConfig->GetEncryptModel());
    }
    // Codes without a stored form write nothing.
    m_pConfig->SetEncryptModel(3);
    // The loop ended with SDK code 4, stored as 3, and that must still be there. Both 1 and 3 are
    // valid stored codes but not SDK codes, so a setter that passed its argument through would
    // show up with 1.
    m_pConfig->SetEncryptModel(1);
    EXPECT_EQ(L"3", ReadIni(m_folders.UserConfigIni(), L"UserEncryptModel", L"EncryptModel"));
    // A stored code outside the map reads as 0, the SDK code that is also stored as 0.
    WriteIni(m_folders.UserConfigIni(), L"UserEncryptModel", L"EncryptModel", L"5");
    EXPECT_EQ(0, m_pConfig->GetEncryptModel());
}

// The platform type in login.ini, under PreLoginPlatform, picks both the default and the key in
// the per-user file, so one user can keep a separate bandwidth for several platforms.
TEST_F(ConfigSettingsTest, BandwidthFollowsThePlatformOfTheCurrentLogin)
{
    struct
    {
        const wchar_t* pszPlatform;
        int nDefault;
        const wchar_t* pszKey;
        // Platform 1 answers 8192 and the unlisted platform 9 answers 512 even though 1024 was
        // written: for these two the getter does not use the stored number. Only platforms 2 and 3
        // give it back.
        int nStored;        // what the getter gives after SetBandWidth(1024)
    } s_atCases[] = {
        {L"1", 8192, L"PlatformV4BandWidth", 8192},
        {L"2", 512, L"PlatformV5ZqvBandWidth", 1024},
        {L"3", 384, L"PlatformV5EntBandWidth", 1024},
        {L"9", 512, L"PlatformV5ZqvBandWidth", 512},
    };
    for (const auto& c : s_atCases)
    {
        SCOPED_TRACE(testing::PrintToString(c.pszPlatform));
        // Clears the section first, because platform 9 writes to the same key as platform 2. The
        // 1024 left by the earlier case would otherwise still be there when the default is
        // checked.
        WriteIni(m_folders.UserConfigIni(), L"BandWidthType", nullptr, nullptr);
        WriteIni(m_folders.LoginIni(), L"PreLoginPlatform", L"PlatformType", c.pszPlatform);
        EXPECT_EQ(c.nDefault, m_pConfig->GetBandWidth());
        m_pConfig->SetBandWidth(1024);
        EXPECT_EQ(L"1024", ReadIni(m_folders.UserConfigIni(), L"BandWidthType", c.pszKey));
        EXPECT_EQ(c.nStored, m_pConfig->GetBandWidth());
    }
}

TEST_F(ConfigSettingsTest, LoginPortsDefaultAndRoundTrip)
{
    // Starts from 1 and 2, which are not the defaults, so the checks prove that the getter fills
    // in both ports.
    TMtLoginPort tPort = {1, 2};
    m_pConfig->GetLoginServPort(&tPort);
    EXPECT_EQ(60080u, tPort.dwLoginPort);
    EXPECT_EQ(60090u, tPort.dwHttpsLoginPort);

    TMtLoginPort tNew = {8080, 8443};
    m_pConfig->SetLoginServPort(&tNew);
    // The two ports use the same key name, Port, in different sections. A mixed-up section would
    // swap them or let one overwrite the other.
    EXPECT_EQ(L"8080", ReadIni(m_folders.DataConfigIni(), L"LoginServPort", L"Port"));
    EXPECT_EQ(L"8443", ReadIni(m_folders.DataConfigIni(), L"HttpsLoginServPort", L"Port"));
    m_pConfig->GetLoginServPort(&tPort);
    EXPECT_EQ(8080u, tPort.dwLoginPort);
    EXPECT_EQ(8443u, tPort.dwHttpsLoginPort);
}

// Reading is what triggers the move: the getter takes the old key's value, writes it under the new
// key and deletes the old one.
TEST_F(ConfigSettingsTest, OlderTipAndServerFormsMoveToTheirNewKeys)
{
    // The old value is 0 because the default is 1; with 1, a getter that never looked at the old
    // key would pass as well.
    WriteIni(m_folders.LoginIni(), L"DetectProcess", L"AntiAir", L"0");
    EXPECT_EQ(0, m_pConfig->GetDetectAntivirus());
    EXPECT_FALSE(HasIniKey(m_folders.LoginIni(), L"DetectProcess", L"AntiAir"));
    EXPECT_EQ(L"0", ReadIni(m_folders.LoginIni(), L"MessageTipMode", L"DetectAntivirus"));

    WriteIni(m_folders.LoginIni(), L"ServerType", L"Auto", L"0");
    WriteIni(m_folders.LoginIni(), L"AutoLoginServer", L"SrvAddr5", L"old.example");
    // Called for its side effect, so the result is dropped. It moves ServerType/Auto to
    // Server/AutoLogin and clears the old automatic server list.
    m_pConfig->GetServerType();
    EXPECT_EQ(L"0", ReadIni(m_folders.LoginIni(), L"Server", L"AutoLogin"));
    EXPECT_FALSE(HasIniKey(m_folders.LoginIni(), L"ServerType", L"Auto"));
    EXPECT_FALSE(HasIniKey(m_folders.LoginIni(), L"AutoLoginServer", L"SrvAddr5"));
    // The old address is not carried over. The automatic list holds two entries of its own, and
    // index 2, equal to the count, gives an empty text instead of failing.
    EXPECT_EQ(2, m_pConfig->GetAutoLoginSrvCount());
    EXPECT_FALSE(m_pConfig->GetAutoLoginSrvList(0).IsEmpty());
    EXPECT_FALSE(m_pConfig->GetAutoLoginSrvList(1).IsEmpty());
    EXPECT_TRUE(m_pConfig->GetAutoLoginSrvList(2).IsEmpty());
    // By now the ordinary server list has been seeded too, although no line here asked for it.
    EXPECT_EQ(L"1", ReadIni(m_folders.LoginIni(), L"Server", L"SerCount"));
}

TEST_F(ConfigSettingsTest, ServerListIsSeededWhenEmptyAndWrittenWhole)
{
    // On an empty list this getter writes: it stores a default server and its count, then reports
    // 1. Anything that calls it must therefore expect login.ini to change.
    EXPECT_EQ(1, m_pConfig->GetServerCount());
    EXPECT_EQ(L"1", ReadIni(m_folders.LoginIni(), L"Server", L"SerCount"));
    CUIString strDefault = m_pConfig->GetServerAddrList(0);
    EXPECT_FALSE(strDefault.IsEmpty());
    EXPECT_EQ(std::wstring(strDefault), ReadIni(m_folders.LoginIni(), L"Server", L"ServerAddr0"));
    EXPECT_TRUE(m_pConfig->GetServerAddrList(1).IsEmpty());

    // Three entries and then one: the setter must delete ServerAddr1 and ServerAddr2 as well as
    // lower the count, or the old addresses would stay in the file.
    m_pConfig->SetServerAddrList({L"a.example", L"b.example", L"c.example"});
    m_pConfig->SetServerAddrList({L"z.example"});
    EXPECT_EQ(1, m_pConfig->GetServerCount());
    EXPECT_STREQ(L"z.example", m_pConfig->GetServerAddrList(0));
    EXPECT_TRUE(m_pConfig->GetServerAddrList(1).IsEmpty());
    EXPECT_FALSE(HasIniKey(m_folders.LoginIni(), L"Server", L"ServerAddr1"));
    EXPECT_FALSE(HasIniKey(m_folders.LoginIni(), L"Server", L"ServerAddr2"));
}

TEST_F(ConfigSettingsTest, AListAnotherProgramIsWritingIsReadNotReplacedByTheDefault)
{
    // Another program holds the file's lock while it puts a whole new file,
    // with its two servers, in place of one that has none yet.
    const std::wstring strIni = m_folders.LoginIni();
    // The replacement lies beside login.ini, so both are on one volume; MoveFileExW without
    // MOVEFILE_COPY_ALLOWED cannot move a file to another volume.
    const std::wstring strNext = strIni + L".next";
    WriteIni(strIni, L"LangType", L"lang", L"english");
    WriteIni(strNext, L"Server", L"SerCount", L"2");
    WriteIni(strNext, L"Server", L"ServerAddr0", L"127.0.0.5");
    WriteIni(strNext, L"Server", L"ServerAddr1", L"127.0.0.6");
    // Read once before, as a running program has: the file's first-read
    // conversion is behind it.
    EXPECT_STREQ(L"english", m_pConfig->GetLangType());
    // A manual-reset event, initially unset. The wait below ends only once the writer holds the
    // lock, so the getter cannot run ahead of it.
    HANDLE hLocked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread writer([&] {
        CSharedIni::CLock lock(strIni.c_str());
        SetEvent(hLocked);
        // Keeps the lock long enough for GetServerCount to start while the file still has no
        // server list. The lock is released when the lambda ends, after the new file is in place.
        Sleep(300);
        MoveFileExW(strNext.c_str(), strIni.c_str(), MOVEFILE_REPLACE_EXISTING);
    });
    WaitForSingleObject(hLocked, INFINITE);
    // The getter may seed the default only after it has the lock and has looked again. If it
    // decided on what it saw before the replacement, it would answer 1 and write its default over
    // the two new servers.
    const int nCount = m_pConfig->GetServerCount();
    // The thread uses hLocked and the path strings by reference, so it must finish before the
    // handle is closed. A std::thread destroyed while still joinable would also end the process.
    writer.join();
    CloseHandle(hLocked);
    EXPECT_EQ(2, nCount);
    EXPECT_STREQ(L"127.0.0.5", m_pConfig->GetServerAddrList(0));
    EXPECT_EQ(L"127.0.0.6", ReadIni(strIni, L"Server", L"ServerAddr1"));
}

// Entries are stored as Msg0, Msg1 and so on with the count in Sum. A shorter list must remove the
// surplus keys, not merely lower Sum.
TEST_F(ConfigSettingsTest, AutomaticRepliesNeverBringBackAnOldEntry)
{
    m_pConfig->InitAutoMsg({L"在开会", L"稍后回复", L"外出"});
    EXPECT_EQ(1, m_pConfig->GetAutoMsgInited());
    EXPECT_EQ(3, m_pConfig->GetAutoMsgSum());
    // InitAutoMsg also selects a reply: the first one in the list.
    EXPECT_STREQ(L"在开会", m_pConfig->GetSelectedAutoMsg());

    // A shorter default list must leave no third entry behind.
    m_pConfig->InitAutoMsg({L"busy", L"away"});
    EXPECT_EQ(2, m_pConfig->GetAutoMsgSum());
    EXPECT_FALSE(HasIniKey(m_folders.UserConfigIni(), L"AutoMsg", L"Msg2"));
    EXPECT_TRUE(m_pConfig->GetAutoMsg(2).IsEmpty());

    m_pConfig->SetAutoMsg({L"one"});
    EXPECT_EQ(1, m_pConfig->GetAutoMsgSum());
    EXPECT_STREQ(L"one", m_pConfig->GetAutoMsg(0));
    // The index equal to the count is past the end.
    EXPECT_TRUE(m_pConfig->GetAutoMsg(1).IsEmpty());
    EXPECT_FALSE(HasIniKey(m_folders.UserConfigIni(), L"AutoMsg", L"Msg1"));
    EXPECT_TRUE(m_pConfig->GetAutoMsg(-1).IsEmpty());

    // Keys that a count too small forgot are removed too.
    WriteIni(m_folders.UserConfigIni(), L"AutoMsg", L"Msg7", L"stale");
    // Sum was 1 when Msg7 was planted, so a cleanup that ran only up to the old count would miss
    // it. The setter must find such keys by what the section holds.
    m_pConfig->SetAutoMsg({L"a", L"b"});
    EXPECT_FALSE(HasIniKey(m_folders.UserConfigIni(), L"AutoMsg", L"Msg7"));

    // An empty list is valid: the count becomes 0 and, with no first entry to choose, the selected
    // text is empty.
    m_pConfig->InitAutoMsg({});
    EXPECT_EQ(0, m_pConfig->GetAutoMsgSum());
    EXPECT_EQ(L"", ReadIni(m_folders.UserConfigIni(), L"AutoMsg", L"SelectedMsg"));
}

// Deletion keeps the indexes gapless without shifting the entries, at the price of their order:
// alice, bob, carol becomes carol, bob. Callers must not hold on to an index across a delete.
TEST_F(ConfigSettingsTest, OnlineNoticesDeleteByMovingTheLastEntryIntoTheHole)
{
    m_pConfig->SetOnlineNotifyList({L"alice", L"bob", L"carol"});
    EXPECT_EQ(3, m_pConfig->GetOnlineCount());
    EXPECT_TRUE(m_pConfig->GetOnlineNotifyItem(3).IsEmpty());

    m_pConfig->DelOnlineNotifyItem(L"alice");
    EXPECT_EQ(2, m_pConfig->GetOnlineCount());
    EXPECT_STREQ(L"carol", m_pConfig->GetOnlineNotifyItem(0));
    EXPECT_STREQ(L"bob", m_pConfig->GetOnlineNotifyItem(1));
    // The moved entry's old slot has to go, or carol would be stored twice.
    EXPECT_FALSE(HasIniKey(m_folders.UserConfigIni(), L"OnlineNotify", L"OnlineNotify2"));

    m_pConfig->DelOnlineNotifyItem(L"Bob");     // case matters
    EXPECT_EQ(2, m_pConfig->GetOnlineCount());
    m_pConfig->DelOnlineNotifyItem(L"bob");     // the last entry just goes
    EXPECT_EQ(1, m_pConfig->GetOnlineCount());
    EXPECT_STREQ(L"carol", m_pConfig->GetOnlineNotifyItem(0));

    m_pConfig->SetOnlineNotifyList({});
    EXPECT_EQ(0, m_pConfig->GetOnlineCount());
    EXPECT_FALSE(HasIniKey(m_folders.UserConfigIni(), L"OnlineNotify", L"OnlineNotify0"));
    // Deleting from an empty list must do nothing; in particular the count stays 0 and does not
    // drop to -1.
    m_pConfig->DelOnlineNotifyItem(L"carol");
    EXPECT_EQ(0, m_pConfig->GetOnlineCount());
}

TEST_F(ConfigSettingsTest, SoundAndFolderPathsFallBackToTheirDefaults)
{
    CUIString strSound = m_pConfig->GetCallInPath();
    // The compared tail, Sound\callin.wav, is 16 characters long. A length above 18 shows that a
    // folder stands in front of it and the default is not a bare relative path.
    EXPECT_GT(strSound.GetLength(), 18);
    EXPECT_STREQ(L"Sound\\callin.wav", strSound.Right(16));
    EXPECT_STREQ(L"Sound\\onlinering.wav", m_pConfig->GetOnLinePath().Right(20));
    // A sound path is returned as stored without a check that the file exists; the folder paths
    // below behave differently.
    m_pConfig->SetCallInPath(L"D:\\rings\\铃声.wav");
    EXPECT_STREQ(L"D:\\rings\\铃声.wav", m_pConfig->GetCallInPath());

    std::wstring strUser = m_folders.User();
    EXPECT_EQ(strUser + L"ZQCVideo", std::wstring(m_pConfig->GetRecordPath()));
    EXPECT_EQ(strUser + L"ZQCRecv", std::wstring(m_pConfig->GetRecvPath()));
    EXPECT_EQ(strUser + L"ZQCPic", std::wstring(m_pConfig->GetPicPath()));
    EXPECT_EQ(strUser + L"ZQCCap", std::wstring(m_pConfig->GetSnapShortPath()));
    EXPECT_EQ(strUser + L"mylogo.bmp", std::wstring(m_pConfig->GetLogoPath()));
    EXPECT_EQ(m_folders.Data() + L"log", std::wstring(m_pConfig->GetLogPath()));

    // An existing folder is taken; one that went away gives the default but stays stored.
    m_pConfig->SetRecordPath(m_folders.Data().c_str());
    EXPECT_EQ(m_folders.Data(), std::wstring(m_pConfig->GetRecordPath()));
    m_pConfig->SetRecordPath(L"Z:\\no\\such\\folder");
    EXPECT_EQ(strUser + L"ZQCVideo", std::wstring(m_pConfig->GetRecordPath()));
    EXPECT_EQ(L"Z:\\no\\such\\folder", ReadIni(m_folders.UserConfigIni(), L"Record", L"RecordPath"));
    // An empty path is ignored by the setter, so the stored folder stays and is not erased.
    m_pConfig->SetRecordPath(L"");
    EXPECT_EQ(L"Z:\\no\\such\\folder", ReadIni(m_folders.UserConfigIni(), L"Record", L"RecordPath"));

    // The receive folder is only taken when it exists.
    m_pConfig->SetRecvPath(L"Z:\\no\\such\\folder");
    EXPECT_FALSE(HasIniKey(m_folders.UserConfigIni(), L"FileTransfer", L"RecvPath"));
    m_pConfig->SetRecvPath(m_folders.Data().c_str());
    EXPECT_EQ(m_folders.Data(), std::wstring(m_pConfig->GetRecvPath()));
}

// Both numbers share one stored integer: dwFirst is in the low four bits and dwSecond above them.
// So 37 = 2 * 16 + 5 reads as 5 and 2.
TEST_F(ConfigSettingsTest, PriorityVideoPacksFormatAndResolutionPerProtocol)
{
    WriteIni(m_folders.LoginIni(), L"VidPriorFormatAndRes", L"H323", L"37");
    TMtPriVidPrior tOut;
    // Fills the structure with junk so the checks show that the getter sets byValid and clears
    // abyRest itself, rather than relying on the caller to zero it.
    memset(&tOut, 0xCC, sizeof(tOut));
    m_pConfig->GetVidPriorFormatAndRes(&tOut, 1);
    EXPECT_EQ(5u, tOut.dwFirst);
    EXPECT_EQ(2u, tOut.dwSecond);
    EXPECT_EQ(1, tOut.byValid);
    EXPECT_EQ(0, tOut.abyRest[0]);

    // Nothing stored for SIP: H.264 baseline unless the processor is HD-capable.
    m_pConfig->GetVidPriorFormatAndRes(&tOut, 2);
    // The result depends on the machine running the test, so the expectation asks the same
    // capability check instead of fixing one number.
    EXPECT_EQ(m_pConfig->CheckHdCapability() ? 6u : 4u, tOut.dwFirst);
    EXPECT_EQ(0u, tOut.dwSecond);

    // The setter stores under the protocol the SDK uses now.
    ZqvSim_SetConfigWord("CallProtocol", 2);
    TMtPriVidPrior tIn = {};
    tIn.dwFirst = 3;
    tIn.dwSecond = 9;
    EXPECT_EQ(0, m_pConfig->SetVidPriorFormatAndRes(&tIn));
    // Packed as 9 * 16 + 3 = 147. It lands under SIP because the simulated SDK reports protocol 2;
    // the setter has no protocol argument.
    EXPECT_EQ(L"147", ReadIni(m_folders.LoginIni(), L"VidPriorFormatAndRes", L"SIP"));
    EXPECT_EQ(1, CountCalls("ZqvMt_CFGSetPriVidPriorCfgCmd"));
}

TEST_F(ConfigSettingsTest, CallFirewallIsStoredAndToldToTheSdk)
{
    EXPECT_EQ(0, m_pConfig->GetCallFirewall());
    // Any nonzero value is turned into 1 before it is used, so both the file and the SDK see 1 and
    // not 5.
    EXPECT_EQ(0, m_pConfig->SetCallFirewall(5));
    EXPECT_EQ(L"1", ReadIni(m_folders.UserConfigIni(), L"UserCallModel", L"Firewall"));
    EXPECT_EQ(1, m_pConfig->GetCallFirewall());
    EXPECT_EQ("1", LastCallArgs("ZqvMt_CFGSetIncomingCallFWCfgCmd"));

    // When the SDK refuses, its code 23 is returned to the caller but the new value is still in
    // the file. A nonzero result therefore does not mean that the setting was left unchanged.
    ZqvSim_SetResult("ZqvMt_CFGSetIncomingCallFWCfgCmd", 23);
    EXPECT_EQ(23, m_pConfig->SetCallFirewall(0));
    EXPECT_EQ(L"0", ReadIni(m_folders.UserConfigIni(), L"UserCallModel", L"Firewall"));
}

TEST_F(ConfigSettingsTest, TextsCannotAddKeysOrSectionsToTheFile)
{
    m_pConfig->SetServerAddrList({L"a.example"});
    // In a value only a line break could start a new key or section, so CR and LF each become a
    // space, which gives the two spaces in a row below. Brackets and the equals sign stay as they
    // are.
    m_pConfig->SetProxyAddr(L"10.0.0.1\r\n[Server]\r\nServerAddr0=evil.example");
    EXPECT_STREQ(L"a.example", m_pConfig->GetServerAddrList(0));
    EXPECT_STREQ(L"10.0.0.1  [Server]  ServerAddr0=evil.example", m_pConfig->GetProxyAddr());

    // An account names a key: one that would split the line is not stored.
    for (const wchar_t* pszAccount : {L"a=b", L"[Server]", L"x\ny", L";c"})
    {
        m_pConfig->SetV4AccountAlias(pszAccount, L"alias");
        EXPECT_TRUE(m_pConfig->GetV4AccountAlias(pszAccount).IsEmpty()) << testing::PrintToString(pszAccount);
    }
    m_pConfig->SetV4AccountAlias(L"8001", L"会议室 A");
    EXPECT_STREQ(L"会议室 A", m_pConfig->GetV4AccountAlias(L"8001"));
    m_pConfig->DelV4AccountAlias(L"8001");
    EXPECT_FALSE(HasIniKey(m_folders.LoginIni(), L"V4AccountToAlias", L"8001"));
}

// Files an earlier version wrote: no mark, texts in GBK.
TEST_F(ConfigSettingsTest, LegacyGbkFilesKeepTheirTextsUnderEveryCodePage)
{
    // Spelled as byte escapes so that the GBK bytes do not depend on the encoding of this source
    // file: six bytes for three characters.
    const char szLogin[] = "[V4AccountToAlias]\r\n8001=\xBB\xE1\xD2\xE9\xCA\xD2\r\n";                  // 会议室
    const char szUser[] = "[AutoMsg]\r\nSum=1\r\nMsg0=\xCD\xE2\xB3\xF6\r\nSelectedMsg=\xCD\xE2\xB3\xF6\r\n";  // 外出
    // The size is passed without the literal's terminating zero, which must not end up in the
    // file.
    WriteFileBytes(m_folders.LoginIni(), szLogin, sizeof(szLogin) - 1);
    WriteFileBytes(m_folders.UserConfigIni(), szUser, sizeof(szUser) - 1);

    // This first read also converts the file. Taking the bytes in the system's code page would
    // give the right text only on a Chinese system, so the message reports which one was active.
    EXPECT_STREQ(L"会议室", m_pConfig->GetV4AccountAlias(L"8001")) << "code page " << GetACP();
    EXPECT_STREQ(L"外出", m_pConfig->GetAutoMsg(0));
    std::string strLogin = ReadFileBytes(m_folders.LoginIni());
    // FF FE is the UTF-16 little-endian byte order mark, and position 0 means that it opens the
    // file. It is also how a later read can tell that the file needs no second conversion.
    EXPECT_EQ(0u, strLogin.find("\xFF\xFE")) << "login.ini now carries the mark";
    EXPECT_STREQ(L"会议室", m_pConfig->GetV4AccountAlias(L"8001"));
    EXPECT_EQ(strLogin, ReadFileBytes(m_folders.LoginIni())) << "a second read leaves it byte for byte";

    // A Chinese value written beside the old ones: both read back whole.
    m_pConfig->SetAutoMsg({L"外出", L"在开会"});
    EXPECT_STREQ(L"在开会", m_pConfig->GetAutoMsg(1));
    EXPECT_STREQ(L"外出", m_pConfig->GetSelectedAutoMsg());
    EXPECT_EQ(L"在开会", ReadIni(m_folders.UserConfigIni(), L"AutoMsg", L"Msg1"));
}

TEST_F(ConfigSettingsTest, PerUserSettingsBeforeALoginTouchNoFile)
{
    // Keeps the data folder but gives no user folder, the state before anyone has logged in.
    CConfigFiles::Redirect(m_folders.Data().c_str(), CUIString());
    EXPECT_EQ(600, m_pConfig->GetFolderSize());
    // The value is dropped, not kept in memory: the next read still gives the default 600. No file
    // may appear at the usual per-user path either.
    m_pConfig->SetFolderSize(1);
    EXPECT_EQ(600, m_pConfig->GetFolderSize());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_folders.UserConfigIni().c_str()));
}

// Needs no folders or CConfig, hence a plain TEST. Blanks around the number and a leading sign are
// accepted, while exponents, hex and blanks inside are not; 2147483648, one above INT_MAX, must
// fail rather than wrap.
TEST(ProfileIniTest, ParsesOnlyWholeDecimalIntegers)
{
    struct
    {
        const wchar_t* pszText;
        bool bOk;
        int nValue;
    } s_atCases[] = {
        {L"0", true, 0},          {L"42", true, 42},        {L" 7 ", true, 7},
        {L"-12", true, -12},      {L"+3", true, 3},         {L"2147483647", true, INT_MAX},
        {L"-2147483648", true, INT_MIN}, {L"2147483648", false, 0}, {L"", false, 0},
        {L"-", false, 0},         {L"1e3", false, 0},       {L"0x10", false, 0},
        {L"12 3", false, 0},      {L"abc", false, 0},
    };
    for (const auto& c : s_atCases)
    {
        // Starts from a value that no case expects, so a ParseInt that returned true without
        // storing a result would be noticed. After a failure the output is not checked, so callers
        // should not count on its content.
        int nValue = -99;
        EXPECT_EQ(c.bOk, CProfileIni::ParseInt(c.pszText, &nValue)) << testing::PrintToString(c.pszText);
        if (c.bOk)
        {
            EXPECT_EQ(c.nValue, nValue) << testing::PrintToString(c.pszText);
        }
    }
}

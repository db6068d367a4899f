// The platform's validation of the client account on the simulated platform:
// the own record, the rights from the privilege words, the texts and numbers
// that decide the conference rights, refusals and the backup system.
#include "ContactTestSupport.h"

#include <winsock2.h>
#include <cstring>
#include <functional>

#include "ITranslator.h"
#include "VerAdeContactMsg.h"
#include "ZqvMtApi.h"
#include "ZqvSim.h"
#include "ZqvSimIm.h"
#include "contact/Contact.h"
#include "system/MtcPaths.h"

namespace
{
TAccountSpec ValidAlice(const std::string& e164 = "1001")
{
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.e164 = e164;
    a.email = "alice@mail.test";
    return a;
}

// Reaches GetValidateInfo on the class itself, behind the interface pointer. The dynamic_cast
// gives null for an object of another class, and the tests use the result without a check, so they
// rely on the module being a CContact.
CContact* Module()
{
    return dynamic_cast<CContact*>(GetContactPtr());
}
}

class ContactValidateTest : public ContactWorld
{
protected:
    // Logs in; the validation has been handled once the IM login answered.
    void Validate(const TAccountSpec& account, const std::function<void()>& arrange)
    {
        // The order matters: the simulator's answer has to be arranged before the login, because
        // the login is what makes the platform send the validation.
        LoadWorld({account});
        arrange();
        // In a helper, ASSERT_TRUE returns from the helper alone. The calling test goes on with
        // its own checks after a failed login.
        ASSERT_TRUE(LogIn(account.account, account.password, false));
        Settle();
    }
};

TEST_F(ContactValidateTest, PrivilegeWordsAndTextsAsATable)
{
    // The rows run in order and the fourth depends on the third. Words 84 and 88 carry different
    // values, 7 and 9, and come back as right B and right A, so a swap shows. Word 64 gives
    // bEnablePivra in the first row but not in the second, where word 48 makes the account a
    // satellite one. An empty text gives the right to create conferences without word 92; the text
    // "x" gives it only together with that word.
    struct
    {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> words;   // byte offset, value
        const char* text;
        uint32_t wantRightA, wantRightB;
        int wantSelfCreate, wantSatellite, wantArch, wantPivra, wantHd, wantCall, wantDcs;
        const wchar_t* wantKind;
    } const cases[] = {
        {"rights", {{12, 1}, {16, 1}, {20, 1}, {28, 1}, {44, 1}, {52, 1}, {60, 1}, {64, 1}, {84, 7}, {88, 9}}, "", 9, 7,
         1, 0, 1, 1, 1, 1, 1, L"ordinaryVL"},
        {"satellite", {{48, 1}, {64, 1}}, "", 0, 0, 1, 1, 0, 0, 0, 0, 0, L"satelliteVL"},
        {"a text and word 92", {{92, 1}}, "x", 0, 0, 1, 0, 1, 0, 0, 0, 0, L"ordinaryVL"},
        // After a login that had the right.
        {"a text without word 92", {}, "x", 0, 0, 0, 0, 1, 0, 0, 0, 0, L"ordinaryVL"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Validate(ValidAlice(), [&] {
            for (const auto& w : c.words)
                ZqvSimIm_SetPrivilegeWord(w.first, w.second);
            // Success flag 1 with error 0 is an accepted validation, so the rows differ only in
            // their words and their text.
            ZqvSimIm_SetValidation(1, 0, c.text);
        });
        const TAccountInfo* pSelf = Contact()->GetSelfDetailInfo();
        EXPECT_STREQ("alice@im.test", pSelf->achJid);
        EXPECT_STREQ("1001", pSelf->achE164);
        EXPECT_STREQ("alice", pSelf->achAccount);
        EXPECT_EQ(c.wantRightA, Contact()->GetAccountRightA());
        EXPECT_EQ(c.wantRightB, Contact()->GetAccountRightB());
        EXPECT_EQ(c.wantSelfCreate, Contact()->HasSelfCreateConfRight());
        EXPECT_EQ(c.wantArch, Contact()->HaveArchAuthority());
        EXPECT_EQ(c.wantPivra, static_cast<int>(pSelf->bEnablePivra));
        EXPECT_EQ(c.wantHd, static_cast<int>(pSelf->bEnableHD));
        EXPECT_EQ(c.wantCall, static_cast<int>(pSelf->bEnableCall));
        EXPECT_EQ(c.wantDcs, static_cast<int>(pSelf->bEnableDCS));
        EXPECT_EQ(c.wantSatellite, static_cast<int>(pSelf->bEnableSatellite));
        // Both sides become std::wstring so that the texts are compared and not the two pointers.
        EXPECT_EQ(std::wstring(c.wantKind), std::wstring(static_cast<const wchar_t*>(GetAccountKind())));
        const TValidateAccountInfo& v = Module()->GetValidateInfo();
        EXPECT_STREQ("alice@im.test", v.achJid);
        EXPECT_STREQ("1001", v.achE164);
        EXPECT_STREQ("alice@mail.test", v.achEmail);
        EXPECT_STREQ("im.test", v.achIdentity) << "the access server's identity text, not the account";
        EXPECT_STREQ(pSelf->achKaid, v.achKaid);
        EXPECT_EQ(static_cast<uint32_t>(c.wantPivra), v.bMicroBlogRight);
        EXPECT_EQ(static_cast<uint32_t>(c.wantSatellite), v.bSatellite);
        EXPECT_STREQ("im.test", v.tXmpp.achDomain);
        // inet_addr returns the address in network byte order, so dwIp is expected in that order
        // too. The IM and API addresses differ in the last part, which shows if one is stored for
        // the other.
        EXPECT_EQ(inet_addr("127.9.0.3"), v.tXmpp.dwIp);
        EXPECT_EQ(inet_addr("127.9.0.2"), v.tApi.dwIp);
        EXPECT_EQ(1, CountCalls("ZqvMt_AgentShoudConnectServersReportCmd 8")) << "the eight servers to connect";
        TZqvServerKindList tKinds = {};
        // The record is 64 bytes, sixteen words of four. The size is asserted first so that the
        // comparison below does not run on a half-filled list.
        ASSERT_EQ(64, ZqvSim_GetLastRecord("ZqvMt_AgentShoudConnectServersReportCmd", &tKinds, sizeof(tKinds)));
        // Eight kinds are given and C++ sets the other eight to zero, so the memcmp checks the
        // order of the kinds and also that the unused places are zero.
        const uint32_t kinds[16] = {1, 2, 3, 10, 11, 5, 6, 7};
        EXPECT_EQ(0, memcmp(kinds, tKinds.adwKind, sizeof(kinds)));
        // A satellite account loads no organisation: the call still returns 1, but no version
        // request may go out. The calls are forgotten first so that the count covers this load
        // alone.
        if (c.wantSatellite)
        {
            ForgetCalls();
            EXPECT_EQ(1, Contact()->LoadArchFromFileThread()) << "nothing to load";
            Settle();
            EXPECT_EQ(0, CountCalls("ZqvMt_GetDepartmentVersionReq"));
        }
        // Each row needs a fresh start. The fourth sets no word and expects the right that word 92
        // gave in the third to be gone, so neither the module nor the simulator may carry anything
        // over.
        LogOut();
        ZqvSim_Reset();
        ForgetCalls();
        ClearSeen();
    }
}

TEST_F(ContactValidateTest, ConferenceRightsFollowTheNumberAndTheGuestFlag)
{
    // The right goes with a number of thirteen characters made of digits, # or *. Twelve digits
    // are refused, and so are thirteen characters with a letter among them. The last row sets the
    // guest flag on a short number.
    struct
    {
        const char* e164;
        bool bGuest;
        int wantConf, wantGuest;
    } const cases[] = {
        {"1234567890123", false, 1, 0}, {"123456789012", false, 0, 0}, {"12345678901a3", false, 0, 0},
        {"12345678901#*", false, 1, 0}, {"1001", true, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.e164);
        TAccountSpec a = ValidAlice(c.e164);
        // The extra text is a bare JSON member without braces.
        if (c.bGuest)
            a.imExtra = "\"guest\":true";
        Validate(a, [] {});
        EXPECT_EQ(c.wantConf, Contact()->HasConfRight());
        EXPECT_EQ(c.wantGuest, Contact()->IsGuestAccount());
        LogOut();
        EXPECT_EQ(0, Contact()->IsGuestAccount()) << "cleared at log-out";
        ZqvSim_Reset();
        ClearSeen();
    }
}

TEST_F(ContactValidateTest, RefusalsAndTheBackupSystem)
{
    // What reaches the account window: 12287 with the validation record, or
    // 12288 with the notification's first body (its code at byte 8).
    struct
    {
        const char* name;
        // The flag and the code are judged together: 23003 with flag 0 is a refusal, while 23003
        // with flag 1 means the backup system. Flag 0 refuses even when the error is 0.
        uint32_t bSuccess, dwErr;
        bool wantAccount, wantRecentLoaded;
        int wantAck, wantNack;
    } const cases[] = {
        {"success flag 0, error 0", 0, 0, false, false, 0, 1},
        {"success flag 0, error 23003", 0, 23003, false, false, 0, 1},
        {"error 20103", 1, 20103, false, false, 0, 1},
        // The login goes on without the other servers; nothing is shown.
        {"backup system", 1, 23003, true, false, 0, 0},
        {"valid", 1, 0, true, true, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadWorld({ValidAlice("1234567890123")});
        ZqvSimIm_SetValidation(c.bSuccess, c.dwErr, "");
        // A refused validation is the login's end: no IM answer follows it.
        const int nNacksBefore = CountSeen(12288);
        const bool bLoggedIn = LogIn("alice", "Alice-pw1", false, [&] { return CountSeen(12288) > nNacksBefore; });
        // In the backup row neither the answer nor a refusal arrives, so LogIn returns false there
        // although the account has been taken over.
        EXPECT_EQ(c.wantAck == 1, bLoggedIn);
        Settle();
        EXPECT_EQ(c.wantAck, CountSeen(12166)) << "the IM login's answer";
        EXPECT_EQ(c.wantAccount ? std::string("alice@im.test") : std::string(),
                  std::string(Contact()->GetSelfDetailInfo()->achJid));
        EXPECT_EQ(c.wantAccount ? 1 : 0, Contact()->HasConfRight());
        EXPECT_EQ(c.wantRecentLoaded ? 1 : 0, CountSeen(MTC_UI_RECENT_CONTACT_LOADED_NTF));
        EXPECT_EQ(c.wantAck, CountSeen(12287));
        const std::vector<TSeenMsg> nacks = SeenOf(12288);
        // The count is asserted before the first element is read, and the record's size before it
        // is read as a structure.
        ASSERT_EQ(static_cast<size_t>(c.wantNack), nacks.size());
        if (!nacks.empty())
        {
            EXPECT_EQ(6, nacks[0].nKind);
            ASSERT_EQ(sizeof(TZqvValidateClientNtf), nacks[0].record.size());
            EXPECT_EQ(c.dwErr, nacks[0].As<TZqvValidateClientNtf>().dwErrCode);
        }
        for (const TSeenMsg& m : SeenOf(12287))
        {
            EXPECT_EQ(6, m.nKind);
            const TValidateAccountInfo& v = m.As<TValidateAccountInfo>();
            EXPECT_STREQ("alice@im.test", v.achJid);
            EXPECT_STREQ("1234567890123", v.achE164);
            EXPECT_EQ(5222, v.tXmpp.wPort) << "the IM port of the access server's answer";
        }
        LogOut();
        ZqvSim_Reset();
        ClearSeen();
    }
}

TEST_F(ContactValidateTest, TheJapaneseInterfaceHasNoMicroBlogRight)
{
    // The module reads the interface language from these files, so both languages get a minimal
    // one: Japanese for the login and Chinese to switch to afterwards.
    std::wstring i18n = Folder() + L"i18n\\";
    CreateDirectoryW(i18n.c_str(), nullptr);
    const char ja[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<japanese><STRING_OK>OK</STRING_OK></japanese>\n";
    const char zh[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<chinese><STRING_OK>OK</STRING_OK></chinese>\n";
    // The 1 taken off the size leaves out the literal's closing zero, which does not belong in an
    // XML file.
    ASSERT_TRUE(WriteFileBytes(i18n + L"japanese.xml", std::vector<unsigned char>(ja, ja + sizeof(ja) - 1)));
    ASSERT_TRUE(WriteFileBytes(i18n + L"chinese.xml", std::vector<unsigned char>(zh, zh + sizeof(zh) - 1)));
    ASSERT_TRUE(GetLanPtr()->Init(i18n.c_str(), L"japanese"));
    // Word 64 would give the right, as in the first row of the privilege table, so the zeros below
    // come from the language.
    Validate(ValidAlice(), [] { ZqvSimIm_SetPrivilegeWord(64, 1); });
    // The language object is reached through a global accessor, so it is switched back before the
    // checks. They still expect zero: the right was settled during the validation and does not
    // return with the language.
    GetLanPtr()->SetLanguage(L"chinese");
    EXPECT_EQ(0u, Contact()->GetSelfDetailInfo()->bEnablePivra);
    EXPECT_EQ(0u, Module()->GetValidateInfo().bMicroBlogRight);
}

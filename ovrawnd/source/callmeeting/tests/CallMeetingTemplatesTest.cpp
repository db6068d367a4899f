// Template details into the current template, and the older platform's
// template file with its password side file.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "callmeeting/ConfRecordInit.h"
#include "callmeeting/tests/CallMeetingTestHost.h"
#include "popup/LangText.h"

using namespace CallMeetingTest;

namespace
{
// Returns the bytes of a file. One that cannot be opened gives a marker text instead of an empty
// string, so a missing file and an empty one can be told apart.
std::string ReadAll(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string out;
    char buf[65536];
    DWORD cb = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so the count ends the loop as well
    // as a failure.
    while (ReadFile(h, buf, sizeof(buf), &cb, nullptr) && cb)
        out.append(buf, cb);
    CloseHandle(h);
    return out;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class CallMeetingTemplates : public ::testing::Test, public CallMeetingFixture
{
protected:
    // The folder comes first because ReadAs builds both of its directories from m_dir. The sink is
    // attached last, so each test sees only messages sent after the set-up.
    void SetUp() override
    {
        m_dir = VelmoraTest::MakeScratchFolder(L"cmtemplates");
        host.userDir = m_dir;
        ReadAs(host.account);  // the templates of an earlier test go
        L().SetCallMeetingWnd(m_sink.Wnd());
    }
    void TearDown() override
    {
        // Windows does not delete a read-only file, so the attribute is cleared in case a test
        // ended while it was set.
        SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
        VelmoraTest::RemoveFolderTree(m_dir);
    }
    CCallMeetingLogic& L() { return CCallMeetingLogic::Instance(); }
    // The name is appended directly, so m_dir must end in a backslash.
    std::wstring File() const { return m_dir + L"V4ConfTemplateList.htr"; }
    std::wstring Side() const { return m_dir + L"V4ConfTemplateList.pwd"; }
    // Reads the file as a new login of this account would.
    bool ReadAs(std::string account)
    {
        // The logic does not read twice for one account, so a read as a made-up account comes
        // first. It looks in a folder the fixture does not create; in the real one, the file would
        // be set aside as another owner's.
        host.userDir = m_dir + L"elsewhere\\";
        // Callers pass host.account itself. The parameter is a copy, so overwriting the member
        // here does not lose the account that is needed again below.
        host.account = "<none>";
        L().ReadTemplateListFile();
        host.userDir = m_dir;
        host.account = account;
        return L().ReadTemplateListFile();
    }
    // Returns the names after a fresh read from disk, which shows what was saved and not merely
    // what is in memory.
    std::vector<std::string> Reload()
    {
        ReadAs(host.account);
        return Names();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> v;
        for (const TV4ConfInfo& t : CCallMeetingLogic::Instance().GetV4TemplateList())
            v.push_back(t.achConfName);
        return v;
    }
    // Adds a template by the dialog's route: the settings go into the logic as texts, then the
    // template is made from them and two members. One member is an address with a host, the other
    // a plain number, so both address types occur. The result is false when the file cannot be
    // written.
    bool Add(const wchar_t* name, const wchar_t* password = L"")
    {
        TV4ConfSettings s;
        s.strName = name;
        s.strPassword = password;
        s.strRate = L"768Kbps";
        s.strDuration = (std::to_wstring(2) + LangText(L"STRING_HOUR")).c_str();
        s.strMcuAddr = L"127.0.0.1";
        s.strVideoFormat = LangText(L"STRING_VIDEO_PREF_SEL_H264");
        L().SetV4Settings(s, false);
        return L().AddV4Template({L"room@hq.example", L"8003"});
    }
    std::wstring m_dir;
    CMessageSink m_sink;
};
}  // namespace

TEST_F(CallMeetingTemplates, PersonalAndPublicDetailsBecomeTheCurrentTemplate)
{
    host.selfE164 = "8001";
    // Only the key counts for the host's FindContact; the value 2 is not looked at.
    host.known["8001"] = 2;

    std::unique_ptr<TPerTemplateDetail> per(new TPerTemplateDetail);
    InitConfRecord(*per);
    strcpy(per->achName, "Weekly");
    strcpy(per->achPassword, "pw");
    per->nBitRate = 1024;
    per->nScale = 32;
    per->atVideo[0].nFormat = 5;
    per->atVideo[0].nResolution = 17;
    per->tVmp.bVmp = 0;
    // Any non-zero value turns discussion on, so 7 is stored as 1. Cloud recording is stricter:
    // the 2 below is stored as 0.
    per->tDiscuss.bDiscuss = 7;
    per->bCloudRecord = 2;  // only 1 is on
    per->bPublishVod = 1;
    per->nDataConf = 2;
    per->nMemberCount = 2;
    strcpy(per->atMember[0].tMember.achNumber, "8002");
    per->atMember[0].tMember.nAddrKind = 1;
    strcpy(per->atMember[1].tMember.achName, "phone");
    per->atMember[1].tMember.nAddrKind = 3;
    L().OnTemplateDetail(per.get(), sizeof(*per), true);
    // ASSERT, because the lines below index the first message.
    ASSERT_EQ(1u, m_sink.msgs.size());
    EXPECT_EQ(WM_CALLMEETING_RECORD_CHANGED, m_sink.msgs[0].uMsg);
    // The message's wParam tells the kinds apart: 31 for a personal template, 30 for a public one.
    EXPECT_EQ(31u, m_sink.msgs[0].wParam);
    const TConfTemplateInfo& t = L().CurTemplate();
    EXPECT_STREQ("Weekly", t.achName);
    EXPECT_STREQ("pw", t.achPassword);
    EXPECT_EQ(1024, t.nBitRate);
    EXPECT_EQ(32, t.nScale);
    EXPECT_EQ(5, t.nVideoFormat);
    EXPECT_EQ(17, t.nResolution);
    EXPECT_EQ(0, t.bVmp);
    EXPECT_EQ(1, t.bDiscuss);
    EXPECT_EQ(0, t.bCloudRecord);
    EXPECT_EQ(1, t.bPublishVod);
    EXPECT_EQ(2, t.nDataConf);
    ASSERT_EQ(2, t.nMemberCount);
    EXPECT_STREQ("8002", t.atMember[0].achNumber);
    EXPECT_EQ(3, t.atMember[1].nAddrKind);

    // A personal template without members, then a public one: the own number.
    per->nMemberCount = 0;
    L().OnTemplateDetail(per.get(), sizeof(*per), true);
    EXPECT_EQ(31u, m_sink.msgs.back().wParam);
    // With no members in the detail, the own number is put in, provided the host knows it as a
    // contact: a count of 0 becomes one member, 8001.
    EXPECT_EQ(1, L().CurTemplate().nMemberCount);
    EXPECT_STREQ("8001", L().CurTemplate().atMember[0].achNumber);

    TPubTemplateDetail pub;
    InitConfRecord(pub);
    strcpy(pub.achName, "Public");
    pub.nScale = 8;
    pub.atVideo[0].nFormat = 4;
    L().OnTemplateDetail(&pub, sizeof(pub), false);
    EXPECT_EQ(30u, m_sink.msgs.back().wParam);
    EXPECT_STREQ("Public", L().CurTemplate().achName);
    // The test sets neither field in the public detail, yet both come out as 1.
    EXPECT_EQ(1, L().CurTemplate().bVmp);
    EXPECT_EQ(1, L().CurTemplate().bDiscuss);
    EXPECT_EQ(1, L().CurTemplate().nMemberCount);
    EXPECT_STREQ("8001", L().CurTemplate().atMember[0].achNumber);
    EXPECT_EQ(1, L().CurTemplate().atMember[0].nAddrKind);
    TPerTemplateDetail* pPer = new TPerTemplateDetail;
    L().GetPerTemplateDetail(*pPer);
    EXPECT_EQ(0, pPer->nBitRate) << "the personal detail is emptied by a public one";
    // A failed EXPECT does not leave the function, so this delete is reached either way.
    delete pPer;

    // Unknown own number: one member, empty.
    host.known.clear();
    // selfE164 is still 8001, but with the contacts cleared the host no longer finds it. The
    // member stays in the list with an empty number.
    L().OnTemplateDetail(&pub, sizeof(pub), false);
    EXPECT_EQ(1, L().CurTemplate().nMemberCount);
    EXPECT_STREQ("", L().CurTemplate().atMember[0].achNumber);

    // A body of the wrong size changes nothing.
    const size_t nBefore = m_sink.msgs.size();
    // The body is one byte short. The size must match the record of the kind given by the last
    // argument, otherwise no message goes out.
    L().OnTemplateDetail(&pub, sizeof(pub) - 1, false);
    EXPECT_EQ(nBefore, m_sink.msgs.size());

    L().RefreshTemplateLists();
    EXPECT_EQ((std::vector<std::string>{"pub", "per"}), host.requests);
}

TEST_F(CallMeetingTemplates, PerTemplateNameTakesTheLastExactId)
{
    // Builds an entry as the raw bytes the host hands over. The zero fill ends both strings.
    auto summary = [](const char* id, const char* name) {
        std::vector<uint8_t> v(sizeof(TTemplateSummary), 0);
        TTemplateSummary* p = reinterpret_cast<TTemplateSummary*>(v.data());
        strcpy(p->achId, id);
        strcpy(p->achName, name);
        return v;
    };
    // Covers an id that occurs twice, an id that merely begins with another one, and an entry of
    // 10 bytes that is too short to be a summary and must be passed over.
    host.perList = {summary("t1", "First"), summary("t10", "Other"), summary("t1", "Second"),
                    std::vector<uint8_t>(10, 'x')};
    EXPECT_EQ("Second", N(L().GetPerTemplateName("t1")));
    // The id is a prefix of each whole entry but equal to none, so the name is empty.
    EXPECT_EQ("", N(L().GetPerTemplateName("t")));
}

TEST_F(CallMeetingTemplates, V4FileKeepsTemplatesAndPasswordsApart)
{
    ASSERT_TRUE(Add(L"Alpha", L"Tpl-Pw-5517"));
    ASSERT_TRUE(Add(L"Beta", LangText(L"STRING_NONE")));
    ASSERT_TRUE(Add(L"Gamma", L""));
    const std::string file = ReadAll(File());
    // The header is 96 bytes, 32 for the version text and 64 for the owner's account; whole
    // records follow with nothing between them.
    ASSERT_EQ(96u + 3 * sizeof(TV4ConfInfo), file.size());
    EXPECT_EQ(std::string::npos, file.find("Tpl-Pw-5517")) << "no password in the template file";
    EXPECT_EQ(std::string::npos, ReadAll(Side()).find("Tpl-Pw-5517")) << "the side file holds it enciphered";
    // The version text has 30 characters, and two zero bytes fill it up to 32.
    EXPECT_EQ(0, memcmp(file.data(), "v4 confTemplateList Version2.0\0\0", 32));
    // Six bytes, so the ending zero is compared too and a longer account with the same beginning
    // would fail.
    EXPECT_EQ(0, memcmp(file.data() + 32, "demo1\0", 6));

    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), Reload());
    // Copied into a vector so that the records can be reached by index.
    const std::vector<TV4ConfInfo> list(L().GetV4TemplateList().begin(), L().GetV4TemplateList().end());
    // The template file does not contain this password, so after the reload it must have come from
    // the side file.
    EXPECT_STREQ("Tpl-Pw-5517", list[0].achPassword);
    EXPECT_EQ(1, list[0].bHasPassword);
    EXPECT_EQ(0, list[1].bHasPassword) << "the Null text is no password";
    EXPECT_EQ(1, list[2].bHasPassword) << "an empty text is an empty password";
    EXPECT_EQ(768, list[0].wCallRate);
    // The duration is kept in minutes: the text for 2 hours becomes 120.
    EXPECT_EQ(120, list[0].nDuration);
    EXPECT_EQ(2, list[0].wMemberCount);
    EXPECT_EQ(2u, list[0].atMember[0].dwType) << "an address with a host is an alias";
    EXPECT_EQ(1u, list[0].atMember[1].dwType);
    // The address lies in memory in network order as 7F 00 00 01, which reads as this number on a
    // little-endian machine.
    EXPECT_EQ(0x0100007Fu, list[0].tMcuAddr.dwIp);

    // With this variable set, the pair of files is copied to the named folder, because TearDown
    // removes the scratch one. Unset or empty, nothing is copied.
    const char* out = getenv("VELMORA_TEST_OUT");
    if (out && *out)
    {
        wchar_t wout[MAX_PATH] = {0};
        MultiByteToWideChar(CP_UTF8, 0, out, -1, wout, MAX_PATH);
        std::wstring dst = wout;
        if (dst.back() != L'\\' && dst.back() != L'/')
            dst += L'\\';
        CopyFileW(File().c_str(), (dst + L"V4ConfTemplateList.htr").c_str(), FALSE);
        CopyFileW(Side().c_str(), (dst + L"V4ConfTemplateList.pwd").c_str(), FALSE);
    }
}

TEST_F(CallMeetingTemplates, V4FileEdgeCases)
{
    // Two templates of one name are allowed. Their different passwords show which of them a delete
    // removes.
    ASSERT_TRUE(Add(L"Same", L"a"));
    ASSERT_TRUE(Add(L"Same", L"b"));
    ASSERT_TRUE(Add(L"Last"));
    L().DeleteV4Template(L"Same");
    ASSERT_EQ((std::vector<std::string>{"Same", "Last"}), Names());
    EXPECT_STREQ("b", L().GetV4TemplateList().front().achPassword) << "the first of two of one name goes";
    L().DeleteV4Template(L"Nothing");
    EXPECT_EQ((std::vector<std::string>{"Same", "Last"}), Reload());

    // A partial record at the end: the whole ones load, the file is rewritten without it.
    std::string bytes = ReadAll(File()) + std::string(100, 'z');
    VelmoraTest::WriteFileBytes(File(), bytes);
    EXPECT_EQ((std::vector<std::string>{"Same", "Last"}), Reload());
    // The size shows that the 100 stray bytes are gone from the disk, not just passed over while
    // reading.
    EXPECT_EQ(96u + 2 * sizeof(TV4ConfInfo), ReadAll(File()).size());
    EXPECT_STREQ("b", L().GetV4TemplateList().front().achPassword);

    // A read-only file keeps the old templates; the add reports failure.
    SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Add(L"Refused"));
    // Writable again before the reload. Templates and passwords lie in two files, so a refused
    // write must leave both as they were, or old records would lose their passwords.
    SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ((std::vector<std::string>{"Same", "Last"}), Reload());
    EXPECT_STREQ("b", L().GetV4TemplateList().front().achPassword) << "the side file still pairs";

    // The last delete leaves an empty file and no templates.
    L().DeleteV4Template(L"Same");
    L().DeleteV4Template(L"Last");
    // The file still exists with no bytes, not even a header: a deleted one would make ReadAll
    // return its marker, nine characters long.
    EXPECT_EQ(0u, ReadAll(File()).size());
    EXPECT_TRUE(Reload().empty());
    // An empty file means no templates and is left in place, whereas a file with part of a header
    // is set aside.
    EXPECT_FALSE(Exists(File() + L".bad"));
}

TEST_F(CallMeetingTemplates, OtherOwnersAndVersionsAreSetAside)
{
    ASSERT_TRUE(Add(L"Mine"));
    // Kept to compare with the file set aside, and written back later as the first account's file.
    const std::string mine = ReadAll(File());

    // Another account reads its own file: this one is set aside, not lost.
    host.account = "demo2";
    // The changed account is enough for a new read here, so the detour through ReadAs is not
    // needed.
    EXPECT_FALSE(L().ReadTemplateListFile());
    EXPECT_TRUE(L().GetV4TemplateList().empty());
    EXPECT_FALSE(Exists(File()));
    EXPECT_EQ(mine, ReadAll(File() + L".bad"));

    // Each entry fails at a different point: 7 bytes of a version text, a full header of another
    // version, and a correct version followed by 5 of the 64 owner bytes. The last owner text
    // matches the reading account, so it is the length that fails.
    struct { const char* what; std::string bytes; } bad[] = {
        {"short header", std::string("v4 conf", 7)},
        {"other version", std::string("v4 confTemplateList Version3.0\0\0", 32) + std::string(64, '\0')},
        {"short owner", std::string("v4 confTemplateList Version2.0\0\0", 32) + "demo2"},
    };
    for (const auto& c : bad)
    {
        VelmoraTest::WriteFileBytes(File(), c.bytes);
        EXPECT_FALSE(ReadAs("demo2")) << c.what;
        EXPECT_TRUE(L().GetV4TemplateList().empty()) << c.what;
        // The name for files set aside is the same each time, so a later file replaces the earlier
        // one.
        EXPECT_EQ(c.bytes, ReadAll(File() + L".bad")) << c.what;
    }

    // The same account does not read twice; a login of another one does.
    host.account = "demo1";
    VelmoraTest::WriteFileBytes(File(), mine);
    // The last login was demo2, so demo1 reads now. The second call returns false without dropping
    // the templates already loaded.
    EXPECT_TRUE(L().ReadTemplateListFile());
    EXPECT_FALSE(L().ReadTemplateListFile());
    EXPECT_EQ((std::vector<std::string>{"Mine"}), Names());

    // A long account is stored cut to 63 bytes and still reads its own file.
    ReadAs(std::string(70, 'l'));
    ASSERT_TRUE(Add(L"Long"));
    // The owner field has 64 bytes: 63 characters and the ending zero. The reload works only if
    // the account of 70 characters is cut the same way before it is compared.
    EXPECT_EQ(std::string(63, 'l') + '\0', ReadAll(File()).substr(32, 64));
    EXPECT_EQ((std::vector<std::string>{"Long"}), Reload());
}

TEST_F(CallMeetingTemplates, OlderFileWithClearPasswordsIsRewritten)
{
    std::unique_ptr<TV4ConfInfo> rec(new TV4ConfInfo);
    InitConfRecord(*rec);
    strcpy(rec->achConfName, "Old");
    strcpy(rec->achPassword, "Clear-Pw-1");
    rec->bHasPassword = 1;
    // A header as the logic writes it: 32 bytes of version, then the 5 characters of the account
    // and 59 zeros, which make 64. No side file exists at this point.
    std::string bytes = std::string("v4 confTemplateList Version2.0\0\0", 32) + std::string("demo1") + std::string(59, '\0');
    bytes.append(reinterpret_cast<const char*>(rec.get()), sizeof(*rec));
    VelmoraTest::WriteFileBytes(File(), bytes);
    EXPECT_EQ((std::vector<std::string>{"Old"}), Reload());
    EXPECT_STREQ("Clear-Pw-1", L().GetV4TemplateList().front().achPassword);
    // The first read already moved the password out of the template file, without any template
    // being added or changed.
    EXPECT_EQ(std::string::npos, ReadAll(File()).find("Clear-Pw-1"));
    EXPECT_TRUE(Exists(Side()));
    // This second read starts from the rewritten pair, so the password now has to come back by way
    // of the side file.
    EXPECT_EQ((std::vector<std::string>{"Old"}), Reload());
    EXPECT_STREQ("Clear-Pw-1", L().GetV4TemplateList().front().achPassword);
}

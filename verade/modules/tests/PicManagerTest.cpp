// The portrait module over the simulated platform's portrait server: the
// platform API answer makes it ready, user answers lead to one host
// resolution and downloads one after another, stamps decide what is fetched
// again, unsafe ids touch nothing, and the cache forgets at log-out.
#include <gtest/gtest.h>

#include <windows.h>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "IMDataProc.h"
#include "ModuleTestSupport.h"
#include "Picture.h"
#include "ZqvMtPortrait.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"
#include "ZqvSimServices.h"
#include "modules/PicManager.h"
#include "system/MtcPaths.h"

namespace
{
// A 2 x 2 24-bit bottom-up BMP.
std::string TinyBmp()
{
    // The braces fill only the first 29 bytes; C++ sets the remaining elements to zero, so only
    // the non-zero ones have to be written out afterwards.
    unsigned char b[70] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24};
    b[34] = 16;   // image size: two rows of 8 bytes
    // Pixel data fills bytes 54 to 69, which is two rows of two 3-byte pixels, each padded from 6
    // to 8 bytes. The cast keeps the low 8 bits of the product: i = 54 gives 702, stored as 190.
    for (int i = 54; i < 70; ++i)
        b[i] = static_cast<unsigned char>(i * 13);
    // The length is passed explicitly because the picture contains zero bytes; a string built from
    // the pointer alone would end at the first of them.
    return std::string(reinterpret_cast<char*>(b), sizeof(b));
}

// Widens character by character without any code page, which is right for plain ASCII only. The
// ids and addresses in these tests keep to that.
std::wstring W(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// Gives each test a fresh simulator and a fresh CPicManager attached to the test host. The picture
// folder, however, is the module's real one and is shared between runs, so tests must take their
// user ids from Id(), which makes them unique and notes them for removal.
class PicManagerTest : public ::testing::Test
{
protected:
    CTestModuleHost host;
    // Owned by the fixture: created in SetUp and deleted in TearDown, after the host has let go of
    // it.
    CPicManager* pics = nullptr;
    std::wstring m_dir;
    std::wstring m_source;
    // The process id, appended to user ids so that test processes running side by side do not
    // touch each other's pictures in the shared folder.
    std::string m_tag = std::to_string(GetCurrentProcessId());
    // Ids handed out by Id(); TearDown removes the picture and the stored stamp of each.
    std::vector<std::string> m_ids;

    void SetUp() override
    {
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
        // The result is ignored because the folder may well exist already, in which case the call
        // merely fails.
        CreateDirectoryW(GetPicDir(), nullptr);
        m_dir = MakeTempFolder(L"pics");
        m_source = m_dir + L"source.bmp";
        WriteFileBytes(m_source, TinyBmp());
        pics = new CPicManager();
        host.pics = pics;
        // Messages whose parameter the tests read back through host.Texts: 12299 carries the id of
        // the user whose portrait changed, 12342 the host name to be resolved.
        host.textIds = {12299, 12342};
        AttachModule(pics);
        ListenToSdk();
    }
    void TearDown() override
    {
        // Undoes SetUp backwards: events stop first, then the module is detached, and only then is
        // it deleted, so that nothing can still reach it through the host.
        StopListening();
        DetachModules();
        // The source is set on the class and not on the object, so it would outlive this test and
        // feed the next one.
        CPicManager::SetDepartmentSource(nullptr);
        delete pics;
        for (const std::string& id : m_ids)
        {
            DeleteFileW(GetPicDir() + W(id).c_str() + L".jpg");
            // A null value makes Windows remove the key, so the stamp of a finished test cannot
            // make a later download look up to date.
            WritePrivateProfileStringW(L"PicFlag", W(id).c_str(), nullptr, GetPicDir() + L"PicFlags.ini");
        }
        DeleteFileW(GetPicDir() + L"clipheadphoto.bmp");
        RemoveFolder(m_dir);
        ZqvSim_ResetLogin();
        ZqvSim_Reset();
    }

    // Builds a unique id and notes it for clean-up; with process id 4312, "pa" becomes "pa4312". A
    // file made under an id that did not come from here stays in the picture folder.
    std::string Id(const char* name)
    {
        m_ids.push_back(std::string(name) + m_tag);
        return m_ids.back();
    }
    // Injects a successful platform API answer and waits until the module has taken it in. The
    // assertion in here ends only this helper, so on failure the calling test still runs on.
    void BecomeReady()
    {
        TZqvRestHeader h = {};
        h.dwErrorID = ZQVMT_REST_OK;
        // The length 6 counts the five letters of the name and its terminating zero.
        ZqvSim_InjectEvent(EV_ZQVMT_PLATFORM_API_LOGIN_RSP, &h, sizeof(h), "alice", 6);
        ASSERT_TRUE(Settle([&] { return pics->IsServiceReady() == 1; }));
    }
    // The path at which the module is expected to keep a user's portrait. The extension is .jpg
    // even though the tests put BMP data behind it.
    std::wstring File(const std::string& id) { return std::wstring(GetPicDir()) + W(id) + L".jpg"; }
    // Picks the portrait requests out of the simulator's call log, in call order. The prefix with
    // its trailing blank is 25 characters long, so what remains begins with the requested address.
    std::vector<std::string> Requests()
    {
        std::vector<std::string> v;
        for (const std::string& c : SimCalls())
            if (c.compare(0, 25, "ZqvMt_GetUserPortraitReq ") == 0)
                v.push_back(c.substr(25));
        return v;
    }
};
}

TEST_F(PicManagerTest, UserAnswerResolvesTheHostOnceAndDownloadsOneAfterAnother)
{
    std::string a = Id("pa"), b = Id("pb"), c = Id("pc");
    // The first address has a dotted host and needs no lookup, while the other two share one name.
    // One user answer thus covers both ways and shows whether the name is asked for twice.
    std::string urlA = "http://127.8.0.9:8080/p/" + a + "/1544000000001";
    std::string urlB = "http://pic.example:8080/p/" + b + "/1544000000002";
    std::string urlC = "http://pic.example:8080/p/" + c + "/1544000000003";
    ZqvSim_AddPortraitUser(a.c_str(), urlA.c_str(), m_source.c_str());
    ZqvSim_AddPortraitUser(b.c_str(), urlB.c_str(), m_source.c_str());
    ZqvSim_AddPortraitUser(c.c_str(), urlC.c_str(), m_source.c_str());
    // The login manager's resolution, answered at once.
    host.onSend = [&](unsigned short wId, WPARAM wParam, LPARAM) {
        // The parameter points to the host name as narrow text; it is widened before it goes back
        // to the module together with the resolved address.
        if (wId == 12342)
            pics->FinishPortraitQuery(CUIString(W(reinterpret_cast<const char*>(wParam)).c_str()), L"127.8.0.9");
        return 1;
    };
    BecomeReady();
    EXPECT_EQ(1, CountCalls("ZqvMt_SetPortraitPathCmd"));

    ASSERT_EQ(1, ZqvSim_RaiseUserInfo((a + "," + b + "," + c).c_str()));
    // Waits for the third notice and also for the module to be idle, since the checks below read
    // the complete request log.
    ASSERT_TRUE(Settle([&] { return host.Count(12299) == 3 && !pics->IsRequestInFlight(); }, 5000));
    // Two users live on that host, yet its name may be sent out for resolution only once, and the
    // dotted host not at all.
    EXPECT_EQ((std::vector<std::string>{"pic.example"}), host.Texts(12342));
    std::vector<std::string> reqs = Requests();
    ASSERT_EQ(3u, reqs.size());
    // A find result of 0 means the text starts with the prefix, so the requests for the named host
    // must have left with the resolved address in its place.
    for (const std::string& r : reqs)
        EXPECT_EQ(0u, r.find("http://127.8.0.9:8080/p/")) << r;
    std::vector<std::string> got = host.Texts(12299);
    // Compared as sets, because the order of the notices is not part of what this test demands.
    EXPECT_EQ((std::set<std::string>{a, b, c}), std::set<std::string>(got.begin(), got.end()));
    for (const std::string& id : {a, b, c})
        EXPECT_TRUE(FileExists(File(id))) << id;
    // The stamp is the 13-digit end of the address and is stored per user once the picture has
    // arrived.
    EXPECT_EQ(CUIString(L"1544000000002"), CPicManager::ReadPicFlag(W(b).c_str()));

    CPicture* pa = pics->GetUserPortrait(W(a).c_str());
    ASSERT_NE(pics->GetDefaultPic(), pa);
    // The width comes from the two-pixel source picture, which shows that the downloaded file was
    // decoded and not just saved.
    EXPECT_EQ(2, pa->GetWidth());
    EXPECT_EQ(pa, pics->GetUserPortrait(W(a).c_str())) << "decoded once";

    // The same stamp again is not fetched; a newer one is.
    pics->UpdateUserPortrait(W(a).c_str(), W(urlA).c_str());
    // Read without waiting, which is sound because a request enters the log before
    // UpdateUserPortrait returns, as the newer stamp below shows when its count rises at once.
    EXPECT_EQ(3u, Requests().size());
    std::string newer = "http://127.8.0.9:8080/p/" + a + "/1544000000009";
    // The simulator has to know the new address before the module asks for it, so the user is
    // registered again first.
    ZqvSim_AddPortraitUser(a.c_str(), newer.c_str(), m_source.c_str());
    pics->UpdateUserPortrait(W(a).c_str(), W(newer).c_str());
    EXPECT_EQ(4u, Requests().size());
    ASSERT_TRUE(Settle([&] { return host.Count(12299) == 4; }));

    // A file that does not decode is deleted and the default stands in.
    WriteFileBytes(File(c), "not a picture");
    // This user's picture has not been asked for before, so the module must go to the damaged file
    // on disk. For a user whose picture is already decoded, the cache would answer and hide the
    // damage.
    EXPECT_EQ(pics->GetDefaultPic(), pics->GetUserPortrait(W(c).c_str()));
    EXPECT_FALSE(FileExists(File(c)));

    // Log-out forgets the pictures and the service, not the files.
    pics->ClearPortraitCache();
    EXPECT_EQ(0, pics->IsServiceReady());
    EXPECT_TRUE(FileExists(File(a)));
    EXPECT_EQ(CUIString(L"1544000000009"), CPicManager::ReadPicFlag(W(a).c_str()));
    // The cache is empty now, so this picture has to come from the file that was left in place,
    // even though the service is no longer ready.
    CPicture* again = pics->GetUserPortrait(W(a).c_str());
    EXPECT_NE(pics->GetDefaultPic(), again);
}

TEST_F(PicManagerTest, QueuedDownloadsWaitForALateResolutionOfTheirHost)
{
    std::string a = Id("qa"), b = Id("qb"), c = Id("qc");
    std::string urlA = "http://127.8.0.9:8080/p/" + a + "/1544000000001";
    ZqvSim_AddPortraitUser(a.c_str(), urlA.c_str(), m_source.c_str());
    ZqvSim_AddPortraitUser(b.c_str(), ("http://pic.example:8080/p/" + b + "/1544000000002").c_str(), m_source.c_str());
    ZqvSim_AddPortraitUser(c.c_str(), ("http://pic.example:8080/p/" + c + "/1544000000003").c_str(), m_source.c_str());
    // No onSend handler is installed here, so the request to resolve the name stays unanswered
    // until the test itself calls FinishPortraitQuery.
    BecomeReady();

    // The dotted host's download is answered while the name is still out.
    ASSERT_EQ(1, ZqvSim_RaiseUserInfo((a + "," + b + "," + c).c_str()));
    // Only the dotted host can be served so far. The module must report itself idle although two
    // downloads are still waiting for their host.
    ASSERT_TRUE(Settle([&] { return host.Count(12299) == 1 && !pics->IsRequestInFlight(); }, 5000));
    EXPECT_EQ((std::vector<std::string>{"pic.example"}), host.Texts(12342));
    ASSERT_EQ(1u, Requests().size()) << "nothing leaves by the host's name";
    EXPECT_EQ(0u, Requests()[0].find(urlA));

    // A single answer must release both waiting downloads. Its address differs from the dotted
    // host's, so the requests below can only have got it from here.
    pics->FinishPortraitQuery(L"pic.example", L"127.8.0.7");
    ASSERT_TRUE(Settle([&] { return host.Count(12299) == 3 && !pics->IsRequestInFlight(); }, 5000));
    std::vector<std::string> reqs = Requests();
    ASSERT_EQ(3u, reqs.size());
    // Requests are compared by position, so the queue has to keep the order of the user answer, b
    // before c. Port, path and stamp stay as they were; only the host is exchanged.
    EXPECT_EQ(0u, reqs[1].find("http://127.8.0.7:8080/p/" + b + "/1544000000002")) << reqs[1];
    EXPECT_EQ(0u, reqs[2].find("http://127.8.0.7:8080/p/" + c + "/1544000000003")) << reqs[2];
    EXPECT_TRUE(FileExists(File(c)));
}

// A user answer's count is the sender's word: records past the body's end are
// not read, nor one the body cuts short.
TEST_F(PicManagerTest, UserAnswersAreReadOnlyAsFarAsTheirBody)
{
    std::string a = Id("ra"), b = Id("rb");
    std::string urlA = "http://127.8.0.9:8080/p/" + a + "/1544000000001";
    std::string urlB = "http://127.8.0.9:8080/p/" + b + "/1544000000002";
    ZqvSim_AddPortraitUser(a.c_str(), urlA.c_str(), m_source.c_str());
    ZqvSim_AddPortraitUser(b.c_str(), urlB.c_str(), m_source.c_str());
    BecomeReady();
    // Writes an id and an address into a record starting at the given offset. Terminators are not
    // copied; the strings end properly because the buffers are filled with zeros beforehand.
    auto put = [](std::vector<unsigned char>& body, size_t at, const std::string& id, const std::string& url) {
        memcpy(body.data() + at + ZQVMT_ACCOUNT_INFO_ID_AT, id.c_str(), id.size());
        memcpy(body.data() + at + ZQVMT_ACCOUNT_INFO_PORTRAIT_AT, url.c_str(), url.size());
    };
    // Two declared, one whole record and a second cut after its address.
    std::vector<unsigned char> body(4 + ZQVMT_ACCOUNT_INFO_SIZE + ZQVMT_ACCOUNT_INFO_PORTRAIT_AT + 300, 0);
    // The count claims two records, but the body ends 300 bytes after the start of the second
    // one's address field, short of a full record.
    uint32_t dwCount = 2;
    memcpy(body.data(), &dwCount, 4);
    put(body, 4, a, urlA);
    // Its id and address lie wholly inside the body, so a reader that checked only these fields,
    // and not the record size, would start a download for b.
    put(body, 4 + ZQVMT_ACCOUNT_INFO_SIZE, b, urlB);
    TZqvRestHeader h = {};
    h.dwErrorID = ZQVMT_REST_OK;
    ZqvSim_InjectEvent(EV_ZQVMT_QUERY_USER_INFO_ACK, &h, sizeof(h), body.data(), static_cast<uint32_t>(body.size()));
    // A lone record too short for itself, and a header too short for its result.
    std::vector<unsigned char> cut(ZQVMT_ACCOUNT_INFO_PORTRAIT_AT + 300, 0);
    put(cut, 0, b, urlB);
    // This event carries its record from offset 0, with no count in front.
    ZqvSim_InjectEvent(EV_ZQVMT_GET_ACCOUNT_INFO_ACK, &h, sizeof(h), cut.data(), static_cast<uint32_t>(cut.size()));
    std::vector<unsigned char> whole(ZQVMT_ACCOUNT_INFO_SIZE, 0);
    put(whole, 0, b, urlB);
    // Here the record is complete and only the header is wrong: a length of 2 is passed in place
    // of its real size, so the result code must not be trusted.
    ZqvSim_InjectEvent(EV_ZQVMT_GET_ACCOUNT_INFO_ACK, &h, 2, whole.data(), static_cast<uint32_t>(whole.size()));
    ASSERT_TRUE(Settle([&] { return host.Count(12299) == 1 && !pics->IsRequestInFlight(); }, 5000));
    // The condition never holds, so this simply runs for its full time and gives a wrongly
    // accepted record the chance to show up as a request.
    Settle([] { return false; }, 300);
    ASSERT_EQ(1u, Requests().size());
    EXPECT_EQ(0u, Requests()[0].find(urlA));
    EXPECT_FALSE(FileExists(File(b)));
}

TEST_F(PicManagerTest, NoDownloadBeforeTheServiceIsReady)
{
    // BecomeReady is left out on purpose of the case: the address is well formed and only the
    // missing platform answer may hold the download back.
    std::string a = Id("pn");
    pics->UpdateUserPortrait(W(a).c_str(), W("http://127.8.0.9/p/" + a + "/1544000000001").c_str());
    EXPECT_TRUE(Requests().empty());
    TZqvPortraitModifyReq req = {};
    // An upload that is carried out returns 0 as well, so the return value alone proves nothing;
    // the call count below shows that no request went out.
    EXPECT_EQ(0u, pics->ModifyUserPortrait(&req));
    EXPECT_EQ(0, CountCalls("ZqvMt_MotifyUserPortraitReq"));
}

TEST_F(PicManagerTest, AddressesWithoutAHostAreIgnoredAndEmptyAddressesDeleteTheFile)
{
    BecomeReady();
    std::string a = Id("pe");
    // A foreign scheme, an address that ends with its host, and a scheme in capitals: none of them
    // may lead to a request.
    for (const char* url : {"ftp://127.8.0.9/p/x/1544000000001", "http://127.8.0.9", "HTTP://127.8.0.9/x"})
        pics->UpdateUserPortrait(W(a).c_str(), W(url).c_str());
    EXPECT_TRUE(Requests().empty());

    // An empty address says the user has no portrait. The module deletes the stored file and sends
    // a notice only if there was one to delete.
    pics->UpdateUserPortrait(W(a).c_str(), L"");
    EXPECT_EQ(0, host.Count(12299)) << "no file, nothing to tell";
    WriteFileBytes(File(a), TinyBmp());
    pics->UpdateUserPortrait(W(a).c_str(), L"");
    EXPECT_EQ(1, host.Count(12299));
    EXPECT_FALSE(FileExists(File(a)));
}

TEST_F(PicManagerTest, UnsafeUserIdsTouchNoFile)
{
    BecomeReady();
    std::wstring outside = m_dir + L"victim.jpg";
    WriteFileBytes(outside, TinyBmp());
    // A step to the parent folder, an embedded separator, the parent itself, a device name that
    // Windows reserves even with an extension, and an empty id.
    for (const wchar_t* id : {L"..\\victim", L"a\\b", L"..", L"CON", L""})
    {
        // Each id goes through the deleting path, the downloading path, the flag update and the
        // lookup, because each of these could build a file name from it.
        pics->UpdateUserPortrait(id, L"");
        pics->UpdateUserPortrait(id, L"http://127.8.0.9/p/x/1544000000001");
        pics->UpdatePortraitFlag(id);
        EXPECT_EQ(pics->GetDefaultPic(), pics->GetUserPortrait(id));
    }
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(0, host.Count(12299));
    EXPECT_TRUE(FileExists(outside));

    // The same kind of id, this time arriving in a platform answer instead of a call.
    TZqvPortraitReq echo = {};
    echo.dwKind = 3;
    strcpy(echo.achUserId, "..\\victim");
    ZqvSim_InjectEvent(EV_ZQVMT_GET_USER_PORTRAIT_RSP, nullptr, 0, &echo, sizeof(echo));
    ASSERT_TRUE(Settle(nullptr));
    // Nothing is expected to happen, so there is no condition to wait for; messages are pumped a
    // little longer before the count is read.
    PumpFor(20);
    EXPECT_EQ(0, host.Count(12299));
}

TEST_F(PicManagerTest, OwnPortraitUploadAndReset)
{
    std::string own = Id("po");
    host.selfId = own;
    ZqvSim_SetOwnPortraitUser(own.c_str());
    BecomeReady();
    // The request below is given only the user id, so the new picture has to be in the picture
    // folder under this name before the upload starts.
    WriteFileBytes(std::wstring(GetPicDir()) + L"clipheadphoto.bmp", TinyBmp());
    TZqvPortraitModifyReq req = {};
    strcpy(req.achUserId, own.c_str());
    EXPECT_EQ(0u, pics->ModifyUserPortrait(&req));
    ASSERT_TRUE(Settle([&] { return host.Count(12299) == 1; }));
    EXPECT_EQ(1, host.Count(12300));
    EXPECT_TRUE(FileExists(File(own)));
    char url[260];
    ASSERT_GT(ZqvSim_GetPortraitUrl(own.c_str(), url, sizeof(url)), 13) << "a newer stamped address";

    // Going back to the default portrait removes the user's stored file and sends both kinds of
    // notice a second time.
    pics->ResumeUserPortraitReq(&req);
    ASSERT_TRUE(Settle([&] { return host.Count(12300) == 2; }));
    // Counted from the end, so the check holds only if exactly one more message follows the one
    // whose lParam is 1.
    EXPECT_EQ(1, host.sent[host.sent.size() - 2].lParam);
    EXPECT_FALSE(FileExists(File(own)));
    EXPECT_EQ(2, host.Count(12299));
}

TEST_F(PicManagerTest, DepartmentJobHandsItsMembersToTheUiThread)
{
    // Static, because the department source below captures nothing and could not reach a local
    // variable. It is set before the source is installed and only read from then on.
    static std::string s_id;
    s_id = Id("pd");
    CPicManager::SetDepartmentSource([](int nDept, std::vector<std::pair<CUIString, CUIString>>& v) {
        if (nDept != 5)
            return false;
        v.push_back({CUIString(W(s_id).c_str()), CUIString(W("http://127.8.0.9/p/" + s_id + "/1544000000001").c_str())});
        return true;
    });
    BecomeReady();
    // Department 0 is accepted into the queue although the source has no members for it, so the
    // single request awaited below must stem from department 5.
    EXPECT_EQ(1, pics->QueueWorkItem(0));
    EXPECT_EQ(1, pics->QueueWorkItem(5));
    ASSERT_TRUE(Settle([&] { return Requests().size() == 1; }, 3000));
    EXPECT_NE(std::string::npos, Requests()[0].find(s_id));
}

TEST(PortraitAddress, HostStampAndReplacement)
{
    // Expected results per address. The stamp is the last 13 characters if they are all digits:
    // 12345678901234 has 14, so its first digit is dropped, while a letter among them gives no
    // stamp. Where no host is found, replacing it returns the address unchanged.
    struct TCase
    {
        const wchar_t* url;
        const wchar_t* host;
        const wchar_t* stamp;
        const wchar_t* replaced;
    } cases[] = {
        {L"http://pic.example:8080/p/1544000000001", L"pic.example", L"1544000000001", L"http://1.2.3.4:8080/p/1544000000001"},
        {L"https://pic.example/p/a.jpg", L"pic.example", L"", L"https://1.2.3.4/p/a.jpg"},
        {L"http://10.0.0.1/x/12345678901234", L"10.0.0.1", L"2345678901234", L"http://1.2.3.4/x/12345678901234"},
        {L"http://pic.example/x/15440000a0001", L"pic.example", L"", L"http://1.2.3.4/x/15440000a0001"},
        {L"ftp://pic.example/x", L"", L"", L"ftp://pic.example/x"},
        {L"http://pic.example", L"", L"", L"http://pic.example"},
        {L"", L"", L"", L""},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(CUIString(c.host), CPicManager::GetUrlHost(c.url)) << c.url;
        EXPECT_EQ(CUIString(c.stamp), CPicManager::GetPortraitStamp(c.url)) << c.url;
        EXPECT_EQ(CUIString(c.replaced), CPicManager::ReplaceUrlHost(c.url, L"1.2.3.4")) << c.url;
    }
}

// Without a source of the test's own, a department job takes the members the
// organisation store holds for that very department, sub-departments aside.
TEST(PortraitDepartment, MembersComeFromTheOrganisationStore)
{
    // The store is read through ModuleHost() further down, so passing null here brings back the
    // built-in host and does not leave the module without one.
    SetModuleHost(nullptr);
    IMDataProc* pStore = IMDataProc::Instance();
    // The store is a single shared instance; it is emptied before and after so that departments
    // from other tests cannot mix in.
    pStore->ResetOrganlStructure();
    tagTMTWbParse_Zorvik_Department_Api dep = {};
    dep.dwDepartmentId = 77;
    ASSERT_EQ(1, pStore->InsertDepartment(&dep));
    // The record is reused for a second department, 78, placed below 77.
    dep.dwDepartmentId = 78;
    dep.dwParentId = 77;
    ASSERT_EQ(1, pStore->InsertDepartment(&dep));
    // One member with an address, one without, and one in the sub-department. The second must
    // still be listed, with an empty address, and the third must be left out.
    const struct
    {
        const char* jid;
        const char* url;
        uint32_t dwDepartment;
    } users[] = {{"ua@im.test", "http://127.8.0.9/p/ua/1544000000001", 77},
                 {"ub@im.test", "", 77},
                 {"uc@im.test", "http://127.8.0.9/p/uc/1544000000003", 78}};
    for (const auto& u : users)
    {
        tagTMTWbParse_Zorvik_User_Api rec = {};
        strcpy(rec.achJid, u.jid);
        strcpy(rec.achPortraitUrl, u.url);
        rec.dwDepartmentId = u.dwDepartment;
        ASSERT_EQ(1, pStore->InsertUser(&rec));
    }
    // Built once the departments and users are in the store.
    pStore->CreateDepartmentTree();

    std::vector<std::pair<CUIString, CUIString>> members;
    ASSERT_TRUE(ModuleHost()->GetDepartmentMembers(77, members));
    ASSERT_EQ(2u, members.size());
    EXPECT_EQ(CUIString(L"ua@im.test"), members[0].first);
    EXPECT_EQ(CUIString(L"http://127.8.0.9/p/ua/1544000000001"), members[0].second);
    EXPECT_EQ(CUIString(L"ub@im.test"), members[1].first);
    EXPECT_TRUE(members[1].second.IsEmpty());
    // Emptied first, so that the check after the failed call shows that nothing was added for an
    // unknown department.
    members.clear();
    EXPECT_FALSE(ModuleHost()->GetDepartmentMembers(5, members)) << "an unknown department";
    EXPECT_TRUE(members.empty());
    pStore->ResetOrganlStructure();
}

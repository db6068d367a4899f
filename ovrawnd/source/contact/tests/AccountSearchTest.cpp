// The account search behind the add-contact dialog: which query a typed text
// becomes and the records sent, the pages of a text search with their
// states, what the owner window is told, and answers that claim more than
// they carry.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZqvMtImTypes.h"
#include "ZqvMtOrg.h"
#include "chatdlg/ChatMsgFields.h"
#include "contact/FuzzyQueryLogic.h"
#include "mainframe/MtcSeam.h"

namespace accountsearch {

// One query as the code under test sent it. The record is a byte copy, so tests can check fields
// by offset; dwValue is set for exact queries and stays 0 for text searches.
struct TSent
{
    bool bExact;
    std::vector<uint8_t> record;
    uint32_t dwValue;
};

// Stands in for the middleware: it keeps each query and answers nothing by itself, so a test plays
// the server by calling Logic().OnListResult or OnAccountResult. Both overrides copy the record at
// once, since the pointer need not outlive the call.
class CSearchSeam : public IMtcSeam
{
public:
    int SendListByStrQueryCmd(const void* p) override
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        sent.push_back({false, std::vector<uint8_t>(b, b + sizeof(TZqvListByStrQuery)), 0});
        return 1;
    }
    int SendAccountInfoQueryCmd(const void* p, uint32_t dwValue) override
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        sent.push_back({true, std::vector<uint8_t>(b, b + sizeof(TZqvConditionQuery)), dwValue});
        return 1;
    }
    std::vector<TSent> sent;
};

// The notices the owner window received, in order. It is global because the window procedure has
// no access to the fixture.
std::vector<UINT> g_told;

// No test runs a message loop, so a notice is recorded only if it is sent straight to the window;
// a posted one would never reach g_told.
LRESULT CALLBACK OwnerProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_FUZZY_QUERY_RESULT || uMsg == WM_FUZZY_QUERY_FAILED)
    {
        g_told.push_back(uMsg);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

TAccountInfo Account(int n)
{
    // Zeroing leaves every other field empty and terminated. Account(13) gives "user13@im" and
    // "User 13".
    TAccountInfo a;
    memset(&a, 0, sizeof(a));
    snprintf(a.achJid, sizeof(a.achJid), "user%02d@im", n);
    snprintf(a.achName, sizeof(a.achName), "User %02d", n);
    return a;
}

// An answer as the receiver passes it: a count, then the records that follow.
std::vector<uint8_t> Page(uint32_t dwCount, int nFirst, int nCarried)
{
    // The block is sized by nCarried while its head says dwCount, so the two can disagree:
    // Page(50, 0, 7) claims 50 records and holds 7.
    std::vector<uint8_t> b(4 + static_cast<size_t>(nCarried) * sizeof(TAccountInfo));
    memcpy(b.data(), &dwCount, 4);
    for (int i = 0; i < nCarried; ++i)
    {
        const TAccountInfo a = Account(nFirst + i);
        memcpy(b.data() + 4 + static_cast<size_t>(i) * sizeof(TAccountInfo), &a, sizeof(a));
    }
    return b;
}

// A text search's answer as the receiver passes it: the matches in all, then at 72 the page.
std::vector<uint8_t> ListPage(uint32_t dwTotal, uint32_t dwCount, int nFirst, int nCarried)
{
    // The total sits at offset 0 and the rest of the head stays zero; the page's own count follows
    // at kPageAt and its records 4 bytes later.
    std::vector<uint8_t> b(CFuzzyQueryLogic::kPageAt, 0);
    memcpy(b.data(), &dwTotal, 4);
    const std::vector<uint8_t> page = Page(dwCount, nFirst, nCarried);
    b.insert(b.end(), page.begin(), page.end());
    return b;
}

// Gives each test a fake middleware and a real owner window. The logic itself is one instance
// shared by all tests and keeps its state and results between them, so each test starts with its
// own StartQuery before checking anything.
class AccountSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pOld = SetMtcSeam(&m_seam);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraAccountSearchOwner";
        // From the second test on the class already exists and this call fails; the result is
        // ignored because the first registration still serves.
        RegisterClassW(&wc);
        m_hOwner = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_hOwner);
        // The window has to be set before a query starts, since an exact query carries its handle.
        Logic().SetNotifyWindow(m_hOwner);
        g_told.clear();
    }
    void TearDown() override
    {
        // The shared logic lets go of the window before it is destroyed, and the old seam comes
        // back before m_seam dies with the fixture; otherwise the next user would reach a dead
        // object.
        Logic().SetNotifyWindow(nullptr);
        DestroyWindow(m_hOwner);
        SetMtcSeam(m_pOld);
    }
    static CFuzzyQueryLogic& Logic() { return CFuzzyQueryLogic::Instance(); }
    static std::string TextOf(const TSent& s)
    {
        return FieldUtf8(reinterpret_cast<const char*>(s.record.data()) + offsetof(TZqvListByStrQuery, achText), 129);
    }
    static uint32_t Word(const TSent& s, size_t nOffset)
    {
        // Copied rather than cast, because the record is a plain byte buffer.
        uint32_t d = 0;
        memcpy(&d, s.record.data() + nOffset, 4);
        return d;
    }

    CSearchSeam m_seam;
    IMtcSeam* m_pOld = nullptr;
    HWND m_hOwner = nullptr;
};

// Thirteen leading digits make an exact number query even when a letter follows, but a fourteenth
// digit turns it into a text search, as do 12 digits or 11 digits and two letters. An address goes
// into the account field without its surrounding blanks, and the number field then stays empty.
TEST_F(AccountSearch, ThirteenDigitsOrAnAddressAskExactlyAnythingElseSearchesText)
{
    static_assert(sizeof(TZqvConditionQuery) == 388, "the exact query is 388 bytes");
    const struct
    {
        const wchar_t* pszText;
        bool bExact;
        const char* account;  // the exact query's account field
        const char* e164;     // its number field
    } cases[] = {
        {L"1234567890123", true, "", "1234567890123"},
        {L"123456789012", false, "", ""},
        {L"12345678901234", false, "", ""},
        {L"12345678901ab", false, "", ""},
        {L"1234567890123x", true, "", "1234567890123x"},
        {L"  wang.li@velmora.com ", true, "wang.li@velmora.com", ""},
        {L"Wang", false, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ToUtf8(c.pszText));
        m_seam.sent.clear();
        ASSERT_TRUE(Logic().StartQuery(c.pszText));
        EXPECT_EQ(CFuzzyQueryLogic::STATE_SENT, Logic().GetState());
        ASSERT_EQ(1u, m_seam.sent.size()) << ToUtf8(c.pszText);
        const TSent& s = m_seam.sent[0];
        EXPECT_EQ(c.bExact, s.bExact) << ToUtf8(c.pszText);
        if (c.bExact)
        {
            // The account takes the first 51 bytes and the number the 33 after it. The word at 384
            // is the last one of the 388-byte record.
            const char* p = reinterpret_cast<const char*>(s.record.data());
            EXPECT_EQ(c.account, FieldUtf8(p, 51));
            EXPECT_EQ(c.e164, FieldUtf8(p + 51, 33));
            EXPECT_EQ(10u, Word(s, 384));
            EXPECT_EQ(0u, Word(s, 376));
            // The owner's handle goes along as a 32-bit value, which lets the answer be matched to
            // its window.
            EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_hOwner)), s.dwValue);
        }
        else
        {
            EXPECT_EQ(ToUtf8(c.pszText), TextOf(s));
            EXPECT_EQ(0u, Word(s, offsetof(TZqvListByStrQuery, dwStart)));
            EXPECT_EQ(6u, Word(s, offsetof(TZqvListByStrQuery, dwMaxCount)));
        }
    }
}

// A finished search with one result comes first, so that a blank text has something it could
// wrongly clear.
TEST_F(AccountSearch, BlanksStartNoQueryAndChangeNothing)
{
    ASSERT_TRUE(Logic().StartQuery(L"Wang"));
    Logic().OnListResult(ListPage(1, 1, 0, 1));
    m_seam.sent.clear();
    EXPECT_FALSE(Logic().StartQuery(L"   \t "));
    EXPECT_FALSE(Logic().StartQuery(L""));
    EXPECT_TRUE(m_seam.sent.empty());
    EXPECT_EQ(1u, Logic().GetResults().size());
    EXPECT_EQ(CFuzzyQueryLogic::STATE_COMPLETE, Logic().GetState());
}

// The queries start at 0, 6 and 12. After the first two answers 6 and then 12 of 14 matches are
// in, so more follow; the third brings 14 and completes the search.
TEST_F(AccountSearch, FourteenMatchesComeInPagesOfSixSixAndTwo)
{
    ASSERT_TRUE(Logic().StartQuery(L"User"));
    const int pages[] = {6, 6, 2};
    const int states[] = {CFuzzyQueryLogic::STATE_MORE, CFuzzyQueryLogic::STATE_MORE,
                          CFuzzyQueryLogic::STATE_COMPLETE};
    int nFirst = 0;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(static_cast<size_t>(i + 1), m_seam.sent.size());
        EXPECT_EQ(static_cast<uint32_t>(nFirst), Word(m_seam.sent.back(), offsetof(TZqvListByStrQuery, dwStart)));
        EXPECT_EQ("User", TextOf(m_seam.sent.back()));
        Logic().OnListResult(ListPage(14, static_cast<uint32_t>(pages[i]), nFirst, pages[i]));
        nFirst += pages[i];
        EXPECT_EQ(states[i], Logic().GetState());
        EXPECT_EQ(static_cast<size_t>(nFirst), Logic().GetResults().size());
        // Sends the query that the next pass checks. After the last page it must send nothing,
        // which the count of 3 below proves.
        Logic().QueryNextPage();
    }
    EXPECT_EQ(3u, m_seam.sent.size()) << "nothing is asked past the last page";
    EXPECT_EQ(std::vector<UINT>(3, WM_FUZZY_QUERY_RESULT), g_told);
    TAccountInfo t;
    // This record came on the third page, so finding it shows that pages are added to the results
    // and do not replace them.
    ASSERT_TRUE(Logic().GetResultByJid(L"user13@im", t));
    EXPECT_EQ("User 13", FieldUtf8(t.achName, sizeof(t.achName)));
    EXPECT_FALSE(Logic().GetResultByJid(L"USER13@im", t)) << "jids compare exactly";
}

// The answer's total decides whether more pages follow: with exactly one or two full pages of matches no empty
// page is asked for after the last.
TEST_F(AccountSearch, TheAnswersTotalEndsTheSearchOnAFullLastPage)
{
    for (uint32_t dwTotal : {6u, 12u})
    {
        SCOPED_TRACE(dwTotal);
        // Both totals run in one test, so what the first left behind must go before the counts are
        // checked.
        m_seam.sent.clear();
        g_told.clear();
        ASSERT_TRUE(Logic().StartQuery(L"User"));
        for (uint32_t nFirst = 0; nFirst < dwTotal; nFirst += 6)
        {
            ASSERT_EQ(nFirst / 6 + 1, m_seam.sent.size());
            Logic().OnListResult(ListPage(dwTotal, 6, static_cast<int>(nFirst), 6));
            // With a total of 12, the first page gives 6 < 12 and more to come, the second 12 < 12
            // and the end. With 6 the first page already ends it.
            EXPECT_EQ(nFirst + 6 < dwTotal ? CFuzzyQueryLogic::STATE_MORE : CFuzzyQueryLogic::STATE_COMPLETE,
                      Logic().GetState());
            Logic().QueryNextPage();
        }
        EXPECT_EQ(dwTotal / 6, m_seam.sent.size()) << "an empty page was asked for";
        EXPECT_EQ(dwTotal, Logic().GetResults().size());
        EXPECT_EQ(std::vector<UINT>(dwTotal / 6, WM_FUZZY_QUERY_RESULT), g_told);
    }
}

// Both cases end in STATE_FAILED; the message to the owner is what tells them apart.
TEST_F(AccountSearch, NoMatchTellsTheOwnerARefusalDoesNot)
{
    ASSERT_TRUE(Logic().StartQuery(L"nobody"));
    Logic().OnListResult(ListPage(0, 0, 0, 0));
    EXPECT_EQ(CFuzzyQueryLogic::STATE_FAILED, Logic().GetState());
    EXPECT_EQ(std::vector<UINT>{WM_FUZZY_QUERY_FAILED}, g_told);

    g_told.clear();
    ASSERT_TRUE(Logic().StartQuery(L"1234567890123"));
    Logic().OnQueryFailed();
    EXPECT_EQ(CFuzzyQueryLogic::STATE_FAILED, Logic().GetState());
    EXPECT_TRUE(g_told.empty());
}

TEST_F(AccountSearch, AnExactAnswerReplacesTheResultsOnlyForItsOwnWindow)
{
    ASSERT_TRUE(Logic().StartQuery(L"1234567890123"));
    // An exact answer is a bare page without the total in front. The handle here is made up and
    // differs from the owner's, so the answer must leave the query waiting for the right one.
    Logic().OnAccountResult(Page(1, 40, 1), reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234)));
    EXPECT_EQ(CFuzzyQueryLogic::STATE_SENT, Logic().GetState()) << "another window's answer";
    EXPECT_TRUE(Logic().GetResults().empty());
    Logic().OnAccountResult(Page(1, 40, 1), m_hOwner);
    EXPECT_EQ(CFuzzyQueryLogic::STATE_COMPLETE, Logic().GetState());
    ASSERT_EQ(1u, Logic().GetResults().size());
    EXPECT_EQ(std::vector<UINT>{WM_FUZZY_QUERY_RESULT}, g_told);
}

// The number read is the least of the claimed count, the records carried and the page size of 6: 6
// claimed with 2 carried gives 2, and 50 claimed with 7 carried gives 6. The largest 32-bit count
// would overflow if multiplied by the record size in 32 bits, yet must still give the 1 record
// present.
TEST_F(AccountSearch, AnswersAreReadOnlyAsFarAsTheyReach)
{
    const struct
    {
        uint32_t dwCount;
        int nCarried;
        size_t nRead;
    } cases[] = {{6, 2, 2}, {50, 7, 6}, {0xFFFFFFFFu, 1, 1}, {3, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dwCount);
        ASSERT_TRUE(Logic().StartQuery(L"User"));
        std::vector<uint8_t> page = ListPage(50, c.dwCount, 0, c.nCarried);
        // An unterminated name does not run into the next record.
        if (c.nCarried)
            memset(page.data() + CFuzzyQueryLogic::kPageAt + 4 + offsetof(TAccountInfo, achName), 'x',
                   sizeof(TAccountInfo::achName));
        Logic().OnListResult(page);
        const std::vector<TAccountInfo> v = Logic().GetResults();
        EXPECT_EQ(c.nRead, v.size());
        // The name field is filled to its last byte, so reading it gives one character less than
        // its size.
        if (!v.empty())
            EXPECT_EQ(sizeof(TAccountInfo::achName) - 1, FieldUtf8(v[0].achName, sizeof(v[0].achName)).size());
    }
    // Short blocks: not even a total, or a total and no page.
    for (size_t nSize : {size_t(2), CFuzzyQueryLogic::kPageAt + 2})
    {
        ASSERT_TRUE(Logic().StartQuery(L"User"));
        Logic().OnListResult(std::vector<uint8_t>(nSize, 0xFF));
        EXPECT_TRUE(Logic().GetResults().empty());
        // The 0xFF bytes make the total huge where it can be read. Going by it alone would keep
        // asking for pages that bring nothing.
        EXPECT_NE(CFuzzyQueryLogic::STATE_MORE, Logic().GetState()) << "nothing came: nothing more is asked";
    }
}

// The text field is read as 129 bytes, which leaves 128 for text. Each character here takes 3
// bytes, so 42 whole ones (126 bytes) fit and a cut at 128 would split the next.
TEST_F(AccountSearch, ALongTextIsCutBetweenCharacters)
{
    std::wstring text(60, L'\x738b');  // 180 bytes of UTF-8
    ASSERT_TRUE(Logic().StartQuery(text.c_str()));
    ASSERT_EQ(1u, m_seam.sent.size());
    const std::string sent = TextOf(m_seam.sent[0]);
    EXPECT_LE(sent.size(), 128u);
    EXPECT_EQ(0u, sent.size() % 3);
    // A split character would not survive the way to UTF-16 and back unchanged.
    EXPECT_EQ(sent, ToUtf8(FromUtf8(sent)));
}

}  // namespace accountsearch

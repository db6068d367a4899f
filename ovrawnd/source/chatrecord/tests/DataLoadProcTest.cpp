/*
 * Runs the loaders of CDataLoadProc, for the organisation and for multi-chat groups, against a
 * made-up source and checks which window messages they send, in what order and with what data. The
 * fixture is that source and owns a message-only window; the window procedure records each load
 * message in m_rec and then calls the test's onMessage hook. That window belongs to the test's
 * thread, so messages are recorded only while WaitFor pumps, and m_rec needs no lock. A test sets
 * the source's members and the hook first, starts a load, pumps until the finish or a chosen
 * count, and then compares the record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "IMDataProc.h"
#include "chatrecord/DataLoadProc.h"
#include "chatrecord/tests/ChatRecordTestKit.h"

using namespace chatrecordtest;

namespace {

// A window of this thread that records what the loaders send it.
struct TLoadRecorder
{
    std::vector<UINT> messages;
    std::vector<uint32_t> users;   // the users the batches carried (marked in their department field), in order
    std::vector<size_t> batches;   // their sizes
    // Runs inside the window procedure, so a test can stop or restart a loader at an exact
    // message.
    std::function<void(UINT)> onMessage;
};
// The window procedure has no other way to the fixture; while this is null, load messages go to
// DefWindowProcW.
TLoadRecorder* g_pLoadRecorder = nullptr;

LRESULT CALLBACK LoadRecorderProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // The range must also take in the multi-chat messages, because the tests count those from the
    // same record.
    if (m >= WM_ARCH_LOAD_START && m <= WM_ARCH_ADD_USERS && g_pLoadRecorder)
    {
        g_pLoadRecorder->messages.push_back(m);
        if (m == WM_ARCH_ADD_USERS)
        {
            // For a batch, wParam points to the first user and lParam is their number. The marks
            // are copied out now, as the record must not depend on the array after the message
            // returns.
            const auto* p = reinterpret_cast<const tagTMTWbParse_Zorvik_User_Api*>(w);
            g_pLoadRecorder->batches.push_back(static_cast<size_t>(l));
            for (LPARAM i = 0; i < l; ++i)
                g_pLoadRecorder->users.push_back(p[i].dwDepartmentId);
        }
        // Called after the recording, so Count(m) in a hook already includes the message at hand:
        // the first one gives 1.
        if (g_pLoadRecorder->onMessage)
            g_pLoadRecorder->onMessage(m);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

}  // namespace

class DataLoaders : public ::testing::Test, public IDataLoadSource
{
protected:
    DataLoaders()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = LoadRecorderProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ChatRecordLoadRecorder";
        // The class outlives a fixture, so from the second test on this call fails and the window
        // is created from the first registration. The result is therefore not checked.
        RegisterClassW(&wc);
        m_hWnd = CreateWindowW(L"ChatRecordLoadRecorder", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        g_pLoadRecorder = &m_rec;
        memset(m_deps, 0, sizeof(m_deps));
        CDataLoadProc::SetSource(this);
        CDataLoadProc::SetRootRetryPause(100);
    }
    ~DataLoaders() override
    {
        CDataLoadProc::Instance()->StopLoadArch();
        CDataLoadProc::Instance()->StopLoadMultiChatGroup();
        // The predicate is never true, so this pumps for the full 300 ms. A loader still under way
        // can deliver to the window and notice the stop while source, recorder and window still
        // exist.
        WaitFor([] { return false; }, 300);
        CDataLoadProc::SetSource(nullptr);
        CDataLoadProc::SetRootRetryPause(500);
        g_pLoadRecorder = nullptr;
        DestroyWindow(m_hWnd);
    }

    _DEPARTMENT* GetRootDepartment() override
    {
        // The first m_nRootMissing asks get null: with 4, asks 1 to 4 fail and the fifth returns
        // the root.
        return InterlockedIncrement(&m_nRootAsks) > m_nRootMissing ? &m_deps[0] : nullptr;
    }
    int WalkDepartments(_DEPARTMENT*, int (*pfn)(_DEPARTMENT*, void*), void* pUser) override
    {
        int r = 0;
        // A callback's result does not break off this walk: all four departments are passed on
        // even after a stop, and the caller gets the result for the root.
        for (int i = 3; i >= 0; --i)   // children first, the root last
            r = pfn(&m_deps[i], pUser);
        return r;
    }
    // The store's nodes live for the walk only: each is gone once the walk has passed it.
    int WalkUsers(_DEPARTMENT*, int (*pfn)(_USER*)) override
    {
        for (uint32_t i = 0; i < m_nUsers; ++i)
        {
            std::unique_ptr<_USER> pUser(new _USER());
            // The mark gives the user's place in the walk, so the tests can check order, losses
            // and repeats.
            pUser->tUser.dwDepartmentId = 1000 + i;
            if (!pfn(pUser.get()))
                return 0;
            // Overwritten before it is freed, so a loader that kept the pointer instead of a copy
            // would be likely to show 0xEEEEEEEE instead of 1000 + i.
            memset(pUser.get(), 0xEE, sizeof(_USER));
        }
        return 1;
    }
    std::vector<TChatGroupCopy> CopyChatGroups() override { return m_groups; }
    HWND GetContactRecverWnd() override { return m_hWnd; }
    HWND GetMainWnd() override { return m_hWnd; }

    void AddGroup(uint32_t type, int members)
    {
        TChatGroupCopy g;
        g.record.assign(CHAT_GROUP_RECORD_SIZE, 0);
        memcpy(g.record.data() + CHAT_GROUP_TYPE_OFFSET, &type, 4);
        for (int i = 0; i < members; ++i)
            g.members.push_back(std::vector<uint8_t>(240, static_cast<uint8_t>(i)));
        m_groups.push_back(g);
    }
    int Count(UINT m) { return static_cast<int>(std::count(m_rec.messages.begin(), m_rec.messages.end(), m)); }

    HWND m_hWnd;
    TLoadRecorder m_rec;
    _DEPARTMENT m_deps[4];
    volatile LONG m_nRootAsks = 0;
    LONG m_nRootMissing = 0;
    uint32_t m_nUsers = 2;
    std::vector<TChatGroupCopy> m_groups;
};

TEST_F(DataLoaders, ChatGroupMembersReachTheMainWindowAndASecondStartIsRefused)
{
    AddGroup(1, 3);
    AddGroup(2, 5);   // a conference group: skipped
    AddGroup(1, 0);
    AddGroup(1, 2);
    // Starts as true, so the check below also fails if the hook did not run.
    bool bSecond = true;
    m_rec.onMessage = [&](UINT m) {
        if (m == WM_ADD_MULTI_CHAT_MEMBER && Count(m) == 1)
            bSecond = CDataLoadProc::Instance()->LoadMultiChatGroupThread(m_hWnd);
    };
    ASSERT_TRUE(CDataLoadProc::Instance()->LoadMultiChatGroupThread(m_hWnd));
    ASSERT_TRUE(WaitFor([&] { return Count(WM_BUILD_MULTI_CHAT_FIN) == 1; }));
    EXPECT_FALSE(bSecond);
    // 3 + 0 + 2 members from the groups of type 1; the empty group adds no message and does not
    // end the load.
    EXPECT_EQ(5, Count(WM_ADD_MULTI_CHAT_MEMBER));
    EXPECT_EQ(0, g_bLoadMultiChatGroupLoading);
    EXPECT_EQ(1, g_bQuitLoadMultiChatGroup);
}

TEST_F(DataLoaders, AStopInTheMemberLoopEndsTheLoadAndANewOneStartsAtOnce)
{
    AddGroup(1, 10);
    bool bRestarted = false;
    m_rec.onMessage = [&](UINT m) {
        if (m == WM_ADD_MULTI_CHAT_MEMBER && Count(m) == 3 && !bRestarted)
        {
            CDataLoadProc::Instance()->StopLoadMultiChatGroup();
            // CopyChatGroups returns by value, so the new list does not alter a copy already
            // handed out.
            m_groups.clear();
            AddGroup(1, 1);
            bRestarted = CDataLoadProc::Instance()->LoadMultiChatGroupThread(m_hWnd);
        }
    };
    ASSERT_TRUE(CDataLoadProc::Instance()->LoadMultiChatGroupThread(m_hWnd));
    ASSERT_TRUE(WaitFor([&] { return Count(WM_BUILD_MULTI_CHAT_FIN) == 1; }));
    // Pumps on after the finish, so that a late message of the stopped load would still show in
    // the counts.
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(bRestarted);
    EXPECT_EQ(4, Count(WM_ADD_MULTI_CHAT_MEMBER));   // three of the stopped load, one of the new
    EXPECT_EQ(1, Count(WM_BUILD_MULTI_CHAT_FIN));
}

TEST_F(DataLoaders, TheOrganisationRootIsFoundOnTheFourthRetry)
{
    m_nRootMissing = 4;
    ASSERT_TRUE(CDataLoadProc::Instance()->LoadArchFromLibThread(m_hWnd));
    EXPECT_FALSE(CDataLoadProc::Instance()->LoadArchFromLibThread(m_hWnd));
    ASSERT_TRUE(WaitFor([&] { return Count(WM_ARCH_LOAD_FIN) == 1; }));
    // One first ask and four retries.
    EXPECT_EQ(5, m_nRootAsks);
    EXPECT_EQ((std::vector<UINT>{WM_ARCH_LOAD_START, WM_ARCH_ADD_DEPARTMENT, WM_ARCH_ADD_DEPARTMENT,
                                 WM_ARCH_ADD_DEPARTMENT, WM_ARCH_ADD_DEPARTMENT, WM_ARCH_DEPARTMENTS_DONE,
                                 WM_ARCH_ADD_USERS, WM_ARCH_LOAD_FIN}),
              m_rec.messages);
    EXPECT_EQ((std::vector<uint32_t>{1000, 1001}), m_rec.users);
}

// A large company's users go in batches of copies, every one once and in the
// walk's order, the last batch after the walk; a stop between batches ends
// the load with nothing more sent.
TEST_F(DataLoaders, UsersGoInBatchesOfCopiesAndAStopBetweenBatchesEndsTheLoad)
{
    const uint32_t nBatch = static_cast<uint32_t>(kArchUsersPerMessage);
    const struct
    {
        uint32_t nUsers;
        // No users means no batch message at all, and an exact multiple of the batch size must not
        // be followed by an empty batch.
        std::vector<size_t> batches;
    } cases[] = {{0, {}}, {1, {1}}, {nBatch, {nBatch}}, {2 * nBatch + 3, {nBatch, nBatch, 3}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nUsers);
        // Also clears the hook, and sets the finish count back to 0 for the wait below.
        m_rec = TLoadRecorder();
        m_nUsers = c.nUsers;
        CDataLoadProc::Instance()->StopLoadArch();
        ASSERT_TRUE(CDataLoadProc::Instance()->LoadArchFromLibThread(m_hWnd));
        ASSERT_TRUE(WaitFor([&] { return Count(WM_ARCH_LOAD_FIN) == 1; }));
        EXPECT_EQ(c.batches, m_rec.batches);
        ASSERT_EQ(c.nUsers, m_rec.users.size());
        for (uint32_t i = 0; i < c.nUsers; ++i)
            ASSERT_EQ(1000 + i, m_rec.users[i]) << i;
    }

    m_rec = TLoadRecorder();
    // Three full batches, so two are still to come when the hook stops the load at the first.
    m_nUsers = 3 * nBatch;
    m_rec.onMessage = [&](UINT m) {
        if (m == WM_ARCH_ADD_USERS)
            CDataLoadProc::Instance()->StopLoadArch();
    };
    CDataLoadProc::Instance()->StopLoadArch();
    ASSERT_TRUE(CDataLoadProc::Instance()->LoadArchFromLibThread(m_hWnd));
    ASSERT_TRUE(WaitFor([&] { return Count(WM_ARCH_ADD_USERS) == 1; }));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(std::vector<size_t>{kArchUsersPerMessage}, m_rec.batches);
    EXPECT_EQ(0, Count(WM_ARCH_LOAD_FIN));
}

TEST_F(DataLoaders, AMissingRootGivesOnlyTheFinishAndAStopInTheDepartmentWalkEndsTheLoad)
{
    m_nRootMissing = 100;
    CDataLoadProc::SetRootRetryPause(20);
    CDataLoadProc::Instance()->StopLoadArch();   // a log-out allows a new load
    ASSERT_TRUE(CDataLoadProc::Instance()->LoadArchFromLibThread(m_hWnd));
    ASSERT_TRUE(WaitFor([&] { return Count(WM_ARCH_LOAD_FIN) == 1; }));
    // The loader gives up after the first ask and six retries; 100 missing answers are more than
    // it asks for.
    EXPECT_EQ(7, m_nRootAsks);
    // Without a root not even WM_ARCH_LOAD_START is sent, yet the window still learns that the
    // load is over.
    EXPECT_EQ(std::vector<UINT>{WM_ARCH_LOAD_FIN}, m_rec.messages);

    m_rec.messages.clear();
    m_nRootAsks = 0;
    m_nRootMissing = 0;
    m_rec.onMessage = [&](UINT m) {
        if (m == WM_ARCH_ADD_DEPARTMENT && Count(m) == 2)
            CDataLoadProc::Instance()->StopLoadArch();
    };
    CDataLoadProc::Instance()->StopLoadArch();
    ASSERT_TRUE(CDataLoadProc::Instance()->LoadArchFromLibThread(m_hWnd));
    // The stop comes at the second department, but the walk goes on to the fourth; what must be
    // absent is everything after the walk.
    ASSERT_TRUE(WaitFor([&] { return Count(WM_ARCH_ADD_DEPARTMENT) == 4; }));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(0, Count(WM_ARCH_DEPARTMENTS_DONE));
    EXPECT_EQ(0, Count(WM_ARCH_ADD_USERS));
    EXPECT_EQ(0, Count(WM_ARCH_LOAD_FIN));
}

#include <gtest/gtest.h>

#include <functional>

#include "IMDataProc.h"
#include "chatrecord/DataLoadProc.h"
#include "chatrecord/tests/ChatRecordTestKit.h"

using namespace chatrecordtest;

namespace {

// A window of this thread that records what the loaders send it.
struct TLoadRecorder
{
    std::vector<UINT> messages;
    std::function<void(UINT)> onMessage;
};
TLoadRecorder* g_pLoadRecorder = nullptr;

LRESULT CALLBACK LoadRecorderProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m >= WM_ARCH_LOAD_START && m <= WM_BUILD_MULTI_CHAT_FIN && g_pLoadRecorder)
    {
        g_pLoadRecorder->messages.push_back(m);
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
        WaitFor([] { return false; }, 300);
        CDataLoadProc::SetSource(nullptr);
        CDataLoadProc::SetRootRetryPause(500);
        g_pLoadRecorder = nullptr;
        DestroyWindow(m_hWnd);
    }

    _DEPARTMENT* GetRootDepartment() override
    {
        return InterlockedIncrement(&m_nRootAsks) > m_nRootMissing ? &m_deps[0] : nullptr;
    }
    int WalkDepartments(_DEPARTMENT*, int (*pfn)(_DEPARTMENT*, void*), void* pUser) override
    {
        int r = 0;
        for (int i = 3; i >= 0; --i)   // children first, the root last
            r = pfn(&m_deps[i], pUser);
        return r;
    }
    int WalkUsers(_DEPARTMENT*, int (*pfn)(_USER*)) override
    {
        static _USER users[2];
        for (_USER& u : users)
            if (!pfn(&u))
                return 0;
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
    std::vector<TChatGroupCopy> m_groups;
};

TEST_F(DataLoaders, ChatGroupMembersReachTheMainWindowAndASecondStartIsRefused)
{
    AddGroup(1, 3);
    AddGroup(2, 5);   // a conference group: skipped
    AddGroup(1, 0);
    AddGroup(1, 2);
    bool bSecond = true;
    m_rec.onMessage = [&](UINT m) {
        if (m == WM_ADD_MULTI_CHAT_MEMBER && Count(m) == 1)
            bSecond = CDataLoadProc::Instance()->LoadMultiChatGroupThread(m_hWnd);
    };
    ASSERT_TRUE(CDataLoadProc::Instance()->LoadMultiChatGroupThread(m_hWnd));
    ASSERT_TRUE(WaitFor([&] { return Count(WM_BUILD_MULTI_CHAT_FIN) == 1; }));
    EXPECT_FALSE(bSecond);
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
            m_groups.clear();
            AddGroup(1, 1);
            bRestarted = CDataLoadProc::Instance()->LoadMultiChatGroupThread(m_hWnd);
        }
    };
    ASSERT_TRUE(CDataLoadProc::Instance()->LoadMultiChatGroupThread(m_hWnd));
    ASSERT_TRUE(WaitFor([&] { return Count(WM_BUILD_MULTI_CHAT_FIN) == 1; }));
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
    EXPECT_EQ(5, m_nRootAsks);
    EXPECT_EQ((std::vector<UINT>{WM_ARCH_LOAD_START, WM_ARCH_ADD_DEPARTMENT, WM_ARCH_ADD_DEPARTMENT,
                                 WM_ARCH_ADD_DEPARTMENT, WM_ARCH_ADD_DEPARTMENT, WM_ARCH_DEPARTMENTS_DONE,
                                 WM_ARCH_ADD_USER, WM_ARCH_ADD_USER, WM_ARCH_LOAD_FIN}),
              m_rec.messages);
}

TEST_F(DataLoaders, AMissingRootGivesOnlyTheFinishAndAStopInTheDepartmentWalkEndsTheLoad)
{
    m_nRootMissing = 100;
    CDataLoadProc::SetRootRetryPause(20);
    CDataLoadProc::Instance()->StopLoadArch();   // a log-out allows a new load
    ASSERT_TRUE(CDataLoadProc::Instance()->LoadArchFromLibThread(m_hWnd));
    ASSERT_TRUE(WaitFor([&] { return Count(WM_ARCH_LOAD_FIN) == 1; }));
    EXPECT_EQ(7, m_nRootAsks);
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
    ASSERT_TRUE(WaitFor([&] { return Count(WM_ARCH_ADD_DEPARTMENT) == 4; }));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(0, Count(WM_ARCH_DEPARTMENTS_DONE));
    EXPECT_EQ(0, Count(WM_ARCH_ADD_USER));
    EXPECT_EQ(0, Count(WM_ARCH_LOAD_FIN));
}

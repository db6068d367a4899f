#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "MainFrameTestSupport.h"
#include "mainframe/LoginSuccessSteps.h"

namespace {

void HandleAll()
{
    for (int i = 0; i < 1000 && HandleOneMessage(); ++i)
    {
    }
}

class LoginSuccessSteps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sequence's window is made at its first part; what the system
        // queues for a thread's first windows must not count as a part here.
        Steps().Start();
        Steps().Add(nullptr, [] {});
        HandleAll();
    }
    void TearDown() override
    {
        Steps().Drop();
        HandleAll();
    }
    static CLoginSuccessSteps& Steps() { return CLoginSuccessSteps::Instance(); }
    std::string m_ran;
};

}  // namespace

// Each part is a message of its own: what was posted between two parts runs
// between them; a part's follow-ups come before the parts after it.
TEST_F(LoginSuccessSteps, PartsRunOnePerMessageWithFollowUpsFirst)
{
    Steps().Start();
    Steps().Add(nullptr, [this] {
        m_ran += "a";
        Steps().AddNext(nullptr, [this] { m_ran += "x"; });
        Steps().AddNext(nullptr, [this] { m_ran += "y"; });
    });
    Steps().Add(nullptr, [this] { m_ran += "b"; });
    EXPECT_EQ("", m_ran) << "nothing runs inside the caller";
    ASSERT_TRUE(HandleOneMessage());
    EXPECT_EQ("a", m_ran);
    EXPECT_TRUE(Steps().HasPending());
    ASSERT_TRUE(HandleOneMessage());
    EXPECT_EQ("ax", m_ran);
    HandleAll();
    EXPECT_EQ("axyb", m_ran);
    EXPECT_FALSE(Steps().HasPending());
    // Outside a part a follow-up is only the next one.
    Steps().AddNext(nullptr, [this] { m_ran += "z"; });
    HandleAll();
    EXPECT_EQ("axybz", m_ran);
}

// A drop before a part, inside one, or with its message already on its way:
// nothing after it runs, and the next sequence runs whole and once.
TEST_F(LoginSuccessSteps, ADropStopsEveryPartNotYetRun)
{
    struct Case
    {
        int nDropAfter;  // parts handled before the drop; -1: dropped by the second part itself
        const char* pszRan;
    };
    const Case cases[] = {{0, ""}, {1, "1"}, {2, "12"}, {-1, "12"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nDropAfter);
        m_ran.clear();
        Steps().Start();
        Steps().Add(nullptr, [this] { m_ran += "1"; });
        Steps().Add(nullptr, [this, c] {
            m_ran += "2";
            if (c.nDropAfter < 0)
                Steps().Drop();
        });
        Steps().Add(nullptr, [this] { m_ran += "3"; });
        for (int i = 0; i < c.nDropAfter; ++i)
            ASSERT_TRUE(HandleOneMessage());
        if (c.nDropAfter >= 0)
            Steps().Drop();
        HandleAll();
        EXPECT_EQ(c.pszRan, m_ran);
        EXPECT_FALSE(Steps().HasPending());
    }
    m_ran.clear();
    Steps().Start();
    Steps().Add(nullptr, [this] { m_ran += "n"; });
    HandleAll();
    EXPECT_EQ("n", m_ran) << "a stale message runs nothing of the new sequence twice";
}

// A new login while a part runs: the old sequence's other parts go, the new one runs after the part.
TEST_F(LoginSuccessSteps, ANewSequenceStartedInsideAPartReplacesTheOld)
{
    Steps().Start();
    Steps().Add(nullptr, [this] {
        m_ran += "1";
        Steps().Start();
        Steps().Add(nullptr, [this] { m_ran += "N"; });
    });
    Steps().Add(nullptr, [this] { m_ran += "2"; });
    HandleAll();
    EXPECT_EQ("1N", m_ran);
}

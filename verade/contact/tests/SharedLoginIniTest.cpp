// The peer programs share the machine's login.ini with the program under test
// and with each other; one rewriting the file while a peer logs in can leave
// it naming another access server for that attempt.
#include <windows.h>

#include "IMtcConfig.h"
#include "SimWorldTest.h"
#include "VerAde.h"
#include "config/ConfigFiles.h"

namespace
{
const UINT kStartLoginAps = 12276;

class SharedLoginIni : public SimWorldTest
{
protected:
    SharedLoginIni() : SimWorldTest(L"sharedini") {}
    void TearDown() override
    {
        TestSupport::SetListener(nullptr);
        TestSupport::SetSharedMachineLogin(false);
        SimWorldTest::TearDown();
    }
};
}

TEST_F(SharedLoginIni, ALoginThatReadAnotherProgramsServerLogsInAgain)
{
    LoadWorldJson("{" + TestSupport::LoginSectionJson({{"alice", "Alice-pw1", "1001"}}) + "}");
    ASSERT_TRUE(TestSupport::StartClient({1, 2, 3, 4, 5}));
    TestSupport::SetSharedMachineLogin(true);
    const std::wstring ini = static_cast<const wchar_t*>(CConfigFiles::GetLoginIni());
    int nStarts = 0;
    // The access server's login starts just before it reads the server: the
    // other program's rewrite lands there, once, with the default server.
    TestSupport::SetListener([&](const TSeenMsg& m) {
        if (m.uId == kStartLoginAps && nStarts++ == 0)
            WritePrivateProfileStringW(L"Server", L"ServerAddr0", L"aps.velmora.com", ini.c_str());
    });
    EXPECT_TRUE(TestSupport::LogInClient("alice", "Alice-pw1", 30000)) << TestSupport::LoginFailure();
    EXPECT_EQ(2, nStarts) << "one login more, at the server set again";
    EXPECT_EQ(L"127.9.0.1", std::wstring(static_cast<const wchar_t*>(GetConfigPtr()->GetServerAddrList(0))));
}

TEST_F(SharedLoginIni, AServerThatRefusesIsNotAskedAgain)
{
    LoadWorldJson("{" + TestSupport::LoginSectionJson({{"alice", "Alice-pw1", "1001"}}) + "}");
    ASSERT_TRUE(TestSupport::StartClient({1, 2, 3, 4, 5}));
    TestSupport::SetSharedMachineLogin(true);
    int nStarts = 0;
    TestSupport::SetListener([&](const TSeenMsg& m) { nStarts += m.uId == kStartLoginAps; });
    EXPECT_FALSE(TestSupport::LogInClient("alice", "wrong", 30000));
    EXPECT_EQ(1, nStarts) << "a wrong password is the answer, not a lost setting";
}

#include <gtest/gtest.h>

#include <string>

#include "Tarsk.h"
#include "TarskCommand.h"
#include "TarskReg.h"

extern "C" __declspec(dllexport) int corvanetest_cmd(int) { return 0; }

namespace {
const TTarskCommand kCommands[] = {TARSK_COMMAND(corvanetest_cmd)};
}
TARSK_COMMAND_TABLE(kCommands)

namespace {

// What the console answers to one line, read until it ends the session. A first
// session waits for the console to read the machine's port table, which takes
// seconds on a loaded machine under Wine.
std::string Ask(const std::string& line)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    DWORD timeout = 30000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(TarskGetConsolePort());
    std::string got;
    if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        std::string cmd = line + "\r\nbye\r\n";
        send(s, cmd.data(), int(cmd.size()), 0);
        char buf[512];
        int n;
        while ((n = recv(s, buf, sizeof buf, 0)) > 0)
            got.append(buf, size_t(n));
    }
    closesocket(s);
    return got;
}

TEST(TarskRegTest, RegistersTheCallingModuleByName)
{
    WSADATA wd;
    WSAStartup(MAKEWORD(2, 2), &wd);
    EXPECT_FALSE(ModuleRegToTarsk()) << "no framework yet";
    ASSERT_TRUE(TarskInit(0, 0, 0, 64, 256));
    // Whole answers only: an empty one holds no command either.
    const std::string before = Ask("lc corvanetest");
    ASSERT_NE(before.find("commands)"), std::string::npos) << before;
    EXPECT_EQ(before.find("corvanetest_cmd"), std::string::npos) << before;
    // With no handle the caller, this test program, is registered.
    EXPECT_TRUE(ModuleRegToTarsk());
    const std::string after = Ask("lc corvanetest");
    ASSERT_NE(after.find("commands)"), std::string::npos) << after;
    EXPECT_NE(after.find("corvanetest_cmd"), std::string::npos) << after;
    EXPECT_FALSE(ModuleRegToTarsk(reinterpret_cast<HMODULE>(0x10)));
    TarskQuit();
    WSACleanup();
}

}  // namespace

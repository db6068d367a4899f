/*
 * Runs the real module and checks it from outside: the prompt through a TCP connection to the
 * loopback console, the working folder through the process, and the log by reading its file. The
 * framework outlives each module, which the second test uses to check that a new module keeps the
 * same port. The fixture restores the host mode and working folder, and removes the log and data
 * folder only if they were absent before.
 */
#include <gtest/gtest.h>

#include "Tarsk.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>

#include "connect/ConnectMt.h"
#include "core/VeradeSettings.h"
#include "system/DataDir.h"

namespace {

// Reads from the framework's loopback console until `want` appears.
std::string ReadConsoleUntil(const char* want)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    std::string got;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(TarskGetConsolePort());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, (sockaddr*)&addr, sizeof(addr)) == 0) {
        // The console looks the peer up in the port table before its prompt:
        // under Wine on a busy machine that takes seconds.
        DWORD timeout = 10000;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
        char buf[512];
        // The whole text so far is searched, so a prompt split over two reads, such as "Velm" and
        // "ora->", is still found.
        while (got.find(want) == std::string::npos) {
            int n = recv(s, buf, sizeof(buf), 0);
            // Zero means the peer closed, and a negative value an error or the timeout. The
            // partial text is returned, so callers search it again.
            if (n <= 0)
                break;
            got.append(buf, n);
        }
    }
    closesocket(s);
    WSACleanup();
    return got;
}

std::wstring TodayLogPath()
{
    wchar_t dir[MAX_PATH] = {0};
    GetMtcDataDir(dir, MAX_PATH);
    char name[64];
    time_t now = time(NULL);
    struct tm local;
    localtime_s(&local, &now);
    strftime(name, sizeof(name), "%Y-%m-%d_verade_log.txt", &local);
    // The name is appended without a separator, so the folder must end in a backslash.
    std::wstring path(dir);
    for (const char* p = name; *p; ++p)
        path += (wchar_t)*p;
    return path;
}

std::string ReadFile(const std::wstring& path)
{
    std::string text;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        text.append(buf, n);
    fclose(f);
    return text;
}

class ConnectMtTest : public ::testing::Test
{
protected:
    wchar_t oldDir[MAX_PATH] = {0};
    // Set while the fixture is constructed, before SetUp tests whether the file exists.
    std::wstring logPath = TodayLogPath();
    bool logExisted = false;
    wchar_t dataDir[MAX_PATH] = {0};
    bool dirExisted = false;

    void SetUp() override
    {
        GetCurrentDirectoryW(MAX_PATH, oldDir);
        logExisted = GetFileAttributesW(logPath.c_str()) != INVALID_FILE_ATTRIBUTES;
        GetMtcDataDir(dataDir, MAX_PATH);
        dirExisted = GetFileAttributesW(dataDir) != INVALID_FILE_ATTRIBUTES;
    }
    void TearDown() override
    {
        CVeradeSettings::SetWbHost(0);
        // Comes before the folder is removed, because Windows does not remove a process's current
        // directory.
        SetCurrentDirectoryW(oldDir);
        if (!logExisted)
            DeleteFileW(logPath.c_str());
        if (!dirExisted)
            RemoveDirectoryW(dataDir);   // only when the test left it empty
    }
};

} // namespace

TEST_F(ConnectMtTest, BringsUpTheConsoleAndTheDailyLogFile)
{
    CConnectMt* module = new CConnectMt();
    ASSERT_TRUE(IsTarskInitd());
    ASSERT_NE(TarskGetConsolePort(), 0);
    EXPECT_NE(ReadConsoleUntil("Velmora->").find("Velmora->"), std::string::npos);

    // The framework's working folder is the data folder.
    wchar_t cwd[MAX_PATH] = {0}, dir[MAX_PATH] = {0};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    GetMtcDataDir(dir, MAX_PATH);
    std::wstring want(dir);
    // GetCurrentDirectoryW gives no trailing backslash except for a root, so it is cut before
    // comparing.
    if (!want.empty() && want.back() == L'\\')
        want.pop_back();
    EXPECT_EQ(_wcsicmp(cwd, want.c_str()), 0);

    TarskPrintf(FALSE, TRUE, "%s\n", "connect-module-marker");
    EXPECT_EQ(module->OnEvent(12002, nullptr, nullptr), 0) << "the module handles no events";
    delete module;   // closes the log file
    EXPECT_NE(ReadFile(logPath).find("connect-module-marker"), std::string::npos);

    // Once closed, further lines no longer reach it.
    TarskPrintf(FALSE, TRUE, "%s\n", "after-close-marker");
    EXPECT_EQ(ReadFile(logPath).find("after-close-marker"), std::string::npos);
}

TEST_F(ConnectMtTest, WhiteboardHostGetsItsOwnPromptOnARunningFramework)
{
    CConnectMt* first = new CConnectMt();
    ASSERT_TRUE(IsTarskInitd());
    // Saved before the first module goes, to show later that the framework was not restarted.
    WORD port = TarskGetConsolePort();
    delete first;

    // Must be set before the second module is constructed, since the constructor chooses the
    // prompt.
    CVeradeSettings::SetWbHost(1);
    CConnectMt* second = new CConnectMt();
    // The running framework is kept, with its console.
    EXPECT_EQ(TarskGetConsolePort(), port);
    EXPECT_NE(ReadConsoleUntil("WbConsole->").find("WbConsole->"), std::string::npos);
    TarskPrintf(FALSE, TRUE, "%s\n", "wb-host-marker");
    delete second;
    EXPECT_NE(ReadFile(logPath).find("wb-host-marker"), std::string::npos);
}

#include <gtest/gtest.h>

#include <random>

#include "DBTChatRecordManager.h"
#include "PellarcTestKit.h"

using namespace pellarctest;

namespace {

// The writer program beside the tests, with its output on a pipe.
class CWriterProcess
{
public:
    CWriterProcess(const std::string& path, const char* tag, int count)
    {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
        HANDLE hWrite = nullptr;
        CreatePipe(&m_hRead, &hWrite, &sa, 0);
        SetHandleInformation(m_hRead, HANDLE_FLAG_INHERIT, 0);
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring cmd = exe;
        cmd = cmd.substr(0, cmd.find_last_of(L'\\') + 1) + L"pellarc_writer.exe";
        cmd = L"\"" + cmd + L"\" \"" + Utf8ToWide(path) + L"\" " + Utf8ToWide(tag) + L" " + std::to_wstring(count);
        STARTUPINFOW si = {sizeof(si)};
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = hWrite;
        si.hStdError = hWrite;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION pi = {};
        m_bStarted = CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
        CloseHandle(hWrite);
        if (m_bStarted)
        {
            CloseHandle(pi.hThread);
            m_hProcess = pi.hProcess;
        }
    }
    ~CWriterProcess()
    {
        if (m_hProcess)
        {
            TerminateProcess(m_hProcess, 9);
            WaitForSingleObject(m_hProcess, 10000);
            CloseHandle(m_hProcess);
        }
        CloseHandle(m_hRead);
    }
    bool Started() const { return m_bStarted != FALSE; }
    // The next whole line of output; false at its end.
    bool ReadLine(std::string* pLine)
    {
        for (;;)
        {
            const size_t nl = m_buffer.find('\n');
            if (nl != std::string::npos)
            {
                *pLine = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                return true;
            }
            char chunk[256];
            DWORD got = 0;
            if (!ReadFile(m_hRead, chunk, sizeof(chunk), &got, nullptr) || got == 0)
                return false;
            m_buffer.append(chunk, got);
        }
    }
    void Kill()
    {
        TerminateProcess(m_hProcess, 9);
        WaitForSingleObject(m_hProcess, 10000);
    }
    DWORD Wait()
    {
        WaitForSingleObject(m_hProcess, 120000);
        DWORD code = 0;
        GetExitCodeProcess(m_hProcess, &code);
        return code;
    }

private:
    HANDLE m_hRead = nullptr;
    HANDLE m_hProcess = nullptr;
    BOOL m_bStarted = FALSE;
    std::string m_buffer;
};

std::vector<std::string> StoredTexts(const std::string& path)
{
    std::vector<_CHAT_RECORD> rows;
    CDBTChatRecordManager(path.c_str(), "chat_record").LookUp(rows, MakeQuery("me", "peer@x"));
    std::vector<std::string> texts;
    for (const _CHAT_RECORD& r : rows)
        texts.push_back(Text(r));
    return texts;
}

}  // namespace

TEST(WriterProcess, AKilledWriterLeavesEveryAcknowledgedRowAndAtMostOneMore)
{
    std::mt19937 random(GetTickCount());
    for (int round = 0; round < 3; ++round)
    {
        CScratchDir dir(L"killed");
        const std::string path = dir.Path("chat.db");
        int acked = -1;
        {
            CWriterProcess writer(path, "w", 100000);
            ASSERT_TRUE(writer.Started());
            const int killAt = static_cast<int>(random() % 150) + 5;
            std::string line;
            while (acked < killAt && writer.ReadLine(&line))
            {
                ASSERT_EQ(0u, line.rfind("ok ", 0)) << line;
                acked = atoi(line.c_str() + 3);
            }
            writer.Kill();
            while (writer.ReadLine(&line))   // what it printed before it died
                if (line.rfind("ok ", 0) == 0)
                    acked = atoi(line.c_str() + 3);
        }
        ASSERT_GE(acked, 5);
        EXPECT_EQ(1, GetBussinessPtr()->IsDBIntegrity(path.c_str())) << "round " << round;
        const std::vector<std::string> texts = StoredTexts(path);
        ASSERT_GE(static_cast<int>(texts.size()), acked + 1) << "round " << round;
        ASSERT_LE(static_cast<int>(texts.size()), acked + 2) << "round " << round;
        for (size_t i = 0; i < texts.size(); ++i)
            ASSERT_EQ("w " + std::to_string(i), texts[i]);
        // The file takes new rows after the crash.
        EXPECT_EQ(0, CDBTChatRecordManager(path.c_str(), "chat_record")
                         .Insert(MakeRow("me", "peer@x", "2024-03-02 10:00:00", "after")));
    }
}

TEST(WriterProcess, TwoProcessesShareOneFile)
{
    CScratchDir dir(L"shared");
    const std::string path = dir.Path("chat.db");
    const int count = 150;
    CWriterProcess a(path, "a", count), b(path, "b", count);
    ASSERT_TRUE(a.Started());
    ASSERT_TRUE(b.Started());
    // This process writes and reads the same file meanwhile.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(0, CDBTChatRecordManager(path.c_str(), "chat_record")
                         .Insert(MakeRow("me", "peer@x", "2024-03-01 10:00:00", "c " + std::to_string(i))));
    std::string line;
    while (a.ReadLine(&line))
        ASSERT_EQ(0u, line.rfind("ok ", 0)) << line;
    while (b.ReadLine(&line))
        ASSERT_EQ(0u, line.rfind("ok ", 0)) << line;
    EXPECT_EQ(0u, a.Wait());
    EXPECT_EQ(0u, b.Wait());

    int next[3] = {0, 0, 0};
    const std::vector<std::string> texts = StoredTexts(path);
    EXPECT_EQ(static_cast<size_t>(2 * count + 50), texts.size());
    for (const std::string& t : texts)
    {
        const int who = t[0] - 'a';
        ASSERT_TRUE(who >= 0 && who < 3) << t;
        EXPECT_EQ(std::string(1, t[0]) + " " + std::to_string(next[who]), t);   // each writer's rows in order
        ++next[who];
    }
    EXPECT_EQ(1, GetBussinessPtr()->IsDBIntegrity(path.c_str()));
}

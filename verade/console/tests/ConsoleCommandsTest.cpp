// The middleware's console commands through the framework's loopback console:
// help, server states, login information without the password, the thread
// commands, and dumps of the configuration and devices read on the UI thread.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "Tarsk.h"
#include "TarskCommand.h"
#include "VerAde.h"
#include "ZqvSimMedia.h"
#include "ZqvSim.h"
#include "loginmgr/LoginRecords.h"

namespace
{
// Empties the queue and returns without blocking. PeekMessageW also delivers messages sent from
// other threads, which is how work handed over with SendMessageTimeoutW gets to run here. If this
// thread only blocked on the socket, a dump would wait until its time-out.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A console session that keeps this (the UI) thread's messages flowing while it waits.
class Session
{
public:
    // Connects to the console's port on the loopback address. The result is kept in m_ok because a
    // constructor cannot use gtest's fatal assertions; SetUp checks it through ok().
    Session()
    {
        m_sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(TarskGetConsolePort());
        m_ok = connect(m_sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~Session() { closesocket(m_sock); }
    bool ok() const { return m_ok; }

    // Adds no line end, so a test can leave the console with an unfinished line.
    void SendRaw(const std::string& text) { send(m_sock, text.data(), static_cast<int>(text.size()), 0); }
    // The command's output, up to the next prompt.
    std::string Run(const std::string& line)
    {
        std::string s = line + "\r\n";
        send(m_sock, s.data(), static_cast<int>(s.size()), 0);
        std::string got;
        // The result is not checked here: on a time-out or a closed connection got stays empty and
        // Run returns an empty string, which fails the callers' searches for expected text.
        ReadUntil("->", &got);
        // The console ends its lines as telnet does.
        std::string text;
        // Drops a carriage return only when a line feed follows directly: "a\r\nb" becomes "a\nb",
        // "\r\r\n" becomes "\r\n", and a lone one stays.
        for (size_t i = 0; i < got.size(); ++i)
            if (!(got[i] == '\r' && i + 1 < got.size() && got[i + 1] == '\n'))
                text += got[i];
        return text;
    }
    // Returns the text up to and including the marker and keeps what came after it for the next
    // call: with "x->y" pending, got becomes "x->" and "y" remains. The buffer is searched before
    // the socket is read, since an earlier read may have brought the marker already.
    bool ReadUntil(const std::string& marker, std::string* got, DWORD dwTimeoutMs = 8000)
    {
        DWORD dwStart = GetTickCount();
        for (;;)
        {
            size_t at = m_pending.find(marker);
            if (at != std::string::npos)
            {
                if (got)
                    *got = m_pending.substr(0, at + marker.size());
                m_pending.erase(0, at + marker.size());
                return true;
            }
            // The unsigned subtraction gives the right elapsed time even when the tick count wraps
            // around to zero between the two readings.
            if (GetTickCount() - dwStart > dwTimeoutMs)
                return false;
            fd_set set;
            FD_ZERO(&set);
            FD_SET(m_sock, &set);
            // Waits at most 10 ms for data, so that Pump runs often enough for the console thread
            // to get its work done on this thread. Winsock ignores select's first argument.
            timeval tv = {0, 10000};
            if (select(0, &set, nullptr, nullptr, &tv) == 1)
            {
                char buf[8192];
                int n = recv(m_sock, buf, sizeof(buf), 0);
                // Zero means the console closed the connection, a negative value an error; in both
                // cases the marker can no longer arrive, so the wait ends at once.
                if (n <= 0)
                    return false;
                m_pending.append(buf, static_cast<size_t>(n));
            }
            Pump();
        }
    }

private:
    SOCKET m_sock;
    bool m_ok = false;
    // Bytes received but not yet handed out; they may hold the start of the next answer.
    std::string m_pending;
};

std::string ExeName()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    // Without a backslash find_last_of gives npos, and npos + 1 is 0, so the whole string is
    // returned.
    return s.substr(s.find_last_of('\\') + 1);
}

// Counts matches that do not overlap: "aa" occurs twice in "aaaa". The text searched for must not
// be empty, because the search moves on by its length.
int Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The library is started once for the suite, while gtest builds a new fixture, and so a new
// console session, for each test. Library state therefore carries over between tests, and a test
// that changes it has to put it back.
class ConsoleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        WSADATA wd;
        WSAStartup(MAKEWORD(2, 2), &wd);
        ZqvSim_Reset();
        // The simulated world is loaded before InitVerAde, so its data is in place when the
        // library starts.
        ZqvSim_LoadWorld(VELMORA_TEST_DATA L"\\console_world.json");
        ASSERT_NE(0, InitVerAde());
        // The console is started here only if InitVerAde has not done so already; the sessions
        // need its port.
        if (!IsTarskInitd())
            ASSERT_TRUE(TarskInit(0, 0, 0, 512, 1024));
        // The library's commands are in the test program itself, so the module to register is the
        // executable.
        ASSERT_TRUE(TarskRegistModule(ExeName().c_str()));
        DetectDevice();
        DWORD dwStart = GetTickCount();
        // Keeps messages flowing for 1.5 seconds, so that what start-up and DetectDevice leave to
        // this thread is handled before the first test.
        while (GetTickCount() - dwStart < 1500)
        {
            Pump();
            Sleep(5);
        }
    }
    static void TearDownTestSuite()
    {
        // The library goes first, while the simulation it uses still stands; only then is the
        // simulation given time to fall idle and reset. WSACleanup comes last and balances the
        // WSAStartup above.
        FreeVerAde();
        ZqvSim_WaitIdle(2000);
        ZqvSim_Reset();
        WSACleanup();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s.ok());
        // Consumes the greeting's prompt. Left in the buffer, it would end the first Run at once,
        // and every answer after that would be one command behind.
        ASSERT_TRUE(s.ReadUntil("->", nullptr));
    }
    Session s;
};
}

TEST_F(ConsoleTest, HelpListsTheGroupsAndWithOneEveryGroupsCommands)
{
    std::string brief = s.Run("veradehelp 0");
    EXPECT_NE(std::string::npos, brief.find(" 终端控制台动态库V5R0\n")) << brief;
    EXPECT_NE(std::string::npos, brief.find("[veradever] Compile Time : "));
    EXPECT_NE(std::string::npos, brief.find("\n getthreadidlist\t\t获取线程ID列表"));
    EXPECT_NE(std::string::npos, brief.find("\n mtcotherhelp  \t\t\t其他查询命令\n"));
    // The brief help must leave out both the group headings and the commands below them; the full
    // help further down must contain them.
    EXPECT_EQ(std::string::npos, brief.find("服务器状态信息"));
    EXPECT_EQ(std::string::npos, brief.find("\n\t h323cfg"));

    std::string full = s.Run("veradehelp 1");
    for (const char* heading : {"服务器状态信息", "配置信息--", "设备相关信息", "p2p会议", "多点会议", "联系人信息",
                                "聊天及讨论组信息", "其他帮助信息", "\n\t logininfo    \t\tIM登录信息"})
        EXPECT_NE(std::string::npos, full.find(heading)) << heading;
}

TEST_F(ConsoleTest, ServerStatesOfEveryKind)
{
    // Just the conference state is checked with its value, as no test here joins one. For the
    // others the label is enough.
    std::string out = s.Run("getvlstate");
    for (const char* line : {"Current aps State is : ", "Current pv4 State is : ", "Current Im State is : ",
                             "The Im IP is : ", "Current API State is : ", "Current GK State is : ",
                             "Current Conf State is : NoConf", "Current NMS State is : ", "Current Vrs State is : ",
                             "Current Dcs State is : ", "[verade][getapistate]Current API IP : "})
        EXPECT_NE(std::string::npos, out.find(line)) << line;
}

TEST_F(ConsoleTest, LoginInformationLeavesThePasswordOut)
{
    TLoginUserInfo record;
    memset(&record, 0, sizeof(record));
    strcpy(record.achNum, "carol");
    strcpy(record.achPwd, "Secret-9");
    Login(&record);
    std::string out = s.Run("logininfo");
    // Finding the account first shows that the record really was dumped; without that, the missing
    // password would prove nothing.
    EXPECT_NE(std::string::npos, out.find("[logininfo]登录口号：carol\n"));
    EXPECT_NE(std::string::npos, out.find("[logininfo]默认文件保存路径："));
    EXPECT_EQ(std::string::npos, out.find("Secret-9"));
    CancelLogin();
    LogOutVerAde();
}

TEST_F(ConsoleTest, ThreadCommandsLeaveTheConsoleThreadAloneAndStopNoThreadForGood)
{
    std::string list = s.Run("getthreadidlist");
    size_t at = list.find("当前线程ID：");
    ASSERT_NE(std::string::npos, at);
    // The number starts right after the label, whose length is counted in bytes, and atoi stops at
    // the first character that is not a digit. Zero would mean that no id was printed.
    int console = atoi(list.c_str() + at + strlen("当前线程ID："));
    ASSERT_NE(0, console);
    // The current thread in that list is the one running the command, so asking about its id must
    // give the remark and no thread details.
    std::string self = s.Run("getthreadinformation " + std::to_string(console));
    EXPECT_NE(std::string::npos, self.find("不考虑此线程信息"));
    EXPECT_EQ(std::string::npos, self.find("thread id:"));
    EXPECT_NE(std::string::npos, s.Run("getthreadinformation -1").find("\t创建时间："));

    // A thread that takes the heap and the console's lock all the time.
    std::atomic<bool> stop(false);
    std::atomic<long> rounds(0);
    // The worker is nearly always inside malloc or TarskPrintf. If the command stopped it there
    // and then allocated or printed itself, it would wait for a lock that is never released, and
    // Run would come back empty after its time-out.
    std::thread worker([&] {
        while (!stop)
        {
            void* p = malloc(256);
            TarskPrintf(FALSE, FALSE, "tick %d\n", static_cast<int>(rounds.load()));
            free(p);
            ++rounds;
        }
    });
    std::string stacks = s.Run("getthreadcallstack -1");
    EXPECT_NE(std::string::npos, stacks.find(",call stack: \n")) << stacks;
    EXPECT_EQ(std::string::npos, stacks.find("Error"));
    // The counter can only grow during the pause if the worker was set running again after its
    // stack was taken.
    long before = rounds;
    Sleep(100);
    EXPECT_GT(rounds.load(), before) << "the worker runs on";
    // The worker uses stop and rounds by reference and must be joined before they go out of scope.
    // The checks since its start are EXPECTs for that reason: an ASSERT would return early and
    // destroy a thread still joinable, which ends the process.
    stop = true;
    worker.join();
}

TEST_F(ConsoleTest, DeviceAndConfigurationDumpsShowThePlatformsData)
{
    std::string aud = s.Run("audlist");
    EXPECT_NE(std::string::npos, aud.find("\n 麦克风数量：2\n")) << aud;
    EXPECT_NE(std::string::npos, aud.find("[0]\t设备名称(achDevName) : Mic A\n"));
    EXPECT_NE(std::string::npos, aud.find("[1]\t设备名称(achDevName) : Mic B\n"));
    EXPECT_NE(std::string::npos, aud.find("    \t设备GUID(achDevGuid) : in#b\n"));
    // A count of zero still gets its line, and audinfo then says in words that there is no
    // speaker.
    EXPECT_NE(std::string::npos, aud.find("\n 扬声器数量：0\n"));
    EXPECT_NE(std::string::npos, s.Run("audinfo").find("\n当前没有扬声器设备\n"));
    EXPECT_NE(std::string::npos, s.Run("vidinfo").find("\n当前摄像头设备索引号 : 0\n"));
    EXPECT_NE(std::string::npos, s.Run("h323cfg").find("\n 是否使用GK(bUsedCSU)\t\t: "));
    EXPECT_NE(std::string::npos, s.Run("ethnetcfg").find("\n 网络类型(emUsedType)\t\t: "));
}

TEST_F(ConsoleTest, ConfAboutOutsideAConferencePrintsEightLines)
{
    std::string out = s.Run("confabout");
    // The tag stands on each line of the dump, so counting it counts the lines.
    EXPECT_EQ(8, Occurrences(out, "[COutDebug::ShowConfAbout]"));
    EXPECT_NE(std::string::npos, out.find("IsInConf : 0."));
}

TEST_F(ConsoleTest, ChangesNeedConsoleControlInTheUsersOwnHive)
{
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    // Removes a value left by an earlier run, so the first half starts with console control off.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmora\\Console", L"Control");
    int before = pConfig->GetAnswerModeCfg();
    // The argument is the reverse of the setting: with before at 1 it sends "1", which would set
    // 0, and with 0 it sends "0", which would set 1. Either way an accepted command would change
    // the setting, so an unchanged one shows the refusal worked.
    std::string out = s.Run("autoaccept " + std::string(before ? "1" : "0"));
    EXPECT_NE(std::string::npos, out.find("console control is off"));
    EXPECT_EQ(before, pConfig->GetAnswerModeCfg());
    for (const char* cmd : {"firewall 1", "sendstatic 1", "videncode 1", "inputvol 9", "outputvol 9", "nonsysnet 1 2 3"})
        EXPECT_NE(std::string::npos, s.Run(cmd).find("console control is off")) << cmd;

    DWORD one = 1;
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmora\\Console", L"Control", REG_DWORD,
                                             &one, sizeof(one)));
    // The same command as before, now with control on, must flip the setting.
    s.Run(std::string("autoaccept ") + (before ? "1" : "0"));
    EXPECT_EQ(before ? 0 : 1, pConfig->GetAnswerModeCfg()) << "autoaccept 0 asks for automatic answering";
    pConfig->SetAnswerModeCfgCmd(before);
    // The volumes reach the audio module and its dump.
    s.Run("inputvol 9");
    // Read from the simulated media layer, so the volume is seen to have gone past the
    // configuration to the device side.
    EXPECT_EQ(9u, ZqvSimMedia_GetVolume(1));
    EXPECT_NE(std::string::npos, s.Run("audinfo").find("\t9\n")) << s.Run("audinfo");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmora\\Console", L"Control");
}

TEST_F(ConsoleTest, ContactDumpsAndRightsReadTheContactModule)
{
    IMtcContact* pContact = GetContactPtr();
    ASSERT_NE(nullptr, pContact);
    TContactGroupList* pGroups = pContact->GetContactGroup();
    TAccountInfo* pSelf = pContact->GetSelfDetailInfo();
    ASSERT_NE(nullptr, pGroups);
    ASSERT_NE(nullptr, pSelf);
    // The pointers lead to the module's own records, so the originals are copied before the test
    // writes over them. The dumps are formatted on this same thread, inside Run, and cannot read a
    // half-written record.
    TContactGroupList oldGroups = *pGroups;
    TAccountInfo oldSelf = *pSelf;
    TContactGroupInfo g;
    memset(&g, 0, sizeof(g));
    strcpy(g.achGroupSn, "g9");
    strcpy(g.achGroupName, "Night shift");
    strcpy(g.achParentSn, "0");
    pGroups->assign(1, g);
    pSelf->bEnableHD = 1;
    strcpy(pSelf->achJid, "console@im.test");

    // All three outputs are collected before the records are put back and checked only afterwards,
    // so a failed check cannot leave the test data in the module for later tests.
    std::string groups = s.Run("contactgroup");
    std::string self = s.Run("selfinfo");
    std::string hd = s.Run("ishdenabled");
    *pGroups = oldGroups;
    *pSelf = oldSelf;
    EXPECT_NE(std::string::npos, groups.find("contact group total number: 1\n")) << groups;
    EXPECT_NE(std::string::npos, groups.find("1th group sn: g9, group name: Night shift, parent sn: 0 \n")) << groups;
    EXPECT_NE(std::string::npos, self.find("xmpp账号(achJid): console@im.test")) << self;
    EXPECT_NE(std::string::npos, hd.find("[ishdenabled] IsEnableHD = 1")) << hd << self;
    EXPECT_NE(std::string::npos, s.Run("contactstate").find("\n状态总数：0, 在线总人数：0\n"));
}

// The library's exports that are its API, never console commands: called from
// the console with a number they would take it for a pointer, or log the user out.
TEST_F(ConsoleTest, TheApiIsNoCommandAndBadLinesAreRefusedWhileTheConsoleGoesOn)
{
    // Makes sure the name really can be found as an export; otherwise "unknown command" would be
    // the answer for any made-up word and would show nothing.
    ASSERT_NE(nullptr, GetProcAddress(GetModuleHandleW(nullptr), "IsSafeFolderName")) << "the API is exported here";
    const struct
    {
        std::string line;
        const char* answer;
    } cases[] = {
        {"IsSafeFolderName(1)", "unknown command: IsSafeFolderName\n"},
        {"FreeVerAde", "unknown command: FreeVerAde\n"},
        {"SetSDKLoginSvrAddr(1)", "unknown command: SetSDKLoginSvrAddr\n"},
        {"Login", "unknown command: Login\n"},
        {"LogOutVerAde", "unknown command: LogOutVerAde\n"},
        {"SetNotifyWnd 1 2", "unknown command: SetNotifyWnd\n"},
        {"GetChatPtr", "unknown command: GetChatPtr\n"},
        {"TarskCommandTable 1", "unknown command: TarskCommandTable\n"},
        {"is720p 1", "too many numbers: this command takes none\n"},
        {"nonsysnet 1 2 3 4", "too many numbers: this command takes at most 3\n"},
        {"getthreadinformation 0x", "bad argument: 0x\n"},
        {"getapistate " + std::string(64 * 1024, 'A'), "refused: the line is longer than 1024 bytes\n"},
        {"getapistate\x01\x02", "refused: the line holds control characters\n"},
    };
    for (const auto& c : cases)
    {
        const std::string out = s.Run(c.line);
        // The echo of the line, then one line of refusal, then the prompt. The
        // middleware's notices reach every session whenever they come, so a
        // line of theirs may stand before the echo.
        const std::string tail = std::string("\n") + c.answer + "Velmora->";
        // Guards the subtraction below: with a shorter output the unsigned difference would wrap
        // around and substr would throw.
        ASSERT_GE(out.size(), tail.size()) << out;
        EXPECT_EQ(tail, out.substr(out.size() - tail.size())) << c.line.substr(0, 40) << "\n" << out.substr(0, 300);
        // Exactly one refusal per line: the 64 KB line must not be cut into pieces that are each
        // answered or run.
        EXPECT_EQ(1, Occurrences(out, c.answer)) << out.substr(0, 300);
    }
    // A line cut off by a closed session runs nothing; the console lives on.
    {
        // The inner scope closes this session with the command sent but its line end missing. Had
        // the console run it, the two checks that follow would find the library freed.
        Session cut;
        ASSERT_TRUE(cut.ReadUntil("->", nullptr));
        cut.SendRaw("FreeVerAde");
    }
    EXPECT_NE(std::string::npos, s.Run("getapistate").find("[verade][getapistate]Current API State is : "));
    EXPECT_NE(nullptr, GetConfigPtr()) << "the library was not freed";
}

// lc lists exactly what the library declares: its 73 console commands.
TEST_F(ConsoleTest, ListShowsExactlyTheDeclaredCommands)
{
    DWORD n = 0;
    const TTarskCommand* p = TarskDeclaredCommands(GetModuleHandleW(nullptr), &n);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(73u, n);
    std::set<std::string> declared;
    for (DWORD i = 0; i < n; ++i)
        declared.insert(p[i].pszName);
    // The set drops repeated names, so its size equals n only when every name is declared once.
    EXPECT_EQ(n, declared.size()) << "a command declared twice";

    const std::string out = s.Run("lc");
    std::set<std::string> listed;
    // A name stands on its own line after two spaces. In "\n  lc\n" at is 0 and end is 5, so the
    // name starts at 3 and has 5 - 0 - 3 = 2 characters. The search resumes at at + 1, because the
    // line feed ending one name also begins the next entry.
    size_t at = out.find("\n  ");
    for (; at != std::string::npos; at = out.find("\n  ", at + 1))
    {
        const size_t end = out.find('\n', at + 1);
        const std::string name = out.substr(at + 3, end - at - 3);
        // An indented line that opens with a bracket is not taken for a command name.
        if (name[0] != '(')
            listed.insert(name);
    }
    // Comparing whole sets catches both a declared command that lc leaves out and a listed one
    // that was never declared.
    EXPECT_EQ(declared, listed) << out;
    EXPECT_NE(std::string::npos, out.find("(73 commands)")) << out;
}

/*
 * Prepares a peer process and runs its script. StartPeer fills the arguments and sets the end time
 * before it starts the watchdog thread, which ends the process with 4 once that time passes;
 * SetPeerLife can move the time while the thread runs. RunPeerScript hands the script to the
 * caller's function line by line and stops at the first refusal.
 */
#include "PeerProgram.h"

#include <shellapi.h>
#include <shlobj.h>
#include <cstring>
#include <sstream>

#include "SimClient.h"

namespace TestSupport
{
namespace
{
volatile LONG g_nPeerLifeEnd = 0;   // tick count at which the peer ends itself

// The signed difference survives the tick count's wrap: now 0xFFFFFFF0 against an end of 0x10
// gives -32, so the peer lives on. A life must stay below 2^31 ms.
DWORD WINAPI PeerWatchdog(void*)
{
    // A peer that outlives its test would hold the ports and files.
    while (static_cast<LONG>(GetTickCount() - static_cast<DWORD>(g_nPeerLifeEnd)) < 0)
        Sleep(500);
    ExitProcess(4);
    return 0;
}
}

std::string NarrowUtf8(const std::wstring& w)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    // The length -1 made n count the terminator: "ab" gives 3, cut to 2 here. A failed conversion
    // ends as "".
    s.resize(strlen(s.c_str()));
    return s;
}

std::wstring WideUtf8(const std::string& utf8)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &w[0], n);
    w.resize(wcslen(w.c_str()));
    return w;
}

bool StartPeer(TPeerArgs& args, DWORD dwLifeMs)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 6)
        return false;
    args.world = argv[1];
    args.account = NarrowUtf8(argv[2]);
    args.password = NarrowUtf8(argv[3]);
    args.script = argv[4];
    args.report = argv[5];
    LocalFree(argv);
    // Must precede the thread, which could otherwise read an end time of 0 and exit at once.
    SetPeerLife(dwLifeMs);
    // The peers, the program under test and other peers share the prefix's login.ini.
    SetSharedMachineLogin(true);
    HANDLE h = CreateThread(nullptr, 0, PeerWatchdog, nullptr, 0, nullptr);
    if (h)
        CloseHandle(h);
    return true;
}

void SetPeerLife(DWORD dwLifeMs)
{
    InterlockedExchange(&g_nPeerLifeEnd, static_cast<LONG>(GetTickCount() + dwLifeMs));
}

TPeerLine SplitPeerLine(const std::string& line)
{
    TPeerLine t;
    std::istringstream in(line);
    in >> t.cmd >> t.arg;
    std::getline(in, t.rest);
    // Only the one separating space goes; further leading spaces belong to the text.
    if (!t.rest.empty() && t.rest[0] == ' ')
        t.rest.erase(0, 1);
    return t;
}

int RunPeerScript(const std::wstring& script, const std::function<bool(const std::string&)>& fnRunLine)
{
    std::istringstream lines(ReadFileData(script));
    std::string line;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!fnRunLine(line))
            return 3;
    }
    return 0;
}

void RemovePeerUserFolder(const std::string& account)
{
    wchar_t docs[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, docs, CSIDL_COMMON_DOCUMENTS, FALSE))
        RemoveFolderTree(std::wstring(docs) + L"\\Velmora\\Users\\" + WideUtf8(account) + L"\\");
}
}

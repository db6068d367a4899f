// msgvault.exe: converts an older installation's chat files into chat-record
// databases and tells the host window how it went (message 8080).
#include <windows.h>

#include <stdlib.h>

#include <string>

#include "DBConvFormat.h"
#include "ToolLog.h"
#include "afxwin.h"

namespace {

const wchar_t kDefaultFolder[] = L"C:\\Program Files\\Velmora";

struct TOptions
{
    std::wstring strSource = kDefaultFolder;
    std::wstring strDest = kDefaultFolder;
    HWND hHost = nullptr;
    DWORD dwHostPid = 0;
    bool bBad = false;
};

// A decimal number of the whole value; false for anything else.
bool ParseDecimal(const wchar_t* psz, unsigned long long* pValue)
{
    // The digits are checked first because wcstoull also takes leading blanks and a sign: "-1"
    // would pass as a huge value. An empty string is refused, since it would read as 0.
    if (!*psz)
        return false;
    for (const wchar_t* p = psz; *p; ++p)
        if (*p < L'0' || *p > L'9')
            return false;
    wchar_t* pEnd = nullptr;
    *pValue = wcstoull(psz, &pEnd, 10);
    return *pEnd == 0;
}

// At most 259 characters, which leaves room for the terminator in a MAX_PATH buffer. On refusal
// *pFolder keeps its earlier value, so only the result tells the caller.
bool TakeFolder(const wchar_t* pszValue, std::wstring* pFolder)
{
    if (wcslen(pszValue) > MAX_PATH - 1)
    {
        ToolPrint(L"refused: a folder of %d characters\n", static_cast<int>(wcslen(pszValue)));
        return false;
    }
    *pFolder = pszValue;
    return true;
}

TOptions ReadOptions(int argc, wchar_t** argv)
{
    TOptions o;
    // Every argument is compared, values included.
    for (int i = 1; i + 1 < argc; ++i)
    {
        const std::wstring arg = argv[i];
        const wchar_t* pszValue = argv[i + 1];
        unsigned long long n = 0;
        if (arg == L"-s")
        {
            // Or-ing keeps an earlier refusal: a good later folder does not clear bBad, and wmain
            // then stops before converting.
            o.bBad |= !TakeFolder(pszValue, &o.strSource);
            ToolPrint(L"source: %s\n", o.strSource.c_str());
        }
        else if (arg == L"-d")
        {
            o.bBad |= !TakeFolder(pszValue, &o.strDest);
            ToolPrint(L"destination: %s\n", o.strDest.c_str());
        }
        else if (arg == L"-h")
        {
            if (ParseDecimal(pszValue, &n))
                o.hHost = reinterpret_cast<HWND>(static_cast<uintptr_t>(n));
            else
                ToolPrint(L"refused: host window \"%s\"\n", pszValue);
        }
        else if (arg == L"-p")
        {
            // The bound is checked before the cast, which would otherwise cut 4294967300 to 4.
            if (ParseDecimal(pszValue, &n) && n <= 0xFFFFFFFFull)
                o.dwHostPid = static_cast<DWORD>(n);
            else
                ToolPrint(L"refused: host process \"%s\"\n", pszValue);
            ToolPrint(L"process id: %lu\n", static_cast<unsigned long>(o.dwHostPid));
        }
    }
    return o;
}

// The window to report to: only one of the named host process when one is named.
HWND CheckedHost(const TOptions& o)
{
    if (!o.hHost || !IsWindow(o.hHost))
        return nullptr;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(o.hHost, &dwPid);
    if (o.dwHostPid && dwPid != o.dwHostPid)
    {
        ToolPrint(L"refused: the host window belongs to process %lu\n", static_cast<unsigned long>(dwPid));
        return nullptr;
    }
    return o.hHost;
}

DWORD WINAPI WatchHost(void* pv)
{
    const DWORD dwPid = static_cast<DWORD>(reinterpret_cast<uintptr_t>(pv));
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, dwPid);
    if (!h)
        return 0;
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
    ToolPrint(L"主进程退出，转换失败！\n");
    return 0;
}

std::wstring TempFolder()
{
    wchar_t sz[MAX_PATH + 2] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, sz);
    // GetTempPathW gives 0 on failure and the needed size when the buffer is too small. Either way
    // an empty string goes on to CDBConvFormat as its work folder, so that a cut path is not used.
    return n == 0 || n > MAX_PATH ? std::wstring() : std::wstring(sz, n);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    HMODULE hModule = GetModuleHandleW(nullptr);
    if (!hModule)
    {
        ToolPrint(L"错误: GetModuleHandle 失败\n");
        return 1;
    }
    if (!AfxWinInit(hModule, nullptr, GetCommandLineW(), SW_HIDE))
    {
        ToolPrint(L"错误: MFC 初始化失败\n");
        return 1;
    }
    ToolPrint(L"argc: %d\n", argc);
    const TOptions options = ReadOptions(argc, argv);
    const HWND hHost = CheckedHost(options);
    // A null hHost turns each report into a no-op, so the conversion runs the same without a
    // window to tell. SendMessageW returns only after the window has handled the message, so the
    // host must keep pumping messages meanwhile.
    const ConvReport report = [hHost](WPARAM w, LPARAM l) {
        if (hHost)
            SendMessageW(hHost, kConvertedMessage, w, l);
    };
    // The report is set up before this check, so the host hears of a start that fails here. An
    // empty folder, as in -s "", has length 0, passes TakeFolder and is caught here.
    if (options.strSource.empty() || options.strDest.empty() || options.bBad)
    {
        report(kConvertFailed, 0);
        ToolPrint(L"字符串为空\n");
        return 1;
    }
    if (options.dwHostPid)
    {
        // The id travels inside the pointer itself, so no storage has to outlive this call.
        // Closing the handle does not end the thread.
        HANDLE hThread = CreateThread(nullptr, 0, WatchHost, reinterpret_cast<void*>(uintptr_t(options.dwHostPid)), 0,
                                      nullptr);
        if (hThread)
            CloseHandle(hThread);
        else
            ToolPrint(L"创建线程失败！\n");
    }
    CDBConvFormat conversion(options.strSource, options.strDest, TempFolder());
    return conversion.Run(report);
}

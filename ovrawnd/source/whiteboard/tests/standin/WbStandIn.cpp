// A stand-in for the outside whiteboard program: it reports its window and asks for the conference context
// as the program does, and writes every message it gets to the file named by WB_STANDIN_LOG. With
// WB_STANDIN_IGNORE_QUIT=1 it does not quit when told to; with WB_STANDIN_HANG=1 it hangs a minute on its
// first record, as a program stuck in its own work.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

// Plays the far side of a conversation with a host window whose handle comes on the command line.
// wWinMain reads its settings from the environment, sends the host its own window handle, posts a
// request, then pumps messages until told to stop. WndProc turns what arrives into log lines and
// decides when the pump ends. The globals link the two, and the log path has to be read first
// because Log drops lines while it is empty.
const UINT kWbMsg = 8888;
HWND g_hHost = nullptr;
unsigned g_nClientId = 0;
bool g_bIgnoreQuit = false;
bool g_bHang = false;
wchar_t g_szLog[MAX_PATH] = {};

void Log(const std::string& s)
{
    if (!g_szLog[0])
        return;
    FILE* f = _wfopen(g_szLog, L"ab");
    if (!f)
        return;
    fprintf(f, "%s\n", s.c_str());
    fclose(f);
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_COPYDATA)
    {
        // Any record but kind 4 is taken as text, and strnlen stops at cbData, so it needs no
        // terminator. Kind 4 carries a string at the start and four address bytes at offset 256,
        // hence the minimum of 260; a shorter one is logged with its header alone.
        const COPYDATASTRUCT* p = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::string text;
        if (p->dwData != 4 && p->lpData)
            text.assign(static_cast<const char*>(p->lpData), strnlen(static_cast<const char*>(p->lpData), p->cbData));
        else if (p->lpData && p->cbData >= 260)
        {
            const unsigned char* ip = static_cast<const unsigned char*>(p->lpData) + 256;
            char buf[300];
            snprintf(buf, sizeof(buf), "%s@%u.%u.%u.%u", static_cast<const char*>(p->lpData), ip[0], ip[1], ip[2], ip[3]);
            text = buf;
        }
        char head[64];
        snprintf(head, sizeof(head), "copydata %u %u ", static_cast<unsigned>(p->dwData), static_cast<unsigned>(p->cbData));
        Log(head + text);
        if (g_bHang)
        {
            // Cleared before the sleep so that later records are answered at once. The record is
            // already logged, and a sender using SendMessage waits until this returns.
            g_bHang = false;
            Sleep(60000);
        }
        return TRUE;
    }
    if (uMsg == kWbMsg)
    {
        Log("msg " + std::to_string(static_cast<unsigned>(wParam)));
        if (wParam == 18 && !g_bIgnoreQuit)
            PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hInst, HINSTANCE, LPWSTR pszCmd, int)
{
    GetEnvironmentVariableW(L"WB_STANDIN_LOG", g_szLog, MAX_PATH);
    wchar_t szIgnore[8] = {};
    g_bIgnoreQuit = GetEnvironmentVariableW(L"WB_STANDIN_IGNORE_QUIT", szIgnore, 8) && szIgnore[0] == L'1';
    wchar_t szHang[8] = {};
    g_bHang = GetEnvironmentVariableW(L"WB_STANDIN_HANG", szHang, 8) && szHang[0] == L'1';
    unsigned nHost = 0, nPid = 0;
    // A field that does not parse leaves its zero in place. The second number is read only to
    // reach the client id behind it.
    swscanf(pszCmd, L"-h %u -p %u -i %u", &nHost, &nPid, &g_nClientId);
    g_hHost = static_cast<HWND>(ULongToHandle(nHost));
    // The length of -1 makes the count include the terminator, which the resize below cuts off
    // again.
    int n = WideCharToMultiByte(CP_UTF8, 0, pszCmd, -1, nullptr, 0, nullptr, nullptr);
    std::string cmd(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, pszCmd, -1, &cmd[0], n, nullptr, nullptr);
    cmd.resize(strlen(cmd.c_str()));
    Log("cmdline " + cmd);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInst;
    wc.lpszClassName = L"WbStandIn";
    RegisterClassW(&wc);
    HWND hWnd = CreateWindowExW(0, L"WbStandIn", L"whiteboard", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                hInst, nullptr);
    const uint32_t dwWnd = HandleToULong(hWnd);
    COPYDATASTRUCT cds = {2, sizeof(dwWnd), const_cast<uint32_t*>(&dwWnd)};
    // SendMessage returns only when the host has handled the window record, so the host knows this
    // window before the request posted next arrives.
    SendMessageW(g_hHost, WM_COPYDATA, reinterpret_cast<WPARAM>(hWnd), reinterpret_cast<LPARAM>(&cds));
    PostMessageW(g_hHost, kWbMsg, 1, static_cast<LPARAM>(g_nClientId));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Log("ended");
    return 0;
}

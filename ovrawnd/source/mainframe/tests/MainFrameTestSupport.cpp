/*
 * Gives the window tests their surroundings: the resources and English texts, a scratch folder,
 * the tool libraries and the handling of messages. PumpFor runs whatever is queued, while
 * TakePosted takes one message out unrun, so a test decides whether posted work happens. Windows
 * are looked up in this process only, because other programs may show windows of the same class.
 */
#include "MainFrameTestSupport.h"

#include <shellapi.h>

#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "app/OvrawndApp.h"
#include "mainframe/ToolLibrary.h"

CScratchFolder::CScratchFolder(const wchar_t* pszTag)
{
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    // The process id and the tick count keep the folders of test programs running side by side
    // apart.
    m_path = std::wstring(szTemp) + L"velmora_mainframe_" + pszTag + L"_" + std::to_wstring(GetCurrentProcessId()) +
             L"_" + std::to_wstring(GetTickCount()) + L"\\";
    CreateDirectoryW(m_path.c_str(), nullptr);
}

CScratchFolder::~CScratchFolder()
{
    // Read-only marks left by a test must not keep the folder.
    std::wstring from = m_path.substr(0, m_path.size() - 1);
    SetFileAttributesW(from.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The shell takes a list of paths that ends in two zeros. This adds one and c_str the other;
    // the trailing backslash was cut off above.
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&op);
}

void UseProductResources()
{
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
    // Pictures are found by name through the program folder's index; the
    // test programs sit in tests\ beside bin\.
    LumoraCore::CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
    // The language is loaded once for the whole test program, however many tests ask for it.
    static bool s_bLanguage = false;
    if (!s_bLanguage)
    {
        if (ITranslator* p = GetLanPtr())
            p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        s_bLanguage = true;
    }
}

std::wstring EnglishText(const wchar_t* pszKey)
{
    ITranslator* p = GetLanPtr();
    return p ? p->GetText(pszKey) : pszKey;
}

void PumpFor(DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    // The queue is worked off at least once, even for a time of 0.
    do
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // A quit is dropped and not obeyed, so a frame destroyed earlier cannot cut the
            // pumping short.
            if (msg.message == WM_QUIT)
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - dwStart < dwMs);
}

namespace {
struct TFind
{
    const wchar_t* pszClass;
    bool bVisibleOnly;
    HWND hFound;
};

BOOL CALLBACK FindOwn(HWND hWnd, LPARAM lParam)
{
    auto* pFind = reinterpret_cast<TFind*>(lParam);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    wchar_t szClass[128] = {};
    GetClassNameW(hWnd, szClass, 128);
    if (dwPid == GetCurrentProcessId() && wcscmp(szClass, pFind->pszClass) == 0 &&
        (!pFind->bVisibleOnly || IsWindowVisible(hWnd)))
    {
        pFind->hFound = hWnd;
        // Ends the walk at the first match.
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND FindOwnWindow(const wchar_t* pszClass, bool bVisibleOnly)
{
    TFind find = {pszClass, bVisibleOnly, nullptr};
    EnumWindows(FindOwn, reinterpret_cast<LPARAM>(&find));
    return find.hFound;
}

bool TakePosted(HWND hWnd, UINT uMsg, WPARAM* pwParam)
{
    MSG msg;
    if (!PeekMessageW(&msg, hWnd, uMsg, uMsg, PM_REMOVE))
        return false;
    if (pwParam)
        *pwParam = msg.wParam;
    return true;
}

void LoadToolLibraries()
{
    const CUIString strBin = (std::wstring(VELMORA_BIN_DIR) + L"\\").c_str();
    CToolLibrary::Settings().LoadFrom(strBin);
    CToolLibrary::Diagnosis().LoadFrom(strBin);
    CToolLibrary::Statistics().LoadFrom(strBin);
}

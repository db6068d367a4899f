/*
 * Prepares the process once for the update tests and gives them helpers for files, packages,
 * simulated servers and message pumping. UpdMakePackage writes a ZIP, UpdLoadWorld names that ZIP
 * in a world.json and loads it into the simulator, and UpdPumpUntil keeps window messages moving
 * until the result shows. The environment object is registered by a static initialiser, so its
 * SetUp runs before the first test.
 */
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <objidl.h>
#include <gdiplus.h>
#include <minizip/zip.h>

#include <cstdio>
#include <vector>

#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "ZqvSim.h"
#include "app/OvrawndApp.h"
#include "TestFolder.h"

namespace {

class CUpdateEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput in;
        Gdiplus::GdiplusStartup(&m_token, &in, nullptr);
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
        if (ITranslator* p = GetLanPtr())
            p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

private:
    ULONG_PTR m_token = 0;
};
::testing::Environment* const g_updateEnv = ::testing::AddGlobalTestEnvironment(new CUpdateEnvironment);

std::string UpdNarrow(const std::wstring& w)
{
    std::string s;
    // Plain ASCII passes unchanged; a wider character is cut down to one byte.
    for (wchar_t c : w)
        s += static_cast<char>(c);
    return s;
}

std::string UpdJsonText(const std::wstring& w)
{
    std::string s;
    // A backslash starts an escape in JSON, so it is doubled: C:\a becomes C:\\a. Nothing else is
    // escaped.
    for (wchar_t c : w)
        s += c == L'\\' ? std::string("\\\\") : std::string(1, static_cast<char>(c));
    return s;
}

}  // namespace

std::wstring UpdTempFolder(const wchar_t* pszTag)
{
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    // The process id keeps parallel runs apart and the tick count separates folders made within
    // one run.
    std::wstring dir = std::wstring(szTemp) + L"velmora_" + pszTag + L"_" + std::to_wstring(GetCurrentProcessId()) +
                       L"_" + std::to_wstring(GetTickCount()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

void UpdRemoveFolder(const std::wstring& dir) { VelmoraTest::RemoveFolderTree(dir); }

// A file that cannot be opened and an empty file both give an empty string.
std::string UpdReadFile(const std::wstring& path)
{
    std::string bytes;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return bytes;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    return bytes;
}

void UpdWriteFile(const std::wstring& path, const std::string& bytes)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

bool UpdFileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string UpdMakePackage(const std::wstring& path)
{
    zipFile z = zipOpen(UpdNarrow(path).c_str(), APPEND_STATUS_CREATE);
    if (!z)
        return std::string();
    std::string body(8000, 'x');
    // 11 shares no factor with 26, so the text runs through the whole alphabet before repeating:
    // a, l, w, h and so on.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + (i * 11) % 26);
    zip_fileinfo info = {};
    // Method 0 stores the entry uncompressed.
    zipOpenNewFileInZip(z, "Velmora.exe", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0);
    zipWriteInFileInZip(z, body.data(), static_cast<unsigned>(body.size()));
    zipCloseFileInZip(z);
    // Closing writes the ZIP's central directory, so the bytes may only be read back after it.
    zipClose(z, nullptr);
    return UpdReadFile(path);
}

bool UpdLoadWorld(const std::wstring& dir, const std::string& version, const std::wstring& packagePath,
                  const std::string& mode, const std::string& description)
{
    std::string world = "{\"login\":{\"servers\":{\"sus\":{\"ip\":\"127.0.80.8\"}}},\"upgrade\":{\"version\":\"" +
                        version + "\",\"level\":1,\"description\":\"" + description + "\",\"package\":\"" +
                        UpdJsonText(packagePath) + "\",\"mode\":\"" + mode + "\"}}";
    // The name is appended directly, so dir must end in a backslash.
    UpdWriteFile(dir + L"world.json", world);
    return ZqvSim_LoadWorld((dir + L"world.json").c_str()) == 1;
}

bool UpdPumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    DWORD dwStart = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // A quit message is swallowed, so a window that posts one cannot end the wait early.
            if (msg.message == WM_QUIT)
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Tested once the queue is empty and before the timeout, so a zero timeout still gets one
        // check.
        if (done && done())
            return true;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32.
        if (GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        // Wakes on input or after 5 ms, so a condition that changes without a message is noticed
        // too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void UpdPumpFor(DWORD dwMs) { UpdPumpUntil(nullptr, dwMs); }

std::wstring UpdTestBinDir()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring s = sz;
    return s.substr(0, s.rfind(L'\\') + 1);
}

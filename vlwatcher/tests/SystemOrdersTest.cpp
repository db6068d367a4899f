// "-changedisplay" with the mode change recorded, and "-prereadfile".
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "SystemOrders.h"

namespace {

struct TDisplayRecorder
{
    TDisplayRecorder(std::vector<LONG> results) : m_results(results)
    {
        m_saved = DisplayChanger();
        // The lambda holds this, so the recorder must stay where it is while the hook is
        // installed.
        DisplayChanger() = [this](DEVMODEW* pMode, DWORD) {
            m_calls.push_back(pMode ? std::to_wstring(pMode->dmPelsWidth) + L"x" + std::to_wstring(pMode->dmPelsHeight)
                                    : L"restore");
            // Answers are used up from the front; once none are left, each call succeeds.
            const LONG r = m_results.empty() ? DISP_CHANGE_SUCCESSFUL : m_results.front();
            if (!m_results.empty())
                m_results.erase(m_results.begin());
            return r;
        };
    }
    ~TDisplayRecorder() { DisplayChanger() = m_saved; }
    std::vector<LONG> m_results;
    std::vector<std::wstring> m_calls;
    DisplayChangeFn m_saved;
};

TEST(ChangeDisplay, ParameterGivesWidthAndHeightOrNothing)
{
    const struct
    {
        const wchar_t* pszParam;
        std::vector<LONG> results;
        int nExit;
        // Incomplete or zero sizes make no call and exit with 0, and a third field is ignored. A
        // failed change is tried three times in all, then the old mode is restored, and the last
        // call's result becomes the exit code.
        std::vector<std::wstring> calls;
    } cases[] = {
        {L"1024#768", {}, 0, {L"1024x768"}},
        {L"800#600#5", {}, 0, {L"800x600"}},
        {L"1024", {}, 0, {}},
        {L"1024#", {}, 0, {}},
        {L"0#768", {}, 0, {}},
        {L"-changedisplay", {}, 0, {}},
        {L"1280#1024", {DISP_CHANGE_FAILED, DISP_CHANGE_SUCCESSFUL}, 0, {L"1280x1024", L"1280x1024"}},
        {L"1280#1024", {DISP_CHANGE_FAILED, DISP_CHANGE_BADMODE, DISP_CHANGE_FAILED, DISP_CHANGE_RESTART},
         DISP_CHANGE_RESTART, {L"1280x1024", L"1280x1024", L"1280x1024", L"restore"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszParam, c.pszParam + wcslen(c.pszParam)));
        TDisplayRecorder rec(c.results);
        EXPECT_EQ(c.nExit, RunChangeDisplayOrder(c.pszParam));
        EXPECT_EQ(c.calls, rec.m_calls);
    }
}

TEST(PreRead, ReadsExistingFilesAndCreatesNone)
{
    wchar_t sz[MAX_PATH];
    GetTempPathW(MAX_PATH, sz);
    // The process id keeps test runs at the same time apart.
    const std::wstring strPath = std::wstring(sz) + L"vlwatcher_preread_" + std::to_wstring(GetCurrentProcessId());
    PreReadChatRecord(strPath);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(strPath.c_str())) << "a missing file was created";

    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::string str(5000, 'r');
    DWORD cb = 0;
    WriteFile(h, str.data(), static_cast<DWORD>(str.size()), &cb, nullptr);
    CloseHandle(h);
    PreReadChatRecord(strPath);
    // Read with sharing: the file can still be written while it is read.
    h = CreateFileW(strPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // An open with share mode 0 fails while another handle to the file exists, so success shows
    // that the pre-read closed its own.
    EXPECT_NE(INVALID_HANDLE_VALUE, h) << "the pre-read left the file open";
    CloseHandle(h);
    DeleteFileW(strPath.c_str());
}

}  // namespace

/*
 * Shows a file dialog by running sidecar.exe and exchanging request and answer with it through
 * login.ini. Each call takes the single dialog slot, writes the request, resets the flag, starts
 * the program, dispatches messages until it ends and then reads the answer. The reset must come
 * before the start, or the flag of an earlier dialog could pass for a new answer. Only a flag of 1
 * counts as a choice; otherwise the caller's output stays as it was.
 */
#include "system/SidecarDialog.h"

#include <windows.h>
#include <cwchar>

#include "setting/IniFile.h"
#include "system/AppPaths.h"

namespace sidecar_dialog_impl {

// The size handed to ReadText for each path read back, the same number as MAX_PATH.
const int kAnswerChars = 260;
bool g_dialogOpen = false;

// Marks the one dialog that may be open; the keys carry no identity, so a
// second request would overwrite the first one's.
class CDialogSlot
{
public:
    // m_taken is initialised before the constructor body sets the flag, so it tells whether the
    // slot was free. The flag is a plain bool without a lock: it stops re-entry on the UI thread,
    // which can happen because WaitDispatching goes on delivering messages.
    CDialogSlot() : m_taken(!g_dialogOpen) { g_dialogOpen = true; }
    ~CDialogSlot()
    {
        // A slot that was refused must leave the flag alone, or it would free the slot of the
        // dialog still open.
        if (m_taken)
            g_dialogOpen = false;
    }
    bool Taken() const { return m_taken; }

private:
    bool m_taken;
};

bool StartSidecar(const wchar_t* verb, PROCESS_INFORMATION& pi)
{
    // The quotes keep a program folder with blanks in one piece; the verb follows as the first
    // argument.
    CUIString commandLine = L"\"" + GetProgramDir() + L"sidecar.exe\" " + verb;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    ZeroMemory(&pi, sizeof(pi));
    // CreateProcessW may write into the command line, so it needs the string's own writable buffer
    // and not a constant.
    wchar_t* buffer = commandLine.GetBuffer(commandLine.GetLength());
    BOOL ok = CreateProcessW(nullptr, buffer, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    commandLine.ReleaseBuffer();
    return ok != FALSE;
}

void CloseSidecar(PROCESS_INFORMATION& pi)
{
    // Closing the handles does not end the program; it only gives up this process's hold on it.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// Dispatches the thread's messages until the program ends. False when a quit
// message arrived first: it is posted again for the message loop.
bool WaitDispatching(HANDLE process)
{
    for (;;)
    {
        MSG msg;
        // The queue must be emptied before each wait: MsgWaitForMultipleObjects wakes only for
        // input that is new since the queue was last looked at, so a message left behind could lie
        // there unnoticed.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // With one handle, WAIT_OBJECT_0 means the program ended and WAIT_OBJECT_0 + 1 means
        // messages arrived. A failed wait also leaves the loop, which would otherwise spin.
        DWORD wake = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        if (wake != WAIT_OBJECT_0 + 1)
            return true;
    }
}

CUIString ReadAnswer(const CUIString& ini, const wchar_t* section, const wchar_t* key)
{
    return CIniFile::ReadText(ini, section, key, L"", kAnswerChars);
}

}  // namespace sidecar_dialog_impl

using namespace sidecar_dialog_impl;

bool IsSidecarDialogOpen() { return g_dialogOpen; }

int RunSidecarFileDialog(BOOL open, CUIString filter, CUIString& fileName)
{
    CDialogSlot slot;
    if (!slot.Taken())
        return 0;
    const CUIString ini = GetLoginIniPath();
    const wchar_t* section = open ? L"fileopen" : L"filesave";
    CIniFile::WriteText(ini, section, L"filtername", filter);
    if (!open)
        CIniFile::WriteText(ini, section, L"initfilename", fileName);
    // A program that ends without answering must not leave an old answer.
    CIniFile::WriteText(ini, section, L"flag", L"0");
    CIniFile::WriteText(ini, section, L"name", L"");

    PROCESS_INFORMATION pi;
    if (!StartSidecar(open ? L"fileopen" : L"filesave", pi))
        return 0;
    if (!WaitDispatching(pi.hProcess))
    {
        CloseSidecar(pi);
        return 0;
    }
    int result = 0;
    if (CIniFile::ReadInt(ini, section, L"flag", 0) == 1)
    {
        fileName = ReadAnswer(ini, section, L"name");
        result = 1;
    }
    CloseSidecar(pi);
    return result;
}

int RunSidecarMultiFileOpen(int maxFiles, CUIString filter, std::vector<CUIString>& names)
{
    CDialogSlot slot;
    if (!slot.Taken())
        return 0;
    const CUIString ini = GetLoginIniPath();
    CIniFile::WriteText(ini, L"fileopen", L"fullfilter", filter);
    CIniFile::WriteInt(ini, L"fileopen", L"filecount", maxFiles);
    CIniFile::WriteText(ini, L"fileopen", L"flag", L"0");

    PROCESS_INFORMATION pi;
    if (!StartSidecar(L"multifileopen", pi))
        return 0;
    if (!WaitDispatching(pi.hProcess))
    {
        CloseSidecar(pi);
        return 0;
    }
    int result = 0;
    if (CIniFile::ReadInt(ini, L"fileopen", L"flag", 0) == 1)
    {
        // "filecount" carries the limit on the way out and the number chosen on the way back; the
        // paths are then read from name0, name1 and so on. With 3 files chosen, name0 to name2 are
        // appended to whatever `names` already holds.
        int count = CIniFile::ReadInt(ini, L"fileopen", L"filecount", 1);
        // The dialog's buffer holds at most the files asked for.
        if (count > maxFiles)
            count = maxFiles;
        for (int i = 0; i < count; ++i)
        {
            wchar_t key[16];
            swprintf(key, 16, L"name%d", i);
            names.push_back(ReadAnswer(ini, L"fileopen", key));
        }
        result = 1;
    }
    CloseSidecar(pi);
    return result;
}

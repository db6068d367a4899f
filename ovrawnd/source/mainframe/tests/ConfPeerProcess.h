// conf_peer.exe as demo2 on a script, for the in-process conference runs:
// started in the run's folder, let past its "await WORD" lines, and ended
// with the run if it does not end by itself.
#pragma once
#include <windows.h>

#include <fstream>
#include <string>

#include "PeerChatWorld.h"
#include "TestProgramStart.h"

class CConfPeerProcess
{
public:
    ~CConfPeerProcess() { End(); }

    // Starts the peer on the world and returns the path of its report.
    std::wstring Start(const CPeerChatWorld& world, const std::wstring& strFolder, const std::string& script)
    {
        m_strScript = strFolder + L"conf-peer.txt";
        const std::wstring report = strFolder + L"conf-report.txt";
        std::ofstream(m_strScript.c_str(), std::ios::binary) << "ready\n" << script;
        std::wstring cmd = L"\"" + CPeerChatWorld::ExeFolder() + L"conf_peer.exe\" \"" + world.WorldPath() +
                           L"\" demo2 Demo-456 \"" + m_strScript + L"\" \"" + report + L"\"";
        PROCESS_INFORMATION pi = {};
        m_strStartFailure.clear();
        if (StartTestProgram(cmd, &pi, &m_strStartFailure))
        {
            CloseHandle(pi.hThread);
            m_hPeer = pi.hProcess;
        }
        return report;
    }
    bool IsStarted() const { return m_hPeer != nullptr; }
    // Why the start was refused, or empty.
    const std::string& StartFailure() const { return m_strStartFailure; }
    void Signal(const std::string& word) const
    {
        std::ofstream((m_strScript + L".go").c_str(), std::ios::binary | std::ios::app) << word << "\n";
    }
    void End()
    {
        if (!m_hPeer)
            return;
        if (WaitForSingleObject(m_hPeer, 20000) != WAIT_OBJECT_0)
            TerminateProcess(m_hPeer, 9);
        CloseHandle(m_hPeer);
        m_hPeer = nullptr;
    }
    static bool ReportHas(const std::wstring& report, const std::string& line)
    {
        return ("\n" + CPeerChatWorld::ReadText(report)).find("\n" + line) != std::string::npos;
    }

private:
    HANDLE m_hPeer = nullptr;
    std::wstring m_strScript;
    std::string m_strStartFailure;
};

// The demo world with an IM router of the test's own, and chat_peer.exe
// logged in on it as demo2 in a process of its own, following a script and
// writing what it sees to a report. For end-to-end tests of the chat.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <sstream>
#include <string>

#include "IMtcConf.h"
#include "InProcessClient.h"
#include "MainFrameTestSupport.h"
#include "TestProgramStart.h"
#include "ZqvSim.h"
#include "ZqvSimChat.h"
#include "ZqvSimConf.h"
#include "conference/ConfModules.h"

class CPeerChatWorld
{
public:
    // The demo world as it ships (or another on its servers), with the router
    // started here; chat_peer.exe asks the test worlds' access server, so both
    // processes take that address (no traffic goes to it: it is simulated).
    bool Start(const std::wstring& strFolder, const std::wstring& strSource = VELMORA_BIN_DIR L"\\platform.json")
    {
        m_folder = strFolder;
        ForgetUnreadMessages();
        m_wPort = ZqvSimChat_StartRouter();
        if (!m_wPort)
            return false;
        std::string world = ReadText(strSource);
        const size_t nOpen = world.find('{');
        if (nOpen == std::string::npos)
            return false;
        world.insert(nOpen + 1, "\n  \"chat\": {\"router\": " + std::to_string(m_wPort) + "},");
        const std::string demo = "\"127.0.50.10\"", test = "\"127.9.0.1\"";
        for (size_t n = world.find(demo); n != std::string::npos; n = world.find(demo, n))
            world.replace(n, demo.size(), test);
        m_world = m_folder + L"world.json";
        std::ofstream(m_world.c_str(), std::ios::binary) << world;
        SetEnvironmentVariableW(L"ZQVSIM_WORLD", m_world.c_str());
        return ZqvSim_LoadWorld(m_world.c_str()) != 0;
    }
    void Stop()
    {
        if (m_hPeer)
        {
            if (WaitForSingleObject(m_hPeer, 30000) != WAIT_OBJECT_0)
                TerminateProcess(m_hPeer, 9);
            CloseHandle(m_hPeer);
            m_hPeer = nullptr;
        }
        if (m_wPort)
            ZqvSimChat_StopRouter();
        m_wPort = 0;
        SetEnvironmentVariableW(L"ZQVSIM_WORLD", nullptr);
        ZqvSim_LoadWorld(VELMORA_BIN_DIR L"\\platform.json");
        ForgetUnreadMessages();
    }
    // demo2 logs in and follows the script after "loadfin" and "ready".
    bool StartPeer(const std::string& script, DWORD dwLoginMs)
    {
        return StartPeerProgram(L"chat_peer.exe", "loadfin\nready\n" + script, dwLoginMs);
    }
    // conf_peer.exe as demo2, past its login and its registration with the gatekeeper.
    bool StartConfPeer(const std::string& script, DWORD dwLoginMs)
    {
        return StartPeerProgram(L"conf_peer.exe", "ready\n" + script, dwLoginMs);
    }
    // Lets a conference peer past its "await WORD" line.
    void Signal(const std::string& word)
    {
        if (m_hPeer)
            std::ofstream((m_script + L".go").c_str(), std::ios::binary | std::ios::app) << word << "\n";
    }
    bool StartPeerProgram(const wchar_t* pszExe, const std::string& script, DWORD dwLoginMs)
    {
        m_script = m_folder + L"peer-script.txt";
        m_report = m_folder + L"peer-report.txt";
        std::ofstream(m_script.c_str(), std::ios::binary) << script;
        std::wstring cmd = L"\"" + ExeFolder() + pszExe + L"\" \"" + m_world + L"\" demo2 Demo-456 \"" + m_script +
                           L"\" \"" + m_report + L"\"";
        PROCESS_INFORMATION pi = {};
        m_strStartFailure.clear();
        if (!StartTestProgram(cmd, &pi, &m_strStartFailure))
            return false;
        CloseHandle(pi.hThread);
        m_hPeer = pi.hProcess;
        return WaitReport("ready", dwLoginMs);
    }
    // A whole line of the report, or one that begins with the text when bPrefix.
    bool WaitReport(const std::string& line, DWORD dwMs = 30000, bool bPrefix = false)
    {
        return PumpUntil([&] { return HasLine(line, bPrefix); }, dwMs);
    }
    bool HasLine(const std::string& line, bool bPrefix = false) const
    {
        const std::string report = "\n" + ReadText(m_report);
        return report.find("\n" + line + (bPrefix ? "" : "\n")) != std::string::npos;
    }
    // The peer's report, after why its start was refused if it was.
    std::string Report() const
    {
        return m_strStartFailure.empty() ? ReadText(m_report) : m_strStartFailure + "\n" + ReadText(m_report);
    }
    const std::wstring& WorldPath() const { return m_world; }

    // demo1 logs in through the panel of this process's main window and joins
    // the router; false with the step that failed.
    static bool LogInDemo1(CInProcessClient& client, const std::wstring& strFolder, DWORD dwMs, std::string* pWhy)
    {
        if (!LogInAs(client, strFolder, L"demo1", L"Demo-123", dwMs, pWhy))
            return false;
        if (!PumpUntil([] { return ZqvSimChat_IsLinked() == 1; }, dwMs))
            return *pWhy = "never joined the router", false;
        return true;
    }
    // The same for any account, up to the main panel; on the older platform the server is its gatekeeper.
    static bool LogInAs(CInProcessClient& client, const std::wstring& strFolder, const wchar_t* pszAccount,
                        const wchar_t* pszPassword, DWORD dwMs, std::string* pWhy,
                        const wchar_t* pszServer = L"127.9.0.1", bool bOlderPlatform = false)
    {
        client.Start(strFolder, pszServer, bOlderPlatform);
        if (!client.IsStarted())
            return *pWhy = "the client did not start", false;
        client.Type(L"ComboAccount", pszAccount);
        client.Type(L"EditPwd", pszPassword);
        client.Click(L"BtnLogin");
        if (!PumpUntil([&] { return client.MainPanelShown(); }, dwMs))
            return *pWhy = "the login never completed", false;
        return true;
    }
    const std::wstring& ReportPath() const { return m_report; }

    // The world as started, on a conference server of this process instead of the demo world's own.
    // The world as Start gives it, with a conference server of this process
    // on a free port in place of the world's own.
    bool StartWithConfServer(const std::wstring& strFolder)
    {
        if (!Start(strFolder))
            return false;
        m_wConf = ZqvSimConf_StartServer(0);
        return m_wConf != 0 && UseConfServer(m_wConf);
    }
    // The conference module is the process's: left in a conference, the next
    // case's call would only tip. It leaves when the server answers the quit,
    // which a loaded machine brings only after the client has stopped.
    static bool LeaveConference(DWORD dwMs)
    {
        IMtcConf* pConf = ConfLogicConf();
        if (!pConf || !pConf->IsInConf())
            return true;
        pConf->QuitConf(1);
        return PumpUntil([pConf] { return !pConf->IsInConf(); }, dwMs);
    }
    void StopWithConfServer()
    {
        Stop();
        if (m_wConf)
            ZqvSimConf_StopServer();
        m_wConf = 0;
    }
    bool UseConfServer(uint16_t wConf)
    {
        std::string world = ReadText(m_world);
        const std::string strServer = "\"server\": 50200,", strHost = "\"host\": true";
        const size_t nServer = world.find(strServer, world.find("\"conference\""));
        if (nServer == std::string::npos)
            return false;
        world.replace(nServer, strServer.size(), "\"server\": " + std::to_string(wConf) + ",");
        const size_t nHost = world.find(strHost, nServer);
        if (nHost != std::string::npos)
            world.replace(nHost, strHost.size(), "\"host\": false");
        std::ofstream(m_world.c_str(), std::ios::binary) << world;
        return ZqvSim_LoadWorld(m_world.c_str()) != 0;
    }
    // The account logged in and linked to the gatekeeper; false with the step that failed.
    static bool LogInLinked(CInProcessClient& client, const std::wstring& strFolder, const wchar_t* pszAccount,
                            const wchar_t* pszPassword, DWORD dwMs, std::string* pWhy)
    {
        if (!LogInAs(client, strFolder, pszAccount, pszPassword, dwMs, pWhy))
            return false;
        if (!PumpUntil([] { return ZqvSimConf_IsLinked() == 1; }, dwMs))
            return *pWhy = "never reached the gatekeeper", false;
        return true;
    }

    static std::string ReadText(const std::wstring& path)
    {
        std::ifstream in(path.c_str(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::wstring ExeFolder()
    {
        wchar_t sz[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, sz, MAX_PATH);
        std::wstring path = sz;
        return path.substr(0, path.find_last_of(L'\\') + 1);
    }
    // The middleware keeps the messages a user has not read for the next
    // login: each run starts and ends with a demo1 who has none.
    static void ForgetUnreadMessages()
    {
        wchar_t docs[MAX_PATH] = {};
        if (SHGetSpecialFolderPathW(nullptr, docs, CSIDL_COMMON_DOCUMENTS, FALSE))
            DeleteFileW((std::wstring(docs) + L"\\Velmora\\Users\\demo1\\chat\\unread_record.db").c_str());
    }

private:
    std::wstring m_folder;
    std::wstring m_world;
    std::wstring m_report;
    std::wstring m_script;
    std::string m_strStartFailure;
    HANDLE m_hPeer = nullptr;
    uint16_t m_wPort = 0;
    uint16_t m_wConf = 0;
};

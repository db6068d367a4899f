#pragma once
// The installer tests' scratch world: places at scratch folders, a scratch
// registry key standing for both roots, a small payload, and recorders for
// the boxes and the programs the work starts.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ProcessLogic.h"
#include "SetupFiles.h"
#include "SetupText.h"
#include "TestFolder.h"
#include "TreeSnapshot.h"
#include "ZipFixture.h"

namespace SetupTest
{
// One recorded box. The texts are copied into strings, so they can be compared after the caller's
// buffers are gone.
struct TBox
{
    HWND hOwner;
    int nKind;
    std::wstring strTitle;
    std::wstring strText;
};

// The product files the tests' payload carries.
inline const std::vector<std::pair<std::string, std::string>>& PayloadFiles()
{
    // Built once and shared by the tests. Velmora.exe must stay first, as the wizard test compares
    // the installed program with entry 0.
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"Velmora.exe", "MZ velmora " + std::string(3000, 'v')},
        {"RunVelmora.exe", "MZ launcher"},
        {"remover.exe", "MZ remover"},
        {"corelite.dll", "MZ corelite"},
        {"i18n/english.xml", "<english/>"},
        {"face/1.gif", "GIF89a"},
        {"res/Install.ini", "[Servers]\r\n"},
        {"pic/shipped.png", "PNG pic"},
        {"conf/shipped.ini", "[conf]\r\n"},
    };
    return files;
}

// SpaceNeed is the 70 that the wizard's space texts show. Without bNoModify the NoModify line is
// absent, not set to 0.
inline std::string TestSetupIni(bool bNoModify = true)
{
    std::string s = "[SetupInfo]\r\nProductENName=Velmora\r\nSpaceNeed=70\r\nWebSize=https://www.velmora.com/\r\n"
                    "[RegInfo]\r\nCompany=Velmora\r\nNoRemove=0\r\nDisplayVersion=5.2.0\r\nMajorVersion=5\r\n"
                    "MinorVersion=2\r\nMicroVersion=0\r\n";
    if (bNoModify)
        s += "NoModify=1\r\n";
    return s;
}

// A window that records what the worker sends it.
class CRecorderWnd
{
public:
    CRecorderWnd()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraSetupRecorder";
        // From the second recorder in a process on this call fails because the class exists
        // already; CreateWindowW then uses the earlier registration.
        RegisterClassW(&wc);
        m_hWnd = CreateWindowW(L"VelmoraSetupRecorder", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // Set only after creation, so Proc sees a null pointer during the creation messages and
        // passes them to the default procedure.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CRecorderWnd() { DestroyWindow(m_hWnd); }
    HWND Get() const { return m_hWnd; }
    std::vector<UINT> m_vecMessages;
    std::vector<WPARAM> m_vecStatus;
    uint32_t m_nLastProgress = 0;
    bool Got(UINT uMsg) const
    {
        for (UINT m : m_vecMessages)
            if (m == uMsg)
                return true;
        return false;
    }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        CRecorderWnd* self = reinterpret_cast<CRecorderWnd*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        // The four messages are noted in order of arrival and go no further. A recorded WM_CLOSE
        // therefore does not destroy the window, which stays until the destructor.
        if (self && (m == WM_INSTALL_PROGRESS || m == WM_INSTALL_STATUS || m == WM_INSTALL_COMPLETE || m == WM_CLOSE))
        {
            self->m_vecMessages.push_back(m);
            if (m == WM_INSTALL_STATUS)
                self->m_vecStatus.push_back(w);
            // Only the latest progress value is kept, cut to 32 bits; the status values are all
            // kept.
            if (m == WM_INSTALL_PROGRESS)
                self->m_nLastProgress = static_cast<uint32_t>(l);
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
    HWND m_hWnd;
};

class CSetupWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A world of its own for every test, so nothing one left can meet the next.
        static int s_nWorld = 0;
        // The counter separates the tests of one process, and the process id in the registry
        // prefix separates processes running at once. The third test of process 1234 works below
        // 1234_3.
        const std::wstring world = std::to_wstring(++s_nWorld);
        m_root = VelmoraTest::MakeScratchFolder(L"setupworld" + world);
        for (const wchar_t* d : {L"system", L"data", L"desktop", L"userdesktop", L"programs", L"progfiles"})
            CreateDirectoryW((m_root + d).c_str(), nullptr);
        // Both roots are the current user's hive, so entries meant for the machine can be written
        // without administrator rights.
        m_places.hMachineRoot = HKEY_CURRENT_USER;
        m_places.hUserRoot = HKEY_CURRENT_USER;
        m_places.strRegPrefix =
            L"Software\\VelmoraSetupTest\\" + std::to_wstring(GetCurrentProcessId()) + L"_" + world + L"\\";
        m_places.strSystemDir = m_root + L"system";
        m_places.strDataDir = m_root + L"data\\";
        m_places.strCommonDesktop = m_root + L"desktop";
        m_places.strUserDesktop = m_root + L"userdesktop";
        m_places.strCommonPrograms = m_root + L"programs";
        m_places.strProgramFiles = m_root + L"progfiles";
        m_places.strTrayClass = L"VelmoraNoTrayHere";
        m_places.strTrayOverflowClass = L"VelmoraNoTrayHere";
        m_places.wUiLanguage = 2052;
        // The lambda reads the member at each call, so a test can change the free space after
        // SetUp.
        m_places.pfnFreeBytes = [this](const std::wstring&) { return m_nFreeBytes; };
        // The keys Windows always has, below the scratch key.
        for (const wchar_t* k : {L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\drivers32",
                                 L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers"})
            RegKeyCreate(k);
        m_payload.strTargetZip = MakePayload(PayloadFiles());
        m_payload.strSystemZip = MakePayload({{"picembed.dll", "MZ not really a library"}}, "systemdir");
        m_payload.strSetupIni = TestSetupIni();
        g_emLangID = emLangIDENG;
        // Notes the box and answers at once with m_nBoxAnswer, so no test waits for a person.
        Logic().m_pfnShowBox = [this](HWND h, int k, const wchar_t* t, const wchar_t* x) {
            m_boxes.push_back({h, k, t, x});
            return m_nBoxAnswer;
        };
        // Records file, one space and parameters, and reports success without starting anything.
        // With empty parameters the entry ends in that space.
        Logic().m_pfnStart = [this](const std::wstring& f, const std::wstring& p, int) {
            m_started.push_back(f + L" " + p);
            return true;
        };
        // Has to follow the lines above, since places and payload are handed over here.
        ResetLogic();
        m_install = m_root + L"progfiles\\Velmora\\";
    }
    void TearDown() override
    {
        // The worker ends first: it may still ask the stand-ins.
        Logic().Reset(m_places, TSetupPayload());
        // Both lambdas hold a pointer to this fixture, while the logic is used again by the next
        // test; left in place they would point at a destroyed object.
        Logic().m_pfnShowBox = nullptr;
        Logic().m_pfnStart = nullptr;
        RegDeleteTreeW(HKEY_CURRENT_USER, SetupFiles::WithoutSlash(m_places.strRegPrefix).c_str());
        VelmoraTest::RemoveFolderTree(m_root);
    }
    void ResetLogic()
    {
        Logic().Reset(m_places, m_payload);
        // The three waits are zeroed after Reset on each call, so a reset cannot bring them back.
        Logic().m_dwFilePauseMs = 0;
        Logic().m_dwStepPauseMs = 0;
        Logic().m_dwLeastWorkMs = 0;
        ASSERT_EQ(Logic().ExportSetting(), 1);
    }
    static CProcessLogic& Logic() { return GetProcessLogic(); }
    void RegKeyCreate(const std::wstring& path)
    {
        HKEY h = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, (m_places.strRegPrefix + path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &h, nullptr);
        if (h)
            RegCloseKey(h);
    }
    // Gives null when the key does not exist; otherwise the caller must close the handle.
    HKEY OpenKey(const std::wstring& path)
    {
        HKEY h = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, (m_places.strRegPrefix + path).c_str(), 0, KEY_READ, &h);
        return h;
    }
    std::wstring UninstallPath() const
    {
        return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{921739B6-14A7-45B7-8F04-AE8F1B7295E1}";
    }
    // An installed version as a registry entry and a folder with its files.
    void RegisterInstalled(const std::wstring& folder, DWORD dwMajor)
    {
        // RegOpenKeyExW does not create keys, so the key is made first.
        RegKeyCreate(UninstallPath());
        HKEY h = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, (m_places.strRegPrefix + UninstallPath()).c_str(), 0, KEY_ALL_ACCESS, &h);
        const DWORD zero = 0, lang = 1033;
        RegSetValueExW(h, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * 2));
        RegSetValueExW(h, L"UnInstalled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), 4);
        RegSetValueExW(h, L"MajorVersion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwMajor), 4);
        RegSetValueExW(h, L"MinorVersion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), 4);
        RegSetValueExW(h, L"Language", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&lang), 4);
        RegCloseKey(h);
    }
    void Write(const std::wstring& path, const std::string& bytes)
    {
        // Creates each folder between m_root and the file. For progfiles\Velmora\a.txt that is
        // progfiles and then progfiles\Velmora; a folder that exists already makes the call fail
        // without harm.
        for (size_t pos = path.find(L'\\', m_root.size()); pos != std::wstring::npos; pos = path.find(L'\\', pos + 1))
            CreateDirectoryW(path.substr(0, pos).c_str(), nullptr);
        VelmoraTest::WriteFileBytes(path, bytes);
    }

    std::wstring m_root;
    std::wstring m_install;
    TSetupPlaces m_places;
    TSetupPayload m_payload;
    // 500 MB, well above the 70 the payload asks for, so the space check passes unless a test
    // lowers it.
    uint64_t m_nFreeBytes = 500ull << 20;
    std::vector<TBox> m_boxes;
    std::vector<std::wstring> m_started;
    // In the wizard tests 2 declines a question and 1 accepts it.
    int m_nBoxAnswer = 2;
};
}  // namespace SetupTest

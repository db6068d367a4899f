// The file-transfer row in a real window: names, sizes, icons from the
// classes root, progress and the four answers to the chat module.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "VerticalLayoutUI.h"
#include "IMtcConfig.h"
#include "VerAde.h"
#include "filetransfer/FileTransferItem.h"
#include "filetransfer/tests/FileTransferTestKit.h"
#include "mainpanel/tests/ThreadWindows.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"
#include "system/FileHelpers.h"

using namespace LumoraCore;

namespace {

// Keys of the test's own under the classes root of the test prefix; only
// those it made are removed.
class CTestClasses
{
public:
    // Builds a small file association: .gz names a class through its default value, and that
    // class's DefaultIcon names the library and icon index. ResolveIconSource has to follow both
    // steps to reach the icon.
    CTestClasses()
    {
        // The path is quoted and followed by ",0", so the code that reads it must strip the quotes
        // and split off the index. The .gz case expects the bare path and index 0.
        const std::wstring strIcon = std::wstring(L"\"") + VELMORA_BIN_DIR + L"\\Velmora.exe\",0";
        Set(L".gz", L"VelmoraTest.gzfile");
        Set(L"VelmoraTest.gzfile\\DefaultIcon", strIcon.c_str());
        // Where a name's "extension" with a backslash would lead if it were looked up.
        Set(L".gz\\shell", L"VelmoraTest.gzfile");
    }
    ~CTestClasses()
    {
        // Keys go newest first, so .gz\shell is removed before .gz, the key that holds it.
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
            RegDeleteTreeW(HKEY_CLASSES_ROOT, it->c_str());
    }

private:
    void Set(const wchar_t* pszKey, const wchar_t* pszValue)
    {
        HKEY h = nullptr;
        // The disposition tells a new key from one that was merely opened; just a new one enters
        // m_made, the list the destructor deletes from.
        DWORD dwDisposition = 0;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, pszKey, 0, nullptr, 0, KEY_WRITE, nullptr, &h, &dwDisposition) !=
            ERROR_SUCCESS)
            return;
        if (dwDisposition == REG_CREATED_NEW_KEY)
            m_made.push_back(pszKey);
        // A null value name writes the key's default value. The size is in bytes and counts the
        // terminator, so the 18 characters of VelmoraTest.gzfile are written as 38 bytes.
        RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue),
                       static_cast<DWORD>((wcslen(pszValue) + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
    }
    std::vector<std::wstring> m_made;
};

// Each test builds rows into a list in a real window and reads back what the controls show.
// Answers go to m_requests instead of the chat module, so a test can check them without a peer.
class FileTransferRow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Create(240, 400));
        m_pList = new CVerticalLayoutUI;
        m_window.m_pm.AttachDialog(m_pList);
        SetFileTransferRequests(&m_requests);
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture, so it is unhooked before it dies; otherwise
        // the next test's rows could reach a dead object.
        SetFileTransferRequests(nullptr);
        // Tips are found by the window's handle, so they are closed while the window still exists.
        CloseTips();
        for (CFileTransferItem* p : m_rows)
            delete p;
        m_window.Destroy();
    }
    CFileTransferItem* Row(const TFileTransInfo& t, bool bSend, int nId = 7)
    {
        auto* p = new CFileTransferItem;
        // The row is stored before anything can fail, so TearDown deletes it even when BuildRow
        // does not succeed. Tests must not delete rows themselves.
        m_rows.push_back(p);
        p->InitFromRecord(nId, t, bSend);
        EXPECT_TRUE(p->BuildRow(m_window.m_hWnd, m_pList));
        return p;
    }
    static std::wstring Text(CFileTransferItem* p, const wchar_t* pszName)
    {
        CControlUI* c = p->GetRow()->FindSubControl(pszName);
        return c ? c->GetText().GetData() : L"<none>";
    }
    // Receive, Save as, Cancel, Refuse as shown: "RSC-" style.
    static std::string Buttons(CFileTransferItem* p)
    {
        // Each button has a fixed place, so "RS-X" means that all but Cancel are visible. A
        // missing button gives a dash too, just like a hidden one.
        std::string s;
        const wchar_t* names[] = {L"BtnFileReceive", L"BtnFileSaveAs", L"BtnFileCancel", L"BtnFileRefuse"};
        const char marks[] = "RSCX";
        for (int i = 0; i < 4; ++i)
        {
            CControlUI* c = p->GetRow()->FindSubControl(names[i]);
            s += c && c->IsVisible() ? marks[i] : '-';
        }
        return s;
    }
    std::vector<std::wstring> Tips() { return TipsOver(m_window.m_hWnd); }
    void CloseTips() { CloseTipsOver(m_window.m_hWnd); }

    CListTestWindow m_window;
    CVerticalLayoutUI* m_pList = nullptr;
    CRecordingRequests m_requests;
    std::vector<CFileTransferItem*> m_rows;
};

}  // namespace

TEST_F(FileTransferRow, NamesSizesAndButtonsOfOutgoingAndIncomingRows)
{
    // Sizes change unit at 1024: 1023 stays "1023.0B", 1024 becomes "1.0KB" and 1536 becomes
    // "1.5KB". Kind 0 is not a file, while 1 and 5 both are. The last name is offered as UTF-8
    // bytes and must show as wide characters.
    struct Case { const char* path; bool send; uint32_t size; int kind; const wchar_t* name; const wchar_t* size_text;
                  const char* buttons; } cases[] = {
        {"C:\\Users\\me\\report.pdf", true, 1536, 1, L"report.pdf", L"1.5KB", "--C-"},
        {"plain.txt", true, 0, 1, L"plain.txt", L"0.0B", "--C-"},   // no backslash: shown whole
        {"photos", false, 1024, 0, L"photos", L"1.0KB", "RS-X"},
        {"big.iso", false, 0x80000000u, 5, L"big.iso", L"2.0GB", "RS-X"},   // 2 GiB stays positive
        {"\xE6\x8A\xA5\xE5\x91\x8A.doc", false, 1023, 1, L"\x62A5\x544A.doc", L"1023.0B", "RS-X"},
    };
    for (const auto& c : cases)
    {
        CFileTransferItem* p = Row(Record(c.path, c.size, c.kind), c.send);
        EXPECT_EQ(std::wstring(c.name), p->GetDisplayName().GetData()) << c.path;
        EXPECT_EQ(std::wstring(c.name), Text(p, L"FileName")) << c.path;
        EXPECT_EQ(std::wstring(c.size_text), Text(p, L"TransferredSize")) << c.path;
        EXPECT_EQ(c.buttons, Buttons(p)) << c.path;
        EXPECT_EQ(c.kind != 0, p->IsFile()) << c.path;
        EXPECT_EQ(c.size, p->GetSize());
        // The speed stays hidden until the first progress report arrives.
        EXPECT_FALSE(p->GetRow()->FindSubControl(L"TransferSpeed")->IsVisible());
    }
    m_window.SaveShot(L"filetransfer_rows");
}

TEST_F(FileTransferRow, TheFourAnswersReachTheChatModuleAndSetTheButtons)
{
    CFileTransferItem* pDefault = Row(Record("a.txt", 10), false, 1);
    CFileTransferItem* pPath = Row(Record("b.txt", 10), false, 2);
    CFileTransferItem* pRefuse = Row(Record("c.txt", 10), false, 3);
    CFileTransferItem* pCancel = Row(Record("C:\\d.txt", 10), true, 4);
    pDefault->AcceptDefault();
    pPath->AcceptWithPath(L"C:\\Saved\\\x62A5\x544A.txt");
    pRefuse->Refuse();
    pCancel->Cancel();
    // The count must hold before the loop below indexes four recorded calls.
    ASSERT_EQ(4u, m_requests.calls.size());
    // The fields are id, accept, with-path and path, in the order the answers were given. Refuse
    // and Cancel both send accept 0 and differ here by the "cancel" text. The saved path is
    // expected in UTF-8.
    const TCall expected[] = {{1, 1, 0, ""}, {2, 1, 1, "C:\\Saved\\\xE6\x8A\xA5\xE5\x91\x8A.txt"}, {3, 0, 0, ""},
                              {4, 0, 0, "cancel"}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i].nId, m_requests.calls[i].nId) << i;
        EXPECT_EQ(expected[i].nAccept, m_requests.calls[i].nAccept) << i;
        EXPECT_EQ(expected[i].nWithPath, m_requests.calls[i].nWithPath) << i;
        EXPECT_EQ(expected[i].strPath, m_requests.calls[i].strPath) << i;
    }
    // An accepted incoming row keeps just Cancel, like an outgoing one; a refused or cancelled row
    // has no buttons left.
    EXPECT_EQ("--C-", Buttons(pDefault));
    EXPECT_EQ("--C-", Buttons(pPath));
    EXPECT_EQ("----", Buttons(pRefuse));
    EXPECT_EQ("----", Buttons(pCancel));
    for (CFileTransferItem* p : {pDefault, pPath, pRefuse, pCancel})
        EXPECT_TRUE(p->IsAnswered());
}

TEST_F(FileTransferRow, ProgressShowsBytesOverTheSizeAndASpeed)
{
    CFileTransferItem* p = Row(Record("a.bin", 3 * 1024 * 1024), false);
    p->AcceptDefault();
    // The report holds bytes done, total bytes and percent. This one at zero is the starting point
    // for the speed checked later.
    p->UpdateProgress({0, 3 * 1024 * 1024, 0});
    EXPECT_TRUE(p->GetRow()->FindSubControl(L"TransferSpeed")->IsVisible());
    EXPECT_EQ(L"0.0B/3.0MB", Text(p, L"TransferredSize"));
    // Without this pause the two reports would come at almost the same moment, leaving hardly any
    // time to measure a speed over.
    Sleep(250);
    p->UpdateProgress({1024 * 1024, 3 * 1024 * 1024, 33});
    EXPECT_EQ(L"1.0MB/3.0MB", Text(p, L"TransferredSize"));
    EXPECT_EQ(33, static_cast<CProgressUI*>(p->GetRow()->FindSubControl(L"progress"))->GetValue());
    const std::wstring strSpeed = Text(p, L"TransferSpeed");
    // Guards the substr below, which needs at least two characters; the shortest speed with a
    // digit and a unit, such as "1B/S", has four.
    ASSERT_GE(strSpeed.size(), 4u);
    EXPECT_EQ(L"/S", strSpeed.substr(strSpeed.size() - 2));
    EXPECT_NE(L"0.0B/S", strSpeed) << "a megabyte moved since the first report";
    m_window.SaveShot(L"filetransfer_progress");
}

TEST_F(FileTransferRow, IconsComeFromTheClassesRootOnlyForPlainExtensions)
{
    // The keys must exist before the first lookup and stay until the row at the end has been
    // built.
    CTestClasses classes;
    const std::wstring strOwn = std::wstring(VELMORA_BIN_DIR) + L"\\Velmora.exe";
    // A null library means that some .dll is enough, and index -99 means that the index is not
    // checked. Type 0 stands for a folder, which is why the two empty extensions expect different
    // classes.
    struct Case { const wchar_t* ext; int type; int cls; bool registered; const wchar_t* library; int index; } cases[] = {
        {L".gz", 1, 1, true, strOwn.c_str(), 0},
        {L"", 1, 1, false, nullptr, 2},            // no extension
        {L"", 0, 8, false, nullptr, -4},           // a folder
        {L".exe", 1, 4, false, nullptr, -99},      // the program class
        {L".gz\\shell", 1, 2, false, nullptr, 2},  // never looked up
        {L".averyveryverylongext", 1, 2, false, nullptr, 2},
        {L".nosuchtypehere", 1, 2, false, nullptr, 2},
    };
    for (const auto& c : cases)
    {
        const CFileTransferItem::TIconSource src = CFileTransferItem::ResolveIconSource(c.ext, c.type);
        EXPECT_EQ(c.cls, src.nClass) << c.ext;
        EXPECT_EQ(c.registered, src.bRegistered) << c.ext;
        if (c.library)
        {
            // Windows paths ignore case, so the comparison does too.
            EXPECT_EQ(0, _wcsicmp(c.library, src.strLibrary.GetData())) << src.strLibrary.GetData();
        }
        else
        {
            EXPECT_NE(std::wstring::npos, std::wstring(src.strLibrary.GetData()).find(L".dll")) << c.ext;
        }
        if (c.index != -99)
        {
            EXPECT_EQ(c.index, src.nIndex) << c.ext;
        }
    }
    // ".EXE" is no program class: it goes through the classes root like any other type.
    EXPECT_NE(4, CFileTransferItem::ResolveIconSource(L".EXE", 1).nClass);

    // The row of archive.tar.gz paints the registered icon.
    CFileTransferItem* p = Row(Record("archive.tar.gz", 10), false);
    // This checks just that some icon was loaded; the saved picture lets a person see which one.
    EXPECT_NE(nullptr, p->GetIcon());
    m_window.SaveShot(L"filetransfer_icon");
}

// Before a login the middleware names a receive folder that is not there:
// Receive answers nothing and says so.
TEST_F(FileTransferRow, ReceiveIntoAMissingFolderAnswersNothing)
{
    ASSERT_NE(0, InitVerAde());
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    // The test depends on the folder being absent; if it existed, the refusal to answer would not
    // be exercised.
    ASSERT_FALSE(IsDirExist(pConfig->GetRecvPath())) << static_cast<const wchar_t*>(pConfig->GetRecvPath());
    CFileTransferItem* p = Row(Record("a.txt", 10), false, 1);
    p->ReceiveToDefault();
    EXPECT_TRUE(m_requests.calls.empty());
    EXPECT_EQ("RS-X", Buttons(p)) << "nothing was answered";
    EXPECT_FALSE(p->IsAnswered());
    // Comparing the whole vector also fails on a second tip, not just on a missing or different
    // one.
    EXPECT_EQ(std::vector<std::wstring>{LangText(L"STRING_FILE_RECV_PATH_NO_EXSIT")}, Tips());
}

// An offered name shows and saves as a base name of this machine: no folder
// part, nothing a file name may not hold, never a device.
TEST_F(FileTransferRow, AnOfferedNameBecomesASafeBaseName)
{
    // Both slashes cut off folders, but a colon is just dropped, so "C:evil.bat" keeps its C. Dots
    // and spaces go from both ends. Device names match in either case and with an extension, and
    // they get the same fallback name as a name with nothing left.
    struct Case { const char* offered; const wchar_t* shown; } cases[] = {
        {"notes.txt", L"notes.txt"},
        {"..\\..\\Windows\\win.ini", L"win.ini"},
        {"/etc/passwd", L"passwd"},
        {"C:evil.bat", L"Cevil.bat"},
        {"a<b>c|d?.txt", L"abcd.txt"},
        {"...hidden. ", L"hidden"},
        {"CON.txt", L"received-file"},
        {"lpt1", L"received-file"},
        {"..", L"received-file"},
    };
    for (const auto& c : cases)
    {
        CFileTransferItem* p = Row(Record(c.offered, 1), false);
        EXPECT_EQ(std::wstring(c.shown), p->GetDisplayName().GetData()) << c.offered;
        EXPECT_EQ(std::wstring(c.shown), Text(p, L"FileName")) << c.offered;
    }
    // This side's own path is shown as it is.
    EXPECT_EQ(L"CON.txt", std::wstring(Row(Record("D:\\CON.txt", 1), true)->GetDisplayName().GetData()));
}

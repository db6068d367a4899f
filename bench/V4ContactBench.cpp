// The older platform's contacts: an import of 10,000 persons in batches of 32
// into a list with rows in a real window (from the load answer to the rows
// rebuilt), a search over them, and the middleware's rewrite of its file
// with 10,000 records.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchContacts.h"
#include "BenchWindow.h"
#include "HtrFile.h"
#include "IMtcV4ContactManager.h"
#include "PaintManagerUI.h"
#include "VerticalLayoutUI.h"
#include "v4/V4ContactList.h"
#include "v4/V4ContactLogic.h"

using namespace LumoraCore;

namespace {

// With batches of 32 the import is 312 full batches and one short one, so the last, partly filled
// batch is measured too.
const int kPersons = 10000;
const int kBatch = 32;

// The middleware's list as it keeps V4Contact.htr.
class CBenchManager : public IMtcV4ContactManager
{
public:
    // The path is fixed for the manager's life; every SaveContact writes the whole list to it.
    explicit CBenchManager(const std::wstring& path) : m_path(path) {}
    void ClearAllContact() override { list.clear(), SaveContact(); }
    void DelContact(const CUIString&) override {}
    void ModifyContact(const TV4ContactInfo&) override {}
    // Each AddContact rewrites the file with the whole list, while AppendContact changes only the
    // memory and leaves the saving to a later SaveContact. Adding 10,000 persons through this
    // method would therefore mean 10,000 writes of a growing file.
    void AddContact(const TV4ContactInfo& t) override { list.push_back(t), SaveContact(); }
    void LoadContact() override { bLoaded = 1; }
    int IsContactExist(const CUIString&) override { return 0; }
    int FindContact(TV4ContactInfo&, const CUIString&, int) override { return 0; }
    TV4ContactList* GetContactList() override { return &list; }
    int GetContactCount() override { return static_cast<int>(list.size()); }
    void AppendContact(const TV4ContactInfo& t) override { list.push_back(t); }
    int IsContactLoaded() override { return bLoaded; }
    void SaveContact() override
    {
        // The record size is that of the in-memory struct, so the vector's contiguous storage can
        // be handed over as one block of list.size() records.
        HtrFile file("v4 Contact Version2.1", 64, sizeof(TV4ContactInfo));
        file.Write(m_path.c_str(), "bench", list.data(), list.size(), emHtrZeroLengthWhenEmpty);
    }
    int IsDirPathExsit(const CUIString&) override { return 1; }
    TV4ContactList list;
    int bLoaded = 0;

private:
    std::wstring m_path;
};

// Answers the logic's requests at once and with success, without dialogs or an address book behind
// it, so no timing includes a wait for a user. It keeps a reference to the manager, which must
// outlive it.
class CBenchHost : public IV4ContactHost
{
public:
    CBenchHost(CBenchManager& m, const std::wstring& dir) : m_manager(m), m_dir(dir) {}
    IMtcV4ContactManager* Manager() override { return &m_manager; }
    CUIString UserDir() override { return m_dir.c_str(); }
    int AddrInit(const char*) override { return 1; }
    int AddrClear() override { return 1; }
    int AddrAdd(const TAddrBookEntry&) override { return 1; }
    int AddrLoad(const char*) override { return 1; }
    bool PickFile(bool, CUIString& s) override
    {
        // The picked name only lets the import go on; AddrLoad reads nothing, and the persons come
        // from the batches built in main.
        s = (m_dir + L"import.zqv").c_str();
        return true;
    }
    void Pop(const CUIString&) override {}
    void Tip(const CUIString&) override {}

private:
    CBenchManager& m_manager;
    std::wstring m_dir;
};

// Handles what is queued and returns as soon as the queue is empty. It skips TranslateMessage, as
// the bench has no keyboard input to turn into characters.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

}  // namespace

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    if (!BenchUseResources("v4_contact_bench"))
        return 1;
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    // The process id keeps two runs at the same time out of each other's folder. The closing
    // backslash matters, since file names are appended directly.
    const std::wstring dir = std::wstring(szTemp) + L"v4-contact-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    CBenchManager manager(dir + L"V4Contact.htr");
    CBenchHost host(manager, dir);
    // The host is set before the first Instance() call and taken away only after DestroyInstance,
    // so the logic has it for its whole life.
    CV4ContactLogic::SetHost(&host);
    CV4ContactLogic& logic = CV4ContactLogic::Instance();

    CPaintManagerUI pm;
    HWND hWnd = BenchOpenWindow(L"VelmoraV4ContactBench", L"contacts", 280, 600, pm);
    CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
    pRoot->SetBkColor(0xFFFFFFFF);
    CV4ContactList* pList = new CV4ContactList(pm);
    pList->SetAttribute(L"header", L"hidden");
    pList->SetAttribute(L"vscrollbar", L"true");
    pRoot->Add(pList);
    pm.AttachDialog(pRoot);
    // The list listens before the load, so what LoadContacts reports already reaches it.
    logic.SetContactListener(pList);
    logic.LoadContacts();

    // The persons, in the batches the middleware hands on.
    std::vector<std::vector<uint8_t>> batches;
    for (int first = 0; first < kPersons; first += kBatch)
    {
        // At first = 9984 the sum 10016 is past 10000, so n becomes 16 instead of 32.
        const int n = first + kBatch <= kPersons ? kBatch : kPersons - first;
        // Four bytes for the count, then n entries without a gap. Only the first count byte is set
        // and the rest stay zero, which holds while a batch has at most 255 entries.
        std::vector<uint8_t> b(4 + n * sizeof(TAddrBookEntry), 0);
        b[0] = static_cast<uint8_t>(n);
        for (int i = 0; i < n; ++i)
        {
            TAddrBookEntry e = {};
            snprintf(e.achAlias, sizeof(e.achAlias), "terminal-%05d", first + i);
            snprintf(e.achNumber, sizeof(e.achNumber), "%d", 60000 + first + i);
            // Splits the index into bytes so that each person gets an own address: 9999 gives 0 +
            // 1, 39 and 15, so 10.1.39.15.
            snprintf(e.achIp, sizeof(e.achIp), "10.%d.%d.%d", (first + i) / 65536 % 256 + 1, (first + i) / 256 % 256,
                     (first + i) % 256);
            // The entry is filled in an aligned local and copied, because its place behind the
            // four count bytes need not suit the struct's alignment.
            memcpy(b.data() + 4 + i * sizeof(e), &e, sizeof(e));
        }
        batches.push_back(std::move(b));
    }
    uint32_t dwOk = 0;
    // The batches are ready before the clock starts, so building and formatting them is not part
    // of the import time.
    const double t0 = BenchNowMs();
    logic.ImportAddrBook();
    logic.OnAddrBookLoadResult(reinterpret_cast<WPARAM>(&dwOk));
    for (std::vector<uint8_t>& b : batches)
        logic.OnAddrBookEntriesLoaded(reinterpret_cast<WPARAM>(&dwOk), reinterpret_cast<LPARAM>(b.data()));
    logic.OnAddrBookImportDone();
    // Work that the import left in the message queue is done before the clock is read, so it
    // counts as part of the import.
    Pump();
    const double tImport = BenchNowMs() - t0;
    std::printf("v4_contact_bench: import of %d persons in batches of %d into the list: %.1f ms (%d rows; aim 2000 ms)\n",
                kPersons, kBatch, tImport, pList->GetCount());

    logic.SetSearchMode(true);
    const double t1 = BenchNowMs();
    // Only the last person built matches, by alias terminal-09999 and number 69999, so a search in
    // that order has to pass all the others first.
    const bool bFound = logic.SearchContacts(L"9999");
    const double tSearch = BenchNowMs() - t1;
    std::printf("v4_contact_bench: search over %d contacts: %.1f ms (%s; aim 50 ms)\n", kPersons, tSearch,
                bFound ? "found" : "none");
    logic.SetSearchMode(false);

    const double t2 = BenchNowMs();
    manager.SaveContact();
    const double tSave = BenchNowMs() - t2;
    std::printf("v4_contact_bench: SaveContact of %d records: %.1f ms (aim 100 ms)\n",
                static_cast<int>(manager.list.size()), tSave);

    // The list is taken off the logic while its window still exists, then the logic goes, and only
    // then its host.
    logic.SetContactListener(nullptr);
    CV4ContactLogic::DestroyInstance();
    CV4ContactLogic::SetHost(nullptr);
    DestroyWindow(hWnd);
    // RemoveDirectoryW takes only an empty folder, so the file has to go first.
    DeleteFileW((dir + L"V4Contact.htr").c_str());
    RemoveDirectoryW(dir.c_str());
    return 0;
}

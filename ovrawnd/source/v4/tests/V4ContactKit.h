// The older-platform contact tests' world: a temporary user folder, a
// middleware list that keeps V4Contact.htr there as the middleware does, an
// address-book service that records what it is asked, and a list that
// records what the logic tells it.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HtrFile.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "app/OvrawndApp.h"
#include "IMtcV4ContactManager.h"
#include "chatdlg/ChatMsgFields.h"
#include "popup/LangText.h"
#include "v4/V4ContactLogic.h"

namespace v4test {

// Version and owner are written into the file's header and passed again on reading, so writer and
// reader must use the same pair. The store test finds them at offsets 0 and 32.
const char kVersion[] = "v4 Contact Version2.1";
const char kOwner[] = "v4user";

// The English texts and the skin resources, as the program has them.
inline void UseEnglishTexts()
{
    // Two different modules are set: the test program as the instance, and the one holding the
    // skin as the source of resources.
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
    // Pictures are found through the index in the program folder's res\\, not the tests'.
    LumoraCore::CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
    // The path is joined from adjacent literals, so VELMORA_BIN_DIR has to be a literal too.
    // Without a translator the texts are simply not loaded.
    if (ITranslator* p = GetLanPtr())
        p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
}

// W and N turn UTF-8 into wide text and back, so tests can compare and print plain strings even
// for aliases outside ASCII.
inline std::wstring W(const std::string& s) { return FromUtf8(s); }
inline std::string N(const CUIString& s) { return ToUtf8(static_cast<const wchar_t*>(s)); }

// Starts from the logic's own new record and overwrites its value with 2 unless told otherwise.
// The copies leave the last byte of each text field as NewContact set it, and the alias goes into
// achReserved as well.
inline TV4ContactInfo Contact(const char* pszAlias, const char* pszIp = "", const char* pszNumber = "",
                              uint32_t dwType = 2)
{
    TV4ContactInfo t = CV4ContactLogic::NewContact();
    strncpy(t.achAlias, pszAlias, sizeof(t.achAlias) - 1);
    strncpy(t.achReserved, pszAlias, sizeof(t.achReserved) - 1);
    strncpy(t.achIp, pszIp, sizeof(t.achIp) - 1);
    strncpy(t.achNumber, pszNumber, sizeof(t.achNumber) - 1);
    t.dwValue = dwType;
    return t;
}

// A file that cannot be opened gives an empty vector, just like a file of zero length; a test that
// must tell them apart has to look at the file's attributes.
inline std::vector<char> ReadBytes(const std::wstring& path)
{
    std::ifstream f(path.c_str(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Keeps a file for inspection by hand. It does nothing unless VELMORA_TEST_OUT is set and not
// empty, so no test may depend on the copy.
inline void CopyOut(const std::wstring& from, const char* pszName)
{
    const char* pszOut = getenv("VELMORA_TEST_OUT");
    if (!pszOut || !*pszOut)
        return;
    // Fails without harm when the folder exists already. The copy then overwrites a file of the
    // same name from an earlier run.
    CreateDirectoryA(pszOut, nullptr);
    CopyFileW(from.c_str(), (W(pszOut) + L"\\" + W(pszName)).c_str(), FALSE);
}

// The middleware's older-platform list: records kept in V4Contact.htr.
class CFileManager : public IMtcV4ContactManager
{
public:
    // The folder must end in a backslash, since the file name is simply appended.
    explicit CFileManager(const std::wstring& dir) : m_path(dir + L"V4Contact.htr") {}

    void ClearAllContact() override
    {
        list.clear();
        SaveContact();
    }
    // Counts the request even when the alias is absent, but writes the file only if the removal
    // made the list shorter.
    void DelContact(const CUIString& strAlias) override
    {
        ++nDeletes;
        size_t n = list.size();
        Remove(strAlias);
        if (n != list.size())
            SaveContact();
    }
    // Replaces the first record with the same alias and keeps its place. With no match the request
    // is still counted and the file still written.
    void ModifyContact(const TV4ContactInfo& t) override
    {
        ++nModifies;
        for (TV4ContactInfo& c : list)
            if (CV4ContactLogic::AliasOf(c) == CV4ContactLogic::AliasOf(t))
            {
                c = t;
                break;
            }
        SaveContact();
    }
    // Removes an existing record of that alias first, so aliases stay unique here. The replacement
    // goes to the end: adding a again to a, b gives b, a, with a single save.
    void AddContact(const TV4ContactInfo& t) override
    {
        Remove(CV4ContactLogic::AliasOf(t));
        list.push_back(t);
        SaveContact();
    }
    // Reads the file once per manager. The flag is set before reading, so a missing or unreadable
    // file also counts as loaded and leaves the list empty, and a later call cannot overwrite what
    // is in memory.
    void LoadContact() override
    {
        if (bLoaded)
            return;
        bLoaded = 1;
        HtrFile file(kVersion, 64, sizeof(TV4ContactInfo));
        if (file.Read(m_path.c_str(), kOwner) == emHtrRead)
            file.CopyRecords(list);
    }
    int IsContactExist(const CUIString& s) override
    {
        for (const TV4ContactInfo& c : list)
            if (CV4ContactLogic::AliasOf(c) == s)
                return 1;
        return 0;
    }
    // Reports nothing found whatever is asked, so a lookup that works in the tests did not come
    // from here.
    int FindContact(TV4ContactInfo&, const CUIString&, int) override { return 0; }
    // Hands out the live list, not a copy. Changes made through the pointer reach the file only
    // with the next save.
    TV4ContactList* GetContactList() override { return &list; }
    int GetContactCount() override { return static_cast<int>(list.size()); }
    // Neither checks for duplicates nor saves, unlike AddContact. A caller can append many records
    // and write them with one SaveContact.
    void AppendContact(const TV4ContactInfo& t) override { list.push_back(t); }
    int IsContactLoaded() override { return bLoaded; }
    // Writes the whole list anew and counts the call, which is how tests prove that a group of
    // changes was written once.
    void SaveContact() override
    {
        ++nSaves;
        HtrFile file(kVersion, 64, sizeof(TV4ContactInfo));
        file.Write(m_path.c_str(), kOwner, list.data(), list.size(), emHtrZeroLengthWhenEmpty);
    }
    int IsDirPathExsit(const CUIString&) override { return 1; }

    // What the file holds now.
    TV4ContactList FileRecords() const
    {
        // Goes back to the disk and ignores the list in memory, so a test sees only what was
        // really saved. A failed read gives an empty result.
        TV4ContactList v;
        HtrFile file(kVersion, 64, sizeof(TV4ContactInfo));
        if (file.Read(m_path.c_str(), kOwner) == emHtrRead)
            file.CopyRecords(v);
        return v;
    }
    const std::wstring& Path() const { return m_path; }

    TV4ContactList list;
    int bLoaded = 0;
    int nSaves = 0, nDeletes = 0, nModifies = 0;

private:
    void Remove(const CUIString& strAlias)
    {
        // Erase returns the following element, so the iterator moves on by itself only when
        // nothing was removed; advancing in both cases would skip a record. Every match goes, not
        // just the first.
        for (auto it = list.begin(); it != list.end();)
            it = CV4ContactLogic::AliasOf(*it) == strAlias ? list.erase(it) : it + 1;
    }
    std::wstring m_path;
};

// The address-book service and the dialogs: every request noted in order.
class CRecordingHost : public IV4ContactHost
{
public:
    // Keeps a reference to the manager, which must therefore outlive the host.
    CRecordingHost(CFileManager& manager, const std::wstring& dir) : m_manager(manager), m_dir(dir) {}

    IMtcV4ContactManager* Manager() override { return &m_manager; }
    CUIString UserDir() override { return m_dir.c_str(); }
    // Returns bReady, so setting it to 0 lets a test play a service that is not ready yet.
    int AddrInit(const char* psz) override
    {
        calls.push_back(std::string("init ") + psz);
        return bReady;
    }
    int AddrClear() override
    {
        calls.push_back("clear");
        book.clear();
        return 1;
    }
    // The request is noted before the readiness check, so a refused add still appears in calls.
    // Accepting it says nothing about the outcome; the test delivers that later.
    int AddrAdd(const TAddrBookEntry& e) override
    {
        calls.push_back(std::string("add ") + FieldUtf8(e.achAlias, sizeof(e.achAlias)));
        if (!bReady)
            return 0;
        book.push_back(e);
        // The working file grows with every person, as the service's does.
        std::ofstream f((m_dir + L"AddrBook.zqv").c_str(), std::ios::binary | std::ios::trunc);
        // The file is rewritten from the whole book on each add, so after n people it holds n
        // records of 500 bytes. It closes on return and can be copied right after.
        f.write(reinterpret_cast<const char*>(book.data()), static_cast<std::streamsize>(book.size() * sizeof(e)));
        return 1;
    }
    // Only notes the path and does not open the file; the test supplies the entries itself.
    int AddrLoad(const char* psz) override
    {
        calls.push_back(std::string("load ") + psz);
        return bReady;
    }
    // An empty pickPath stands for a cancelled dialog and leaves the caller's path alone.
    bool PickFile(bool bSave, CUIString& strPath) override
    {
        calls.push_back(bSave ? "pick save" : "pick open");
        if (pickPath.empty())
            return false;
        strPath = pickPath.c_str();
        return true;
    }
    void Pop(const CUIString& s) override { pops.push_back(N(s)); }
    void Tip(const CUIString& s) override { tips.push_back(N(s)); }

    std::vector<std::string> calls, pops, tips;
    std::vector<TAddrBookEntry> book;
    std::wstring pickPath;
    int bReady = 1;

private:
    CFileManager& m_manager;
    std::wstring m_dir;
};

// The list as the logic drives it.
class CRecordingList : public IV4ContactInterface
{
public:
    void RemoveAllItems() override { calls.push_back("removeall"); }
    void RemoveContactItem(const CUIString& s) override { calls.push_back("remove " + N(s)); }
    void AddContactItem(const TV4ContactInfo& t) override
    {
        calls.push_back("add " + N(CV4ContactLogic::AliasOf(t)));
    }
    void UpdateContactItem(const TV4ContactInfo& t) override
    {
        calls.push_back("update " + N(CV4ContactLogic::AliasOf(t)));
    }
    void SetSearchMode(bool bOn) override { calls.push_back(bOn ? "search on" : "search off"); }
    // Notes the lookup and finds no row, so searches can be followed by the aliases they ask for
    // without a real list.
    LumoraCore::Node* FindItemNode(const CUIString& s) const override
    {
        calls.push_back("find " + N(s));
        return nullptr;
    }
    // Mutable because FindItemNode is const and still has to note its call.
    mutable std::vector<std::string> calls;
};

class CRecordingPage : public IV4ContactPageInterface
{
public:
    void RefreshPage() override { ++nRefreshes; }
    int nRefreshes = 0;
};

// A fresh logic over a fresh folder.
class V4ContactTest : public ::testing::Test
{
protected:
    std::wstring dir;
    CFileManager* manager = nullptr;
    CRecordingHost* host = nullptr;
    CRecordingList list;
    CRecordingPage page;

    // Builds the parts in the order they depend on each other: folder, manager, host, then the
    // logic with its two listeners.
    void SetUp() override
    {
        UseEnglishTexts();
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        // The process id keeps parallel runs apart. The tick count is coarse and two quick tests
        // can share a value, so the serial number tells them apart.
        dir = std::wstring(szTemp) + L"v4contact-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++Serial()) + L"\\";
        CreateDirectoryW(dir.c_str(), nullptr);
        manager = new CFileManager(dir);
        host = new CRecordingHost(*manager, dir);
        // Drops a logic left from before, so the first call of L() below works with the new host
        // and an empty state.
        CV4ContactLogic::DestroyInstance();
        CV4ContactLogic::SetHost(host);
        L().SetContactListener(&list);
        L().SetPageListener(&page);
    }
    // The reverse of the set-up: the logic goes while its listeners and host still exist, and the
    // host goes before the manager it refers to.
    void TearDown() override
    {
        CV4ContactLogic::DestroyInstance();
        CV4ContactLogic::SetHost(nullptr);
        delete host;
        delete manager;
    }
    // A static inside the function gives one counter for the whole program without a definition in
    // a source file.
    static int& Serial()
    {
        static int s = 0;
        return s;
    }
    // Asks for the instance on each call, so it stays valid after a test has destroyed the logic
    // and started a new one.
    CV4ContactLogic& L() { return CV4ContactLogic::Instance(); }

    std::vector<std::string> Aliases(const TV4ContactList& v) const
    {
        std::vector<std::string> out;
        for (const TV4ContactInfo& t : v)
            out.push_back(N(CV4ContactLogic::AliasOf(t)));
        return out;
    }
};

}  // namespace v4test

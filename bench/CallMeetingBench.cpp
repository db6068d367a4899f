// The add-member dialog on an organisation of 100,000 people in 5,000
// departments, the shape genworld.py gives: from the dialog's creation to its
// organisation tab filled and painted (the picking copy built from the model,
// then the rows shown; a department's rows come when it opens), the company
// opened, and a search for a rare name to its painted result.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchContacts.h"
#include "BenchProgram.h"
#include "EditUI.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "ZqvMtOrgTypes.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/ConfAddMember.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/PinyinMatcher.h"

using namespace LumoraCore;

namespace {

const int kDepartments = 5000;
const int kPeople = 100000;
const int kRuns = 3;

// Keyed by jid. FillModel puts a copy of each person here as well as in CArchLogic, so that
// QueryEmployee answers with a map lookup instead of going back to the model being measured.
std::map<std::string, tagTMTWbParse_Zorvik_User_Api> g_people;

// The organisation store as the call-meeting logic asks it.
class CBenchLogicHost : public ICallMeetingHost
{
public:
    bool IsLoginV4() override { return false; }
    TContactGroupList GetContactGroups() override { return TContactGroupList(); }
    TContactMemberList GetGroupMembers(const char*) override { return TContactMemberList(); }
    TContactState GetContactState(const char* pszJid) override
    {
        // The zeroed struct and the copy of one byte less than the field keep achJid terminated,
        // even for a jid too long for it.
        TContactState t = {};
        strncpy(t.achJid, pszJid, sizeof(t.achJid) - 1);
        t.dwState = 3;
        return t;
    }
    TV4ContactList GetV4Contacts() override { return TV4ContactList(); }
    // Thirteen digits like the people's numbers, but those run from 0002000000000 to
    // 0002000099999, so the bench's own number matches nobody in the model.
    std::string GetSelfE164() override { return "1000000000000"; }
    bool FindContact(const char*) override { return true; }
    CUIString GetUserDir() override { return CUIString(); }
    std::string GetLoginAccount() override { return "bench"; }
    void RequestPubTemplateList(const void*) override {}
    void RequestPerTemplateList(const void*) override {}
    std::vector<std::vector<uint8_t>> GetNewPerTemplateList() override { return {}; }
    // A jid that is not in g_people returns false and leaves tOut as the caller had it.
    bool QueryEmployee(const char* pszJid, tagTMTWbParse_Zorvik_User_Api& tOut) override
    {
        auto it = g_people.find(pszJid);
        if (it == g_people.end())
            return false;
        tOut = it->second;
        return true;
    }
};

// Fixed answers for the member entries: no terminals, no contacts found by number or alias, and
// empty bodies for queries, invitations and notices. GetContactInfo returns 3 without writing to
// the record it is given.
class CBenchEntryHost : public IMemberEntryHost
{
public:
    bool IsLoginV4() override { return false; }
    TAccountInfo GetSelfInfo() override
    {
        TAccountInfo t = {};
        strcpy(t.achJid, "self@im.bench");
        t.bEnableCall = 1;
        return t;
    }
    TContactState GetSelfState() override { return TContactState(); }
    TContactState GetContactState(const char*) override { return TContactState(); }
    int GetContactInfo(const char*, tagTImMemberInfo_Api&) override { return 3; }
    bool FindContactByNumber(const char*, tagTImMemberInfo_Api&) override { return false; }
    std::wstring GetContactShowName(const tagTImMemberInfo_Api&) override { return L""; }
    void SendAccountQuery(const TFuzzyQueryParam&, HWND) override {}
    int GetConfScale() override { return 192; }
    size_t GetConfTerminalCount() override { return 0; }
    void Invite(const TMtCallAddr&) override {}
    void AddConfNotice(const std::wstring&) override {}
    void ShowTipBox(const std::wstring&) override {}
    bool FindV4ContactByAlias(const char*, TV4ContactInfo&) override { return false; }
};

// Reports the link up, the departments loaded and the right granted. StartArchLoader can be empty
// because main fills the model before the first dialog is created.
class CBenchDialogHost : public IAddMemberHost
{
public:
    bool IsImConnected() override { return true; }
    bool IsDepartmentUserLoaded() override { return true; }
    bool HasOrgRight() override { return true; }
    void StartArchLoader() override {}
    HWND GetMainWnd() override { return nullptr; }
    void SetAddMemberWnd(HWND) override {}
};

// Parents before their children under department 1; one person named to be found.
void FillModel()
{
    // The fixed seed gives the same tree on each run, so timings can be compared. The draws share
    // one sequence, parent then order for each department and then one department per person, so
    // an added or moved draw changes everything after it.
    std::mt19937 rng(11);
    CArchLogic& arch = CArchLogic::Instance();
    arch.ClearDepartments();
    for (int i = 1; i <= kDepartments; ++i)
    {
        tagTMTWbParse_Zorvik_Department_Api d = {};
        d.dwDepartmentId = static_cast<uint32_t>(i);
        // The parent's id is lower than the department's own, so parents are added first and no
        // cycle can form. Department 1 gets parent 0, department 2 gets 1 + rng() % 1 = 1, and
        // department 5000 gets one of 1 to 4999.
        d.dwParentId = i == 1 ? 0 : 1 + rng() % static_cast<uint32_t>(i - 1);
        snprintf(d.achName, sizeof(d.achName), "Unit %d", i);
        d.dwOrder = rng() % 1000;
        arch.AddDepartment(d, 1);
    }
    for (int n = 0; n < kPeople; ++n)
    {
        tagTMTWbParse_Zorvik_User_Api u;
        memset(&u, 0, sizeof(u));
        snprintf(u.achJid, sizeof(u.achJid), "p%06d@im.bench", n);
        snprintf(u.achE164, sizeof(u.achE164), "%013d", 2000000000 + n);
        // Person 77777 is the single match for the "Quillon" that main searches for. That name has
        // no conversion in it, so the extra argument n is ignored there.
        snprintf(u.achName, sizeof(u.achName), n == 77777 ? "Quillon Rare" : "Person %d", n);
        u.dwDepartmentId = 1 + rng() % kDepartments;
        g_people[u.achJid] = u;
        arch.AddEmployee(u.dwDepartmentId, u);
    }
    // Linking comes after the last department and person are in, and the model is told that
    // loading has finished only after that.
    arch.LinkDepartments(0);
    arch.OnArchLoadFinished();
}

// Handles what is queued and returns as soon as the queue is empty, without waiting for later
// messages.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// Sorts its own copy, so the caller's samples keep their order. The vector must not be empty,
// since v[v.size() / 2] and v.back() need an element; with three runs the median is v[1]. The aim
// is printed beside the figures and not checked.
void Report(const char* pszWhat, std::vector<double> v, double dAim)
{
    std::sort(v.begin(), v.end());
    std::printf("%-44s median %9.1f ms  max %9.1f ms  (aim %.0f ms)\n", pszWhat, v[v.size() / 2], v.back(), dAim);
}

}  // namespace

int main()
{
    // Unbuffered output, so lines already printed are not lost if the process ends early.
    setvbuf(stdout, nullptr, _IONBF, 0);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    if (!BenchUseResources("call_meeting_bench"))
        return 1;
    GetLanPtr()->Init(BenchProgramPath(L"i18n").c_str(), L"english");
    wchar_t temp[MAX_PATH] = {0}, plain[MAX_PATH] = {0};
    GetTempPathW(MAX_PATH, temp);
    // With 0 as the unique number this also creates the file, so the name is reserved before the
    // unscrambled table is written to it.
    GetTempFileNameW(temp, L"", 0, plain);
    const bool bTable = CPinyinMatcher::UnscrambleFile(BenchProgramPath(L"pytable.txt").c_str(), plain) &&
                        CPinyinMatcher::Instance()->LoadPlainTable(plain);
    // The plain table is needed only while it is loaded, so the file goes whether or not loading
    // worked, before the failure is reported.
    DeleteFileW(plain);
    if (!bTable)
    {
        std::printf("call_meeting_bench: no pinyin table beside the program\n");
        return 1;
    }
    CBenchLogicHost logicHost;
    CBenchEntryHost entryHost;
    CBenchDialogHost dialogHost;
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    // The hosts are locals of main handed over by address. They must be set before the first
    // dialog and are taken out again at the end, before they go out of scope.
    logic.SetHost(&logicHost);
    CConfAddMember::SetHosts(&entryHost, &dialogHost);
    FillModel();

    std::vector<double> filled, opened, searched;
    int nRows = 0, nOpenRows = 0, nSearchRows = 0;
    for (int run = 0; run < kRuns; ++run)
    {
        logic.ClearContactGroups();
        // The call-meeting state is reset and set up before the clock starts, so the first figure
        // covers the dialog alone.
        logic.SetupCallMeeting(false, false, 0, CUIString());
        const double t0 = BenchNowMs();
        CConfAddMember* pDlg = new CConfAddMember();
        HWND hDlg = pDlg->Create(nullptr, L"CConfAddMember", WS_POPUP | WS_VISIBLE, 0);
        if (!hDlg)
        {
            std::printf("call_meeting_bench: the dialog did not open\n");
            return 1;
        }
        pDlg->ShowArchTab();
        // UpdateWindow paints at once instead of leaving WM_PAINT in the queue, which puts the
        // painting inside the measured time. The other two measurements end the same way.
        UpdateWindow(hDlg);
        filled.push_back(BenchNowMs() - t0);
        CCallMeetingArchList* pList = pDlg->GetArchList();
        nRows = pList->GetCount();
        // Leftover messages are handled between measurements, so their cost does not fall into the
        // next one.
        Pump();
        const double tOpen = BenchNowMs();
        // Department 1 is the root of the whole tree, the company itself.
        pList->SetChildVisible(pList->FindDepartmentNode(L"1"), true);
        UpdateWindow(hDlg);
        opened.push_back(BenchNowMs() - tOpen);
        nOpenRows = pList->GetCount();
        // Closed again outside the timing, so that the search starts from the same closed tree as
        // the fill left.
        pList->SetChildVisible(pList->FindDepartmentNode(L"1"), false);
        Pump();
        const double t1 = BenchNowMs();
        // The measured time includes putting the text into the edit; the search is then started by
        // a direct call.
        pDlg->GetPaintManagerPtr()->FindControl(L"EditSearch")->SetText(L"Quillon");
        pDlg->StartArchSearch(CUIString(GetLanPtr()->GetText(L"STRING_ALL_CONTACT")));
        UpdateWindow(hDlg);
        searched.push_back(BenchNowMs() - t1);
        nSearchRows = pList->GetCount();
        Pump();
        DestroyWindow(hDlg);
        Pump();
    }
    // The total is 105,000 rows. The row counts printed next are overwritten in each run, so they
    // describe the last one.
    std::printf("call_meeting_bench: %d people in %d departments (%d rows in all), %d runs\n", kPeople, kDepartments,
                kPeople + kDepartments, kRuns);
    std::printf("call_meeting_bench: rows built: %d at the fill, %d with the company open, %d after the search\n",
                nRows, nOpenRows, nSearchRows);
    Report("organisation tab filled and painted", filled, 2000);
    Report("the company opened, to paint", opened, 200);
    Report("search for a rare name, to paint", searched, 200);
    CConfAddMember::SetHosts(nullptr, nullptr);
    logic.ClearContactGroups();
    logic.SetHost(nullptr);
    CArchLogic::Instance().ClearDepartments();
    Gdiplus::GdiplusShutdown(gdiplus);
    return 0;
}

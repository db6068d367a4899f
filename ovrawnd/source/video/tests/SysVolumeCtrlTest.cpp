// The system audio control: the Windows kinds it tells apart, the device lists
// by state over fake Core Audio endpoints, its own mute and volume changes
// (which tell the window nothing) against foreign ones from another thread,
// the communications default, and Windows' own Core Audio and mixer under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <clocale>
#include <string>
#include <thread>
#include <vector>

#include "video/SysVolumeCtrl.h"
#include "video/tests/FakeCoreAudio.h"

using namespace audiotest;

namespace
{
// The messages the window got since the last call, by id.
std::vector<MSG> TakeMessages(HWND h)
{
    // PM_REMOVE drains the window's queue, and messages with other ids are dropped on the way.
    // PeekMessageW sees only windows of the calling thread, so this has to run on the thread that
    // created h.
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageW(&m, h, 0, 0, PM_REMOVE))
        if (m.message == WM_SYS_VOLUME_CHANGED || m.message == WM_SYS_COMM_DEVICE_CHANGED)
            out.push_back(m);
    return out;
}

std::vector<std::wstring> Names(const std::vector<TAudioDevItem>& v)
{
    std::vector<std::wstring> out;
    for (const TAudioDevItem& i : v)
        out.push_back(i.achName);
    return out;
}
}  // namespace

TEST(SysVolumeCtrl, TellsTheWindowsKindsApart)
{
    const BYTE ws = VER_NT_WORKSTATION, srv = VER_NT_SERVER;
    struct TCase
    {
        const char* pszWhat;
        // The first flag and number pair are the NT numbers, the second pair is the other version
        // answer, and the product type and, where it matters, the processor follow. When both
        // pairs are there the first decides: 8.1 gives 6.3 and 6.2 and is kind 4, not 3. The
        // second counts when the first is missing, as in the row for 7 without the NT numbers.
        TOsVersionQuery q;
        // Zero means no supported kind. The product type separates 7 and 8 from their servers,
        // which get 0, but not 8.1 and 10, whose servers share kinds 4 and 5. For 5.2 the
        // processor matters as well: a workstation is kind 1 only on AMD64.
        int nKind;
    } cases[] = {
        {"XP", Version(true, 5, 1, true, 5, 1, ws), 1},
        {"XP x64", Version(true, 5, 2, true, 5, 2, ws, PROCESSOR_ARCHITECTURE_AMD64), 1},
        {"Server 2003", Version(true, 5, 2, true, 5, 2, srv), 0},
        {"5.2 workstation on x86", Version(true, 5, 2, true, 5, 2, ws), 0},
        {"Vista", Version(true, 6, 0, true, 6, 0, ws), 0},
        {"7", Version(true, 6, 1, true, 6, 1, ws), 2},
        {"Server 2008 R2", Version(true, 6, 1, true, 6, 1, srv), 0},
        {"8", Version(true, 6, 2, true, 6, 2, ws), 3},
        {"Server 2012", Version(true, 6, 2, true, 6, 2, srv), 0},
        {"8.1", Version(true, 6, 3, true, 6, 2, ws), 4},
        {"Server 2012 R2", Version(true, 6, 3, true, 6, 2, srv), 4},
        {"10", Version(true, 10, 0, true, 6, 2, ws), 5},
        {"Server 2016", Version(true, 10, 0, true, 6, 2, srv), 5},
        {"no version at all", Version(false, 0, 0, false, 0, 0, 0), 0},
        {"7 without the NT numbers", Version(false, 0, 0, true, 6, 1, ws), 2},
        {"a later major", Version(true, 11, 0, true, 11, 0, ws), 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.nKind, CSysVolumeCtrl::OsKindOf(c.q)) << c.pszWhat;
}

TEST(SysVolumeCtrl, NamesAreCutWithoutSplittingAPair)
{
    // The same item is used for each name, so every call also has to replace what the one before
    // left there.
    TAudioDevItem item = {};
    std::wstring longName(70, L'a');
    CSysVolumeCtrl::CopyName(item, longName.c_str());
    // The name holds 63 units and a terminator, so 70 characters lose their last seven.
    EXPECT_EQ(63u, wcslen(item.achName));
    // A pair at units 62 and 63: the whole pair goes.
    std::wstring paired(62, L'b');
    // The 62 letters fill units 0 to 61. Only unit 62 is left, and a plain cut would put the first
    // half of the pair there alone, so the result stops at 62 units.
    paired += L"\xD83D\xDD0A tail";
    CSysVolumeCtrl::CopyName(item, paired.c_str());
    EXPECT_EQ(std::wstring(62, L'b'), item.achName);
    // A pair that fits whole stays.
    std::wstring fits(61, L'c');
    // One letter fewer moves the pair to units 61 and 62. It fills the name to exactly 63 units,
    // and the cut falls on the space after it.
    fits += L"\xD83D\xDD0A tail";
    CSysVolumeCtrl::CopyName(item, fits.c_str());
    EXPECT_EQ(63u, wcslen(item.achName));
    EXPECT_EQ(L'\xDD0A', item.achName[62]);
    // A null name empties the field instead of leaving the earlier text in it.
    CSysVolumeCtrl::CopyName(item, nullptr);
    EXPECT_STREQ(L"", item.achName);
}

class SysVolumeOnFakes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // The count of live fakes starts at zero before the first one is made, so the check in
        // TearDown covers this test alone.
        g_nAlive = 0;
        // The fixture holds the first reference to each volume object and gives it back in
        // TearDown, so the tests can read the fakes even after the control has been freed.
        machine.pSpeaker = new CFakeVolume();
        machine.pMic = new CFakeVolume();
        g_pMachine = &machine;
        g_tVersion = Version(true, 10, 0, true, 6, 2, VER_NT_WORKSTATION);
        // Both sources must be in place before a test first calls Instance(), or the control would
        // ask the real system.
        CSysVolumeCtrl::SetVersionSource(&FakeVersion);
        CSysVolumeCtrl::SetEnumeratorSource(&FakeEnumerator);
        // A message-only window is never shown but still has a queue, which is all TakeMessages
        // needs; the built-in STATIC class saves registering one.
        hWnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The control goes first because it may still hold references to the fakes and callbacks
        // on them. Only after that and the fixture's own two releases can the live count be
        // expected to reach zero.
        CSysVolumeCtrl::FreeInstance();
        CSysVolumeCtrl::SetVersionSource(nullptr);
        CSysVolumeCtrl::SetEnumeratorSource(nullptr);
        machine.pSpeaker->Release();
        machine.pMic->Release();
        EXPECT_EQ(0, g_nAlive.load()) << "a Core Audio object was never released";
        g_pMachine = nullptr;
        DestroyWindow(hWnd);
        CoUninitialize();
    }
    TFakeMachine machine;
    HWND hWnd = nullptr;
};

TEST_F(SysVolumeOnFakes, ListsTheEndpointsByState)
{
    machine.render = {{L"Speakers (Realtek)", DEVICE_STATE_ACTIVE},
                      {L"HDMI", DEVICE_STATE_DISABLED},
                      {L"Headset", DEVICE_STATE_NOTPRESENT},
                      {L"Line out", DEVICE_STATE_UNPLUGGED},
                      {L"", DEVICE_STATE_ACTIVE},   // its name cannot be read
                      {L"USB speaker", DEVICE_STATE_ACTIVE}};
    machine.capture = {{L"Microphone", DEVICE_STATE_ACTIVE}, {L"Webcam mic", DEVICE_STATE_NOTPRESENT}};
    CSysVolumeCtrl* p = CSysVolumeCtrl::Instance();
    EXPECT_EQ(5, p->GetOsKind());
    p->Init(hWnd);
    // The nameless endpoint is active but left out, and the unplugged one turns up in none of the
    // three speaker lists.
    EXPECT_EQ((std::vector<std::wstring>{L"Speakers (Realtek)", L"USB speaker"}), Names(p->GetSpeakerActiveList()));
    EXPECT_EQ((std::vector<std::wstring>{L"HDMI"}), Names(p->GetSpeakerDisabledList()));
    EXPECT_EQ((std::vector<std::wstring>{L"Headset"}), Names(p->GetSpeakerAbsentList()));
    EXPECT_EQ((std::vector<std::wstring>{L"Microphone"}), Names(p->GetMicActiveList()));
    EXPECT_TRUE(p->GetMicDisabledList().empty());
    EXPECT_EQ((std::vector<std::wstring>{L"Webcam mic"}), Names(p->GetMicAbsentList()));
    EXPECT_EQ(0u, p->GetSpeakerActiveList()[0].dwDriverVersion);
    // A refresh reads the lists anew instead of adding to them.
    machine.render.erase(machine.render.begin());
    p->Refresh();
    EXPECT_EQ((std::vector<std::wstring>{L"USB speaker"}), Names(p->GetSpeakerActiveList()));
    // One callback after two rounds of opening shows that the refresh does not pile them up; with
    // two, a single foreign change would reach the window twice.
    EXPECT_EQ(1u, machine.pSpeaker->callbacks.size()) << "the refresh unregistered the old callback";
    // Freed here rather than left to TearDown, so that the callback lists can be checked while the
    // fakes still exist.
    CSysVolumeCtrl::FreeInstance();
    EXPECT_TRUE(machine.pSpeaker->callbacks.empty());
    EXPECT_TRUE(machine.pMic->callbacks.empty());
}

TEST_F(SysVolumeOnFakes, OwnChangesAreSilentForeignOnesAreTold)
{
    machine.render = {{L"Speakers", DEVICE_STATE_ACTIVE}};
    machine.capture = {{L"Microphone", DEVICE_STATE_ACTIVE}};
    CSysVolumeCtrl* p = CSysVolumeCtrl::Instance();
    p->Init(hWnd);
    p->SetSpeakerMute(true);
    EXPECT_EQ(1, p->GetSpeakerMute());
    EXPECT_EQ(TRUE, machine.pSpeaker->bMute);
    p->SetMicMute(true);
    p->SetMicMute(false);
    EXPECT_EQ(0, p->GetMicMute());
    p->SetSpeakerVolume(37);
    EXPECT_EQ(37, p->GetSpeakerVolume());
    // A volume is a percentage, and 250 is held at the upper end, 100.
    p->SetMicVolume(250);
    EXPECT_EQ(100, p->GetMicVolume());
    EXPECT_TRUE(TakeMessages(hWnd).empty()) << "the control's own changes told the window";

    // The Windows mixer changes the speaker from a thread of its own.
    std::thread mixer([&] {
        // The event context tells the control whose change it is. A fresh GUID cannot match its
        // own, so this change counts as foreign.
        GUID other;
        CoCreateGuid(&other);
        machine.pSpeaker->Changed(other);
    });
    // After the join the message is already in the queue. The callback has to post it: a sent one
    // would wait for this thread, which handles no messages while it blocks here.
    mixer.join();
    std::vector<MSG> got = TakeMessages(hWnd);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(static_cast<UINT>(WM_SYS_VOLUME_CHANGED), got[0].message);
    EXPECT_EQ(0u, got[0].wParam);
}

TEST_F(SysVolumeOnFakes, OnlyTheCommunicationsDefaultIsTold)
{
    machine.render = {{L"Speakers", DEVICE_STATE_ACTIVE}};
    CSysVolumeCtrl* p = CSysVolumeCtrl::Instance();
    p->Init(hWnd);
    p->RegisterDeviceNotify(hWnd);
    // The second registration must not add another sink, or each change of default would be told
    // twice.
    p->RegisterDeviceNotify(hWnd);
    ASSERT_EQ(1u, machine.clients.size());
    struct TCase
    {
        EDataFlow flow;
        ERole role;
        // For the communications role, wParam is 1 for the speaker side and 0 for the microphone
        // side. The other roles are ignored, and so is eAll, which names no single direction.
        int nTold;   // -1: nothing, else wParam
    } cases[] = {{eRender, eCommunications, 1}, {eCapture, eCommunications, 0}, {eRender, eConsole, -1},
                 {eCapture, eMultimedia, -1},   {eAll, eCommunications, -1}};
    for (const TCase& c : cases)
    {
        machine.clients[0]->OnDefaultDeviceChanged(c.flow, c.role, L"{new}");
        // The queue is emptied for each case, so a message from one cannot be counted in the next.
        std::vector<MSG> got = TakeMessages(hWnd);
        ASSERT_EQ(c.nTold < 0 ? 0u : 1u, got.size()) << c.flow << " " << c.role;
        if (c.nTold >= 0)
        {
            EXPECT_EQ(static_cast<UINT>(WM_SYS_COMM_DEVICE_CHANGED), got[0].message);
            EXPECT_EQ(static_cast<WPARAM>(c.nTold), got[0].wParam);
        }
    }
    CSysVolumeCtrl::FreeInstance();
    EXPECT_TRUE(machine.clients.empty()) << "the sink stayed registered";
}

TEST_F(SysVolumeOnFakes, ClosedDirectionsDoNothing)
{
    // The first two rows fail on the Windows kind, 0 in both; the last two have kind 5 but get no
    // enumerator or find no endpoint. Except in the last row a speaker is present, so an empty
    // list there comes from the closed direction and not from a lack of devices.
    struct TCase
    {
        const char* pszWhat;
        TOsVersionQuery q;
        bool bFail;
    } cases[] = {{"Vista", Version(true, 6, 0, true, 6, 0, VER_NT_WORKSTATION), false},
                 {"Server 2008 R2", Version(true, 6, 1, true, 6, 1, VER_NT_SERVER), false},
                 {"no enumerator", Version(true, 10, 0, true, 6, 2, VER_NT_WORKSTATION), true},
                 {"no endpoints", Version(true, 10, 0, true, 6, 2, VER_NT_WORKSTATION), false}};
    machine.render = {{L"Speakers", DEVICE_STATE_ACTIVE}};
    for (const TCase& c : cases)
    {
        // The version has to change before Instance(): each pass ends in FreeInstance, so the next
        // one builds a new control under the new conditions.
        g_tVersion = c.q;
        machine.bFail = c.bFail;
        if (std::string(c.pszWhat) == "no endpoints")
            machine.render.clear();
        CSysVolumeCtrl* p = CSysVolumeCtrl::Instance();
        p->Init(hWnd);
        p->RegisterDeviceNotify(hWnd);
        EXPECT_TRUE(p->GetSpeakerActiveList().empty() && p->GetMicActiveList().empty()) << c.pszWhat;
        // The setters have no endpoint to act on, so the getters stay at 0 and the fake speaker is
        // never touched.
        p->SetSpeakerMute(true);
        p->SetSpeakerVolume(80);
        EXPECT_EQ(0, p->GetSpeakerMute()) << c.pszWhat;
        EXPECT_EQ(0, p->GetSpeakerVolume()) << c.pszWhat;
        EXPECT_FALSE(machine.pSpeaker->bMute) << c.pszWhat;
        EXPECT_EQ(nullptr, p->GetSpeakerMixer());
        EXPECT_TRUE(TakeMessages(hWnd).empty()) << c.pszWhat;
        CSysVolumeCtrl::FreeInstance();
    }
    EXPECT_TRUE(machine.clients.empty());
}

// Windows' own audio as Wine gives it: whatever it offers, the control opens,
// reads and closes it cleanly, and what it lists it can read again.
TEST(SysVolumeCtrl, RunsOnWinesOwnAudio)
{
    // This test does without the fixture, so the first pass meets the real version and the real
    // enumerator.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND hWnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Listing the devices leaves the process's C locale as it was.
    const std::string strLocale = setlocale(LC_ALL, nullptr);
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        // The first pass on the real version, the second as XP's mixer.
        if (nPass == 1)
        {
            g_tVersion = Version(true, 5, 1, true, 5, 1, VER_NT_WORKSTATION);
            CSysVolumeCtrl::SetVersionSource(&FakeVersion);
        }
        CSysVolumeCtrl* p = CSysVolumeCtrl::Instance();
        if (nPass == 0)
        {
            EXPECT_GE(p->GetOsKind(), 2) << "Wine reports Windows 7 or later";
        }
        p->Init(hWnd);
        p->RegisterDeviceNotify(hWnd);
        // The state found is written back, so the test passes whether the machine was muted or not
        // and leaves it as it was.
        const int bMute = p->GetSpeakerMute();
        p->SetSpeakerMute(bMute != 0);
        EXPECT_EQ(bMute, p->GetSpeakerMute());
        // How many speakers there are depends on the machine, so only the count before and after
        // the refresh is compared.
        const size_t nSpeakers = p->GetSpeakerActiveList().size();
        p->Refresh();
        EXPECT_EQ(nSpeakers, p->GetSpeakerActiveList().size());
        for (const TAudioDevItem& i : p->GetSpeakerActiveList())
            EXPECT_LT(wcslen(i.achName), 64u);
        EXPECT_EQ(strLocale, setlocale(LC_ALL, nullptr));
        // Freeing inside the loop lets the second pass build its control on the XP version set
        // above.
        CSysVolumeCtrl::FreeInstance();
    }
    // Back to the real version, so that a later test does not run as XP.
    CSysVolumeCtrl::SetVersionSource(nullptr);
    DestroyWindow(hWnd);
    CoUninitialize();
}

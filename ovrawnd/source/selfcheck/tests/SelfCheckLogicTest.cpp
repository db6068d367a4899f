// The checks of the self check over scratch registry keys, canned listings
// and fakes: computer, adapters, conflicting software, firewall and proxy,
// ping parsing and rating, bandwidth bands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SelfCheckTestSupport.h"
#include "selfcheck/FirewallProbe.h"

namespace {

// The first key gives name and clock, the mere presence of the second tells that there is more
// than one processor.
const wchar_t* const kCpu0 = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
const wchar_t* const kCpu1 = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\1";

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

}  // namespace

// The logic is one object shared by all tests, while m_system is the fixture's own set of answers.
// A test changes m_system and calls Apply; a change that is not applied has not been handed to the
// logic. Every test gets a new fixture and so starts from fresh fakes and an empty registry.
class SelfCheckLogicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_system = FakeSystem(m_reg);
        Logic().SetSystem(m_system);
        // No window is told about results unless a test sets one, so a handle from an earlier test
        // is not used again.
        Logic().SetResultWnd(nullptr);
    }
    // The fakes were made over m_reg, so they are taken out of the logic before the fixture and
    // its registry go away.
    void TearDown() override { Logic().SetSystem(DefaultSelfCheckSystem()); }
    CSelfCheckLogic& Logic() { return CSelfCheckLogic::Instance(); }
    void Apply() { Logic().SetSystem(m_system); }

    CScratchRegistry m_reg;
    TSelfCheckSystem m_system;
};

// A text field takes 1023 characters and the terminator. Texts of 1024 and 5000 characters are
// therefore cut to 1023, and one character earlier when the cut would fall between the halves of a
// surrogate pair.
TEST(CheckResult, TextsAreCutToTheirFieldWithoutSplittingAPair)
{
    struct Case
    {
        size_t nLength;
        bool bPairAtEnd;
        size_t nStored;
    };
    const Case cases[] = {{0, false, 0}, {1023, false, 1023}, {1024, false, 1023}, {5000, false, 1023},
                          {1024, true, 1022}};
    for (const Case& c : cases)
    {
        std::wstring text(c.nLength, L'x');
        if (c.bPairAtEnd)
        {
            // The pair takes places 1022 and 1023. A cut after 1023 characters would keep the
            // first half alone, so 1022 are expected.
            text[1022] = static_cast<wchar_t>(0xD83D);
            text[1023] = static_cast<wchar_t>(0xDE00);
        }
        TCheckResult rec;
        // Filled with a value other than zero, so that a terminator the function failed to write
        // would be noticed.
        memset(&rec, 0x55, sizeof(rec));
        SetCheckResult(rec, 2, text.c_str(), text.c_str());
        EXPECT_EQ(c.nStored, wcslen(rec.szTitle)) << c.nLength;
        EXPECT_EQ(c.nStored, wcslen(rec.szResult)) << c.nLength;
        EXPECT_EQ(2, rec.nState);
    }
}

// The cases sit on both sides of each limit: up to 512 MHz is low, up to 1024 normal, up to 2048
// high and above that higher. Without the second processor key even 3000 MHz is low, and a clock
// of 0 gives no rating at all. Only the low rating is a problem; 511 MB of memory changes the text
// but not the state.
TEST_F(SelfCheckLogicTest, ComputerIsRatedByClockProcessorsAndMemory)
{
    struct Case
    {
        DWORD dwRate;
        bool bSecondKey;
        ULONGLONG nMemoryMb;
        const wchar_t* pszRating;  // null: no rating text
        int nState;
        const wchar_t* pszMemory;
    };
    const Case cases[] = {
        {512, true, 4096, L"STRING_LOW_PC_CFG", 2, L"STRING_MEMORY_MORE_512M"},
        {513, true, 4096, L"STRING_NORMAL_PC_CFG", 0, L"STRING_MEMORY_MORE_512M"},
        {1024, true, 512, L"STRING_NORMAL_PC_CFG", 0, L"STRING_MEMORY_MORE_512M"},
        {1025, true, 511, L"STRING_HIGH_PC_CFG", 0, L"STRING_MEMORY_LESS_512M"},
        {2048, true, 4096, L"STRING_HIGH_PC_CFG", 0, L"STRING_MEMORY_MORE_512M"},
        {2049, true, 4096, L"STRING_HIGHER_PC_CFG", 0, L"STRING_MEMORY_MORE_512M"},
        {3000, false, 4096, L"STRING_LOW_PC_CFG", 2, L"STRING_MEMORY_MORE_512M"},
        {0, true, 4096, nullptr, 0, L"STRING_MEMORY_MORE_512M"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rate " << c.dwRate << " second " << c.bSecondKey << " MB " << c.nMemoryMb);
        CScratchRegistry reg;
        reg.SetMachineString(kCpu0, L"ProcessorNameString", L"Test CPU 9000");
        reg.SetMachineDword(kCpu0, L"~MHz", c.dwRate);
        if (c.bSecondKey)
            reg.AddMachineKey(kCpu1);
        TSelfCheckSystem s = FakeSystem(reg);
        ULONGLONG mb = c.nMemoryMb;
        s.memoryInfo = [mb](MEMORYSTATUSEX* p) {
            // The surplus of 4095 bytes is less than a megabyte and must be dropped: 511 MB and
            // 4095 bytes still count as 511 and so as less than 512.
            p->ullTotalPhys = mb * 1024 * 1024 + 4095;
            return TRUE;
        };
        Logic().SetSystem(s);
        Logic().CheckCpuMemory();
        TCheckResult rec = Logic().GetCpuResult();
        std::wstring expected = c.pszRating ? Text(c.pszRating) : L"";
        expected += Text(c.pszMemory);
        EXPECT_EQ(expected, rec.szResult);
        EXPECT_EQ(c.nState, rec.nState);
        EXPECT_EQ(Text(L"STRING_PC_CPU_MEMORY") + L"CPU: Test CPU 9000\r\n" +
                      Format(L"STRING_MEMORY_SIZE_MB", static_cast<int>(c.nMemoryMb)),
                  rec.szTitle);
    }
}

TEST_F(SelfCheckLogicTest, ComputerWithoutProcessorKeyOrMemoryAnswer)
{
    // No processor key at all: the title keeps "CPU: " alone and the machine counts as single.
    Logic().CheckCpuMemory();
    // Kept as the reference for the second half, where a failed memory query must not change a
    // single byte.
    TCheckResult rec = Logic().GetCpuResult();
    EXPECT_TRUE(Has(rec.szTitle, L"CPU: \r\n"));
    EXPECT_EQ(2, rec.nState);

    // A failed memory query leaves the record as it was.
    m_system.memoryInfo = [](MEMORYSTATUSEX*) { return FALSE; };
    // With a working query the title would now name this processor, so an unchanged record shows
    // that the check stopped before it wrote anything.
    m_reg.SetMachineString(kCpu0, L"ProcessorNameString", L"Other");
    Apply();
    Logic().CheckCpuMemory();
    TCheckResult after = Logic().GetCpuResult();
    EXPECT_EQ(0, memcmp(&rec, &after, sizeof(rec)));
}

namespace {

// One adapter record in one block, as the adapter helper hands it out.
struct TFakeAdapter
{
    // The name in braces is also the name of the adapter's registry key, below which the check
    // looks for NameServer.
    std::string name, description;
    std::vector<std::pair<std::string, std::string>> addresses;  // address, mask
    std::string gateway;
};

// Builds the adapter and its chain of addresses in a single new[] block, so that one release
// covers them all. The block is passed out through pp and not released here.
BOOL MakeAdapter(const TFakeAdapter& a, IP_ADAPTER_INFO** pp)
{
    const size_t extra = a.addresses.size();
    // The records behind the first only lend their room to the further addresses, and an adapter
    // record is larger than an address node.
    IP_ADAPTER_INFO* p = new IP_ADAPTER_INFO[1 + extra];
    memset(p, 0, sizeof(IP_ADAPTER_INFO) * (1 + extra));
    strncpy(p->AdapterName, a.name.c_str(), sizeof(p->AdapterName) - 1);
    strncpy(p->Description, a.description.c_str(), sizeof(p->Description) - 1);
    IP_ADDR_STRING* prev = nullptr;
    for (size_t i = 0; i < a.addresses.size(); ++i)
    {
        // The first address uses the list head inside the adapter record, the second the start of
        // p[1], the third the start of p[2]; each is linked to the one before it.
        IP_ADDR_STRING* s = i == 0 ? &p->IpAddressList : reinterpret_cast<IP_ADDR_STRING*>(&p[i]);
        // Copying at most 15 characters into the zeroed field of 16 leaves a terminator, and 15
        // are enough for the longest dotted address.
        strncpy(s->IpAddress.String, a.addresses[i].first.c_str(), 15);
        strncpy(s->IpMask.String, a.addresses[i].second.c_str(), 15);
        if (prev)
            prev->Next = s;
        prev = s;
    }
    strncpy(p->GatewayList.IpAddress.String, a.gateway.c_str(), 15);
    *pp = p;
    return TRUE;
}

// Fills only the destination and the metric and leaves the rest of the row zero.
MIB_IPFORWARDROW Route(const char* dest, DWORD metric)
{
    MIB_IPFORWARDROW r = {};
    r.dwForwardDest = inet_addr(dest);
    r.dwForwardMetric1 = metric;
    return r;
}

// The first adapter's DNS servers go on in a second line without a label, and another adapter
// follows. A reader has to take in the continued line and must stop before the next adapter's
// servers.
const char* const kEnglishListing =
    "\r\nWindows IP Configuration\r\n\r\n"
    "Ethernet adapter Local Area Connection:\r\n\r\n"
    "   Description . . . . . . . . . . . : Intel(R) PRO/1000 MT Network Connection\r\n"
    "   IP Address. . . . . . . . . . . . : 10.0.0.5\r\n"
    "   DNS Servers . . . . . . . . . . . : 10.0.0.1\r\n"
    "                                       10.0.0.2\r\n"
    "Ethernet adapter Other:\r\n\r\n"
    "   Description . . . . . . . . . . . : Other Adapter\r\n"
    "   DNS Servers . . . . . . . . . . . : 192.168.9.9\r\n";

}  // namespace

// Two adapters cover the two sources of DNS addresses and the two ways a hop count can be absent
// or repeated. The whole title is compared, so the order within it counts too: number and name,
// each address with its mask and hop counts, then gateway and DNS.
TEST_F(SelfCheckLogicTest, AdaptersListAddressesHopCountsGatewaysAndDns)
{
    const std::wstring kIfKey = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\";
    m_reg.SetMachineString(kIfKey + L"{A}", L"NameServer", L"8.8.8.8");
    // The value exists but is empty, which must send the check on to the listing instead of
    // showing an empty server.
    m_reg.SetMachineString(kIfKey + L"{B}", L"NameServer", L"");
    CTempFolder tmp(L"adapters");
    m_system.strListingPath = (tmp.Path() + L"ipconfigall.txt").c_str();
    m_system.writeListing = [](HANDLE h) {
        DWORD n = 0;
        WriteFile(h, kEnglishListing, static_cast<DWORD>(strlen(kEnglishListing)), &n, nullptr);
    };
    m_system.adapterCount = [] { return 2; };
    m_system.adapterInfo = [](int i, IP_ADAPTER_INFO** pp) {
        if (i == 0)
            return MakeAdapter({"{A}", "First NIC", {{"10.1.1.5", "255.255.255.0"}, {"10.1.2.5", "255.255.0.0"}},
                                "10.1.1.1"},
                               pp);
        // Carries the suffix after " - " that the listing lacks; the search has to work without it
        // while the title keeps the full name.
        return MakeAdapter({"{B}", "Intel(R) PRO/1000 MT - Packet Scheduler Miniport", {{"10.0.0.5", "255.0.0.0"}},
                            "10.0.0.254"},
                           pp);
    };
    m_system.routes = [](std::vector<MIB_IPFORWARDROW>& r) {
        r = {Route("10.1.1.5", 20), Route("10.9.9.9", 5), Route("10.1.2.5", 30), Route("10.1.1.5", 40)};
        return true;
    };
    // Answers for one server address only, so the chosen address also shows which server was asked
    // about.
    m_system.bestLocalIp = [](const char* server, char* out) {
        if (strcmp(server, "127.0.0.1") != 0)
            return false;
        strcpy(out, "10.1.1.5");
        return true;
    };
    Apply();
    Logic().CheckNetAdapters();
    TCheckResult rec = Logic().GetNicResult();
    std::wstring expected = Text(L"STRING_PC_NIC_INFO");
    expected += Format(L"STRING_NIC_NUM_SEQUENCE", 1) + L"First NIC";
    expected += L"\r\nIP: 10.1.1.5  " + Text(L"STRING_MASK") + L"255.255.255.0  " + Format(L"STRING_BEATS", 20) +
                L"  " + Format(L"STRING_BEATS", 40);
    expected += L"\r\nIP: 10.1.2.5  " + Text(L"STRING_MASK") + L"255.255.0.0  " + Format(L"STRING_BEATS", 30);
    expected += L" " + Text(L"STRING_GATEWAY") + L"10.1.1.1";
    expected += Format(L"STRING_DNS_SERVER", L"8.8.8.8");
    expected += Format(L"STRING_NIC_NUM_SEQUENCE", 2) + L"Intel(R) PRO/1000 MT - Packet Scheduler Miniport";
    expected += L"\r\nIP: 10.0.0.5  " + Text(L"STRING_MASK") + L"255.0.0.0";
    expected += L" " + Text(L"STRING_GATEWAY") + L"10.0.0.254";
    // The empty NameServer is filled from the listing, searched without the " - " suffix.
    expected += Format(L"STRING_DNS_SERVER", L"10.0.0.1,10.0.0.2");
    EXPECT_EQ(expected, rec.szTitle);
    EXPECT_EQ(Text(L"STRING_USE_IP") + L"10.1.1.5" + Text(L"STRING_TO_BE_DEFAULT_ADDR"), rec.szResult);
    EXPECT_EQ(0, rec.nState);
    EXPECT_EQ(2u, Logic().GetAdapterCount());
    EXPECT_EQ(inet_addr("10.1.1.5"), Logic().GetChosenLocalAddr());
}

TEST_F(SelfCheckLogicTest, DnsFromTheListingByLanguageAndAge)
{
    CTempFolder tmp(L"listing");
    const std::wstring path = tmp.Path() + L"ipconfigall.txt";
    struct Case
    {
        const char* pszOld;      // left by an earlier run
        const char* pszListing;  // what the command writes now
        const wchar_t* pszDescription;
        const wchar_t* pszDns;
    };
    // Longer than the new listing it is replaced by. If the old file were merely written over from
    // its start, its DNS lines would survive behind the new text and be found.
    const std::string longer = std::string(kEnglishListing) + std::string(2000, ' ') + "\r\n";
    const Case cases[] = {
        {nullptr, kEnglishListing, L"Intel(R) PRO/1000 MT Network Connection", L"10.0.0.1,10.0.0.2"},
        {nullptr, kEnglishListing, L"Other Adapter", L"192.168.9.9"},
        {nullptr, kEnglishListing, L"Missing Adapter", L"0.0.0.0"},
        // A listing in another language has no "DNS Servers" marker.
        {nullptr,
         "   \xC3\xE8\xCA\xF6 . . . : Intel(R) PRO/1000 MT Network Connection\r\n"
         "   DNS \xB7\xFE\xCE\xF1\xC6\xF7 . . . : 10.0.0.1\r\n",
         L"Intel(R) PRO/1000 MT Network Connection", L"0.0.0.0"},
        // An older, longer listing lends nothing to a new one without DNS lines.
        {longer.c_str(), "   Description . . . : Intel(R) PRO/1000 MT Network Connection\r\n",
         L"Intel(R) PRO/1000 MT Network Connection", L"0.0.0.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.pszListing).substr(0, 40));
        DeleteFileW(path.c_str());
        if (c.pszOld)
            WriteFileBytes(path, c.pszOld);
        m_system.strListingPath = path.c_str();
        std::string listing = c.pszListing;
        m_system.writeListing = [listing](HANDLE h) {
            DWORD n = 0;
            WriteFile(h, listing.data(), static_cast<DWORD>(listing.size()), &n, nullptr);
        };
        Apply();
        // Called directly with the description, without a check of the adapters before it.
        EXPECT_EQ(std::wstring(c.pszDns), static_cast<const wchar_t*>(Logic().GetDnsFromIpconfig(c.pszDescription)));
        // The whole file is compared, so a remainder of the older listing would show here as well.
        EXPECT_EQ(listing, ReadFileBytes(path)) << "the listing file is written anew";
    }
}

// The fake system reports no adapter until a test says otherwise. The message then stands in the
// title and the result stays empty.
TEST_F(SelfCheckLogicTest, NoAdapterIsAProblem)
{
    Logic().CheckNetAdapters();
    TCheckResult rec = Logic().GetNicResult();
    EXPECT_EQ(2, rec.nState);
    EXPECT_EQ(Text(L"STRING_PC_NIC_INFO") + Text(L"STRING_NET_CARD_DISABLED"), rec.szTitle);
    EXPECT_STREQ(L"", rec.szResult);
    EXPECT_EQ(0u, Logic().GetAdapterCount());
}

namespace {

// Writes the byte order mark and the text as UTF-16, because the names hold characters outside
// ASCII. A line before the section has to be tolerated by the reader.
void WriteRuleFile(const std::wstring& path, const std::wstring& body)
{
    std::wstring text = L"-- rules of the test\r\n[SoftRule]\r\n" + body;
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    WriteFileBytes(path, bytes);
}

}  // namespace

TEST_F(SelfCheckLogicTest, ConflictingSoftwareFromTheRuleFile)
{
    CTempFolder tmp(L"rules");
    // The paths stand in the file with doubled backslashes, while the keys in the cases have
    // single ones, so a rule matches only if the check reduces them.
    const std::wstring rules =
        L"Name0=IE\x98ce\x884c\x8005\x63d2\x4ef6\r\nReg0=SOFTWARE\\\\Classes\\\\IEFXZ.obj\r\n"
        L"Name1=\x66b4\x98ce\x5f71\x97f3\x64ad\x653e\x5668\r\n"
        L"Reg1=SOFTWARE\\\\Classes\\\\StormBox\\\\shell\\\\open\\\\command\r\n";
    const std::wstring shipped = L"SoftNum=2\r\n" + rules;
    struct Case
    {
        const char* pszWhat;
        bool bFile;
        std::wstring body;
        std::vector<std::wstring> keys;  // present below the machine root
        std::vector<std::wstring> found;  // names listed
    };
    // A program counts as installed when its rule's key exists below the machine root. SoftNum
    // says how many rules are read, a rule with an empty path never matches, and without the file
    // nothing is found although a key from the usual rules is present.
    const Case cases[] = {
        {"none installed", true, shipped, {}, {}},
        {"the player", true, shipped, {L"SOFTWARE\\Classes\\StormBox\\shell\\open\\command"},
         {L"\x66b4\x98ce\x5f71\x97f3\x64ad\x653e\x5668"}},
        {"SoftNum 1 checks rule 0 only", true, L"SoftNum=1\r\nName0=A\r\nName1=B\r\n",
         {L"SOFTWARE\\Classes\\StormBox\\shell\\open\\command"}, {}},
        {"a third rule with its key", true, L"SoftNum=3\r\n" + rules + L"Name2=Third\r\nReg2=SOFTWARE\\\\Third\\\\Key\r\n",
         {L"SOFTWARE\\Third\\Key"}, {L"Third"}},
        {"a third rule without a path", true, L"SoftNum=3\r\n" + rules + L"Name2=Empty\r\nReg2=\r\n", {}, {}},
        {"no rule file", false, L"", {L"SOFTWARE\\Classes\\IEFXZ.obj"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CScratchRegistry reg;
        for (const std::wstring& k : c.keys)
            reg.AddMachineKey(k);
        // The folder is shared by all cases, so the file of the case before is removed; otherwise
        // the case without a rule file would still find one.
        DeleteFileW((tmp.Path() + L"ntscfg.ini").c_str());
        if (c.bFile)
            WriteRuleFile(tmp.Path() + L"ntscfg.ini", c.body);
        TSelfCheckSystem s = FakeSystem(reg);
        std::wstring dir = tmp.Path();
        s.programDir = [dir] { return CUIString(dir.c_str()); };
        Logic().SetSystem(s);
        Logic().CheckSoftConflict();
        TCheckResult rec = Logic().GetSoftwareResult();
        std::wstring title = Text(L"STRING_SOFT_CONFLICT_DETECT");
        if (c.found.empty())
        {
            title += Text(L"STRING_NO_CONFLICT_SOFT");
            EXPECT_EQ(0, rec.nState);
            EXPECT_EQ(Text(L"STRING_NO_EFFECT_ON_SOFT"), rec.szResult);
        }
        else
        {
            title += Text(L"STRING_CONFLICT_EXIST");
            // The names found are listed one to a line between the two fixed texts, in the order
            // of their rules.
            for (const std::wstring& n : c.found)
                title += L"\r\n" + n;
            title += Text(L"STRING_HAVE_INSTALLED");
            EXPECT_EQ(2, rec.nState);
            EXPECT_EQ(Text(L"STRING_CONFLICT_EFFECT_SOFT"), rec.szResult);
        }
        EXPECT_EQ(title, rec.szTitle);
    }
}

namespace {

// The defaults describe a firewall that is on, allows exceptions, answers every query and does not
// list the program, which amounts to blocking. A case changes only what it is about. The queries
// fill in their output even when they report failure, so a caller that ignored the return value
// would get a wrong state.
class CFakeFirewall : public IFirewallView
{
public:
    bool bService = true, bEnabledOk = true, bOn = true, bExceptionsOk = true, bNoExceptions = false;
    bool bEntryOk = true, bListed = false, bAppEnabled = false;
    std::wstring asked;

    bool IsServiceRunning() override { return bService; }
    bool GetEnabled(bool& on) override
    {
        on = bOn;
        return bEnabledOk;
    }
    bool GetExceptionsNotAllowed(bool& none) override
    {
        none = bNoExceptions;
        return bExceptionsOk;
    }
    bool GetProgramEntry(const wchar_t* path, bool& listed, bool& enabled) override
    {
        asked = path;
        listed = bListed;
        enabled = bAppEnabled;
        return bEntryOk;
    }
};

}  // namespace

TEST(FirewallProbe, StateIsKnownOnlyWithARunningServiceAndAnsweredQueries)
{
    struct Case
    {
        const char* pszWhat;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*arrange)(CFakeFirewall&);
        int nState;
    };
    // The answers build on each other: service, state, exceptions, then the program's entry. A
    // failed query gives unknown and not blocking, so the user is not told something that was
    // never established.
    const Case cases[] = {
        {"no service", [](CFakeFirewall& f) { f.bService = false; }, FIREWALL_UNKNOWN},
        {"state query fails", [](CFakeFirewall& f) { f.bEnabledOk = false; }, FIREWALL_UNKNOWN},
        {"off", [](CFakeFirewall& f) { f.bOn = false; }, FIREWALL_OFF},
        {"on, no exceptions", [](CFakeFirewall& f) { f.bNoExceptions = true; }, FIREWALL_BLOCKING},
        {"exceptions query fails", [](CFakeFirewall& f) { f.bExceptionsOk = false; }, FIREWALL_UNKNOWN},
        {"listed and enabled", [](CFakeFirewall& f) { f.bListed = f.bAppEnabled = true; }, FIREWALL_ALLOWED},
        {"listed, disabled", [](CFakeFirewall& f) { f.bListed = true; }, FIREWALL_BLOCKING},
        {"not listed", [](CFakeFirewall&) {}, FIREWALL_BLOCKING},
        {"entry query fails", [](CFakeFirewall& f) { f.bEntryOk = false; }, FIREWALL_UNKNOWN},
    };
    for (const Case& c : cases)
    {
        CFakeFirewall fw;
        c.arrange(fw);
        EXPECT_EQ(c.nState, QueryFirewallState(fw, L"C:\\Velmora\\Velmora.exe")) << c.pszWhat;
    }
}

TEST(FirewallProbe, WineHasNoFirewallServiceSoTheStateIsUnknown)
{
    // Asks the real system, so it holds only where the firewall service is not running; the case
    // "no service" above shows the same rule on the fake.
    EXPECT_EQ(FIREWALL_UNKNOWN, QueryFirewallState());
}

// The firewall and the proxy are judged together. Either of them alone makes the state 2 and has
// its own result text, and both together have a third. An unknown firewall gets its own line in
// the title but is judged like a blocking one.
TEST_F(SelfCheckLogicTest, FirewallAndProxyTitlesResultsAndStates)
{
    struct Case
    {
        int nFirewall;
        bool bProxy;
        std::wstring firewallLine;
        const wchar_t* pszResult;
        int nState;
    };
    const Case cases[] = {
        {FIREWALL_BLOCKING, false, Text(L"STRING_FIREWALL_OPENED"), L"STRING_FIREWALL_EFFECT_MONITOR_STREAM", 2},
        {FIREWALL_BLOCKING, true, Text(L"STRING_FIREWALL_OPENED"), L"STRING_EFFECT_MONITOR_STREAM", 2},
        {FIREWALL_ALLOWED, false, Format(L"STRING_FIREWALL_OPENED_EXCEPT", L"Velmora"),
         L"STRING_NORMAL_MONITOR_STREAM", 0},
        {FIREWALL_OFF, false, Text(L"STRING_FIREWALL_CLOSED"), L"STRING_NORMAL_MONITOR_STREAM", 0},
        {FIREWALL_OFF, true, Text(L"STRING_FIREWALL_CLOSED"), L"STRING_PROXY_EFFECT_MONITOR_STREAM", 2},
        {FIREWALL_UNKNOWN, false, Text(L"STRING_FIREWALL_STATE_UNKNOWN"), L"STRING_FIREWALL_EFFECT_MONITOR_STREAM", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "firewall " << c.nFirewall << " proxy " << c.bProxy);
        CScratchRegistry reg;
        // Both values are different from zero and differ only in the lowest bit, so testing the
        // whole number against zero would report a proxy in every case.
        reg.SetUserDword(L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", L"ProxyEnable",
                         c.bProxy ? 0x101 : 0x100);
        TSelfCheckSystem s = FakeSystem(reg);
        int nFirewall = c.nFirewall;
        s.firewallState = [nFirewall] { return nFirewall; };
        Logic().SetSystem(s);
        EXPECT_EQ(c.bProxy, Logic().IsProxyEnabled());
        Logic().CheckFirewallProxy();
        TCheckResult rec = Logic().GetFirewallResult();
        EXPECT_EQ(Text(L"STRING_FIREWALL_PROXY") + c.firewallLine +
                      Text(c.bProxy ? L"STRING_PROXY_STARTED" : L"STRING_PROXY_UNSTARTED"),
                  rec.szTitle);
        EXPECT_EQ(Text(c.pszResult), rec.szResult);
        EXPECT_EQ(c.nState, rec.nState);
    }
    // No key at all reads as no proxy.
    EXPECT_FALSE(Logic().IsProxyEnabled());
}

// Without a table no port can be called free, so the result is a problem with its own text, and
// the title shows the heading alone.
TEST_F(SelfCheckLogicTest, PortsCannotBeTestedWithoutATable)
{
    m_system.portRows = [](std::vector<TPortRow>&) { return false; };
    Apply();
    Logic().CheckFirewallProxy();
    Logic().CheckLocalPorts();
    TCheckResult rec = Logic().GetPortResult();
    EXPECT_EQ(2, rec.nState);
    EXPECT_EQ(Text(L"STRING_PORT_CANNOT_TEST"), rec.szResult);
    EXPECT_EQ(Text(L"STRING_LOCAL_PORT") + L"\r\n\r\n", rec.szTitle);
}

// The base port of 40000 switches the check to its texts for random ports. Port 5060 is taken for
// TCP and UDP from the start, but only a login makes the check look at it, so the same table gives
// state 0 first and state 2 afterwards.
TEST_F(SelfCheckLogicTest, RandomPortModeWhenNotLoggedInFindsNothing)
{
    m_system.udpBasePort = [] { return 40000; };
    m_system.portRows = [](std::vector<TPortRow>& rows) {
        rows = {TPortRow{0, 0, 0, 5060, 0, 4242}, TPortRow{1, 0, 0, 5060, 0, 4242}};
        return true;
    };
    m_system.callProtocol = [] { return 2; };
    Apply();
    Logic().CheckFirewallProxy();
    Logic().CheckLocalPorts();
    TCheckResult rec = Logic().GetPortResult();
    EXPECT_EQ(0, rec.nState);
    EXPECT_EQ(Text(L"STRING_RAND_PORT_DETECT_RESULT") + Text(L"STRING_RAND_PORT_UNOCCUPIED"), rec.szResult);

    // Logged in with the SIP protocol, 5060 is tested and found.
    m_system.isLoggedIn = [] { return true; };
    Apply();
    // The table is read again before the ports are compared, as both steps belong to one run.
    Logic().CheckFirewallProxy();
    Logic().CheckLocalPorts();
    rec = Logic().GetPortResult();
    EXPECT_EQ(2, rec.nState);
    // Both protocols are named for the one port. The advice to use random ports, which ends the
    // result for default ports, is absent because they are in use already.
    EXPECT_EQ(Text(L"STRING_RAND_PORT_DETECT_RESULT") + Format(L"STRING_SOME_PORT_OCCUPIED", L"TCP", 5060, L"..") +
                  Format(L"STRING_SOME_PORT_OCCUPIED", L"UDP", 5060, L".."),
              rec.szResult);
}

// 65535 is the highest port, and a 16-bit counter would wrap to 0 after it and never pass the end
// of the range. The expected text also fixes the order: the hit from the media list comes before
// the one from the TCP range 65534 to 65535.
TEST_F(SelfCheckLogicTest, DefaultPortsWalkTheirRangesToTheEnd)
{
    // A range ending at 65535 ends, and the first owner in table order is named.
    m_system.portRows = [](std::vector<TPortRow>& rows) {
        rows = {TPortRow{1, 0, 0, 65535, 0, 111}, TPortRow{1, 0, 0, 65535, 0, 222}, TPortRow{0, 0, 0, 65534, 0, 333}};
        return true;
    };
    m_system.portBlock = [](TMtPortInfoBlock* p) {
        memset(p, 0, sizeof(*p));
        p->adwList[0] = 65530;
        p->adwList[1] = 65535;
        p->dwListCount = 2;
        // Port 1 has no row in the table and must add nothing to the result.
        p->adwPort[0] = 1;
        p->adwPort[1] = 65534;
        p->adwPort[2] = 65535;
        return true;
    };
    Apply();
    Logic().CheckFirewallProxy();
    Logic().CheckLocalPorts();
    TCheckResult rec = Logic().GetPortResult();
    EXPECT_EQ(2, rec.nState);
    EXPECT_EQ(Text(L"STRING_DEFAULT_PORT_DETECT") + Format(L"STRING_SOME_PORT_OCCUPIED", L"UDP", 65535, L"..") +
                  Format(L"STRING_SOME_PORT_OCCUPIED", L"TCP", 65534, L"..") + Text(L"STRING_USE_RAND_PORT"),
              rec.szResult);
}

namespace {

struct TPingCase
{
    const char* pszWhat;
    const wchar_t* pszOutput;
    // In the order sent, received, lost, loss in percent, shortest, longest and average time; -1
    // stands for a number the output did not contain.
    int anStats[7];
};

}  // namespace

// The labels differ from one language to the next, so the parser cannot rely on English words. The
// expected numbers are all different where it matters: the Chinese output gives 4, 3, 1, 25, 5, 9,
// 7, which would show two values exchanged.
TEST_F(SelfCheckLogicTest, PingOutputIsParsedInEveryLanguage)
{
    const TPingCase cases[] = {
        {"english",
         L"Pinging 10.0.0.1 with 32 bytes of data:\r\nReply from 10.0.0.1: bytes=32 time=1ms TTL=64\r\n\r\n"
         L"Ping statistics for 10.0.0.1:\r\n    Packets: Sent = 4, Received = 4, Lost = 0 (0% loss),\r\n"
         L"Approximate round trip times in milli-seconds:\r\n    Minimum = 1ms, Maximum = 3ms, Average = 2ms\r\n",
         {4, 4, 0, 0, 1, 3, 2}},
        {"chinese",
         L"\x6765\x81ea 10.0.0.1 \x7684\x56de\x590d: \x5b57\x8282=32 \x65f6\x95f4=5ms TTL=64\r\n"
         L"    \x6570\x636e\x5305: \x5df2\x53d1\x9001 = 4\xff0c\x5df2\x63a5\x6536 = 3\xff0c\x4e22\x5931 = 1 "
         L"(25% \x4e22\x5931)\xff0c\r\n    \x6700\x77ed = 5ms\xff0c\x6700\x957f = 9ms\xff0c\x5e73\x5747 = 7ms\r\n",
         {4, 3, 1, 25, 5, 9, 7}},
        {"japanese",
         L"    \x30d1\x30b1\x30c3\x30c8\x6570: \x9001\x4fe1 = 4\x3001\x53d7\x4fe1 = 4\x3001\x640d\x5931 = 0 "
         L"(0% \x306e\x640d\x5931)\x3001\r\n    \x6700\x5c0f = 10ms\x3001\x6700\x5927 = 12ms\x3001\x5e73\x5747 = 11ms",
         {4, 4, 0, 0, 10, 12, 11}},
        {"all lost", L"    Packets: Sent = 4, Received = 0, Lost = 4 (100% loss),\r\n", {4, 0, 4, 100, -1, -1, -1}},
        {"nothing", L"Ping request could not find host nowhere.\r\n", {-1, -1, -1, -1, -1, -1, -1}},
        {"a later round trip wins",
         L"Packets: Sent = 2, Received = 2, Lost = 0 (0% loss),\nMinimum = 1ms, Maximum = 2ms, Average = 1ms\n"
         L"Minimum = 7ms, Maximum = 8ms, Average = 9ms",
         {2, 2, 0, 0, 7, 8, 9}},
    };
    for (const TPingCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // The outputs follow each other on the same object, so a number kept from the case before
        // would show up where -1 is expected.
        Logic().SetPingOutput(c.pszOutput);
        Logic().ParsePingOutput();
        for (int i = 0; i < PING_STAT_COUNT; ++i)
            EXPECT_EQ(c.anStats[i], Logic().GetPingStat(i)) << "statistic " << i;
    }
}

// An average of 100 ms is still good and 101 is poor; a loss of 50 percent is reported as some
// loss and 51 as a large rate. The large rate also turns a delay of 2 ms into poor. Only the
// output with nothing received gives state 2.
TEST_F(SelfCheckLogicTest, PingIsJudgedByDelayAndLoss)
{
    struct Case
    {
        const wchar_t* pszOutput;
        int nState;
        std::wstring verdict;
    };
    // The count behind "Lost" stays 0 whatever the percentage is, so the verdicts expected for 25,
    // 50 and 51 percent have to come from the percentage.
    auto stats = [](int received, int loss, int average) {
        wchar_t sz[256];
        swprintf(sz, 256,
                 L"Packets: Sent = 4, Received = %d, Lost = 0 (%d%% loss),\r\nMinimum = 1ms, Maximum = 3ms, "
                 L"Average = %dms",
                 received, loss, average);
        return std::wstring(sz);
    };
    const std::wstring good = Text(L"STRING_GOOD_NETWORK") + Text(L"STRING_SMALL_DELAY_NETWORK");
    const std::wstring poor = Text(L"STRING_POOR_NETWORK") + Text(L"STRING_LARGE_DELAY_NETWORK");
    // The cases keep only pointers into these strings, so they need to be named variables that
    // live as long as the table.
    const std::wstring s1 = stats(4, 0, 2), s2 = stats(4, 0, 101), s3 = stats(4, 50, 100), s4 = stats(4, 51, 2),
                       s5 = stats(3, 25, 100);
    const Case cases[] = {
        {s1.c_str(), 0, good + Text(L"STRING_NO_LOST_PACKAGE")},
        {s2.c_str(), 0, poor + Text(L"STRING_NO_LOST_PACKAGE")},
        {s3.c_str(), 0, good + Text(L"STRING_POOR_NETWORK") + Text(L"STRING_HAVE_LOST_PACKAGE")},
        {s4.c_str(), 0, poor + Text(L"STRING_POOR_NETWORK") + Text(L"STRING_LARGE_LOST_PACKAGE_RATE")},
        {s5.c_str(), 0, good + Text(L"STRING_POOR_NETWORK") + Text(L"STRING_HAVE_LOST_PACKAGE")},
        {L"Packets: Sent = 4, Received = 0, Lost = 4 (100% loss),", 2,
         Text(L"STRING_NO_NETWORK") + Text(L"STRING_CHECK_NETWORK")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(c.pszOutput).substr(0, 60).c_str());
        Logic().SetPingOutput(c.pszOutput);
        Logic().ParsePingOutput();
        // JudgePing works from the numbers ParsePingOutput has just stored, so the two run in this
        // order.
        Logic().JudgePing();
        TCheckResult rec = Logic().GetPingResult();
        EXPECT_EQ(c.nState, rec.nState);
        EXPECT_EQ(c.verdict, rec.szResult);
    }
}

// Each direction is rated by itself: below 300 bad, below 512 normal, below 1024 good, and best
// from there on. Below 64 the sentence also turns red and the state becomes 2, so 63 and 200 are
// both bad, but only the first is red.
TEST_F(SelfCheckLogicTest, BandwidthIsRatedInBands)
{
    struct Case
    {
        uint32_t up, down;
        std::wstring result;
        int nState;
    };
    // Puts the whole sentence between the colour tags, as the check does for a rate below 64.
    auto red = [](const std::wstring& s) { return L"<c #e3170d>" + s + L"</c>"; };
    const Case cases[] = {
        {63, 64, red(Format(L"STRING_UPLOAD_RATE_BAD", 63)) + L"<n>" + Format(L"STRING_DOWNLOAD_RATE_BAD", 64), 2},
        {64, 63, Format(L"STRING_UPLOAD_RATE_BAD", 64) + L"<n>" + red(Format(L"STRING_DOWNLOAD_RATE_BAD", 63)), 2},
        {299, 300, Format(L"STRING_UPLOAD_RATE_BAD", 299) + L"<n>" + Format(L"STRING_DOWNLOAD_RATE_NOR", 300), 0},
        {511, 512, Format(L"STRING_UPLOAD_RATE_NOR", 511) + L"<n>" + Format(L"STRING_DOWNLOAD_RATE_GOOD", 512), 0},
        {1023, 1024, Format(L"STRING_UPLOAD_RATE_GOOD", 1023) + L"<n>" + Format(L"STRING_DOWNLOAD_RATE_BEST", 1024),
         0},
        {1024, 1023, Format(L"STRING_UPLOAD_RATE_BEST", 1024) + L"<n>" + Format(L"STRING_DOWNLOAD_RATE_GOOD", 1023),
         0},
        {63, 200, red(Format(L"STRING_UPLOAD_RATE_BAD", 63)) + L"<n>" + Format(L"STRING_DOWNLOAD_RATE_BAD", 200), 2},
        {0, 0, red(Format(L"STRING_UPLOAD_RATE_BAD", 0)) + L"<n>" + red(Format(L"STRING_DOWNLOAD_RATE_BAD", 0)), 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.up << "/" << c.down);
        // Upload is the second argument and download the fourth. The other three are given values
        // that do not occur in the expected texts.
        Logic().OnSpeedResult(7, c.up, 8, c.down, 9);
        TCheckResult rec = Logic().GetSpeedResult();
        EXPECT_EQ(c.result, rec.szResult);
        EXPECT_EQ(c.nState, rec.nState);
        EXPECT_EQ(Text(L"STRING_NET_SPEED_CHECK"), rec.szTitle);
    }
    // Compares one sentence in full, since the cases above build both sides from the same text
    // resource and would not notice a wrong one.
    EXPECT_EQ(L"Upload speed is excellent (1024kbps)", Format(L"STRING_UPLOAD_RATE_BEST", 1024));
}

namespace {

// The result window: counts 7024 and 7025.
struct CResultWindow
{
    // Counts the messages in static members, as the procedure has no object. A posted message is
    // counted only when the test pumps, so a test has to pump before it looks at the numbers.
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_SELFCHECK_PING_RESULT)
            ++s_nPing;
        else if (m == WM_SELFCHECK_SPEED_RESULT)
            ++s_nSpeed;
        return DefWindowProcW(h, m, w, l);
    }
    CResultWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraSelfCheckResultTest";
        RegisterClassW(&wc);
        hWnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // Reset for each window, so a case does not see the messages of the one before.
        s_nPing = s_nSpeed = 0;
    }
    ~CResultWindow() { DestroyWindow(hWnd); }
    HWND hWnd;
    static int s_nPing, s_nSpeed;
};
int CResultWindow::s_nPing = 0;
int CResultWindow::s_nSpeed = 0;

}  // namespace

// An echo that the system refuses says nothing about the network, so it must not be shown as loss.
// Four refusals or a failed call give the text that the test could not run. Four time-outs are a
// real result and a problem, and a single answer is enough for state 0.
TEST_F(SelfCheckLogicTest, EchoesThatAreRefusedSayTheTestCouldNotRun)
{
    struct Case
    {
        const char* pszWhat;
        bool bSent;
        std::vector<DWORD> statuses;
        bool bCannot;
    };
    const Case cases[] = {
        {"no ICMP handle", false, {}, true},
        {"access denied", true, {ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
         true},
        {"general failure", true, {IP_GENERAL_FAILURE, IP_GENERAL_FAILURE, IP_GENERAL_FAILURE, IP_GENERAL_FAILURE},
         true},
        {"time-outs", true, {IP_REQ_TIMED_OUT, IP_REQ_TIMED_OUT, IP_REQ_TIMED_OUT, IP_REQ_TIMED_OUT}, false},
        {"one answer", true, {ERROR_ACCESS_DENIED, IP_SUCCESS, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CResultWindow wnd;
        Logic().SetResultWnd(wnd.hWnd);
        bool bSent = c.bSent;
        std::vector<DWORD> statuses = c.statuses;
        // The captures are copies, so the function does not depend on variables of this loop while
        // the ping is running.
        m_system.echo = [bSent, statuses](uint32_t, std::vector<TEchoReply>& r) {
            r.clear();
            for (DWORD s : statuses)
                r.push_back(TEchoReply{s, s == IP_SUCCESS ? 3u : 0u, 64, 32});
            return bSent;
        };
        Apply();
        Logic().StartPing();
        // Waits for the end of the ping as well as for the message: a start is ignored while one
        // is still running, and the next case would then get no result.
        ASSERT_TRUE(PumpUntil([] { return CResultWindow::s_nPing > 0 && !CSelfCheckLogic::Instance().IsPingRunning(); },
                              5000));
        TCheckResult rec = Logic().GetPingResult();
        // The size is tested first, because the case without a handle has no statuses and
        // statuses[1] would lie outside the vector. The only case with an answer has it in second
        // place and expects 0; the others expect 2.
        EXPECT_EQ(c.bCannot ? 2 : (statuses.size() == 4 && statuses[1] == IP_SUCCESS ? 0 : 2), rec.nState);
        EXPECT_EQ(c.bCannot, Text(L"STRING_PING_CANNOT_TEST") == rec.szResult);
        EXPECT_EQ(1, CResultWindow::s_nPing);
        // The window is destroyed at the end of this pass, so the logic must let go of its handle
        // before.
        Logic().SetResultWnd(nullptr);
    }
}

// Uses the real echo and leaves everything else to the fakes. Whether a process may send ICMP
// depends on the system, so both outcomes are accepted, each with its full set of texts and never
// a mixture.
TEST_F(SelfCheckLogicTest, RealEchoToLoopbackAnswersOrCannotTest)
{
    TSelfCheckSystem real = DefaultSelfCheckSystem();
    m_system.echo = real.echo;
    Apply();
    CResultWindow wnd;
    Logic().SetResultWnd(wnd.hWnd);
    Logic().StartPing();
    Logic().StartPing();  // a second start while one runs does nothing
    ASSERT_TRUE(PumpUntil([] { return CResultWindow::s_nPing > 0 && !CSelfCheckLogic::Instance().IsPingRunning(); },
                          20000));
    // Gives a second result message time to arrive; the count of 1 then shows that the second
    // start was ignored.
    PumpFor(100);
    EXPECT_EQ(1, CResultWindow::s_nPing);
    TCheckResult rec = Logic().GetPingResult();
    std::wstring title = rec.szTitle;
    if (rec.nState == 0)
    {
        EXPECT_TRUE(Has(title, L"Reply from 127.0.0.1: bytes=32")) << title.c_str();
        EXPECT_TRUE(Has(title, L"Packets: Sent = 4, Received = 4, Lost = 0 (0% loss),")) << title.c_str();
        EXPECT_EQ(4, Logic().GetPingStat(PING_STAT_RECEIVED));
        // A loopback answer may well take 0 ms, so zero is accepted; -1 would mean that no average
        // was found in the output.
        EXPECT_GE(Logic().GetPingStat(PING_STAT_AVERAGE), 0);
        // The heading has to stand at the very beginning, as the page's items are recognised by
        // how their titles start.
        EXPECT_EQ(0, title.find(Text(L"STRING_NET_PING_CHECK")));
    }
    else
    {
        EXPECT_EQ(2, rec.nState);
        EXPECT_EQ(Text(L"STRING_PING_CANNOT_TEST"), rec.szResult);
    }
    Logic().SetResultWnd(nullptr);
}

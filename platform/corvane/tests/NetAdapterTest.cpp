/*
 * Checks module folder lookup and the network and memory queries against the live machine, so most
 * expectations come from Windows calls or are relations between results; name lookups have fixed
 * answers. GetNetAdapterNum gives the range of indexes for GetNetAdapterInfo, which hands out an
 * allocated copy that the caller frees with delete[].
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModulePath.h"
#include "NetAdapter.h"

namespace {

TEST(ModulePathTest, FolderOfProgramAndOfLibrary)
{
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    ASSERT_GT(n, 0u);
    std::wstring expect(exe, n);
    // The expected folder keeps its final backslash: C:\bin\t.exe gives C:\bin\, 7 characters.
    expect.resize(expect.find_last_of(L'\\') + 1);

    wchar_t buf[MAX_PATH];
    EXPECT_EQ(GetModuleFullPathW(nullptr, buf, MAX_PATH), int(expect.size()));
    EXPECT_EQ(std::wstring(buf), expect);

    // The library lives in the product's bin folder, not beside the test.
    ASSERT_GT(GetModuleFullPathW(GetModuleHandleW(L"corvane.dll"), buf, MAX_PATH), 0);
    EXPECT_EQ(lstrcmpiW(buf, (std::wstring(VELMORA_BIN_DIR) + L"\\").c_str()), 0) << buf;

    // A buffer too small for the folder gives nothing rather than a cut path.
    wchar_t small[4] = L"zz";
    EXPECT_EQ(GetModuleFullPathW(nullptr, small, 4), 0);
    EXPECT_STREQ(small, L"");
}

TEST(NetAdapterTest, AdapterCopiesMatchTheCount)
{
    int n = GetNetAdapterNum();
    ASSERT_GE(n, 0);
    for (int i = 0; i < n; ++i) {
        IP_ADAPTER_INFO* info = nullptr;
        ASSERT_TRUE(GetNetAdapterInfo(i, &info)) << i;
        ASSERT_NE(info, nullptr);
        // A copy stands alone: a Next pointer would lead into a list the caller does not own.
        EXPECT_EQ(info->Next, nullptr);
        int addrs = 0;
        for (IP_ADDR_STRING* a = &info->IpAddressList; a; a = a->Next)
            ++addrs;  // walking the list must stay inside the copy
        EXPECT_GE(addrs, 1);
        delete[] info;
    }
    // A non-null start value shows that the failing call itself resets the pointer.
    IP_ADAPTER_INFO* none = reinterpret_cast<IP_ADAPTER_INFO*>(1);
    EXPECT_FALSE(GetNetAdapterInfo(n, &none));
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(GetNetAdapterInfo(-1, &none));
    EXPECT_FALSE(GetNetAdapterInfo(0, nullptr));
}

TEST(NetAdapterTest, NamesResolveToNetworkOrder)
{
    EXPECT_EQ(GetIPByName("127.0.0.1"), htonl(0x7F000001));
    EXPECT_EQ(GetIPByName("10.20.30.40"), htonl(0x0A141E28));
    EXPECT_EQ(GetIPByName("localhost"), htonl(0x7F000001));
    // Empty, null and unknown names give 0; the .invalid domain is reserved and does not resolve.
    EXPECT_EQ(GetIPByName(""), 0u);
    EXPECT_EQ(GetIPByName(nullptr), 0u);
    EXPECT_EQ(GetIPByName("no-such-host.invalid"), 0u);
}

TEST(NetAdapterTest, BestInterfaceAddressIsOneOfTheAdapters)
{
    // Toward an outside address the answer is an adapter's own address (in
    // network order, as the adapter list gives it), or 0 without a route.
    std::vector<unsigned long> own;
    for (int i = 0, n = GetNetAdapterNum(); i < n; ++i) {
        IP_ADAPTER_INFO* info = nullptr;
        if (!GetNetAdapterInfo(i, &info))
            continue;
        // An adapter can hold several addresses, and the answer may be any of them.
        for (IP_ADDR_STRING* a = &info->IpAddressList; a; a = a->Next)
            own.push_back(inet_addr(a->IpAddress.String));
        delete[] info;
    }
    unsigned long local = GetBestInterfaceIP(htonl(0x08080808));
    if (local != 0) {
        EXPECT_NE(std::find(own.begin(), own.end(), local), own.end()) << "not an adapter address: " << local;
    }
}

TEST(NetAdapterTest, MemoryAndDnsQueries)
{
    MEMORYSTATUSEX mem;
    ASSERT_TRUE(GetMemoryInfo(&mem));
    // mem goes in uninitialised, so the call has to set dwLength itself; GlobalMemoryStatusEx
    // requires it.
    EXPECT_EQ(mem.dwLength, sizeof mem);
    EXPECT_GT(mem.ullTotalPhys, 0u);
    EXPECT_LE(mem.ullAvailPhys, mem.ullTotalPhys);
    EXPECT_FALSE(GetMemoryInfo(nullptr));

    char dns[32] = "stale";
    // A machine may have no DNS server set, so both outcomes pass as long as the buffer agrees: a
    // dotted address or an empty string.
    if (GetLocalHostDns(dns, sizeof dns))
        EXPECT_NE(inet_addr(dns), INADDR_NONE) << dns;
    else
        EXPECT_STREQ(dns, "");
    char tiny[2];
    EXPECT_FALSE(GetLocalHostDns(tiny, 0));
}

}  // namespace

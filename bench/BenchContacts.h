// What the benchmarks of the contact pickers share: the product's resource
// library for the layouts and pictures, and a contact model of 5,000 contacts
// in 20 groups (group sn 1 holds 2,000, the rest spread over sns 2 to 20).
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "ContactRecords.h"
#include "PaintManagerUI.h"
#include "organization/ContactLogic.h"

const int kBenchGroups = 20;
const int kBenchContacts = 5000;
const int kBenchBigGroup = 2000;

inline bool BenchUseResources(const char* pszBench)
{
    HMODULE hResources = LoadLibraryExW(BenchProgramPath(L"ovraresource.dll").c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE);
    if (!hResources)
    {
        std::printf("%s: no ovraresource.dll beside the program\n", pszBench);
        return false;
    }
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(hResources);
    LumoraCore::CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
    return true;
}

// nGroups groups: sn 1 holds nBigGroup contacts, the rest are spread over the other groups.
inline void BenchFillContacts(std::vector<std::string>* pJids, int nGroups = kBenchGroups,
                              int nBigGroup = kBenchBigGroup)
{
    CContactLogic& model = CContactLogic::Instance();
    model.Reset();
    for (int g = 1; g <= nGroups; ++g)
    {
        TContactGroupInfo info = {};
        snprintf(info.achGroupSn, sizeof(info.achGroupSn), "%d", g);
        snprintf(info.achGroupName, sizeof(info.achGroupName), "Group %d", g);
        model.AddGroup(info, 1);
    }
    for (int i = 0; i < kBenchContacts; ++i)
    {
        const int g = i < nBigGroup ? 1 : 2 + (i - nBigGroup) % (nGroups - 1);
        tagTImMemberInfo_Api m = {};
        snprintf(m.achMemberSn, sizeof(m.achMemberSn), "m%d", i);
        snprintf(m.achJid, sizeof(m.achJid), "user%05d@im.bench", i);
        snprintf(m.tAccount.achName, sizeof(m.tAccount.achName), "User %05d", i);
        m.dwContactType = 1;
        char sn[8];
        snprintf(sn, sizeof(sn), "%d", g);
        model.AddContact(m, sn, 1);
        if (pJids)
            pJids->push_back(m.achJid);
    }
}

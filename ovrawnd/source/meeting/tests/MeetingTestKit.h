// What the meeting tests share: a conference module whose three meeting-manager
// lists a test fills, a contact module with the own account, English texts.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "ZqvMtConfLists.h"
#include "ZqvMtConfRecords.h"
#include "ZqvMtImTypes.h"
#include "app/OvrawndApp.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"

namespace meetingtest {

inline void UseEnglishTexts()
{
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
    GetLanPtr()->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
}

inline std::wstring English(const wchar_t* pszKey) { return GetLanPtr()->GetText(pszKey); }

template <class T>
std::vector<uint8_t> Raw(const T& t)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&t);
    return std::vector<uint8_t>(p, p + sizeof(T));
}

inline std::vector<uint8_t> Running(const char* pszNumber, const char* pszName, int nEncrypt = 0)
{
    TMGInstantConf t = {};
    strcpy(t.achConfName, pszName);
    strcpy(t.achConfId, pszNumber);
    t.nEncryptType = nEncrypt;
    t.nScale = 8;
    return Raw(t);
}

inline std::vector<uint8_t> Booked(const char* pszNumber, const char* pszName, const char* pszStart = "")
{
    TMGBookConf t = {};
    strcpy(t.achConfName, pszName);
    strcpy(t.achConfId, pszNumber);
    strcpy(t.achStartTime, pszStart);
    return Raw(t);
}

struct TRoomMember
{
    int nKind;
    const char* pszAddr;
    const char* pszKaid;
};

inline std::vector<uint8_t> Room(const char* pszId, const char* pszName, int nState = 0, int bVip = 0,
                                 std::vector<TRoomMember> members = {}, int nClaimedCount = -1)
{
    std::unique_ptr<TVConfInfo> p(new TVConfInfo());
    strcpy(p->achConfId, pszId);
    strcpy(p->achRoomNumber, pszId);
    strcpy(p->achName, pszName);
    p->nState = nState;
    p->bVip = bVip;
    p->nScaleIndex = 2;
    p->nResolution = 21;
    for (size_t i = 0; i < members.size(); ++i)
    {
        p->atMember[i].nAddrKind = members[i].nKind;
        strcpy(p->atMember[i].achAddr, members[i].pszAddr);
        strcpy(p->atMember[i].achKaid, members[i].pszKaid);
    }
    p->nMemberCount = nClaimedCount >= 0 ? nClaimedCount : static_cast<int>(members.size());
    return Raw(*p);
}

class CMeetingConf : public CConfStub
{
public:
    int bGk = 1, bInMConf = 0, bInConf = 0;
    std::vector<std::vector<uint8_t>> running, booked, rooms;
    std::vector<std::string> calls;
    std::unique_ptr<TCreateConfParam> pCreated;
    tagTMtConfInfo_Api tInfo = {};
    uint32_t dwRoomNum = 1;

    int IsGKConnected() override { return bGk; }
    int IsInMConf() override { return bInMConf; }
    int IsInConf() override { return bInConf; }
    tagTMtConfInfo_Api* GetConfInfo() override { return &tInfo; }
    std::vector<std::vector<uint8_t>>* GetMeetingConfList() override { return &running; }
    std::vector<std::vector<uint8_t>>* GetBookMeetingList() override { return &booked; }
    std::vector<std::vector<uint8_t>>* GetVirtualConfList() override { return &rooms; }
    uint32_t MGRestGetConferenceListReq() override { return Note("MGRestGetConferenceListReq"); }
    uint32_t GetBookMeetingListReq() override { return Note("GetBookMeetingListReq"); }
    uint32_t MGRestGetVConfListReq() override { return Note("MGRestGetVConfListReq"); }
    uint32_t MGRestGetVConfResourceReq() override { return Note("MGRestGetVConfResourceReq"); }
    uint32_t ConfGetConfRoomNumCmd() override { return Note("ConfGetConfRoomNumCmd"), dwRoomNum; }
    void SetCalling() override { Note("SetCalling"); }
    uint32_t NewCreateConf(TCreateConfParam* p, int bAudio, int bDefaults) override
    {
        pCreated.reset(new TCreateConfParam(*p));
        Note(bAudio || bDefaults ? "NewCreateConf(flags)" : "NewCreateConf");
        return 0;
    }

private:
    uint32_t Note(const char* psz)
    {
        calls.push_back(psz);
        return 0;
    }
};

class CMeetingContact : public CContactStub
{
public:
    TAccountInfo tSelf = {};
    TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
};

// Modules of a test, put in place for its duration.
struct TMeetingModules
{
    CMeetingConf conf;
    CMeetingContact contact;
    TMeetingModules()
    {
        strcpy(contact.tSelf.achE164, "0512110000001");
        strcpy(contact.tSelf.achAccount, "demo1");
        strcpy(contact.tSelf.achKaid, "kaid-demo1");
        strcpy(contact.tSelf.achJid, "demo1@velmora.local");
        SetConfModules(&conf, &contact, nullptr, nullptr);
    }
    ~TMeetingModules() { SetConfModules(nullptr, nullptr, nullptr, nullptr); }
};

}  // namespace meetingtest

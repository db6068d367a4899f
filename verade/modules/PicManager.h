// CPicManager: the portrait module. One decoded picture per user id, from the
// portrait folder <data folder>Pic\, downloads through the SDK one queued
// request at a time, portrait hosts resolved once through the login manager,
// the stamps of downloaded portraits in PicFlags.ini, and four default
// pictures for everyone without a portrait.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "IMtcPicManager.h"

class CPicManager : public IMtcPicManager
{
public:
    CPicManager();
    ~CPicManager() override;

    uint32_t SetPortraitPathCmd(const char* pszFolder) override;
    uint32_t ResumeUserPortraitReq(const TZqvPortraitModifyReq* ptReq) override;
    uint32_t ModifyUserPortrait(const TZqvPortraitModifyReq* ptReq) override;
    CPicture* GetUserPortrait(const CUIString& strId) override;
    void UpdateUserPortrait(const CUIString& strId, const CUIString& strUrl) override;
    std::vector<TPortraitAccountRecord>& ReqUsersPortrait(std::vector<TPortraitAccountRecord>& vt) override;
    CPicture* GetDefaultPic() override { return LoadDefaultsOnce(), m_pDefault; }
    CPicture* GetGrayDefaultPic() override { return LoadDefaultsOnce(), m_pGrayDefault; }
    CPicture* GetMonitorDefaultPic() override { return LoadDefaultsOnce(), m_pMonitorDefault; }
    CPicture* GetPhoneDefaultPic() override { return LoadDefaultsOnce(), m_pPhoneDefault; }
    void ClearPortraitCache() override;
    void FinishPortraitQuery(const CUIString& strHost, const CUIString& strIp) override;
    int QueueWorkItem(int nDepartmentId) override;
    void UpdatePortraitFlag(const CUIString& strId) override;

    void LoadDefaultPic();
    // The default pictures are first drawn after a login: they are read then,
    // not while the login panel is being made.
    void LoadDefaultsOnce();
    int IsServiceReady() const { return m_bServiceReady; }
    int IsRequestInFlight() const { return m_bInFlight; }
    int IsHostsResolved() const { return m_bHostsResolved; }

    // Where a department job finds the members of a department (id, portrait
    // address) instead of the organisation store; false when the department is unknown.
    typedef bool (*PFN_DepartmentMembers)(int nDepartmentId, std::vector<std::pair<CUIString, CUIString>>& vtMembers);
    static void SetDepartmentSource(PFN_DepartmentMembers pfn);

    // Address helpers: the host of an http:// or https:// address, the same
    // address with another host, and the 13-digit stamp at its end.
    static CUIString GetUrlHost(const CUIString& strUrl);
    static CUIString ReplaceUrlHost(const CUIString& strUrl, const CUIString& strHost);
    static CUIString GetPortraitStamp(const CUIString& strUrl);
    static CUIString ReadPicFlag(const CUIString& strId);
    // At most this many records of one user-information answer are read.
    static constexpr uint32_t kMaxAnswerRecords = 95;

private:
    struct TCacheEntry
    {
        CPicture* pPicture;
        int bStale;
    };
    struct TAddrEntry
    {
        CUIString strUrl;
        int bRequested;
    };

    void RegisterEvents();
    void OnPlatformLoginRsp(void* p1, void* p2);
    void OnGetUserPortraitRsp(void* p1, void* p2);
    void OnModifyPortraitRsp(void* p1, void* p2);
    void OnSelfPortraitReset(void* p1, void* p2);
    void OnQueryUserInfoAck(void* p1, void* p2);
    void OnGetAccountInfoAck(void* p1, void* p2);
    void OnPortraitsQueued(void* p1, void* p2);

    bool IsPortraitOutdated(const CUIString& strId, const CUIString& strUrl);
    void RecordPortraitAddress(const CUIString& strId, const CUIString& strUrl);
    void RecordRequestedAddress(const CUIString& strId, const CUIString& strUrl);
    void StartPortraitRequest(const CUIString& strId, const CUIString& strUrl);
    uint32_t SendPortraitRequest(TZqvPortraitReq& req);
    void RequestNextPortrait();
    bool WaitsForHost(const CUIString& strUrl) const;
    void NotePortraitHost(const CUIString& strUrl);
    void WritePicFlag(const CUIString& strId);
    void MarkStale(const CUIString& strId);
    void SendPortraitNtf(const std::string& strId8);
    void HandleRecord(const uint8_t* pRecord);
    CUIString PortraitPath(const CUIString& strId) const;
    void FreeCache();
    static unsigned long __stdcall RunDepartmentPortraitJob(void* pParam);

    int m_bServiceReady;
    std::map<CUIString, TCacheEntry> m_mapCache;
    CPicture* m_pDefault;
    CPicture* m_pGrayDefault;
    CPicture* m_pPhoneDefault;
    CPicture* m_pMonitorDefault;
    int m_bDefaultsPending;
    std::map<CUIString, TAddrEntry> m_mapAddr;
    int m_bInFlight;
    std::vector<CUIString> m_vtPendingHosts;
    std::map<CUIString, CUIString> m_mapResolved;
    int m_bQueryStarted;
    int m_bHostsResolved;

    std::string m_strNtfId;   // the text 12299 points to while it is sent
};

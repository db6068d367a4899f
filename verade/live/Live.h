// CLive: the recording server's module. It holds the configuration the SDK
// logs in to the recording server (VRS) with, follows the login and what the
// account may do (watch live rooms, play recordings), collects the live-room
// and VOD lists the SDK delivers in batches and keeps the single-sign-on
// token for the server's web pages.
#pragma once

#include <vector>
#include "IMtcLive.h"
#include "ZqvMtMediaTypes.h"

// Re-applying the configuration after error 47 waits on this timer when the
// last attempt was less than a minute ago.
#define LIVE_TIMER_REAPPLY 12084

class CLive : public IMtcLive
{
public:
    CLive();
    ~CLive() override;

    uint32_t ClearVRSCfg() override;
    uint32_t ApplyVRSCfg() override;
    uint32_t SetVRSCfg(const TVrsSvrCfg* ptCfg) override;
    int IsVodLoginSuccess() override { return m_bVodLoginSuccess; }
    int HasLivePermission() override { return m_bLivePermission; }
    uint32_t RefreshLiveList() override;
    CUIString GetVrsServerAddr() override { return m_strVrsSvrAddr; }
    const std::vector<TLiveRoomInfo>* GetLiveRoomList() override { return &m_vtLiveRoomList; }
    int IsVodLogin() override { return m_bVodLoginNtf; }
    int IsVodAuthorized() override { return m_bVodAuthNtf; }
    const char* GetVrsSsoToken() override { return m_achSsoToken; }
    uint32_t RefreshVodPlayList() override;
    const std::vector<TVodRoomInfo>* GetVodPlayList() override { return &m_vtVodRoomList; }
    const std::vector<TVodProgramInfo>* GetVodPlayDetailList() override { return &m_vtVodProgramList; }
    int HasVodPermission() override { return m_bVodPermission; }

    const TVrsSvrCfg& GetVrsCfg() const { return m_tVrsCfg; }
    // The tick count source of the back-off; tests replace it.
    typedef DWORD (*PFN_Ticks)();
    static void SetTickSource(PFN_Ticks pfn);

private:
    void ResetVodState();
    void RegisterEvents();
    void Send(unsigned short wId, WPARAM wParam = 0);
    // Error 47: log in anew, at most once a minute.
    void ReapplyAfterError();
    // A VOD batch: its error (47 logs in again), then the entries kept.
    template <class Batch, class Entry, class Keep>
    void TakeVodBatch(void* pBody, std::vector<Entry>& list, Keep keep);

    void OnVodLoginNtf(void* pBody1, void* pBody2);
    void OnVodAuthorizationNtf(void* pBody1, void* pBody2);
    void OnVodLogoutNtf(void* pBody1, void* pBody2);
    void OnVodGetRoomListInfoNtf(void* pBody1, void* pBody2);
    void OnVodGetRoomListInfoFinNtf(void* pBody1, void* pBody2);
    void OnVodGetVodPlayListInfoNtf(void* pBody1, void* pBody2);
    void OnVodGetVodPlayDetailInfoNtf(void* pBody1, void* pBody2);
    void OnVodGetVodPlayListInfoFinNtf(void* pBody1, void* pBody2);
    void OnVodReqTimeOutNtf(void* pBody1, void* pBody2);
    void OnVodSsoTokenNtf(void* pBody1, void* pBody2);
    void OnReapplyTimer(void* pBody1, void* pBody2);

    int m_bVodLoginNtf;
    int m_bVodAuthNtf;
    int m_bVodLoginSuccess;
    int m_bLivePermission;
    int m_bVodPermission;
    CUIString m_strVrsSvrAddr;
    TVrsSvrCfg m_tVrsCfg;
    char m_achSsoToken[ZQVMT_SSO_TOKEN_LEN];
    std::vector<TLiveRoomInfo> m_vtLiveRoomList;
    std::vector<TVodRoomInfo> m_vtVodRoomList;
    std::vector<TVodProgramInfo> m_vtVodProgramList;
    DWORD m_dwLastReapply;
    int m_bReapplyPending;
};

// CMainManager: the middleware's single manager. It owns the hub, the login
// manager and the nine feature managers, starts and stops the terminal SDK,
// and is the one road of every UI notification (SendMsg).
#pragma once

#include "BaseManager.h"

class ChatManager;
class ConfManager;
class LiveManager;
class ContactManager;
class PivraManager;
class RecordManager;
class UpdManager;
class WhiteBoardManager;
class LoginManagerBase;

class CMainManager : public BaseManager
{
public:
    // The single manager, created on first use; null when memory runs out.
    static CMainManager* Instance();
    // The manager when it exists, without creating it.
    static CMainManager* Existing();
    // Deletes the manager (SDK stopped, everything freed); nothing without one.
    static void Free();

    ~CMainManager() override;

    // Offers the id to the login manager, then the feature managers in their
    // order, then the own table. UI thread only; 1 when a handler ran.
    int SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override;
    void RegisterHandlers() override;

    // Non-zero when the service started.
    int InitService();
    void StartMt();

    static LoginManagerBase* GetLoginManager();
    ChatManager* GetChatManager() const { return m_pChatManager; }
    ConfManager* GetConfManager() const { return m_pConfManager; }
    LiveManager* GetLiveManager() const { return m_pLiveManager; }
    ContactManager* GetContactManager() const { return m_pContactManager; }
    PivraManager* GetPivraManager() const { return m_pPivraManager; }
    BaseManager* GetConfigManager() const { return m_pConfigManager; }
    RecordManager* GetRecordManager() const { return m_pRecordManager; }
    UpdManager* GetUpdManager() const { return m_pUpdManager; }
    WhiteBoardManager* GetWhiteBoardManager() const { return m_pWhiteBoardManager; }

private:
    CMainManager();

    void MtConnected(WPARAM wParam, LPARAM lParam);
    void OnStartStack(WPARAM wParam, LPARAM lParam);
    void OnDiagnoseAudioPower(WPARAM wParam, LPARAM lParam);
    void OnDiagnoseAudioPowerIn(WPARAM wParam, LPARAM lParam);
    void OnAudioDeviceCheck(WPARAM wParam, LPARAM lParam);
    void OnVideoDeviceCheck(WPARAM wParam, LPARAM lParam);
    void OnMediaSdkEvent(WPARAM wParam, LPARAM lParam);
    void OnPortraitNtf(WPARAM wParam, LPARAM lParam);
    void OnModifyPortraitAck(WPARAM wParam, LPARAM lParam);
    void OnModifyPortraitNack(WPARAM wParam, LPARAM lParam);
    void PostDeviceCheck(UINT uId, WPARAM wParam, LPARAM lParam);
    void BindAndStartServices();
    void StopSdk();

    ChatManager* m_pChatManager;
    ConfManager* m_pConfManager;
    LiveManager* m_pLiveManager;
    ContactManager* m_pContactManager;
    PivraManager* m_pPivraManager;
    BaseManager* m_pConfigManager;
    RecordManager* m_pRecordManager;
    UpdManager* m_pUpdManager;
    WhiteBoardManager* m_pWhiteBoardManager;
};

#pragma once
// The store of a one-to-one chat: every peer's rows share the current
// one-to-one file, which is handed to the watchdog when full.
#include "chatrecord/ChatRecord.h"

class CP2PChatRecord : public CChatRecord
{
public:
    CP2PChatRecord(const wchar_t* pszPeer, int bInit, int bRegister);
    ~CP2PChatRecord() override;

    const wchar_t* GetClassName() override { return L"CP2PChatRecord"; }
    void Init() override;
    void SetTarget(const wchar_t* pszPeer) override;
    const char* GetTarget() override { return m_query.achTarget; }
    int CountBackupRecords() override;
    void BackupFile(wchar_t* pszOutName) override;
    void DeleteSelected() override;
    void DeleteAll() override;

    // Moves the store to the next free "chat_N" file; the old path goes to
    // pszOldPath (260 characters) when given.
    void SwitchChatFile(wchar_t* pszOldPath);
    void FollowCurrentFile() override;

private:
    // How many switches of the shared file this store has followed.
    long m_nSeenSwitches = 0;
};

#pragma once
// The store of a group chat: each room has a file of its own, split in place
// when full.
#include "chatrecord/ChatRecord.h"

class CMultiChatRecord : public CChatRecord
{
public:
    CMultiChatRecord(const wchar_t* pszRoom, int bInit, int bRegister);
    ~CMultiChatRecord() override;

    const wchar_t* GetClassName() override { return L"CMultiChatRecord"; }
    void SetTarget(const wchar_t* pszRoom) override;
    const char* GetTarget() override { return m_strRoomId.c_str(); }
    int CountBackupRecords() override;
    void BackupFile(wchar_t* pszOutName) override;
    void DeleteAll() override;

private:
    std::string m_strRoomId;
};

#pragma once
// One channel of system messages (0 conference management, 1 NMS push) as the
// message manager pages it, over the system-message table; an open channel
// reloads when a message of its kind is stored.
#include <vector>

#include "DBSystemMsgManage.h"
#include "chatrecord/IChatRecord.h"
#include "chatrecord/Observer.h"

class CSystemMsg : public IChatRecord, public ::ReceiverImpl<int, tagTChatRecordParam>
{
public:
    enum { KIND_MEETING = 0, KIND_NMS = 1 };

    CSystemMsg(int nKind, int bLoad);
    ~CSystemMsg() override;

    const wchar_t* GetClassName() override { return L"CSystemMsg"; }
    int FirstPage() override;
    int LastPage() override;
    int NextPage() override;
    int PrevPage() override;
    int GotoDate(LPARAM value, int nMode) override;
    // System messages are neither exported nor deleted.
    bool ExportToFile(const wchar_t*) override { return false; }
    void DeleteSelected() override {}
    void DeleteAll() override {}
    int GetPageCount() override { return static_cast<int>(m_uPageCount); }
    int GetCurPage() override { return static_cast<int>(m_uCurPage); }
    int GetRecordCount() override { return static_cast<int>(m_uRecordCount); }
    int GetPageRecords(std::vector<TChatRecordItem>& vecItems) override;
    int GetRecordDaysOfMonth(SYSTEMTIME stFirst, const SYSTEMTIME* pLast, unsigned char* abyDays) override;
    void Refresh() override;
    int Receive(tagTChatRecordParam param) override;

    // Stores the row in this channel and tells the open channels; 1 when stored.
    int Insert(_SYSTEM_MSG row);
    int GetKind() const { return m_nKind; }

private:
    CDBSystemMsgManage Table() const;
    void LoadPage();

    uint32_t m_uCurPage = 0;
    uint32_t m_uPageCount = 0;
    uint32_t m_uRecordCount = 0;
    std::vector<_SYSTEM_MSG> m_vecRows;
    std::vector<TChatRecordItem> m_vecItems;
    int m_nKind;
};

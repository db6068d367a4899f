#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ContactRecords.h"
#include "IMtcV4ContactManager.h"
#include "ZqvMtConfRecords.h"
#include "callmeeting/CallMeetingMemberItem.h"

// What the member entry takes from the contact and conference modules; the
// program's own reaches the middleware, tests hand in another.
class IMemberEntryHost
{
public:
    virtual ~IMemberEntryHost() {}
    virtual bool IsLoginV4() = 0;
    virtual TAccountInfo GetSelfInfo() = 0;
    virtual TContactState GetSelfState() = 0;
    virtual TContactState GetContactState(const char* pszJid) = 0;
    // 0 an empty key, 1 found nowhere, else the record is filled (2: oneself).
    virtual int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api& tOut) = 0;
    virtual bool FindContactByNumber(const char* pszNumber, tagTImMemberInfo_Api& tOut) = 0;
    virtual std::wstring GetContactShowName(const tagTImMemberInfo_Api& t) = 0;
    virtual void SendAccountQuery(const TFuzzyQueryParam& tQuery, HWND hReceiver) = 0;
    // The running conference: its scale, its terminals, an invitation.
    virtual int GetConfScale() = 0;
    virtual size_t GetConfTerminalCount() = 0;
    virtual void Invite(const TMtCallAddr& tAddr) = 0;
    virtual void AddConfNotice(const std::wstring& strText) = 0;
    virtual void ShowTipBox(const std::wstring& strText) = 0;
    virtual bool FindV4ContactByAlias(const char* pszAlias, TV4ContactInfo& tOut) = 0;
};

// What the member entry asks of the add-member dialog.
class IMemberEntryView
{
public:
    virtual ~IMemberEntryView() {}
    // The floating refusal text, 3000 ms.
    virtual void ShowErrorTip(const std::wstring& strText) = 0;
    virtual void FocusTypedBox() = 0;
    virtual std::wstring GetTypedText() = 0;
    virtual void EnableAddButton(bool bOn) = 0;
    virtual void FocusAddButton() = 0;
    virtual void SelectTypedText() = 0;
    virtual void ShowArchListTip(const std::wstring& strText) = 0;
    virtual void StartQueryTimer() = 0;   // timer 331, 5000 ms
    virtual void KillQueryTimer() = 0;
    virtual void EnableOk() = 0;
    virtual HWND Window() = 0;
    // A member passed the checks and joined the selection: its row goes into the list.
    virtual void OnMemberSelected(const TCallMeetingMemberItem&) {}
};

// The add-member dialog's member entry: the typed box and its account query,
// the admission checks with their refusals, the selected rows, the
// invitations into the running conference and the exchange with the
// call-meeting record. UI thread only.
class CMemberEntry
{
public:
    CMemberEntry(IMemberEntryHost& host, IMemberEntryView& view) : m_host(host), m_view(view) {}

    // The selected rows, in list order.
    const std::vector<TCallMeetingMemberItem>& GetSelected() const { return m_vecSelected; }
    void ClearSelected() { m_vecSelected.clear(); }
    // The checks (with their refusal shown), then the selection.
    bool AddSelected(const TCallMeetingMemberItem& item);
    void RemoveSelected(const std::wstring& strKey);
    void SetPreferredKind(const std::wstring& strKey, int nKind);

    void OnBtnAddMember();
    bool CheckTypedNumber(const std::wstring& strText);
    void AddByEmail(const std::wstring& strText);
    void AddByE164(const std::wstring& strText);
    void AddTemporaryNumber(const std::wstring& strText);
    // lParam of 5132, the contacts receiver's copy: a count, then that many account records.
    void OnAccountQueryAck(const void* pAnswer, size_t nLen);
    void OnAccountQueryNack();
    void OnAccountQueryTimeout();
    bool IsQueryPending() const { return m_bQueryPending; }
    void AddMemberRecord(const tagTImMemberInfo_Api& tRecord);
    bool CheckCanSelect(const TCallMeetingMemberItem& item, bool bSilent);
    void ShowRefusal(int nCode, const std::wstring& strName, bool bSilent);
    void InviteMeetingMember();
    // Older platform: the rows' keys are aliases of the address book.
    void InviteV4Members(const std::vector<std::wstring>& vecAliases);
    void LoadCallMeetingMembers();
    void SaveCallMeetingMembers();

    static const size_t kMaxSelected = 191;

private:
    void Tip(const wchar_t* pszKey, const std::wstring& strArg = std::wstring());

    IMemberEntryHost& m_host;
    IMemberEntryView& m_view;
    std::vector<TCallMeetingMemberItem> m_vecSelected;
    bool m_bQueryPending = false;
    std::wstring m_strQueryText;
};

#pragma once
#include <windows.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "ContactRecords.h"
#include "IMtcV4ContactManager.h"
#include "UIString.h"
#include "ZqvMtConfRecords.h"
#include "callmeeting/ConfTemplateInfo.h"
#include "v4/IV4ContactInterface.h"

class CContactGroup;
class CDepartmentNode;
class IContactInterface;
class IEmployeeInterface;
struct tagTMTWbParse_Zorvik_User_Api;

// The call-meeting logic's messages to the creation dialogs.
#define WM_CALLMEETING_ARCH_READY 5135
#define WM_CALLMEETING_TEMPLATES_CHANGED 5268
#define WM_CALLMEETING_TEMPLATE_SAVED 5269
#define WM_CALLMEETING_TEMPLATE_DELETED 5270
#define WM_CALLMEETING_RECORD_CHANGED 5272
#define WM_CALLMEETING_SAVE_TEMPLATE 5273

// What the logic takes from the rest of the program: the middleware's
// contacts and presence, the older platform's address book, the per-account
// folder, the login account and the conference module's template requests.
// The program's own one reaches the middleware; tests hand in another.
class ICallMeetingHost
{
public:
    virtual ~ICallMeetingHost() {}
    virtual bool IsLoginV4() = 0;
    virtual TContactGroupList GetContactGroups() = 0;
    virtual TContactMemberList GetGroupMembers(const char* pszGroupSn) = 0;
    // Presence by jid, asking the server when it is not known yet.
    virtual TContactState GetContactState(const char* pszJid) = 0;
    virtual TV4ContactList GetV4Contacts() = 0;
    // The own account's E.164 number (UTF-8), empty when unknown.
    virtual std::string GetSelfE164() = 0;
    // The contact module knows a contact by this key (its lookup gives more than 0 or 1).
    virtual bool FindContact(const char* pszKey) = 0;
    virtual CUIString GetUserDir() = 0;
    // The account of the current login (UTF-8).
    virtual std::string GetLoginAccount() = 0;
    virtual void RequestPubTemplateList(const void* pReq12) = 0;
    virtual void RequestPerTemplateList(const void* pReq12) = 0;
    // The new template service's personal list: TTemplateSummary records.
    virtual std::vector<std::vector<uint8_t>> GetNewPerTemplateList() = 0;
    // The organisation store's record of an employee; false when it has none.
    virtual bool QueryEmployee(const char* pszJid, tagTMTWbParse_Zorvik_User_Api& tOut) = 0;
};


// The one logic object behind every way of creating, calling or extending a
// conference: the setup of the current call meeting, its picking copies of
// the contact groups, the departments and the older address book with their
// searches, the current template with the template traffic, and the option
// conversions, call addresses, recent names and room types. UI thread only;
// created on first use, kept until the process ends.
class CCallMeetingLogic
{
public:
    static CCallMeetingLogic& Instance();
    // Hands in another host (tests); null goes back to the program's own.
    void SetHost(ICallMeetingHost* pHost);

    // ---- setup ----------------------------------------------------------
    void SetupCallMeeting(bool bCreate, bool bSatellite, int nCallMode, const CUIString& strPresetName);
    void CloseCallMeetingDlg();
    void Reset();
    void ClearContactGroups();
    void SetCallMeetingWnd(HWND hWnd) { m_hCallMeetingWnd = hWnd; }
    HWND GetCallMeetingWnd() const { return m_hCallMeetingWnd; }
    void SetArchNotifyWnd(HWND hWnd) { m_hArchNotifyWnd = hWnd; }
    void SetContactListener(IContactInterface* pListener);
    void SetEmployeeListener(IEmployeeInterface* pListener) { m_pEmployeeListener = pListener; }
    void SetV4Listener(IV4ContactInterface* pListener) { m_pV4Listener = pListener; }
    bool IsSatelliteAccount() const { return m_bSatellite; }
    bool HasContactGroups() const { return m_bHasGroups; }
    bool HasDepartments() const { return m_bHasDepartments; }
    const std::vector<CContactGroup*>& GetContactGroups() const { return m_vecGroups; }
    const std::vector<CDepartmentNode*>& GetDepartments() const { return m_vecDepartments; }
    const TV4ContactList& GetV4Contacts() const { return m_vecV4Contacts; }
    bool IsCreateMode() const { return m_bCreate; }
    // The older platform's login account, which keys the user's own address-book row.
    std::wstring GetV4LoginAccount() const;
    int GetCallMode() const { return m_nCallMode; }
    const CUIString& GetPresetName() const { return m_strPresetName; }
    void OnRefresh() {}

    // ---- picking model and search ----------------------------------------
    void InitContactGroupList();
    void BuildDepartmentTree();
    void SetContactMatchMode(bool bOn);
    bool SearchContacts(const CUIString& strKey, bool bAccounts, bool bPhones, const CUIString& strGroupFilter);
    void SetDepartmentMatchMode(bool bOn);
    bool SearchDepartments(const CUIString& strKey, bool bAccounts, bool bPhones, const CUIString& strFilter);
    bool IsDepartmentMatchMode() const { return m_bDeptMatchMode; }
    void SetV4SearchMode(bool bOn);
    bool SearchV4Contacts(const CUIString& strKey);
    const CUIString& GetSearchText() const { return m_strSearchText; }
    bool IsContactMatchMode() const { return m_bContactMatchMode; }

    // ---- messages from the conference notifications ----------------------
    void NotifyTemplatesChanged(WPARAM wParam, LPARAM lParam);
    void NotifyAddTemplateResult(bool bOk, LPARAM lParam);
    void NotifyDeleteTemplateResult(bool bOk, LPARAM lParam);
    void RequestSaveTemplate();

    // ---- templates ---------------------------------------------------------
    void GetCurTemplate(TConfTemplateInfo& tOut) const;
    const TConfTemplateInfo& CurTemplate() const { return *m_pCurTemplate; }
    void SetCurTemplate(const TConfTemplateInfo& tInfo, WPARAM dwMask);
    // lParam of 12094: 1 personal, 0 public; the body's length is checked.
    void OnTemplateDetail(const void* pDetail, size_t nLen, bool bPersonal);
    void GetPerTemplateDetail(TPerTemplateDetail& tOut) const;
    void GetPubTemplateDetail(TPubTemplateDetail& tOut) const;
    void RefreshTemplateLists();
    CUIString GetPerTemplateName(const char* pszId);
    void SetV4Settings(const TV4ConfSettings& tSettings, bool bNotify);
    TV4ConfSettings GetV4Settings() const { return m_tV4Settings; }
    const std::list<TV4ConfInfo>& GetV4TemplateList() const { return m_lstV4Templates; }
    bool LoadTemplateList();
    bool IsTemplateListLoaded() const { return m_bTemplatesLoaded; }
    bool ReadTemplateListFile();
    bool WriteTemplateListFile();
    // The member rows' key texts, in order (aliases of the older address book).
    bool AddV4Template(const std::vector<CUIString>& vecMemberKeys);
    // The template of the settings in place of the ones of these names, written in one go; a
    // failed write keeps the old templates in memory and on disk and returns false.
    bool ReplaceV4Templates(const std::vector<CUIString>& vecOldNames, const std::vector<CUIString>& vecMemberKeys);
    void DeleteV4Template(const CUIString& strName);

    // ---- options, call addresses, room types, recent names ---------------
    static int VideoFormatFromText(const CUIString& strText);
    static int ResolutionFromText(const CUIString& strText);
    static int AudioFormatFromText(const CUIString& strText);
    static int V4RateFromText(const CUIString& strText);
    static int RateFromText(const CUIString& strText);
    static CUIString RateToText(int nRate);
    static int DurationFromText(const CUIString& strText);
    // The older platform's record codes as its boxes show them; codes outside the tables give "".
    static CUIString VideoFormatToText(int nCode);
    static CUIString ResolutionToText(int nCode);
    static CUIString AudioFormatToText(int nCode);
    // A named rate, else "%dKbps".
    static CUIString V4RateToText(int nRate);
    // Whole hours of the minutes, "%d" and the hour text.
    static CUIString DurationToText(int nMinutes);
    static void AdjustResolution(uint32_t dwRate, int nVideoFormat, int& nResolution);
    static bool ParseCallAddr(const CUIString& strText, TMtCallAddr& tAddr);
    void SetRoomTypes(const TRoomTypeList& tList);
    const std::vector<TVirtualRoomInfo>& GetRoomTypes() const { return m_vecRoomTypes; }
    int GetScaleMode() const { return m_nScaleMode; }
    // Back to the small and large scale, no room types (a test's fresh start).
    void ForgetRoomTypes()
    {
        m_nScaleMode = 2;
        m_vecRoomTypes.clear();
    }
    bool HasFreeRoomType() const;
    int PickRoomType(int nMembers, int& nResolution) const;
    bool ReadRecentConfNames(std::vector<CUIString>& vecNames);
    void WriteRecentConfNames(const std::vector<CUIString>& vecNames);

private:
    CCallMeetingLogic();
    ~CCallMeetingLogic();
    CCallMeetingLogic(const CCallMeetingLogic&) = delete;
    CCallMeetingLogic& operator=(const CCallMeetingLogic&) = delete;

    ICallMeetingHost* Host() const;
    void AddPickDepartment(const CDepartmentNode& tSource);
    void AddPickSubtree(const CDepartmentNode& tSource);
    void AddPickEmployees(const CDepartmentNode& tSource);
    CDepartmentNode* FindPickDepartment(int32_t nId) const;
    void LinkPickChildren(CDepartmentNode* pNode);
    void FinishTemplateDetail(TConfTemplateInfo& tInfo, bool bPersonal);
    CUIString TemplateFilePath() const;
    CUIString TemplateSideFilePath() const;
    void ForgetV4Templates();

    bool m_bCreate = true;
    bool m_bSatellite = false;
    int m_nCallMode = 0;
    CUIString m_strPresetName;
    bool m_bHasGroups = false;
    bool m_bHasDepartments = false;
    bool m_bV4SearchMode = false;
    bool m_bContactMatchMode = false;
    bool m_bDeptMatchMode = false;
    CUIString m_strSearchText;
    bool m_bSearchAccounts = true;
    bool m_bSearchPhones = true;
    std::vector<CContactGroup*> m_vecGroups;
    std::vector<CDepartmentNode*> m_vecDepartments;
    std::unordered_map<int32_t, CDepartmentNode*> m_mapPickDepartments;
    // While the tree is built: the model's and the copy's children by parent id, in list order.
    std::unordered_map<int32_t, std::vector<const CDepartmentNode*>> m_mapSourceChildren;
    std::unordered_map<int32_t, std::vector<CDepartmentNode*>> m_mapPickChildren;
    IContactInterface* m_pContactListener = nullptr;
    IEmployeeInterface* m_pEmployeeListener = nullptr;
    HWND m_hCallMeetingWnd = nullptr;
    HWND m_hArchNotifyWnd = nullptr;
    // The large records live on the heap: the object is a function static.
    TConfTemplateInfo* m_pCurTemplate;
    TPerTemplateDetail* m_pPerDetail;
    TPubTemplateDetail* m_pPubDetail;
    IV4ContactInterface* m_pV4Listener = nullptr;
    TV4ContactList m_vecV4Contacts;
    TV4ConfSettings m_tV4Settings;
    std::list<TV4ConfInfo> m_lstV4Templates;
    std::vector<TVirtualRoomInfo> m_vecRoomTypes;
    bool m_bTemplatesLoaded = false;
    // The account the templates were read for: another login reads again.
    std::string m_strTemplatesAccount;
    int m_nScaleMode = 2;
    ICallMeetingHost* m_pHost = nullptr;
};

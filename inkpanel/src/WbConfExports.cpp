// The exports that pass the conference context, the data conference and the
// saving of tabs to the engine.
#include <map>
#include "InkCore.h"
#include "InkPanel.h"
#include "SdkMsgHandleWnd.h"
#include "WbLibState.h"

namespace
{
// The texts handed out by address stay as they were until they change.
std::map<std::wstring, CUIString>& TabNames()
{
    // Allocated once and not deleted here, so no static destructor frees the kept texts while a
    // caller still holds one of their addresses.
    static std::map<std::wstring, CUIString>* s_p = new std::map<std::wstring, CUIString>;
    return *s_p;
}

// Skips the assignment when the texts are equal, so an address handed out earlier still reads the
// same text. A changed text overwrites the kept string, and an earlier address must not be used
// after that.
void KeepIfChanged(CUIString& strKept, const CUIString& strNow)
{
    if (strKept != strNow)
        strKept = strNow;
}
}  // namespace

INKPANEL_API void NotifyVideoConfStart(int bMultipoint)
{
    // The two flags are set as opposites: bMultipoint 0 gives point-to-point 1 and multipoint 0,
    // and any other value gives 0 and 1.
    SetSdkP2PVideoConf(bMultipoint ? 0 : 1);
    SetSdkMultiVideoConf(bMultipoint ? 1 : 0);
}

INKPANEL_API void NotifyVideoConfEnd(int)
{
    // Both flags are cleared because the unnamed argument is not consulted about which kind of
    // conference ended.
    SetSdkP2PVideoConf(0);
    SetSdkMultiVideoConf(0);
}

INKPANEL_API void SetP2PVideoConfCallId(const char* pszCallId) { SetSdkP2PVideoConfCallId(pszCallId); }

INKPANEL_API void SetP2PVideoConfCallerName(const char* pszName) { SetSdkP2PVideoConfCallerName(pszName); }

INKPANEL_API void SetMultiVideoConfInfo(const tagTMtConfInfo_Api* ptInfo)
{
    if (ptInfo)
        SetSdkMultiVideoConfInfo(*ptInfo);
}

INKPANEL_API void SetVideoConfManager(BOOL bManager)
{
    // The manager flag reaches the engine only with bVeradeType set; the closing of the request
    // dialog below does not depend on it.
    if (WbLib().bVeradeType)
        SetSdkVideoConfManager(bManager ? 1 : 0);
    if (!bManager)
        CSdkMsgHandleWnd::CloseOperReqDialog();
}

INKPANEL_API int CreateWbConf(const tagTDCSCreateConf_Api* ptConf) { return ptConf ? CreateDcsConf(*ptConf) : 0; }

INKPANEL_API void HardMTInWbConfNtf(const tagTDCSCreateConfResult_Api* ptResult, const char* pszAccount)
{
    if (ptResult)
        HardMTInDcsConfNtf(*ptResult, pszAccount);
}

INKPANEL_API const char* GetWbConfId() { return GetDcsConfId(); }

INKPANEL_API int QuitWbConf(const char* pszDcsConfId, unsigned nReason, int bForce)
{
    return QuitDcsConf(pszDcsConfId, nReason, bForce);
}

INKPANEL_API int EndWbConf(const char* pszDcsConfId, int bForce) { return EndDcsConf(pszDcsConfId, bForce); }

INKPANEL_API int IsWbConfCalling() { return IsDcsConfCalling(); }

INKPANEL_API int IsInWbConf() { return IsInDcsConf(); }

INKPANEL_API int AddWbOperator(const tagTDCSOperator_Api* ptOper) { return ptOper ? AddDcsOperator(*ptOper) : 0; }

INKPANEL_API int DelWbOperator(const tagTDCSOperator_Api* ptOper) { return ptOper ? DelDcsOperator(*ptOper) : 0; }

INKPANEL_API int GetWbConfUserList(std::vector<tagTDCSConfUserInfo_Api>* pList)
{
    return pList ? GetDcsConfUserList(*pList) : 0;
}

INKPANEL_API const wchar_t* GetWbTabName(const CUIString* pstrTab)
{
    if (!pstrTab)
        return L"";
    // The first request for a tab inserts an entry, which then stays. Inserting into a std::map
    // moves no other entry, so texts kept for other tabs hold their addresses.
    CUIString& strKept = TabNames()[static_cast<const wchar_t*>(*pstrTab)];
    KeepIfChanged(strKept, GetTabPageName(*pstrTab));
    return strKept;
}

INKPANEL_API int IsDcsWbNeedSave(int* pbMore, CUIString* pstrTab)
{
    // The engine fills references, so locals receive the results and either out pointer may be
    // null.
    int bMore = 0;
    CUIString strTab;
    const int bNeed = IsWbNeedSave(bMore, strTab);
    if (pbMore)
        *pbMore = bMore;
    if (pstrTab)
        *pstrTab = strTab;
    return bNeed;
}

INKPANEL_API int SaveWbTabToImage(const CUIString* pstrTab, const CUIString* pstrPath)
{
    return pstrTab && pstrPath ? SaveTabToImage(*pstrTab, *pstrPath) : 0;
}

INKPANEL_API int SaveAllWbTabToImage(const CUIString* pstrFolder)
{
    return pstrFolder ? SaveAllTabToImage(*pstrFolder) : 0;
}

INKPANEL_API const wchar_t* GetWbSavePath()
{
    // One string serves all calls, so a changed path replaces the text that earlier callers were
    // given.
    static CUIString* s_pKept = new CUIString;
    KeepIfChanged(*s_pKept, GetWbImageSavePath());
    return *s_pKept;
}

INKPANEL_API void SetWbNeedAutoSave(int bNeed) { SetNeedAutoSave(bNeed); }

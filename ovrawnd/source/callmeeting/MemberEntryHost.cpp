/*
 * Answers the member entry's questions about accounts, contacts and the running conference by
 * passing them on to the middleware modules. The methods that need a module fetch its pointer anew
 * and test it, so an absent module gives a zeroed record, an empty string, a zero or a failure
 * value. The host keeps no state of its own, and one shared instance is handed out to callers.
 */
#include "callmeeting/MemberEntryHost.h"

#include <cstring>

#include "IMtcConf.h"
#include "IMtcContact.h"
#include "IMtcV4ContactManager.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "callmeeting/CallMeetingHost.h"
#include "conference/ConfNoticeLog.h"
#include "mainframe/MainLogic.h"
#include "popup/TipMsgBox.h"

namespace
{
class CProgramEntryHost : public IMemberEntryHost
{
public:
    bool IsLoginV4() override { return ::IsLoginV4() != 0; }

    TAccountInfo GetSelfInfo() override
    {
        TAccountInfo t;
        // Zeroed first, so the caller gets a blank record when there is no contact module or it
        // has no record of the user.
        memset(&t, 0, sizeof(t));
        IMtcContact* p = GetContactPtr();
        if (const TAccountInfo* pSelf = p ? p->GetSelfDetailInfo() : nullptr)
            t = *pSelf;
        return t;
    }

    TContactState GetSelfState() override
    {
        TContactState t;
        memset(&t, 0, sizeof(t));
        IMtcContact* p = GetContactPtr();
        if (const TContactState* pState = p ? p->GetSelfState() : nullptr)
            t = *pState;
        return t;
    }

    TContactState GetContactState(const char* pszJid) override { return ProgramContactState(pszJid); }

    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api& tOut) override
    {
        IMtcContact* p = GetContactPtr();
        // Without a contact module the result is 1 and tOut is left untouched, so 1 must not be
        // taken for a filled record.
        return p ? p->GetContactInfo(pszKey, &tOut) : 1;
    }

    bool FindContactByNumber(const char* pszNumber, tagTImMemberInfo_Api& tOut) override
    {
        IMtcContact* p = GetContactPtr();
        const int n = p ? p->FindContactByNumber(pszNumber, &tOut) : 0;
        // Both 0 and 1 count as not found, and 0 also covers an absent module. A result of 2, for
        // example, returns true.
        return n != 0 && n != 1;
    }

    std::wstring GetContactShowName(const tagTImMemberInfo_Api& t) override
    {
        IMtcContact* p = GetContactPtr();
        return p ? std::wstring(static_cast<const wchar_t*>(p->GetContactShowName(&t))) : std::wstring();
    }

    void SendAccountQuery(const TFuzzyQueryParam& tQuery, HWND hReceiver) override
    {
        // Window handles have only 32 significant bits on 64-bit Windows too, so the narrowing
        // loses nothing.
        if (IMtcContact* p = GetContactPtr())
            p->SendAccountInfoQueryCmd(&tQuery, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hReceiver)));
    }

    int GetConfScale() override
    {
        TConfDetailInfo t;
        memset(&t, 0, sizeof(t));
        t.nWord280 = 1;
        if (IMtcConf* p = GetConfPtr())
            p->GetVirtualConfDetailInfo(&t);
        // Still 0 from the memset when there is no conference module.
        return t.nScale;
    }

    size_t GetConfTerminalCount() override
    {
        IMtcConf* p = GetConfPtr();
        std::vector<TConfMtInfo>* pList = p ? p->GetConfMtList() : nullptr;
        return pList ? pList->size() : 0;
    }

    void Invite(const TMtCallAddr& tAddr) override
    {
        if (IMtcConf* p = GetConfPtr())
            p->Invite(tAddr);
    }

    void AddConfNotice(const std::wstring& strText) override { CConfNoticeLog::Instance().AddNotice(strText.c_str()); }

    void ShowTipBox(const std::wstring& strText) override
    {
        ShowTipMsgBox(strText.c_str(), g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr);
    }

    bool FindV4ContactByAlias(const char* pszAlias, TV4ContactInfo& tOut) override
    {
        IMtcV4ContactManager* p = GetV4ContactManagerPtr();
        TV4ContactList* pList = p ? p->GetContactList() : nullptr;
        if (!pList || !pszAlias)
            return false;
        // The comparison stops at the size of the array, so an alias that fills it without a
        // terminator is not read past its end. The first match wins.
        for (const TV4ContactInfo& t : *pList)
            if (strncmp(t.achAlias, pszAlias, sizeof(t.achAlias)) == 0)
            {
                tOut = t;
                return true;
            }
        return false;
    }
};
}  // namespace

IMemberEntryHost& ProgramMemberEntryHost()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static CProgramEntryHost s_programEntryHost;
    return s_programEntryHost;
}

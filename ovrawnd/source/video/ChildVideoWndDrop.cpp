// Inviting contacts by dropping them on the conference video: only the chairman of a multipoint conference
// may, and every contact that cannot be invited gets its own notice.
#include "video/ChildVideoWnd.h"

#include <cstring>
#include <memory>
#include <new>

#include "ContainerUI.h"
#include "IMtcConf.h"
#include "IMtcContact.h"
#include "LumoraDropTarget.h"
#include <algorithm>
#include "conference/ConfModules.h"
#include "conference/ConfNoticeLog.h"
#include "log/AppLog.h"
#include "organization/BaseContact.h"
#include "organization/ContactLogic.h"
#include "popup/LangText.h"
#include "contact/ContactDrag.h"

using namespace LumoraCore;

namespace {

// Address types as DropInvite receives them: 3 goes with a phone contact's number, 1 with the
// E.164 number of an account.
const uint32_t kDropAddrPhone = 3;
const uint32_t kDropAddrE164 = 1;
// Equals OLE's DROPEFFECT_COPY; OnDragOver answers 0, which is DROPEFFECT_NONE, to refuse.
const DWORD kDropEffectCopy = 1;

// The first call only measures, and with length -1 the count includes the terminating zero, so
// "abc" gives 4. If the conversion fails, n is 0 and the single zero in the buffer makes the
// result an empty string.
CUIString DropUtf8ToUi(const std::string& s)
{
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], n);
    return CUIString(w.c_str());
}

// The language text serves as the format string and gets exactly one string argument, so a
// translation must not ask for more.
void DropNotice(const wchar_t* pszKey, const CUIString& strArg)
{
    CUIString strText;
    strText.Format(LangText(pszKey), static_cast<const wchar_t*>(strArg));
    CConfNoticeLog::Instance().AddNotice(strText, true);
}

// The alias need not be terminated within nMax bytes, as strnlen stops there. Copying at most one
// byte less than the field leaves the last byte of the zeroed alias as its terminator.
void DropInvite(IMtcConf* pConf, uint32_t dwType, const char* pszAlias, size_t nMax)
{
    TMtCallAddr tAddr;
    memset(&tAddr, 0, sizeof(tAddr));
    tAddr.dwType = dwType;
    memcpy(tAddr.achAlias, pszAlias, strnlen(pszAlias, std::min(nMax, sizeof(tAddr.achAlias) - 1)));
    pConf->Invite(tAddr);
}

}  // namespace

// The point must be in the host's client coordinates. The first visible area containing it is
// returned, though both callers only ask whether there is one.
CControlUI* CChildVideoWnd::DropZoneAt(POINT ptClient) const
{
    for (const wchar_t* pszName : {L"BigVideoWnd", L"BigAudioWnd", L"ConfVideoArea"})
    {
        CControlUI* p = FindBarControl(pszName);
        if (p && p->IsVisible() && ::PtInRect(&p->GetPos(), ptClient))
            return p;
    }
    return nullptr;
}

// Asked during the drag and again at the drop, since the conference or the chairman's role can
// change in between.
bool CChildVideoWnd::MayDropHere() const
{
    IMtcConf* pConf = ConfLogicConf();
    return pConf && pConf->IsInMConf() && pConf->IsChairman();
}

LRESULT CChildVideoWnd::OnDragEnter(WPARAM, LPARAM lParam, bool&)
{
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = kDropEffectCopy;
    return 0;
}

LRESULT CChildVideoWnd::OnDragOver(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    DWORD* pdwResult = reinterpret_cast<DWORD*>(lParam);
    const POINTL* ptScreen = reinterpret_cast<const POINTL*>(wParam);
    if (!pdwResult || !ptScreen || !m_hHost)
        return 0;
    POINT pt = {ptScreen->x, ptScreen->y};
    ::ScreenToClient(m_hHost, &pt);
    // bHandled follows the answer: over a refused spot the effect is set to 0, but the message is
    // not claimed.
    const bool bMay = DropZoneAt(pt) && MayDropHere();
    *pdwResult = bMay ? kDropEffectCopy : 0;
    bHandled = bMay;
    return 0;
}

LRESULT CChildVideoWnd::OnDrop(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    std::vector<std::pair<std::string, std::string>> vtContacts;
    // wParam points to the packed contacts and lParam is their size.
    if (!UnpackDragItems(reinterpret_cast<const void*>(wParam), static_cast<size_t>(lParam), vtContacts))
    {
        WriteConfLog(L"[CChildVideoWnd::OnDrop] the dropped data is not a contact list; ignored.\n");
        return 0;
    }
    // Both parameters are taken up by the data, so the drop position has to come from the cursor.
    POINT pt = {};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hHost, &pt);
    if (!DropZoneAt(pt) || !MayDropHere())
        return 0;
    for (const auto& c : vtContacts)
        InviteDroppedContact(c.first, c.second);
    return 0;
}

// Contacts that cannot be found, or that are neither phone nor account contacts, are passed over
// without a notice. OnDrop goes on with the next one.
void CChildVideoWnd::InviteDroppedContact(const std::string& strJidUtf8, const std::string& strGroupSnUtf8)
{
    if (strJidUtf8.empty() || strGroupSnUtf8.empty())
        return;
    CBaseContact* pFound = CContactLogic::Instance().FindContact(DropUtf8ToUi(strGroupSnUtf8), DropUtf8ToUi(strJidUtf8));
    IMtcConf* pConf = ConfLogicConf();
    IMtcContact* pContact = ConfLogicContact();
    if (!pFound || !pConf || !pContact)
        return;
    const CUIString strJid = DropUtf8ToUi(strJidUtf8);
    std::unique_ptr<tagTImMemberInfo_Api> pRec(new (std::nothrow) tagTImMemberInfo_Api);
    if (!pRec)
        return;
    memset(pRec.get(), 0, sizeof(*pRec));
    if (pFound->GetContactType() == ZQVMT_IM_CONTACT_PHONE)
    {
        // The user's own right to call is tested before the lookup. For a phone contact the JID
        // itself is the number searched for and dialled.
        const TAccountInfo* pSelf = pContact->GetSelfDetailInfo();
        if (!pSelf || !pSelf->bEnableCall)
            DropNotice(L"STRING_CANNOT_ADD_PHONE_FOR_NO_RIGHT", CUIString());
        else if (pContact->FindContactByNumber(strJidUtf8.c_str(), pRec.get()))
            DropInvite(pConf, kDropAddrPhone, strJidUtf8.c_str(), strJidUtf8.size());
        else
            DropNotice(L"STRING_CANNOT_CALL_FOR_GETINFO_FAILED", strJid);
        return;
    }
    if (pFound->GetContactType() != ZQVMT_IM_CONTACT_ACCOUNT)
        return;
    const int nPlace = pContact->GetContactInfo(strJidUtf8.c_str(), pRec.get());
    // Both 0 and 1 are treated as having no usable details.
    if (nPlace == 0 || nPlace == 1)
    {
        DropNotice(L"STRING_CANNOT_CALL_FOR_GETINFO_FAILED", strJid);
        return;
    }
    // achJid is passed on as a plain pointer, so a field filled to its last byte would otherwise
    // have no end.
    pRec->achJid[sizeof(pRec->achJid) - 1] = 0;
    pRec->tAccount.achE164[sizeof(pRec->tAccount.achE164) - 1] = 0;
    CUIString strName = pContact->GetContactShowName(pRec.get());
    if (strName.IsEmpty())
        strName = strJid;
    TContactState tState;
    memset(&tState, 0, sizeof(tState));
    if (!pContact->GetContactState(pRec->achJid, &tState, 1))
        DropNotice(L"STRING_CANNOT_CALL_FOR_GETSTATE_FAILED", strName);
    else if (tState.dwState == 4 || tState.dwState == 5)
        DropNotice(L"STRING_CANNOT_CALL_FOR_IN_UNCALLED", strName);
    else
    {
        // The notice follows without looking at the result of Invite, so it does not mean that the
        // contact has joined.
        DropInvite(pConf, kDropAddrE164, pRec->tAccount.achE164, sizeof(pRec->tAccount.achE164));
        DropNotice(L"STRING_ADD_MEETING_CONTACT", strName);
    }
}

/*
 * Two confirmation dialogs: one for removing contacts, one for removing a contact group. The
 * contact dialog takes its data through its setters, and these must run before Init, which chooses
 * between the one-person view and the view for several contacts. On OK it removes a single contact
 * itself, by a route that depends on where the contact comes from, and then closes with 1. The
 * group dialog only notes which option was clicked and passes it on with the group's sn when OK is
 * pressed.
 */
#include "organization/dialogs/DelContactDlg.h"

#include <cstring>

#include "ContainerUI.h"
#include "IMtcPicManager.h"
#include "OptionUI.h"
#include "Picture.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "v4/V4ContactLogic.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactInfoDlg.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kDelContactSkin = 1444;
const UINT kDelGroupSkin = 1443;
// The portrait's square in the window, drawn 4 pixels inside.
const RECT kPortrait = {35 + 4, 113 + 4, 91 - 4, 169 - 4};
}  // namespace

// Close and Cancel share one handler and end with 2, so the opener can tell them from OK's 1.
LUMORA_BEGIN_MESSAGE_MAP(CDelContactDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CDelContactDlg, L"click", L"Close", OnBtnCancel)
LUMORA_ON_NOTIFY(CDelContactDlg, L"click", L"OK", OnBtnOk)
LUMORA_ON_NOTIFY(CDelContactDlg, L"click", L"Cancel", OnBtnCancel)
LUMORA_ON_NOTIFY(CDelContactDlg, L"click", L"UserInfo", OnBtnUserInfo)
LUMORA_END_MESSAGE_MAP()

CDelContactDlg::CDelContactDlg() : CAppWindow(kDelContactSkin, 255, false)
{
    // The two records have no initializers of their own; without this, Init, drawing and Remove
    // would read undefined contents if SetContact was not called.
    memset(&m_tContact, 0, sizeof(m_tContact));
    NewContactState(m_tState);
}

CDelContactDlg::~CDelContactDlg() = default;

LPCWSTR CDelContactDlg::GetWindowClassName() const { return L"CDelContactDlg"; }

// Both records are copied, so the caller's may go away while the dialog is open.
void CDelContactDlg::SetContact(bool bRecent, const tagTImMemberInfo_Api& tContact, const TContactState& tState)
{
    m_bRecent = bRecent;
    m_tContact = tContact;
    m_tState = tState;
}

void CDelContactDlg::SetDeleteText(bool bSeveral, const CUIString& strText)
{
    m_bSeveral = bSeveral;
    m_strSeveralText = strText;
}

// "Ann" with "8005" gives "Ann(8005)"; without a number it is just "Ann".
CUIString CDelContactDlg::PersonLine(const CUIString& strName, const CUIString& strE164)
{
    wchar_t sz[512] = {};
    if (strE164.IsEmpty())
        swprintf(sz, 512, L"%ls", static_cast<const wchar_t*>(strName));
    else
        swprintf(sz, 512, L"%ls(%ls)", static_cast<const wchar_t*>(strName), static_cast<const wchar_t*>(strE164));
    return sz;
}

void CDelContactDlg::Init()
{
    if (CControlUI* pRoot = m_PaintManager.FindControl(L"DelContactTip"))
        if (CContainerUI* p = static_cast<CContainerUI*>(pRoot->GetInterface(L"Container")))
            p->SetDrawEvent(this);
    m_pTitle = m_PaintManager.FindControl(L"TitleName");
    m_pUserInfo = m_PaintManager.FindControl(L"UserInfo");
    m_pUserEmail = m_PaintManager.FindControl(L"UserEmail");
    m_pAffirm = m_PaintManager.FindControl(L"DelAffirm");
    m_pSelectTip = m_PaintManager.FindControl(L"SelectTip");
    m_pSelectIcon = m_PaintManager.FindControl(L"SelectIcon");
    // The view for several contacts hides the person's controls and returns early, so it never
    // reads m_tContact, which need not have been set in this mode.
    if (m_bSeveral)
    {
        if (m_pTitle)
            m_pTitle->SetText(LangText(L"STRING_DEL_MULTI_CONTACT"));
        for (CControlUI* p : {m_pUserInfo, m_pUserEmail, m_pAffirm})
            if (p)
                p->SetVisible(false);
        if (m_pSelectTip)
        {
            m_pSelectTip->SetText(m_strSeveralText);
            m_pSelectTip->SetVisible(true);
        }
        if (m_pSelectIcon)
            m_pSelectIcon->SetVisible(true);
        return;
    }
    for (CControlUI* p : {m_pSelectTip, m_pSelectIcon})
        if (p)
            p->SetVisible(false);
    if (m_pTitle)
        m_pTitle->SetText(LangText(m_bRecent ? L"STRING_DEL_RECTENT_CONTACT_TIP" : L"STRING_DEL_CONTACT_TIP"));
    const CUIString strLine =
        PersonLine(GetMtcSeam().GetContactShowName(&m_tContact), FieldText(m_tContact.tAccount.achE164).c_str());
    if (m_pUserInfo)
    {
        m_pUserInfo->SetText(strLine);
        m_pUserInfo->SetToolTip(strLine);
    }
    // For type 2 the jid field holds the phone number, and that is shown where an account contact
    // has its mail address.
    if (m_pUserEmail)
        m_pUserEmail->SetText(m_tContact.dwContactType == 2 ? FieldText(m_tContact.achJid).c_str()
                                                            : FieldText(m_tContact.tAccount.achentMail).c_str());
}

// Only account contacts have a state that greys the picture; a phone contact is drawn in colour
// whatever m_tState says.
bool CDelContactDlg::IsPortraitGrey() const
{
    return m_tContact.dwContactType == 1 &&
           (m_tState.dwState == CONTACT_STATE_OFFLINE || m_tState.dwState == CONTACT_STATE_INVALID);
}

void CDelContactDlg::DoDrawEvent(LPCWSTR pstrName, HDC hDC)
{
    // The root container spans the whole window, so the portrait is placed by fixed coordinates
    // and must be skipped when several contacts are listed.
    if (m_bSeveral || !pstrName || wcscmp(pstrName, L"DelContactTip") != 0)
        return;
    IMtcPicManager* pPics = GetPicManagerPtr();
    if (!pPics)
        return;
    CPicture* pPicture = UsesPhonePicture() ? pPics->GetPhoneDefaultPic()
                                            : pPics->GetUserPortrait(FieldText(m_tContact.achJid).c_str());
    if (pPicture)
        pPicture->Render(hDC, kPortrait, IsPortraitGrey() ? 1 : 0, 255);
}

void CDelContactDlg::OnOk()
{
    // The several mode only asks: its opener removes the selected contacts.
    if (!m_bSeveral)
        Remove();
    // In the several mode this 1 is the opener's signal to remove the selection.
    Close(1);
}

// Three routes, tried in this order: a recent entry by jid or number, then platform type 1 through
// the V4 logic, then the middleware by sn. The last two need the key from SetDeleteKey; the recent
// route does not use it.
void CDelContactDlg::Remove()
{
    IMtcSeam& seam = GetMtcSeam();
    if (m_bRecent)
    {
        // A recent contact without a jid is known by its number.
        const std::wstring jid = FieldText(m_tContact.achJid);
        // The temporary strings live until the end of the whole call, so the pointer handed over
        // stays valid during it.
        seam.DelRecentContact(jid.empty() ? FieldText(m_tContact.tAccount.achE164).c_str() : jid.c_str());
        return;
    }
    if (seam.GetPreLoginPlatformType() == 1)
    {
        CV4ContactLogic::Instance().DeleteContact(m_strKey);
        return;
    }
    // Room for an sn of 20 bytes and its terminator.
    char achSn[21] = {};
    PutUtf8Field(achSn, static_cast<const wchar_t*>(m_strKey));
    seam.DelContact(achSn);
}

// Works on a copy, because a phone contact's account fields are rewritten for display while Remove
// still needs m_tContact as it was set. Returns null if the window cannot be created.
CContactInfoDlg* CDelContactDlg::OnUserInfo()
{
    tagTImMemberInfo_Api* pShown = new tagTImMemberInfo_Api(m_tContact);
    if (pShown->dwContactType == 2)
    {
        // The details dialog shows a phone contact's mark name and number from its account fields.
        PutUtf8Field(pShown->tAccount.achName, FieldText(m_tContact.achRemarkName));
        PutUtf8Field(pShown->tAccount.achMobileNum, FieldText(m_tContact.achJid));
    }
    CContactInfoDlg* pDlg = new CContactInfoDlg(true);
    pDlg->SetModal(true);
    pDlg->SetShowCloseButton(true);
    // On failure both the dialog and the copy are freed here; after success only the copy is, and
    // the caller gets the dialog.
    if (!pDlg->Create(m_hWnd, L"CContactInfoDlg", 0x80CC0000, WS_EX_TOOLWINDOW))
    {
        delete pDlg;
        delete pShown;
        return nullptr;
    }
    pDlg->SetContactInfo(*pShown, m_tState);
    delete pShown;
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

// Closing the window by other means counts as Cancel.
bool CDelContactDlg::OnClose(TNotifyUI&)
{
    Close(2);
    return true;
}

bool CDelContactDlg::OnBtnOk(TNotifyUI&)
{
    OnOk();
    return true;
}

bool CDelContactDlg::OnBtnCancel(TNotifyUI&)
{
    Close(2);
    return true;
}

bool CDelContactDlg::OnBtnUserInfo(TNotifyUI&)
{
    OnUserInfo();
    return true;
}

// RemoveAll and MoveToUnGroup only record the choice; nothing is removed until OK.
LUMORA_BEGIN_MESSAGE_MAP(CDelGroupDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CDelGroupDlg, L"click", L"Close", OnBtnClose)
LUMORA_ON_NOTIFY(CDelGroupDlg, L"click", L"OK", OnBtnOk)
LUMORA_ON_NOTIFY(CDelGroupDlg, L"click", L"Cancel", OnBtnClose)
LUMORA_ON_NOTIFY(CDelGroupDlg, L"click", L"RemoveAll", OnRemoveAll)
LUMORA_ON_NOTIFY(CDelGroupDlg, L"click", L"MoveToUnGroup", OnMoveToUnGroup)
LUMORA_END_MESSAGE_MAP()

CDelGroupDlg::CDelGroupDlg() : CAppWindow(kDelGroupSkin, 255, true) {}

CDelGroupDlg::~CDelGroupDlg() = default;

LPCWSTR CDelGroupDlg::GetWindowClassName() const { return L"CDelGroupDlg"; }

void CDelGroupDlg::Init()
{
    m_hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (m_hOwner)
        ::EnableWindow(m_hOwner, FALSE);
    // The option shown as selected has to agree with m_bMove, which starts as true.
    if (COptionUI* pMove = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"MoveToUnGroup")))
        pMove->Selected(true);
}

void CDelGroupDlg::OnOk()
{
    char achSn[128] = {};
    PutUtf8Field(achSn, static_cast<const wchar_t*>(m_strGroupSn));
    // 1 moves the group's contacts to the ungrouped group, 0 removes them with it.
    GetMtcSeam().DelGroup(achSn, m_bMove ? 1 : 0);
    Close(1);
}

bool CDelGroupDlg::OnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

LRESULT CDelGroupDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Undoes the disabling from Init, before the base closes the window, so that the owner can be
    // activated again.
    if (m_hOwner && ::IsWindow(m_hOwner))
        ::EnableWindow(m_hOwner, TRUE);
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

bool CDelGroupDlg::OnBtnOk(TNotifyUI&)
{
    OnOk();
    return true;
}

bool CDelGroupDlg::OnBtnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

bool CDelGroupDlg::OnRemoveAll(TNotifyUI&)
{
    m_bMove = false;
    return true;
}

bool CDelGroupDlg::OnMoveToUnGroup(TNotifyUI&)
{
    m_bMove = true;
    return true;
}

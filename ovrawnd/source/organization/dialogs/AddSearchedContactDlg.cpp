/*
 * Shows one found person, takes a mark name and a group, and sends an add request to the
 * middleware. Init looks the controls up once and binds the group chooser, so SetContactInfo has
 * to come after it: it writes into those controls and keeps the jid and name that OnOk and the
 * portrait use later. OnOk either shows a refusal and leaves the window open, or sends the record
 * and closes. A change of the contact groups arrives as a window message, goes on as a
 * notification and ends in the chooser's refresh.
 */
#include "organization/dialogs/AddSearchedContactDlg.h"

#include <cstring>

#include "ComboUI.h"
#include "ContainerUI.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "IMtcPicManager.h"
#include "Picture.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactLogic.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kSearchedSkin = 1552;
}

// BtnClose and BtnCancel share one handler, which closes with 1, the same code as after a sent
// request, so the close code does not tell the two outcomes apart.
LUMORA_BEGIN_MESSAGE_MAP(CAddSearchedContactDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CAddSearchedContactDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CAddSearchedContactDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CAddSearchedContactDlg, L"click", L"BtnCancel", OnBtnClose)
LUMORA_ON_NOTIFY(CAddSearchedContactDlg, L"click", L"BtnNewGroup", OnBtnNewGroup)
LUMORA_ON_NOTIFY(CAddSearchedContactDlg, L"itemselect", L"GroupNameCmb", OnNothing)
LUMORA_ON_MESSAGE(CAddSearchedContactDlg, WM_CONTACT_GROUPS_CHANGED, OnGroupsChanged)
LUMORA_END_MESSAGE_MAP()

CAddSearchedContactDlg::CAddSearchedContactDlg() : CAppWindow(kSearchedSkin, 255, true) {}

CAddSearchedContactDlg::~CAddSearchedContactDlg() = default;

LPCWSTR CAddSearchedContactDlg::GetWindowClassName() const { return L"CAddSearchedContactDlg"; }

void CAddSearchedContactDlg::Init()
{
    // The handle is kept because OnClose has to enable the same owner again.
    m_hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (m_hOwner)
        ::EnableWindow(m_hOwner, FALSE);
    m_pMarkName = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"ContactNameEdit"));
    m_pInfo = m_PaintManager.FindControl(L"ContactInfo");
    m_pError = m_PaintManager.FindControl(L"ErrorTipLbl");
    CControlUI* pPhoto = m_PaintManager.FindControl(L"ContactHeadPhoto");
    m_pPhoto = pPhoto ? static_cast<CContainerUI*>(pPhoto->GetInterface(L"Container")) : nullptr;
    // This registration is what brings DoDrawEvent its calls; if the container is not found, no
    // portrait is drawn.
    if (m_pPhoto)
        m_pPhoto->SetDrawEvent(this);
    // Bind comes first: Prepare fills the combo and registers this window for group changes, and
    // it takes both from Bind. If the combo is not found, HasSelection stays false and OnOk
    // returns before sending anything.
    m_chooser.Bind(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"GroupNameCmb")), m_hWnd);
    m_chooser.Prepare();
}

bool CAddSearchedContactDlg::Notify(TNotifyUI& msg)
{
    // Sent by OnGroupsChanged; other notifications go on to the base class.
    if (msg.sType == L"update_group_data")
    {
        m_chooser.Refresh();
        return true;
    }
    return CAppWindow::Notify(msg);
}

// Goes through the source once, so the braces of an escape just written are not escaped again.
// Running the result through a second time would change it: "<b>" gives "{<}b{>}", whose braces
// would then be escaped too.
CUIString CAddSearchedContactDlg::EscapeMarkup(const CUIString& strText)
{
    // The markup's own escapes: "{<}" and "{>}" for the angle brackets, "<{>" and "<}>" for the braces.
    std::wstring out;
    for (const wchar_t* p = strText; p && *p; ++p)
    {
        switch (*p)
        {
        case L'<': out += L"{<}"; break;
        case L'>': out += L"{>}"; break;
        case L'{': out += L"<{>"; break;
        case L'}': out += L"<}>"; break;
        default: out += *p; break;
        }
    }
    return out.c_str();
}

// The name comes first, then the second text behind a bar, then the mail on a new line. An empty
// second text drops its whole segment, bar included, while the mail line is written even when
// empty.
CUIString CAddSearchedContactDlg::BuildInfoMarkup(const CUIString& strName, const CUIString& strSecond,
                                                  const CUIString& strEmail)
{
    std::wstring s = L"<c #323232><f 4>";
    s += static_cast<const wchar_t*>(EscapeMarkup(strName));
    s += L"</f></c>";
    if (!strSecond.IsEmpty())
    {
        s += L"<x 14><c #969696><f 1>|   ";
        s += static_cast<const wchar_t*>(EscapeMarkup(strSecond));
        s += L"</f></c>";
    }
    s += L"<n><c #969696><f 3>";
    s += static_cast<const wchar_t*>(EscapeMarkup(strEmail));
    s += L"</f></c>";
    return s.c_str();
}

void CAddSearchedContactDlg::SetContactInfo(TSearchedContact t)
{
    m_strJid = FieldText(t.achJid).c_str();
    m_strName = FieldText(t.achName).c_str();
    if (m_pMarkName)
        m_pMarkName->SetText(m_strName);
    // A person of the own domain is shown by department, one of another domain by the domain id.
    // Without own account details strOwnDomain stays empty, so a person with a domain id then
    // counts as one from outside.
    std::wstring strOwnDomain;
    if (const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo())
        strOwnDomain = FieldText(pSelf->achUserDomainKaid);
    const std::wstring strDomain = FieldText(t.achUserDomainId);
    const CUIString strSecond = (strDomain == strOwnDomain ? FieldText(t.achDepartment) : strDomain).c_str();
    if (m_pInfo)
        m_pInfo->SetText(BuildInfoMarkup(m_strName, strSecond, FieldText(t.achEmail).c_str()));
}

CUIString CAddSearchedContactDlg::GetInfoText() const
{
    return m_pInfo ? CUIString(m_pInfo->GetText().GetData()) : CUIString();
}

CUIString CAddSearchedContactDlg::GetErrorText() const
{
    // Text in a hidden label is not reported, so the answer is empty until Refuse has shown
    // something.
    return m_pError && m_pError->IsVisible() ? CUIString(m_pError->GetText().GetData()) : CUIString();
}

void CAddSearchedContactDlg::Refuse(const CUIString& strText)
{
    if (m_pError)
    {
        m_pError->SetText(strText);
        m_pError->SetVisible(true);
    }
}

// The first check that fails decides the text: already in the group, then the contact limit, then
// oneself. With no group selected it returns false without a text.
bool CAddSearchedContactDlg::OnOk()
{
    if (!m_chooser.HasSelection())
        return false;
    const std::string sn = m_chooser.ChosenGroupSn();
    char achJid[128] = {};
    PutUtf8Field(achJid, static_cast<const wchar_t*>(m_strJid));
    IMtcSeam& seam = GetMtcSeam();
    if (seam.IsContactInGroup(achJid, sn.c_str()))
    {
        Refuse(m_strName + LangText(L"STRING_BE_CONTACT_ALREADY"));
        return false;
    }
    // 255 contacts still let one more in; 256 do not.
    if (RosterContactCount() >= CGroupChooser::kMaxContacts)
    {
        Refuse(LangText(L"STRING_CONTACT_NUM_LIMIT"));
        return false;
    }
    const TAccountInfo* pSelf = seam.GetSelfDetailInfo();
    if (pSelf && FieldText(pSelf->achJid) == static_cast<const wchar_t*>(m_strJid))
    {
        Refuse(LangText(L"STRING_CANNOT_ADD_SELF"));
        return false;
    }
    // Zeroed first, so the fields not filled here are sent as empty strings and zeros.
    tagTImMemberInfo_Api* pRecord = new tagTImMemberInfo_Api;
    memset(pRecord, 0, sizeof(*pRecord));
    PutUtf8Field(pRecord->achGroupSn, FromUtf8(sn));
    PutUtf8Field(pRecord->achJid, static_cast<const wchar_t*>(m_strJid));
    // The mark name as typed, blanks and all; the person's name when empty.
    const CUIString strMark = m_pMarkName ? CUIString(m_pMarkName->GetText().GetData()) : CUIString();
    PutUtf8Field(pRecord->achRemarkName, static_cast<const wchar_t*>(strMark.IsEmpty() ? m_strName : strMark));
    // Type 1 marks an account contact; type 2 is a phone contact, whose jid field holds the
    // number.
    pRecord->dwContactType = 1;
    seam.AddContact(pRecord);
    delete pRecord;
    Close(1);
    return true;
}

void CAddSearchedContactDlg::DoDrawEvent(LPCWSTR pstrName, HDC hDC)
{
    if (!pstrName || wcscmp(pstrName, L"ContactHeadPhoto") != 0 || !m_pPhoto)
        return;
    IMtcPicManager* pPics = GetPicManagerPtr();
    CPicture* pPicture = pPics ? pPics->GetUserPortrait(m_strJid) : nullptr;
    if (!pPicture)
        return;
    const RECT rc = m_pPhoto->GetPos();
    // A GDI region leaves out its right and bottom edges, so one pixel is added to let the circle
    // fill the rectangle.
    HRGN hClip = ::CreateEllipticRgn(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
    ::SaveDC(hDC);
    ::ExtSelectClipRgn(hDC, hClip, RGN_AND);
    // The round clip is combined with the clip already set and holds only until RestoreDC. GDI
    // selects a copy of the region, so the handle still has to be deleted here.
    pPicture->Render(hDC, rc, 0, 255);
    ::RestoreDC(hDC, -1);
    ::DeleteObject(hClip);
}

bool CAddSearchedContactDlg::OnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

LRESULT CAddSearchedContactDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The owner is enabled before the base goes on closing: a disabled window cannot be activated,
    // and Windows would bring some other window forward. IsWindow covers an owner destroyed
    // earlier.
    if (m_hOwner && ::IsWindow(m_hOwner))
        ::EnableWindow(m_hOwner, TRUE);
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

bool CAddSearchedContactDlg::OnBtnOk(TNotifyUI&)
{
    OnOk();
    return true;
}

bool CAddSearchedContactDlg::OnBtnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

bool CAddSearchedContactDlg::OnBtnNewGroup(TNotifyUI&)
{
    m_chooser.CreateGroup();
    return true;
}

// Picking a group needs no action, since OnOk reads the combo's selection itself.
bool CAddSearchedContactDlg::OnNothing(TNotifyUI&) { return true; }

LRESULT CAddSearchedContactDlg::OnGroupsChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The way back is through Notify, which knows the name and calls the chooser's Refresh.
    if (m_chooser.Combo())
        m_PaintManager.SendNotify(m_chooser.Combo(), L"update_group_data", 0, 0, false);
    return 0;
}

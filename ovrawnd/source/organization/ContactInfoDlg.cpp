/*
 * Fills and paints a window with one person's details and keeps it current while it is open. The
 * window must exist first, because Init looks up the controls; then SetContactInfo or
 * SetV4ContactInfo copies the record, turns it into parallel lists of icons and texts, and builds
 * one list row per entry. The portrait is not a control of its own: DoDrawEvent fetches it from
 * the picture manager at paint time. Each dialog stays in a shared list while it lives, through
 * which ForwardPic and ForwardAccountInfo reach the open ones, and a dialog ignores updates for
 * another jid.
 */
#include "organization/ContactInfoDlg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ContactRecords.h"
#include "ContainerUI.h"
#include "ControlUI.h"
#include "IMtcPicManager.h"
#include "ListUI.h"
#include "Picture.h"
#include "VerAde.h"
#include "app/ImageCache.h"
#include "chatdlg/ChatMsgFields.h"
#include "log/AppLog.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactInfoElementUI.h"
#include "popup/LangText.h"
#include "system/TextHelpers.h"

using namespace LumoraCore;

namespace {
const UINT kContactInfoSkin = 1452;
// The portrait's offsets count from the root control's top left corner; DoDrawEvent adds them to
// its position.
const int kPortraitLeft = 15;
const int kPortraitTop = 56;
const int kPortraitSide = 128;
// Kept free at the right of row 0; BuildRowControls gives the other rows 0.
const int kFirstRowRightPadding = 53;
const DWORD kRowTextColor = 0xFF323232;
const UINT kMeasureFlags = 0x2411;  // calculate, word break, edit-control lines, centred

CLumoraImage* InfoIcon(int nRow)
{
    return CImageCache::Instance()->GetContactInfoIcon(nRow);
}
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CContactInfoDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CContactInfoDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_END_MESSAGE_MAP()

namespace {
// Every details dialog alive, for the updates its opener forwards.
std::vector<CContactInfoDlg*>& LiveInfoDialogs()
{
    // Holds plain pointers and owns nothing: the constructor adds a dialog and the destructor
    // takes it out.
    static std::vector<CContactInfoDlg*> s_dialogs;
    return s_dialogs;
}

// A copy: an update may end a dialog.
std::vector<CContactInfoDlg*> OpenInfoDialogs()
{
    std::vector<CContactInfoDlg*> v;
    // A dialog is in the list from its construction on, so those without a window yet, or whose
    // window has already gone, are left out here.
    for (CContactInfoDlg* p : LiveInfoDialogs())
        if (p->GetHWND() && ::IsWindow(p->GetHWND()))
            v.push_back(p);
    return v;
}
}  // namespace

void ReadContactForInfo(const std::string& jid, bool bHeaderJidFirst, tagTImMemberInfo_Api& tInfo,
                        TContactState& tState,
                        const char* pszLostLine)
{
    IMtcSeam& seam = GetMtcSeam();
    memset(&tInfo, 0, sizeof(tInfo));
    const int nFound = seam.GetContactInfo(jid.c_str(), &tInfo);
    // For the results 0 and 1 the jid asked for goes into the header, cut to the field's size less
    // one; the memset before it supplies the terminating zero. Later lookups by the header jid
    // thus still have a key.
    if (nFound == 0 || nFound == 1)
    {
        memset(tInfo.achJid, 0, sizeof(tInfo.achJid));
        memcpy(tInfo.achJid, jid.data(), std::min(jid.size(), sizeof(tInfo.achJid) - 1));
    }
    const TAccountInfo& a = tInfo.tAccount;
    // Candidates in order of preference. The flag swaps the first one, so with bHeaderJidFirst set
    // the account's own jid is not tried at all.
    const char* apszKeys[] = {bHeaderJidFirst ? tInfo.achJid : a.achJid, a.achE164, a.achentMail};
    const size_t anSizes[] = {bHeaderJidFirst ? sizeof(tInfo.achJid) : sizeof(a.achJid), sizeof(a.achE164),
                              sizeof(a.achentMail)};
    std::string strKey;
    // Stops at the first key that is not empty: with no jid but an E.164 number, the number is
    // used and the mail is not looked at. strnlen keeps the read inside a field that is filled to
    // its last byte.
    for (size_t i = 0; i < 3 && strKey.empty(); ++i)
        strKey.assign(apszKeys[i], strnlen(apszKeys[i], anSizes[i]));
    if (strKey.empty())
        UiLog("%s", pszLostLine);
    else
        seam.GetAccountInfo(strKey.c_str());
    NewContactState(tState);
    seam.GetContactState(jid.c_str(), &tState, 1);
}

CContactInfoDlg::CContactInfoDlg(bool bDeleteOnClose) : CAppWindow(kContactInfoSkin, 255, bDeleteOnClose)
{
    // Both records are plain data, so zeroing them makes the text fields read as empty until a Set
    // call fills them.
    memset(&m_tV4Contact, 0, sizeof(m_tV4Contact));
    memset(&m_tContact, 0, sizeof(m_tContact));
    LiveInfoDialogs().push_back(this);
}

CContactInfoDlg::~CContactInfoDlg()
{
    std::vector<CContactInfoDlg*>& v = LiveInfoDialogs();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void CContactInfoDlg::ForwardPic(const CUIString& strUserId)
{
    for (CContactInfoDlg* p : OpenInfoDialogs())
        p->UpdatePic(strUserId);
}

void CContactInfoDlg::ForwardAccountInfo(const TAccountInfo& tAccount)
{
    for (CContactInfoDlg* p : OpenInfoDialogs())
        p->UpdateAccountInfo(tAccount);
}

LPCWSTR CContactInfoDlg::GetWindowClassName() const { return L"CContactInfoDlg"; }

// Reads the modal and close button settings once, which is why they must be set before the window
// is created. Any control may be absent from the layout; its pointer then stays null and the other
// methods test for that.
void CContactInfoDlg::Init()
{
    m_hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (m_bModal && m_hOwner)
        ::EnableWindow(m_hOwner, FALSE);
    m_pBtnClose = m_PaintManager.FindControl(L"BtnClose");
    if (m_pBtnClose && m_bShowCloseButton)
        m_pBtnClose->SetVisible(true);
    if (CControlUI* pList = m_PaintManager.FindControl(L"InfoList"))
        m_pInfoList = static_cast<CListUI*>(pList->GetInterface(L"List"));
    // Makes the list ask GetItemText for the rows' texts.
    if (m_pInfoList)
        m_pInfoList->SetTextCallback(this);
    m_pInfoName = m_PaintManager.FindControl(L"InfoName");
    m_pLoginType = m_PaintManager.FindControl(L"LoginType");
    if (CControlUI* pRoot = m_PaintManager.FindControl(L"ContactInfoDlg"))
        m_pRoot = static_cast<CContainerUI*>(pRoot->GetInterface(L"Container"));
    m_pLogo = m_PaintManager.FindControl(L"LzLogo");
    if (m_pLogo)
        m_pLogo->SetVisible(false);
    // Has the root call DoDrawEvent when it paints, which is where the portrait comes from.
    if (m_pRoot)
        m_pRoot->SetDrawEvent(this);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

// Handles the notification; the owner window is enabled again in the overload that takes the
// window message.
bool CContactInfoDlg::OnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

LRESULT CContactInfoDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The owner must be usable again before the window goes, or it loses the activation.
    if (m_bModal && m_hOwner && ::IsWindow(m_hOwner))
        ::EnableWindow(m_hOwner, TRUE);
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

bool CContactInfoDlg::OnBtnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

// The indices are not needed, as BuildRowControls stores each row's text in the row itself as user
// data.
LPCWSTR CContactInfoDlg::GetItemText(CControlUI* pControl, int, int)
{
    return pControl ? pControl->GetUserData().GetData() : L"";
}

CUIString CContactInfoDlg::GetShownJid() const
{
    return FieldText(m_tContact.achJid).c_str();
}

CUIString CContactInfoDlg::GetLoginTypeText() const
{
    return m_pLoginType ? CUIString(m_pLoginType->GetText().GetData()) : CUIString();
}

// Icons, texts, the introduction flag and the list's controls must go together, or a rebuild would
// mix old rows with new ones.
void CContactInfoDlg::ClearRows()
{
    m_vecRowIcon.clear();
    m_vecRowText.clear();
    m_bHasIntroduction = false;
    if (m_pInfoList)
        m_pInfoList->RemoveAll();
}

// Empty values get no row, so callers can pass fields unchecked. Icon and text are added as a
// pair, which keeps index i valid in both lists.
void CContactInfoDlg::AddRow(int nIcon, const CUIString& strText)
{
    if (strText.IsEmpty())
        return;
    m_vecRowIcon.push_back(InfoIcon(nIcon));
    m_vecRowText.push_back(strText);
}

void CContactInfoDlg::SetContactInfo(const tagTImMemberInfo_Api& tContact, const TContactState& tState)
{
    // The base size comes before the rows, since a long introduction may enlarge the window while
    // they are built.
    m_PaintManager.SetSize(kWidth, kHeight);
    m_tContact = tContact;
    m_bV4 = false;
    BuildRows();
    BuildRowControls(GetMtcSeam().GetContactShowName(&m_tContact));
    if (m_pLoginType)
        m_pLoginType->SetText(GetDeviceLoginText(tState));
    if (m_pRoot)
        m_pRoot->Invalidate();
}

void CContactInfoDlg::BuildRows()
{
    ClearRows();
    const TAccountInfo& a = m_tContact.tAccount;
    const CUIString strE164 = FieldText(a.achE164).c_str();
    const CUIString strMail = FieldText(a.achentMail).c_str();
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    const std::wstring strOwnDomain = pSelf ? FieldText(pSelf->achUserDomainKaid) : std::wstring();
    // Without own account details the own domain is empty, and then just a contact whose domain is
    // empty too gets the full set, unless everything was asked for.
    if (m_bShowAllInfo || FieldText(a.achUserDomainKaid) == strOwnDomain)
    {
        // A disabled satellite flag yields an empty text, which AddRow drops.
        AddRow(CImageCache::INFO_SATELLITE, a.bEnableSatellite ? CUIString(LangText(L"STRING_SATELLITE_TER")) : CUIString());
        AddRow(CImageCache::INFO_DEPARTMENT, FieldText(a.atDept[0].achDeptName).c_str());
        AddRow(CImageCache::INFO_MOBILE, FieldText(a.achMobileNum).c_str());
        AddRow(CImageCache::INFO_PHONE, FieldText(a.achExtNum).c_str());
        AddRow(CImageCache::INFO_EMAIL, strMail);
        AddRow(CImageCache::INFO_POSITION, FieldText(a.achSeat).c_str());
        AddRow(CImageCache::INFO_E164, strE164);
        // AddRow may skip the introduction, so the flag follows from whether the count grew. This
        // row must stay the last one: BuildRowControls takes the final row for the introduction
        // when the flag is set.
        const size_t nBefore = m_vecRowText.size();
        AddRow(CImageCache::INFO_BRIEF, FieldText(a.achBrief).c_str());
        m_bHasIntroduction = m_vecRowText.size() > nBefore;
    }
    else
    {
        AddRow(CImageCache::INFO_E164, strE164);
        AddRow(CImageCache::INFO_EMAIL, strMail);
    }
}

void CContactInfoDlg::BuildV4Rows()
{
    ClearRows();
    AddRow(CImageCache::INFO_ALIAS, FieldText(m_tV4Contact.achAlias).c_str());
    AddRow(CImageCache::INFO_PHONE, FieldText(m_tV4Contact.achNumber).c_str());
    AddRow(CImageCache::INFO_IP, FieldText(m_tV4Contact.achIp).c_str());
}

// Divides first, so part of a line is dropped: 48 measured at a line height of 16 gives 3 lines
// and 72 pixels. Up to 24 measured, or with no usable line height, the result is 25.
int CContactInfoDlg::IntroductionRowHeight(int nMeasured, int nLineHeight)
{
    if (nMeasured <= CContactInfoElementUI::kLineHeight - 1 || nLineHeight <= 0)
        return CContactInfoElementUI::kLineHeight;
    return nMeasured / nLineHeight * 24;
}

// The count includes the wrapped row itself. With a row of 72 and 8 rows this gives 72 + 200 + 40
// = 312, more than the base height of 270.
int CContactInfoDlg::NeededWindowHeight(int nRowHeight, int nRowCount)
{
    return nRowHeight + CContactInfoElementUI::kLineHeight * nRowCount + 40;
}

// Measures the text at a width of 200 in the row's own font and, if it needs more than one line,
// switches the row to wrapping and makes room in the window. Text and font must be set on the row
// beforehand.
int CContactInfoDlg::FitIntroductionRow(CContactInfoElementUI* pRow, int nRowCount)
{
    HDC hDC = ::GetDC(nullptr);
    // The old font is selected back before the screen DC is released, as the row's font belongs to
    // the paint manager.
    HGDIOBJ hOld = ::SelectObject(hDC, m_PaintManager.GetFont(pRow->GetFont()));
    RECT rc = {0, 0, 200, CContactInfoElementUI::kLineHeight};
    const CStdString strText = pRow->GetText();
    ::DrawTextW(hDC, strText.GetData(), -1, &rc, kMeasureFlags);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hDC, &tm);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(nullptr, hDC);
    const int nMeasured = rc.bottom - rc.top;
    if (nMeasured <= CContactInfoElementUI::kLineHeight - 1)
        return CContactInfoElementUI::kLineHeight;
    RECT rcPad = pRow->GetTextPadding();
    rcPad.top = 4;
    pRow->SetTextPadding(rcPad);
    pRow->SetMultiLine(true);
    pRow->SetAttribute(L"multiline", L"true");
    const int nRowHeight = IntroductionRowHeight(nMeasured, tm.tmHeight + tm.tmExternalLeading);
    const int nNeeded = NeededWindowHeight(nRowHeight, nRowCount);
    RECT rcClient = {};
    ::GetClientRect(m_hWnd, &rcClient);
    RECT rcWnd = {};
    ::GetWindowRect(m_hWnd, &rcWnd);
    // The height can grow here but not shrink: a client area of 270 stays when 250 is needed and
    // becomes 312 when 312 is.
    const int nHeight = rcClient.bottom > nNeeded ? rcClient.bottom : nNeeded;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rcWnd.right - rcWnd.left, nHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_pInfoList)
        m_pInfoList->SetFixedHeight(nHeight);
    return nRowHeight;
}

// Expects an emptied list and filled row vectors, so it has to follow BuildRows or BuildV4Rows.
void CContactInfoDlg::BuildRowControls(const CUIString& strName)
{
    if (m_pInfoName)
    {
        m_pInfoName->SetText(strName);
        m_pInfoName->SetToolTip(strName);
    }
    const int nRows = static_cast<int>(m_vecRowText.size());
    for (int i = 0; i < nRows; ++i)
    {
        CContactInfoElementUI* pRow = new CContactInfoElementUI;
        pRow->SetTextPadding(RECT{25, 1, i == 0 ? kFirstRowRightPadding : 0, 0});
        pRow->SetIconWidth(17);
        pRow->SetText(m_vecRowText[i]);
        pRow->SetUserData(m_vecRowText[i]);
        pRow->SetTag(static_cast<UINT_PTR>(i));
        pRow->SetIcon(m_vecRowIcon[i]);
        pRow->SetTextColor(kRowTextColor);
        pRow->SetReadOnly(true);
        pRow->SetTextStyle(pRow->GetTextStyle() | DT_END_ELLIPSIS);
        int nHeight = CContactInfoElementUI::kLineHeight;
        // Comes after text and style are set, because the measuring reads them from the row.
        if (m_bHasIntroduction && i == nRows - 1)
            nHeight = FitIntroductionRow(pRow, nRows);
        pRow->SetFixedHeight(nHeight);
        // The list takes the row over when AddAt succeeds; otherwise it still belongs to this
        // method and is freed.
        if (!m_pInfoList || !m_pInfoList->AddAt(pRow, i))
            delete pRow;
    }
}

void CContactInfoDlg::SetV4ContactInfo(const TV4ContactInfo& tContact)
{
    m_PaintManager.SetSize(kWidth, kHeight);
    m_tV4Contact = tContact;
    // Clears an earlier person's record, so that GetShownJid and the update methods find no jid to
    // match.
    memset(&m_tContact, 0, sizeof(m_tContact));
    m_bV4 = true;
    BuildV4Rows();
    BuildRowControls(FieldText(m_tV4Contact.achAlias).c_str());
    if (m_pRoot)
        m_pRoot->Invalidate();
}

// Compares with the account's jid, and an empty one matches nothing. No picture is stored here;
// the repaint makes DoDrawEvent fetch the new one.
void CContactInfoDlg::UpdatePic(const CUIString& strUserId)
{
    const std::wstring strJid = FieldText(m_tContact.tAccount.achJid);
    if (strJid.empty() || strJid != static_cast<const wchar_t*>(strUserId))
        return;
    if (m_pRoot)
        m_pRoot->Invalidate();
    UiLog("[CContactInfoDlg::UpdatePic]更新头像成功\n");
}

void CContactInfoDlg::UpdateAccountInfo(const TAccountInfo& tAccount)
{
    const std::string strJid = FieldUtf8(m_tContact.achJid, sizeof(m_tContact.achJid));
    if (m_bV4 || strJid.empty() || FieldUtf8(tAccount.achJid, sizeof(tAccount.achJid)) != strJid)
        return;
    // Replaces just the account part: header jid and contact type stay, as does the device line.
    // The rows are rebuilt in full, since a changed field can add or remove one.
    m_tContact.tAccount = tAccount;
    BuildRows();
    BuildRowControls(GetMtcSeam().GetContactShowName(&m_tContact));
}

// The phone type is tested first, so a phone contact gets the phone picture even when it has a
// jid.
CContactInfoDlg::EPortrait CContactInfoDlg::GetPortraitKind() const
{
    if (m_tContact.dwContactType == ZQVMT_IM_CONTACT_PHONE)
        return PORTRAIT_PHONE;
    return m_bV4 || m_tContact.achJid[0] == 0 ? PORTRAIT_DEFAULT : PORTRAIT_USER;
}

void CContactInfoDlg::DoDrawEvent(LPCWSTR pstrName, HDC hDC)
{
    if (!pstrName || wcscmp(pstrName, L"ContactInfoDlg") != 0 || !m_pRoot)
        return;
    // Counted before the picture is looked up, so a paint without a picture counts too.
    ++m_nPortraitPaints;
    const RECT rcRoot = m_pRoot->GetPos();
    RECT rc = {rcRoot.left + kPortraitLeft, rcRoot.top + kPortraitTop, 0, 0};
    // With the root at 0,0 the square runs from 15,56 to 143,184.
    rc.right = rc.left + kPortraitSide;
    rc.bottom = rc.top + kPortraitSide;
    CPicture* pPicture = nullptr;
    if (IMtcPicManager* pPics = GetPicManagerPtr())
    {
        switch (GetPortraitKind())
        {
        case PORTRAIT_PHONE: pPicture = pPics->GetPhoneDefaultPic(); break;
        case PORTRAIT_DEFAULT: pPicture = pPics->GetDefaultPic(); break;
        default: pPicture = pPics->GetUserPortrait(FieldText(m_tContact.achJid).c_str()); break;
        }
    }
    if (pPicture)
        pPicture->Render(hDC, rc, 0, 255);
    // Drawn last, so that the frame lies over the portrait.
    if (CLumoraImage* pFrame = CImageCache::Instance()->GetContactIconBk128())
        pFrame->Draw(hDC, rc, true);
}

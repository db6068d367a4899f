// The peer information panel of a one-to-one chat pane.
#include "chat/ChatContactInfoDlg.h"

#include <string>

#include "ContainerUI.h"
#include "IMtcPicManager.h"
#include "ListUI.h"
#include "LumoraImage.h"
#include "PaintManagerUI.h"
#include "Picture.h"
#include "VerAde.h"
#include "app/ImageCache.h"
#include "chatdlg/ChatMsgFields.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactInfoElementUI.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

const DWORD kRowTextColor = 0xFF323232;
const int kRowHeight = 25;
const int kHeadSide = 128;
// Calculate, word break, edit-control lines, centred.
const UINT kMeasureFlags = DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_CENTER;
// 102 of 255 draws the portrait at 40 percent opacity.
const unsigned char kOfflineAlpha = 102;

CStdString Text(const std::wstring& s) { return CStdString(s.c_str()); }

}  // namespace

CChatContactInfoDlg::CChatContactInfoDlg()
{
    // Init builds rows from this record even before a contact has been set, so it must start
    // zeroed and not with random bytes.
    memset(&m_tContact, 0, sizeof(m_tContact));
    UpdateStateText();
}

CChatContactInfoDlg::~CChatContactInfoDlg()
{
    // Both controls hold a bare pointer to this object and are told to drop it, so they must still
    // exist here.
    if (m_pHead)
        m_pHead->SetDrawEvent(nullptr);
    if (m_pInfoList)
        m_pInfoList->SetTextCallback(nullptr);
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

// The two DPI steps nearly cancel out, so the pixel height stays about the same: at 96 DPI 9 * 96
// / 72 = 12, at 144 DPI the size drops to 6 and 6 * 144 / 72 = 12 again. The minus sign asks GDI
// for character height, not cell height.
int CChatContactInfoDlg::PresenceFontHeight(int nDpiX, int nDpiY)
{
    int nSize = 9;
    if (nDpiX != 0)
        nSize = static_cast<int>(9 / (nDpiX / 96.0));
    return -::MulDiv(nSize, nDpiY, 72);
}

int CChatContactInfoDlg::BriefRowHeight(int nMeasured, int nLineHeight)
{
    if (nMeasured <= kRowHeight - 1 || nLineHeight <= 0)
        return kRowHeight;
    return nMeasured / nLineHeight * 24 + 24;
}

// Either container may be null. The list must be found before BuildInfoRows runs at the end, which
// otherwise only fills the row vectors. A second Init keeps the font already made.
void CChatContactInfoDlg::Init(CContainerUI* pListContainer, CContainerUI* pHead)
{
    m_pListContainer = pListContainer;
    m_pHead = pHead;
    if (m_pHead)
        m_pHead->SetDrawEvent(this);
    if (m_pListContainer)
        if (CControlUI* p = m_pListContainer->FindSubControl(L"InfoList"))
            m_pInfoList = static_cast<CListUI*>(p->GetInterface(L"List"));
    if (m_pInfoList)
        m_pInfoList->SetTextCallback(this);
    if (!m_hFont)
    {
        HDC hdc = ::GetDC(nullptr);
        const int nDpiX = ::GetDeviceCaps(hdc, LOGPIXELSX);
        const int nDpiY = ::GetDeviceCaps(hdc, LOGPIXELSY);
        ::ReleaseDC(nullptr, hdc);
        LOGFONTW lf = {};
        lf.lfHeight = PresenceFontHeight(nDpiX, nDpiY);
        lf.lfWidth = lf.lfHeight / 2;
        lf.lfWeight = FW_NORMAL;
        lf.lfOutPrecision = OUT_STRING_PRECIS;
        lf.lfQuality = CLEARTYPE_QUALITY;
        wcscpy_s(lf.lfFaceName, L"\x5FAE\x8F6F\x96C5\x9ED1");
        m_hFont = ::CreateFontIndirectW(&lf);
    }
    BuildInfoRows();
}

// The members are all set before a repaint is asked for, because DoDrawEvent later works from them
// alone. The rows sit in the list container and the state in the head, so each gets its own
// Invalidate.
void CChatContactInfoDlg::SetContactInfo(const tagTImMemberInfo_Api& tContact, int nState)
{
    m_tContact = tContact;
    m_nState = nState;
    m_nContactType = static_cast<int>(tContact.dwContactType);
    m_strJid = FieldText(tContact.achJid).c_str();
    UpdateStateText();
    BuildInfoRows();
    if (m_pListContainer)
        m_pListContainer->Invalidate();
    Refresh();
}

void CChatContactInfoDlg::SetOnlineState(int nState)
{
    m_nState = nState;
    UpdateStateText();
    Refresh();
}

void CChatContactInfoDlg::Refresh()
{
    if (m_pHead)
        m_pHead->Invalidate();
}

void CChatContactInfoDlg::SetButtonsVisible(bool bHead, bool bList)
{
    if (m_pHead)
        m_pHead->SetVisible(bHead);
    if (m_pListContainer)
        m_pListContainer->SetVisible(bList);
}

LPCWSTR CChatContactInfoDlg::GetItemText(CControlUI* pControl, int, int)
{
    return pControl ? pControl->GetText().GetData() : L"";
}

// Text and icon are pushed together, so one index serves both vectors; an empty field adds nothing
// and later rows move up.
void CChatContactInfoDlg::AddRow(int nIcon, const CStdString& strText)
{
    if (strText.IsEmpty())
        return;
    m_vecRowText.push_back(strText);
    m_vecRowIcon.push_back(CImageCache::Instance()->GetContactInfoIcon(nIcon));
}

// Rebuilds the rows in a fixed order. A peer of the own domain, or any peer while the own domain
// is unknown, gets the full set; a peer of another domain shows only the E.164 number and the mail
// address.
void CChatContactInfoDlg::BuildInfoRows()
{
    m_bMultiLine = false;
    m_vecRowText.clear();
    m_vecRowIcon.clear();
    const TAccountInfo& a = m_tContact.tAccount;
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    const std::wstring strOwnDomain = pSelf ? FieldText(pSelf->achUserDomainKaid) : std::wstring();
    if (strOwnDomain.empty() || FieldText(a.achUserDomainKaid) == strOwnDomain)
    {
        AddRow(CImageCache::INFO_SATELLITE, a.bEnableSatellite ? CStdString(LangText(L"STRING_SATELLITE_TER")) : CStdString());
        AddRow(CImageCache::INFO_DEPARTMENT, Text(FieldText(a.atDept[0].achDeptName)));
        AddRow(CImageCache::INFO_MOBILE, Text(FieldText(a.achMobileNum)));
        AddRow(CImageCache::INFO_PHONE, Text(FieldText(a.achExtNum)));
        AddRow(CImageCache::INFO_EMAIL, Text(FieldText(a.achentMail)));
        AddRow(CImageCache::INFO_POSITION, Text(FieldText(a.achSeat)));
        AddRow(CImageCache::INFO_E164, Text(FieldText(a.achE164)));
        // The brief is added last, so when the count grows it is the final row, which the loop
        // below measures at index nRows - 1.
        const size_t nBefore = m_vecRowText.size();
        AddRow(CImageCache::INFO_BRIEF, Text(FieldText(a.achBrief)));
        m_bMultiLine = m_vecRowText.size() > nBefore;
    }
    else
    {
        AddRow(CImageCache::INFO_E164, Text(FieldText(a.achE164)));
        AddRow(CImageCache::INFO_EMAIL, Text(FieldText(a.achentMail)));
    }
    if (!m_pInfoList)
        return;
    m_pInfoList->RemoveAll();
    const int nRows = static_cast<int>(m_vecRowText.size());
    for (int i = 0; i < nRows; ++i)
    {
        CContactInfoElementUI* pRow = new CContactInfoElementUI;
        pRow->SetTextPadding(RECT{25, 1, 5, 0});
        pRow->SetIconWidth(17);
        pRow->SetText(m_vecRowText[i]);
        pRow->SetTag(static_cast<UINT_PTR>(i));
        pRow->SetIcon(m_vecRowIcon[i]);
        pRow->SetTextColor(kRowTextColor);
        pRow->SetReadOnly(true);
        pRow->SetContextMenuUsed(true);
        pRow->SetNativeEditBkColor(0xFFFFFFFF);
        pRow->SetTextStyle(pRow->GetTextStyle() | DT_END_ELLIPSIS);
        int nHeight = kRowHeight;
        CPaintManagerUI* pManager = m_pInfoList->GetManager();
        if (m_bMultiLine && i == nRows - 1 && pManager)
        {
            HDC hDC = ::GetDC(nullptr);
            HGDIOBJ hOld = ::SelectObject(hDC, pManager->GetFont(pRow->GetFont()));
            // DT_CALCRECT draws nothing: the text is wrapped within the width of 142 and rc.bottom
            // moves to fit its lines.
            RECT rc = {0, 0, 142, kRowHeight};
            ::DrawTextW(hDC, m_vecRowText[i].GetData(), -1, &rc, kMeasureFlags);
            TEXTMETRICW tm = {};
            ::GetTextMetricsW(hDC, &tm);
            ::SelectObject(hDC, hOld);
            ::ReleaseDC(nullptr, hDC);
            const int nMeasured = rc.bottom - rc.top;
            if (nMeasured > kRowHeight - 1)
            {
                pRow->SetTextPadding(RECT{25, 6, 5, 0});
                pRow->SetMultiLine(true);
                pRow->SetAttribute(L"multiline", L"true");
            }
            nHeight = BriefRowHeight(nMeasured, tm.tmHeight + tm.tmExternalLeading);
        }
        pRow->SetFixedHeight(nHeight);
        // The list takes over a row it accepts; a refused one still belongs to this method.
        if (!m_pInfoList->AddAt(pRow, i))
            delete pRow;
    }
}

// The cases must match those of UpdateStateText, or icon and text disagree: 3 gives icon 0 and the
// online text, while 0, 1 and unknown values fall to icon 4 and the offline text.
int CChatContactInfoDlg::GetStateIconIndex() const
{
    switch (m_nState)
    {
    case 2: return 1;
    case 3: return 0;
    case 4: return 3;
    case 5: return 2;
    default: return 4;
    }
}

// Must run after each change of m_nState, since drawing only reads the text kept here.
void CChatContactInfoDlg::UpdateStateText()
{
    const wchar_t* pszKey = L"STRING_STATE_OFFLINE";
    switch (m_nState)
    {
    case 2: pszKey = L"STRING_STATE_LEAVE"; break;
    case 3: pszKey = L"STRING_STATE_ONLINE"; break;
    case 4: pszKey = L"STRING_STATE_BUSY"; break;
    case 5: pszKey = L"STRING_STATE_CONF"; break;
    default: break;
    }
    m_strStateText = LangText(pszKey);
}

// Answers only for the control named ContactHeadIcon. The layers go bottom up: portrait, frame,
// state icon, state text. A missing picture manager, portrait, frame or icon skips only its own
// layer.
void CChatContactInfoDlg::DoDrawEvent(LPCWSTR pstrName, HDC hDC)
{
    if (!pstrName || wcscmp(pstrName, L"ContactHeadIcon") != 0 || !m_pHead)
        return;
    const RECT rcHead = m_pHead->GetPos();
    RECT rc;
    // The square starts 70 pixels left of the middle: for a head from 0 to 200 it runs from 30 to
    // 158.
    rc.left = rcHead.left + (rcHead.right - rcHead.left) / 2 - 70;
    rc.top = rcHead.top + 3;
    rc.right = rc.left + kHeadSide;
    rc.bottom = rc.top + kHeadSide;
    // An offline peer's picture is dimmed.
    m_nLastAlpha = (m_nState == 0 || m_nState == 1) ? kOfflineAlpha : 255;
    CPicture* pPicture = nullptr;
    if (IMtcPicManager* pPics = GetPicManagerPtr())
        pPicture = m_nContactType == 1 && !m_strJid.IsEmpty() ? pPics->GetUserPortrait(m_strJid) : pPics->GetDefaultPic();
    if (pPicture)
        pPicture->Render(hDC, rc, 0, static_cast<unsigned char>(m_nLastAlpha));
    CImageCache* pCache = CImageCache::Instance();
    if (CLumoraImage* pFrame = pCache->GetContactIconBk128())
        pFrame->Draw(hDC, rc, true);
    // The DC belongs to the caller, so mode, colour and font are put back at the end.
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOld = ::SetTextColor(hDC, RGB(255, 255, 255));
    HGDIOBJ hOldFont = m_hFont ? ::SelectObject(hDC, m_hFont) : nullptr;
    // A strip 114 wide over the lowest 34 pixels of the picture, with the icon at its top left and
    // the text centred across all of it.
    RECT rcState = {rc.left + 7, rc.top + 94, rc.left + 121, rc.top + 128};
    if (CLumoraImage* pIcon = pCache->GetStateIcon(static_cast<unsigned int>(GetStateIconIndex())))
    {
        RECT rcIcon = {rcState.left, rcState.top, rcState.left + pIcon->GetWidth(), rcState.top + pIcon->GetHeight()};
        pIcon->Draw(hDC, rcIcon, true);
    }
    ::DrawTextW(hDC, m_strStateText.GetData(), -1, &rcState, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (hOldFont)
        ::SelectObject(hDC, hOldFont);
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
}

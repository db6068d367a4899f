/*
 * Pages through a constant table of features in a modal window. Init looks the controls up by
 * name, expands the table into the per-page member arrays and shows the current page; ShowPage
 * then copies one array slot into the controls. The page timer and the next button take the same
 * path, so m_nPage is the one state behind the pictures, the buttons and the timer. The handlers
 * leave through Close(1), and RunStartGuide, which keeps the dialog on its stack, hands back the
 * modal result.
 */
#include "app/VlStartDlg.h"

#include "ControlUI.h"
#include "ITranslator.h"
#include "mainframe/DialogList.h"
#include "controls/ControlFactory.h"

using namespace LumoraCore;

namespace {

// The title and lines are translation keys, looked up when the page text is built; the indicator
// and photo strings go to SetBkImage as they are.
struct TGuidePage
{
    const wchar_t* pszTitle;
    const wchar_t* pszLines[3];  // null after the last line
    const wchar_t* pszIndicator;
    const wchar_t* pszPhoto;
};

// Indexed by page number. With fewer rows than PAGE_COUNT the rest would be zeroed and a null key
// would reach Text, so the table and the constant change together.
const TGuidePage kPages[CVlStartDlg::PAGE_COUNT] = {
    {L"STRING_NEW_SKIN",
     {L"STRING_DIFFERENT_INTERFACE", L"STRING_DIFFERENT_FEELINGS", nullptr},
     L"res='IDB_START_IMAGE_1' restype='png' source='0,0,85,19'",
     L"res='IDB_START_DLG_PHOTO_1' restype='png' source='0,0,312,300'"},
    {L"STRING_NETWORK_ADAPTABILITY",
     {L"STRING_NEW_MEDIA_COMPONENT", L"STRING_IMPROVE_NETWORK", nullptr},
     L"res='IDB_START_IMAGE_2' restype='png' source='0,0,85,19'",
     L"res='IDB_START_DLG_PHOTO_2' restype='png' source='0,0,312,300'"},
    {L"STRING_DEFINITION_AUDIO_VIDEO",
     {L"STRING_VOICE_SYNCHRONOUS", L"STRING_1080P", L"STRING_IMPROVE_MEETING"},
     L"res='IDB_START_IMAGE_3' restype='png' source='0,0,85,19'",
     L"res='IDB_START_DLG_PHOTO_3' restype='png' source='0,0,312,300'"},
    {L"STRING_TEMPLATE_MEETING",
     {L"STRING_CREATE_TEMPLATE_MEETING", L"STRING_CONVENIENT_JOIN_MEETING", nullptr},
     L"res='IDB_START_IMAGE_4' restype='png' source='0,0,85,19'",
     L"res='IDB_START_DLG_PHOTO_4' restype='png' source='0,0,312,300'"},
};

// Without a translator the key itself is returned, so the page shows raw keys instead of failing.
const wchar_t* Text(const wchar_t* pszKey)
{
    ITranslator* pTranslator = GetLanPtr();
    return pTranslator ? pTranslator->GetText(pszKey) : pszKey;
}

// Accepts a null control, so a layout that lacks one of the buttons can still be paged.
void SetVisible(CControlUI* pControl, bool bVisible)
{
    if (pControl)
        pControl->SetVisible(bVisible);
}

void SetEnabled(CControlUI* pControl, bool bEnabled)
{
    if (pControl)
        pControl->SetEnabled(bEnabled);
}

}  // namespace

// Handlers are chosen by notification type and control name. The timer entry carries the name
// VLStartDlg because Init sets the timer on that root control; renaming it in the layout would
// stop the automatic paging.
LUMORA_BEGIN_MESSAGE_MAP(CVlStartDlg, CAppWindow)
LUMORA_ON_NOTIFY(CVlStartDlg, L"timer", L"VLStartDlg", OnTimer)
LUMORA_ON_NOTIFY(CVlStartDlg, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CVlStartDlg, L"click", L"BtnPre", OnBtnPre)
LUMORA_ON_NOTIFY(CVlStartDlg, L"click", L"BtnNext", OnBtnNext)
LUMORA_ON_NOTIFY(CVlStartDlg, L"click", L"BtnExperience", OnBtnExperience)
LUMORA_END_MESSAGE_MAP()

CVlStartDlg::CVlStartDlg(STRINGorID layout)
    : CAppWindow(layout), m_nPage(0), m_pBtnNext(nullptr), m_pBtnPre(nullptr), m_pBtnExperience(nullptr),
      m_pPhoto(nullptr), m_pIndicator(nullptr), m_pText(nullptr), m_pRoot(nullptr)
{
}

CVlStartDlg::~CVlStartDlg() {}

LPCWSTR CVlStartDlg::GetWindowClassName() const { return L"CVlStartDlg"; }

// An index outside 0 to PAGE_COUNT - 1 gives an empty text. Page 0 gives its title, two line
// breaks and two lines, stopping at the null third entry; page 2 has no null and stops at the end
// of the array.
CStdString CVlStartDlg::BuildPageText(int nPage)
{
    CStdString strText;
    if (nPage < 0 || nPage >= PAGE_COUNT)
        return strText;
    const TGuidePage& page = kPages[nPage];
    strText += L"<f 2><c #000000>";
    strText += Text(page.pszTitle);
    strText += L"</c></f><n><n>";
    for (const wchar_t* pszLine : page.pszLines)
    {
        if (!pszLine)
            break;
        strText += L"<f 3><c #585757>";
        strText += Text(pszLine);
        strText += L"</c></f><n>";
    }
    return strText;
}

void CVlStartDlg::LoadPageResources()
{
    for (int i = 0; i < PAGE_COUNT; ++i)
    {
        m_strPhotos[i] = kPages[i].pszPhoto;
        m_strIndicators[i] = kPages[i].pszIndicator;
    }
    BuildPageTexts();
}

// Changes only the stored texts. The text control takes the new one at the next ShowPage.
void CVlStartDlg::BuildPageTexts()
{
    for (int i = 0; i < PAGE_COUNT; ++i)
        m_strPageTexts[i] = BuildPageText(i);
}

// The order matters: ShowPage needs both the control pointers and the filled arrays. The previous
// button starts disabled because paging begins at page 0.
void CVlStartDlg::Init()
{
    m_pBtnPre = m_PaintManager.FindControl(L"BtnPre");
    SetEnabled(m_pBtnPre, false);
    m_pBtnNext = m_PaintManager.FindControl(L"BtnNext");
    m_pBtnExperience = m_PaintManager.FindControl(L"BtnExperience");
    m_pText = m_PaintManager.FindControl(L"VLStartPic");
    m_pIndicator = m_PaintManager.FindControl(L"VLStart");
    m_pPhoto = m_PaintManager.FindControl(L"VLStartPhoto");
    m_pRoot = m_PaintManager.FindControl(L"VLStartDlg");
    LoadPageResources();
    ShowPage(m_nPage);
    if (m_pRoot)
        m_PaintManager.SetTimer(m_pRoot, PAGE_TIMER_ID, PAGE_TIMER_MS);
}

// Sets contents only; the state of the buttons is the task of the handlers that change m_nPage.
void CVlStartDlg::ShowPage(int nPage)
{
    if (nPage < 0 || nPage >= PAGE_COUNT)
        return;
    if (m_pText)
        m_pText->SetText(m_strPageTexts[nPage]);
    if (m_pIndicator)
        m_pIndicator->SetBkImage(m_strIndicators[nPage]);
    if (m_pPhoto)
        m_pPhoto->SetBkImage(m_strPhotos[nPage]);
}

// A tick counts as a press of the next button. Untouched, three ticks lead from page 0 to page 3,
// where the timer is stopped, so the guide does not close by itself.
bool CVlStartDlg::OnTimer(TNotifyUI& msg) { return OnBtnNext(msg); }

bool CVlStartDlg::OnBtnNext(TNotifyUI&)
{
    ++m_nPage;
    if (m_nPage == PAGE_COUNT - 1)
    {
        SetVisible(m_pBtnNext, false);
        SetVisible(m_pBtnExperience, true);
        // The last page stays until the user leaves it.
        if (m_pRoot)
            m_PaintManager.KillTimer(m_pRoot);
    }
    // A further step on the last page makes m_nPage 4; it is set back to 3 before closing, so that
    // it stays a valid index.
    if (m_nPage >= PAGE_COUNT)
    {
        m_nPage = PAGE_COUNT - 1;
        Close(1);
        return true;
    }
    if (m_nPage == 1)
        SetEnabled(m_pBtnPre, true);
    ShowPage(m_nPage);
    return true;
}

bool CVlStartDlg::OnBtnPre(TNotifyUI&)
{
    if (m_nPage <= 0)
        return true;
    --m_nPage;
    if (m_nPage == 0)
        SetEnabled(m_pBtnPre, false);
    // Page 2 is reached backwards only from the last page, so this undoes the button swap made
    // there. The timer is not set again: after the last page was seen, paging is by hand.
    if (m_nPage == PAGE_COUNT - 2)
    {
        SetVisible(m_pBtnNext, true);
        SetEnabled(m_pBtnNext, true);
        SetVisible(m_pBtnExperience, false);
    }
    ShowPage(m_nPage);
    return true;
}

bool CVlStartDlg::OnBtnExperience(TNotifyUI&)
{
    Close(1);
    return true;
}

bool CVlStartDlg::OnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

namespace {

UINT RunStartGuide(DWORD dwExStyle, STRINGorID layout, CDialogList* pList)
{
    CVlStartDlg dlg(layout);
    if (!dlg.Create(nullptr, Text(L"STRING_START_GUIDE"), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                    dwExStyle))
        return 0;
    if (!dlg.GetPaintManagerPtr()->GetRoot())
    {
        DestroyWindow(dlg.GetHWND());
        return 0;
    }
    dlg.CenterWindow();
    // The list gets the address of a local object, so the dialog must be taken out again before
    // this function returns.
    if (pList)
        pList->AddDialog(&dlg);
    const UINT nResult = dlg.ShowModal();
    if (pList)
        pList->RemoveDialog(&dlg);
    return nResult;
}

}  // namespace

UINT ShowStartGuide(DWORD dwExStyle, STRINGorID layout) { return RunStartGuide(dwExStyle, layout, nullptr); }

UINT ShowStartGuideListed(STRINGorID layout) { return RunStartGuide(WS_EX_TOOLWINDOW, layout, GetDialogList()); }

LumoraCore::CControlUI* CVlStartDlg::CreateControl(LPCWSTR pstrClass) { return CreateOvrawndControl(pstrClass); }

/*
 * Builds one result row from a layout resource and fills in its title, icon, verdict and heights.
 * Init has to run first, because it finds the two sub controls; until then the setters change no
 * control and the getters return empty text. SetState comes before SetResult, which takes its text
 * colour from the stored problem flag.
 */
#include "selfcheck/CheckContainerUI.h"

#include "DialogBuilder.h"
#include "LabelUI.h"

using namespace LumoraCore;

namespace {
const UINT kCheckContainerSkin = 1496;
const DWORD kProblemTextColor = 0xD17E3;
const DWORD kPassTextColor = 0x9600;
}  // namespace

// Both icons are 17 by 17 cuts from one image: the problem mark starts at x 0, the pass mark at x
// 17.
CheckContainerUI::CheckContainerUI()
    : m_pTitle(nullptr), m_pResult(nullptr),
      m_strPassImage(L"res='IDB_CK_RESULT_NORMAL' restype='png' dest='0,3,17,20' source='17,0,34,17'"),
      m_strProblemImage(L"res='IDB_CK_RESULT_NORMAL' restype='png' dest='0,3,17,20' source='0,0,17,17'"),
      m_bProblem(false), m_hFont(nullptr)
{
}

CheckContainerUI::~CheckContainerUI() {}

bool CheckContainerUI::Select(bool bSelect) { return CListContainerElementUI::Select(bSelect); }

void CheckContainerUI::Init(CPaintManagerUI* pManager)
{
    CDialogBuilder builder;
    builder.Create(STRINGorID(kCheckContainerSkin), L"xml", nullptr, pManager, this);
    m_pTitle = FindSubControl(L"checkitem");
    m_pResult = FindSubControl(L"checkresult");
    m_hFont = pManager ? pManager->GetFont(0) : nullptr;
}

void CheckContainerUI::SetState(int nState)
{
    // Any other state, such as CHECK_STATE_KEEP, leaves icon and flag as they were. On a new row
    // that means no icon, and SetResult uses the pass colour.
    if (nState != 0 && nState != 2)
        return;
    m_bProblem = nState == 2;
    if (m_pTitle)
        m_pTitle->SetBkImage(m_bProblem ? m_strProblemImage : m_strPassImage);
}

void CheckContainerUI::SetTitle(const wchar_t* pszText)
{
    if (m_pTitle)
        m_pTitle->SetText(pszText);
}

void CheckContainerUI::SetResult(const wchar_t* pszText)
{
    if (!m_pResult)
        return;
    m_pResult->SetText(pszText);
    // A control that is no label still gets its text, but no colour.
    if (CLabelUI* pLabel = static_cast<CLabelUI*>(m_pResult->GetInterface(L"Label")))
        pLabel->SetTextColor(m_bProblem ? kProblemTextColor : kPassTextColor);
}

void CheckContainerUI::SetItemHeight(int nHeight)
{
    if (m_pTitle)
        m_pTitle->SetFixedHeight(nHeight);
    if (m_pResult)
        m_pResult->SetFixedHeight(nHeight);
}

CStdString CheckContainerUI::GetTitle() const { return m_pTitle ? m_pTitle->GetText() : CStdString(); }

CStdString CheckContainerUI::GetResult() const { return m_pResult ? m_pResult->GetText() : CStdString(); }

/*
 * Moves the net test from its start page to its result page: Init looks up both controls by name,
 * and a click on the check button hides the first, shows the second and raises "starttest" with
 * the result list as sender.
 */
#include "selfcheck/StartNetTest.h"

#include "ControlUI.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CStartNetTest, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CStartNetTest, L"click", L"IDC_BTN_CHECK", OnCheck)
LUMORA_END_MESSAGE_MAP()

CStartNetTest::CStartNetTest() : m_hOwner(nullptr), m_pResultList(nullptr), m_pStartPage(nullptr), m_pManager(nullptr)
{
}

CStartNetTest::~CStartNetTest() {}

void CStartNetTest::Init(CPaintManagerUI* pManager, HWND hOwner)
{
    m_pManager = pManager;
    m_hOwner = hOwner;
    if (!pManager)
        return;
    m_pStartPage = pManager->FindControl(L"startnettest");
    m_pResultList = pManager->FindControl(L"resultlist");
}

bool CStartNetTest::OnCheck(TNotifyUI&)
{
    // Either control may be missing, and its step is then skipped.
    if (m_pStartPage)
        m_pStartPage->SetVisible(false);
    if (m_pResultList)
    {
        m_pResultList->SetVisible(true);
        if (m_pManager)
            m_pManager->SendNotify(m_pResultList, L"starttest", 0, 0, false);
    }
    return true;
}

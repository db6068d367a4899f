#pragma once
// The start page of the net test dialog: its button switches to the result
// page and starts a run there.
#include "NotifyUIImpl.h"
#include "PaintManagerUI.h"

namespace LumoraCore {
class CControlUI;
}

class CStartNetTest : public LumoraCore::CNotifyUIImpl
{
public:
    CStartNetTest();
    virtual ~CStartNetTest();
    // The same class text as the result page.
    virtual LPCWSTR GetClassName() const { return L"CSelfCheckDlg"; }
    virtual void Init(LumoraCore::CPaintManagerUI* pManager, HWND hOwner);
    virtual void OnNothing() {}

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    bool OnCheck(LumoraCore::TNotifyUI& msg);

    HWND m_hOwner;
    LumoraCore::CControlUI* m_pResultList;
    LumoraCore::CControlUI* m_pStartPage;
    LumoraCore::CPaintManagerUI* m_pManager;
};

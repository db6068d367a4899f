#pragma once
#include <vector>

#include "AppWindow.h"
#include "ConfRecords.h"

namespace LumoraCore {
class CControlUI;
class CListUI;
}

// Asks the chairman about the terminals that applied for one thing: the chair (kind 0), to speak (1) or
// to join the discussion (2). Agree takes the selected applicant, Reject all and the close button refuse
// every one; unanswered for ten seconds it rejects all. Whatever ends it empties the module's list.
class CConfAnswerApplyDlg : public LumoraCore::CAppWindow
{
public:
    CConfAnswerApplyDlg();

    // Opens one over the main window; the member model's factory.
    static HWND Open(int nKind, const TConfMtInfo& tMt);
    static const int kCountdownSeconds = 10;
    // Tests shorten the one-second tick of the countdown.
    static void SetTickMs(UINT uMs) { s_uTickMs = uMs ? uMs : 1000; }
    // A row's text as typed, safe in the list's marked-up rows.
    static CUIString RowText(const TConfMtInfo& tMt);

    void SetKind(int nKind) { m_nKind = nKind; }
    int GetKind() const { return m_nKind; }
    int GetElapsed() const { return m_nElapsed; }
    const std::vector<TConfMtInfo>& GetApplicants() const { return m_vtApplicants; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    bool OnAgree(LumoraCore::TNotifyUI& msg);
    bool OnRefuse(LumoraCore::TNotifyUI& msg);
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    void SetTexts();
    void FillList();
    void RefuseAll();
    void StopTimer();
    void Unregister();

    int m_nKind;
    int m_nElapsed;
    bool m_bOwnedByOpen;
    LumoraCore::CControlUI* m_pRoot;
    LumoraCore::CListUI* m_pList;
    std::vector<TConfMtInfo> m_vtApplicants;

    static UINT s_uTickMs;
};

#pragma once
// One item of the self check's result list (layout 1496): the title with the
// pass or problem icon, and the verdict beside it.
#include "ListContainerElementUI.h"
#include "PaintManagerUI.h"
#include "StdString.h"

class CheckContainerUI : public LumoraCore::CListContainerElementUI
{
public:
    CheckContainerUI();
    ~CheckContainerUI() override;

    bool Select(bool bSelect = true) override;

    void Init(LumoraCore::CPaintManagerUI* pManager);
    void SetState(int nState);
    void SetTitle(const wchar_t* pszText);
    void SetResult(const wchar_t* pszText);
    void SetItemHeight(int nHeight);
    HFONT GetFont() const { return m_hFont; }

    LumoraCore::CStdString GetTitle() const;
    LumoraCore::CStdString GetResult() const;
    bool IsProblem() const { return m_bProblem; }
    LumoraCore::CControlUI* GetTitleControl() const { return m_pTitle; }
    LumoraCore::CControlUI* GetResultControl() const { return m_pResult; }

private:
    LumoraCore::CControlUI* m_pTitle;
    LumoraCore::CControlUI* m_pResult;
    LumoraCore::CStdString m_strPassImage;
    LumoraCore::CStdString m_strProblemImage;
    bool m_bProblem;
    HFONT m_hFont;
};

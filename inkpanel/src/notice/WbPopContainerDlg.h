// The whiteboard's sliding notice: it rises from the bottom right of the work
// area, stays while the pointer rests on it, then closes by itself. It never
// takes the focus; mode 1 carries a View button that opens a folder. One
// notice per mode is alive at a time, and each deletes itself with its window.
#pragma once

#include <string>
#include "AppWindow.h"

struct TWbNoticeRequest
{
    std::wstring strTitle;
    std::wstring strText;
    int nMode = 0;         // 0: no button; 1: View opens strFolder
    int nStayMs = 3000;
    std::wstring strFolder;
};

class CWbPopContainerDlg : public LumoraCore::CAppWindow
{
public:
    enum { IDT_POP_SLIDE = 2000, IDT_POP_STAY = 2001 };
    enum { STATE_HIDDEN = 0, STATE_SLIDING = 1, STATE_SHOWN = 2 };
    enum { WIDTH = 260, HEIGHT = 180, SLIDE_MS = 25, SLIDE_STEPS = 20 };

    // Replaces the notice of the request's mode with a new one and starts it.
    static CWbPopContainerDlg* Show(const TWbNoticeRequest& req);
    // The live notice of a mode (1, or 0 for any other), null when none.
    static CWbPopContainerDlg* Current(int nMode);
    // Closes the mode's notice, as the whiteboard dialog's end does for mode 0.
    static void Destroy(int nMode);

    int GetState() const { return m_nState; }
    int GetStayTime() const { return m_nStayMs; }
    void OnSlideTick();
    void OnStayTick();
    void CloseNotice();
    void OpenFolder();

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;

private:
    explicit CWbPopContainerDlg(int nSlot);
    ~CWbPopContainerDlg() override;
    void Apply(const TWbNoticeRequest& req);
    void Start();
    void StopAndHide();
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnMid(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    int m_nSlot;
    int m_nState = STATE_HIDDEN;
    int m_nX = 0, m_nBottom = 0, m_nTop = 0;
    int m_nStep = HEIGHT / SLIDE_STEPS;
    int m_nStayMs = 3000;
    int m_nMode = 0;
    std::wstring m_strText, m_strFolder;
    LumoraCore::CControlUI* m_pRoot = nullptr;
};

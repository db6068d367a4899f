#pragma once
#include "AppWindow.h"
#include "ContainerUI.h"

// The detached video window of the split views (layout 1503): shows the
// conference video (mode 1), the live view (2) or the VOD view (3).
class CVideoWnd : public LumoraCore::CAppWindow
{
public:
    CVideoWnd();
    ~CVideoWnd() override;

    void SetMode(int nMode) { m_nMode = nMode; }
    int GetMode() const { return m_nMode; }

    void AttachConfVideo();
    void DetachConfVideo();
    void AttachLiveView();
    void DetachLiveView();
    void AttachVodView();
    void DetachVodView();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    LumoraCore::CContainerUI* Area();
    void AttachStream(int nFlag);
    int m_nMode;
};

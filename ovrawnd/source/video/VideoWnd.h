#pragma once
#include "AppWindow.h"
#include "ContainerUI.h"
#include "LumoraDropTarget.h"

// The detached video window of the split views (layout 1503): shows the
// conference video (mode 1), the live view (2) or the VOD view (3). During a
// conference it keeps the screen saver and sleep away.
class CVideoWnd : public LumoraCore::CAppWindow
{
public:
    CVideoWnd();
    ~CVideoWnd() override;

    void SetMode(int nMode)
    {
        if (nMode != m_nMode)
            m_nMode = nMode;
    }
    int GetMode() const { return m_nMode; }

    void AttachConfVideo();
    // A window share of this very window ends first: its picture is about to leave.
    void DetachConfVideo();
    void AttachLiveView();
    void DetachLiveView();
    void AttachVodView();
    void DetachVodView();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnSwitch(LumoraCore::TNotifyUI& msg);
    bool OnMin(LumoraCore::TNotifyUI& msg);
    bool OnMax(LumoraCore::TNotifyUI& msg);
    bool OnRestore(LumoraCore::TNotifyUI& msg);
    bool OnCloseClick(LumoraCore::TNotifyUI& msg);
    // Takes the view out; the volume panels are hidden for the close button only.
    void DetachForClose(bool bHideVolume);
    void ShowMaxButton(bool bMaximised);
    LumoraCore::CContainerUI* Area();
    void AttachStream(int nFlag);
    int m_nMode;
    // Contacts dragged from the lists onto the conference video invite them, as in the main window.
    LumoraCore::CLumoraDropTarget m_dropTarget;
};

#pragma once
// The information pop-up of a recorded programme's room (layout 2451): name, creation date and time, label
// and description, shown beside the VOD list without taking the focus.
#include "AppWindow.h"

class CVodRoomItem;
namespace LumoraCore {
class CLabelUI;
class CRichEditUI;
}  // namespace LumoraCore

class CPlayInfoDlg : public LumoraCore::CAppWindow
{
public:
    enum { SKIN = 2451 };
    CPlayInfoDlg();

    void SetPlayInfo(const CVodRoomItem& room);
    int GetDescNormalHeight() const { return m_nDescNormal; }
    int GetDescTallHeight() const { return m_nDescTall; }

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    LumoraCore::CControlUI* m_pName = nullptr;
    LumoraCore::CControlUI* m_pDate = nullptr;
    LumoraCore::CControlUI* m_pTime = nullptr;
    LumoraCore::CControlUI* m_pLabel = nullptr;
    LumoraCore::CControlUI* m_pDesc = nullptr;
    int m_nDescNormal = 0;
    int m_nDescTall = 0;
};

/*
 * Declares the detail window, which keeps a copy of the record and pointers to the controls it
 * fills. Init collects the pointers, then SetMeetingName and SetMeeting write to the controls. The
 * kind is fixed at construction and overrides that of the record.
 */
#pragma once
#include "AppWindow.h"
#include "UIString.h"
#include "meeting/MeetingInfo.h"

// The borderless window beside a meeting row with the meeting's details; it
// only shows the record the page hands to it.
class CMeetingInfoDlg : public LumoraCore::CAppWindow
{
public:
    CMeetingInfoDlg(UINT nSkin, int nKind);
    void SetMeetingName(const CUIString& strName);
    void SetMeeting(const TMeetingInfo& tInfo);
    int GetKind() const { return m_nKind; }

protected:
    LPCWSTR GetWindowClassName() const override { return L"CMeetingInfoDlg"; }
    void Init() override;

private:
    void Put(LumoraCore::CControlUI* p, const CUIString& s, bool bTip = true);

    // Set once by the constructor; GetKind returns it and SetMeeting writes it into m_tInfo.
    int m_nKind;
    TMeetingInfo m_tInfo;
    // Null until Init has found the control, and null for good where the skin has none.
    LumoraCore::CControlUI* m_pName = nullptr;
    LumoraCore::CControlUI* m_pE164 = nullptr;
    LumoraCore::CControlUI* m_pScale = nullptr;
    LumoraCore::CControlUI* m_pTime = nullptr;
    LumoraCore::CControlUI* m_pStart = nullptr;
    LumoraCore::CControlUI* m_pEnd = nullptr;
    LumoraCore::CControlUI* m_pSponsor = nullptr;
    LumoraCore::CControlUI* m_pDefinit = nullptr;
    LumoraCore::CControlUI* m_pShareMode = nullptr;
    LumoraCore::CControlUI* m_pEncryptType = nullptr;
    LumoraCore::CControlUI* m_pPwdIcon = nullptr;
    LumoraCore::CControlUI* m_pAesIcon = nullptr;
    LumoraCore::CControlUI* m_pSm1Icon = nullptr;
    LumoraCore::CControlUI* m_pSm4Icon = nullptr;
};

/*
 * Fills the detail window of one meeting. Init looks up the labels and icons once, SetMeeting
 * turns a record into texts through BuildMeetingInfoTexts and hands them to the controls, and
 * SetMeetingName sets the title on its own. Both setters need Init to have run: before that the
 * control pointers are null and the texts are dropped.
 */
#include "meeting/MeetingInfoDlg.h"

#include <cstring>
#include <ctime>

#include "ControlUI.h"
#include "callmeeting/CallMeetingLogic.h"
#include "meeting/MeetingInfoTexts.h"

using namespace LumoraCore;

CMeetingInfoDlg::CMeetingInfoDlg(UINT nSkin, int nKind) : CAppWindow(STRINGorID(nSkin), 255, true), m_nKind(nKind)
{
    // The record is plain data, so zeroing its bytes gives empty texts and zero counts until
    // SetMeeting runs.
    memset(&m_tInfo, 0, sizeof(m_tInfo));
}

void CMeetingInfoDlg::Init()
{
    // A control the skin lacks leaves its pointer null; each later use tests for that.
    m_pName = m_PaintManager.FindControl(L"LbName");
    m_pE164 = m_PaintManager.FindControl(L"LbE164");
    m_pScale = m_PaintManager.FindControl(L"LbConfScale");
    m_pTime = m_PaintManager.FindControl(L"LbMeetingTime");
    m_pStart = m_PaintManager.FindControl(L"LbMeetingStartTime");
    m_pEnd = m_PaintManager.FindControl(L"LbMeetingEndTime");
    m_pSponsor = m_PaintManager.FindControl(L"LbSponsor");
    m_pDefinit = m_PaintManager.FindControl(L"LbDefinit");
    m_pShareMode = m_PaintManager.FindControl(L"LbShareMode");
    m_pEncryptType = m_PaintManager.FindControl(L"LbEncryptType");
    m_pPwdIcon = m_PaintManager.FindControl(L"LBPwdNeedIcon");
    m_pAesIcon = m_PaintManager.FindControl(L"LBAesEncryptIcon");
    m_pSm1Icon = m_PaintManager.FindControl(L"LBSm1EncryptIcon");
    m_pSm4Icon = m_PaintManager.FindControl(L"LBSm4EncryptIcon");
    if (CControlUI* p = m_PaintManager.FindControl(L"LBLzEncryptIcon"))
        p->SetVisible(false);
}

void CMeetingInfoDlg::Put(CControlUI* p, const CUIString& s, bool bTip)
{
    if (!p)
        return;
    p->SetText(s);
    if (bTip)
        p->SetToolTip(s);
}

void CMeetingInfoDlg::SetMeetingName(const CUIString& strName) { Put(m_pName, strName); }

void CMeetingInfoDlg::SetMeeting(const TMeetingInfo& tInfo)
{
    m_tInfo = tInfo;
    // The choice of texts follows the kind given to the constructor, whatever kind the record
    // carries.
    m_tInfo.nKind = m_nKind;
    const bool bPartyScale = CCallMeetingLogic::Instance().GetScaleMode() == 1;
    const TMeetingInfoTexts x = BuildMeetingInfoTexts(m_tInfo, bPartyScale, time(nullptr));
    Put(m_pE164, x.strNumber, false);
    Put(m_pTime, x.strTime, false);
    Put(m_pStart, x.strStart, false);
    Put(m_pEnd, x.strEnd, false);
    Put(m_pSponsor, x.strSponsor, false);
    Put(m_pDefinit, x.strDefinition, false);
    Put(m_pShareMode, x.strShareMode, false);
    Put(m_pEncryptType, x.strEncryptType);
    Put(m_pScale, x.strScale);
    if (m_pPwdIcon)
        m_pPwdIcon->SetVisible(x.bNeedPwd);
    if (m_pAesIcon)
        m_pAesIcon->SetVisible(x.bAes);
    if (m_pSm1Icon)
        m_pSm1Icon->SetVisible(x.bSm1);
    if (m_pSm4Icon)
        m_pSm4Icon->SetVisible(x.bSm4);
}

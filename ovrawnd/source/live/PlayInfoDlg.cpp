/*
 * Fills a pop-up with one VOD room's texts. Init looks up the controls and works out two heights
 * for the description, so the window must exist before SetPlayInfo, which otherwise finds only
 * null controls and shows nothing. Each call sets texts, heights and visibility afresh, so one
 * window can serve room after room.
 */
#include "live/PlayInfoDlg.h"

#include <string>

#include "ControlUI.h"
#include "live/VodRoomItem.h"

using namespace LumoraCore;

namespace {
// The window's own fixed prefixes, in the product's language of this window.
const wchar_t kDatePrefix[] = L"创建日期 : ";
const wchar_t kTimePrefix[] = L"创建时间 : ";
const wchar_t kLabelPrefix[] = L"标签 : ";
const wchar_t kDescPrefix[] = L"节目描述 : ";
}  // namespace

CPlayInfoDlg::CPlayInfoDlg() : CAppWindow(static_cast<UINT>(SKIN), 255, true) {}

LPCWSTR CPlayInfoDlg::GetWindowClassName() const { return L"CPlayRoomInfoDlg"; }

void CPlayInfoDlg::Init()
{
    m_pName = m_PaintManager.FindControl(L"PlayRoomName");
    m_pDate = m_PaintManager.FindControl(L"PrgDuration");
    m_pTime = m_PaintManager.FindControl(L"PrgCreateTime");
    m_pLabel = m_PaintManager.FindControl(L"PrgLable");
    m_pDesc = m_PaintManager.FindControl(L"PrgDesc");
    m_nDescNormal = m_pDesc ? m_pDesc->GetFixedHeight() : 0;
    // The tall description also covers the hidden label's place: heights of 60 and 20 give 60 + 20
    // + 16 = 96.
    m_nDescTall = m_nDescNormal + (m_pLabel ? m_pLabel->GetFixedHeight() : 0) + 16;
}

void CPlayInfoDlg::SetPlayInfo(const CVodRoomItem& room)
{
    if (m_pName)
        m_pName->SetText(room.GetName());
    if (m_pDate)
        m_pDate->SetText((std::wstring(kDatePrefix) + static_cast<const wchar_t*>(room.GetCreateDate())).c_str());
    if (m_pTime)
        m_pTime->SetText((std::wstring(kTimePrefix) + static_cast<const wchar_t*>(room.GetCreateTime())).c_str());
    const CUIString strLabel = room.GetLabel();
    const bool bLabel = !strLabel.IsEmpty();
    if (m_pLabel)
    {
        // The temporary string lives until the whole statement ends, so its c_str() stays valid
        // during SetText.
        m_pLabel->SetText(bLabel ? (std::wstring(kLabelPrefix) + static_cast<const wchar_t*>(strLabel)).c_str() : L"");
        m_pLabel->SetVisible(bLabel);
    }
    if (!m_pDesc)
        return;
    m_pDesc->SetFixedHeight(bLabel ? m_nDescNormal : m_nDescTall);
    const bool bDesc = !room.GetDescription().IsEmpty();
    m_pDesc->SetText(
        bDesc ? (std::wstring(kDescPrefix) + static_cast<const wchar_t*>(room.GetDescription())).c_str() : L"");
    m_pDesc->SetVisible(bDesc);
}

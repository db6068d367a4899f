/*
 * Plays a strip of equally wide frames that lie side by side in one image. Play starts a manager
 * timer and shows the control, each tick in DoEvent moves m_nCurFrame on and repaints, and
 * PaintStatusImage cuts out the matching slice. After the last frame the strip starts over, or in
 * ANIMATE_ONCE mode the control hides and sends animstop. Stop also hides it, but sends nothing.
 */
#include "AnimCtrlUI.h"
#include "AttributeParse.h"
#include "PaintManagerUI.h"
#include <stdlib.h>

namespace LumoraCore {

CAnimCtrlUI::CAnimCtrlUI()
    : m_nCurFrame(0), m_nFrameCount(-1), m_bPlaying(false), m_uInterval(500), m_eMode(ANIMATE_LOOP) {
    // Hidden until Play, which is also what shows it again after Stop.
    m_bVisible = false;
}

LPCWSTR CAnimCtrlUI::GetClass() const { return L"AnimCtrlUI"; }

LPVOID CAnimCtrlUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"AnimCtrl") == 0) return static_cast<CAnimCtrlUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

bool CAnimCtrlUI::Play(eAnimateMode mode, unsigned int uInterval) {
    if (m_bPlaying) {
        if (m_pManager) m_pManager->KillTimer(this, ANIM_TIMER_ID);
        m_nCurFrame = 0;
        m_bPlaying = false;
        SetVisible(false);
    }
    m_eMode = mode;
    // Zero keeps the interval used before, which is 500 at first.
    if (uInterval != 0) m_uInterval = uInterval;
    if (m_pManager) m_pManager->SetTimer(this, ANIM_TIMER_ID, m_uInterval);
    m_bPlaying = true;
    SetVisible(true);
    return true;
}

bool CAnimCtrlUI::Stop() {
    if (m_pManager) m_pManager->KillTimer(this, ANIM_TIMER_ID);
    m_nCurFrame = 0;
    m_bPlaying = false;
    SetVisible(false);
    return true;
}

bool CAnimCtrlUI::IsPlaying() const { return m_bPlaying; }

void CAnimCtrlUI::SetAnimImage(LPCWSTR pStrImage) {
    if (m_sAnimImage == pStrImage) return;
    m_sAnimImage = pStrImage;
    Invalidate();
}

void CAnimCtrlUI::SetFrameCount(int nCount) { m_nFrameCount = nCount; }

void CAnimCtrlUI::DoEvent(TEventUI& event) {
    if (event.Type != EVT_TIMER || event.wParam != ANIM_TIMER_ID) {
        CControlUI::DoEvent(event);
        return;
    }
    m_nCurFrame++;
    // Frames count from 0, so with 4 frames the fourth tick after frame 0 wraps.
    if (m_nCurFrame == m_nFrameCount) {
        if (m_eMode == ANIMATE_ONCE) {
            if (m_pManager) m_pManager->KillTimer(this, ANIM_TIMER_ID);
            m_nCurFrame = 0;
            m_bPlaying = false;
            SetVisible(false);
            // Sent after the state is reset, so a listener can call Play again from here.
            if (m_pManager) m_pManager->SendNotify(this, L"animstop");
        } else {
            m_nCurFrame = 0;
        }
    }
    Invalidate();
}

void CAnimCtrlUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"animimage") == 0) SetAnimImage(pstrValue);
    else if (wcscmp(pstrName, L"framecount") == 0) SetFrameCount(AttributeParse::ReadInt(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CAnimCtrlUI::PaintStatusImage(HDC hDC) {
    // A strip without frames has no slice to show.
    if (m_sAnimImage.IsEmpty() || m_nFrameCount < 1) return;
    LPCWSTR pText = m_sAnimImage;
    LPCWSTR pKey = wcsstr(pText, L"source");
    if (pKey == NULL) return;
    LPCWSTR pOpen = wcschr(pKey, L'\'');
    if (pOpen == NULL) return;
    LPCWSTR pClose = wcschr(pOpen + 1, L'\'');
    if (pClose == NULL) return;
    CStdString sValue(pOpen + 1, static_cast<int>(pClose - pOpen - 1));
    int v[4] = {0, 0, 0, 0};
    AttributeParse::ReadInts(sValue, v, 4);
    // With source 0,0,400,50 and 4 frames each slice is 100 wide, and frame 2 covers 200 to 300.
    int nFrameWidth = (v[2] - v[0]) / m_nFrameCount;
    int left = v[0] + nFrameWidth * m_nCurFrame;
    CStdString sSource;
    sSource.Format(L"source='%d,%d,%d,%d'", left, v[1], left + nFrameWidth, v[3]);
    // Only the source entry is replaced. The text before and after it is kept.
    CStdString sModify(pText, static_cast<int>(pKey - pText));
    sModify += sSource;
    sModify += pClose + 1;
    // Emptying the name stops further attempts until SetAnimImage sets one again.
    if (!DrawImage(hDC, m_sAnimImage, sModify)) m_sAnimImage.Empty();
}

}  // namespace LumoraCore

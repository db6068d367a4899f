#pragma once
#include "ControlUI.h"

namespace LumoraCore {

enum eAnimateMode {
    ANIMATE_LOOP = 0,
    ANIMATE_ONCE = 1  // stop, hide and announce "animstop" after the last frame
};

// Plays a horizontal strip of equally wide frames from one picture.
class LUMORA_API CAnimCtrlUI : public CControlUI {
public:
    enum { ANIM_TIMER_ID = 11 };

    CAnimCtrlUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    bool Play(eAnimateMode mode, unsigned int uInterval);
    bool Stop();
    bool IsPlaying() const;
    void SetAnimImage(LPCWSTR pStrImage);
    LPCWSTR GetAnimImage() const { return m_sAnimImage; }
    void SetFrameCount(int nCount);
    int GetFrameCount() const { return m_nFrameCount; }
    int GetCurFrame() const { return m_nCurFrame; }
    unsigned int GetInterval() const { return m_uInterval; }

protected:
    int m_nCurFrame;
    int m_nFrameCount;
    bool m_bPlaying;
    unsigned int m_uInterval;
    eAnimateMode m_eMode;
    CStdString m_sAnimImage;
};

}  // namespace LumoraCore

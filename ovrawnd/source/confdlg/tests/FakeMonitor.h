// What the conference window tests share: the video windows' module of a test, which keeps the shared
// window and the stream's start and stop, and a click posted to a control as a user makes it.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlUI.h"
#include "IMtcMonitor.h"

namespace conftest {

class CFakeMonitor : public IMtcMonitor
{
public:
    int bSend = 0, bRecv = 0;
    HWND hDual = nullptr;
    // "hwnd desktop", "hwnd window", "send start", "send stop", "switch", in order.
    std::vector<std::string> calls;

    void SetVideoForbidden(int) override {}
    int IsVideoForbidden() override { return 0; }
    uint32_t ReqStatisticInfo() override { return 0; }
    const TMtCallStatistic* GetStatisticInfo() override { return nullptr; }
    uint32_t GetEncryptTypeReq() override { return 0; }
    uint32_t GetEncryptType() override { return 0; }
    void* GetCallInfo(void* p) override { return p; }
    void* GetChanInfo(void* p) override { return p; }
    int IsSendDual() override { return bSend; }
    int IsRecvDual() override { return bRecv; }
    const TDualSender* GetDualSender() override { return nullptr; }
    void SetDualHwnd(HWND h) override
    {
        hDual = h;
        calls.push_back(h == GetDesktopWindow() ? "hwnd desktop" : "hwnd window");
    }
    HWND GetDualHwnd() override { return hDual; }
    int IsDeskDual() override { return hDual && hDual == GetDesktopWindow(); }
    uint32_t GetAssSndVidStatusReq() override { return 0; }
    uint32_t GetAssRcvVidStatusReq() override { return 0; }
    uint32_t SendPcAssStream(int bStart) override
    {
        calls.push_back(bStart ? "send start" : "send stop");
        bSend = bStart;
        return 0;
    }
    uint32_t SwitchDualHwnd(HWND) override
    {
        calls.push_back("switch");
        return 0;
    }
    uint32_t StopVideoEnc() override { return 0; }
    uint32_t SetAudioPrecedenceCfg(uint32_t) override { return 0; }
    uint32_t GetAudioPrecedence(uint32_t*) override { return 0; }
    uint32_t SetLostPackResendCfg() override { return 0; }
    uint32_t ResetVidBitRationCfg() override { return 0; }
    uint32_t SetPcAssVideoPriorCfg(uint32_t) override { return 0; }
    // The windows last handed over: the preview, the first and the second stream's.
    HWND ahVideo[3] = {};
    int SetVideoHandle(HWND hPreview, HWND hFirst, HWND hSecond) override
    {
        ahVideo[0] = hPreview;
        ahVideo[1] = hFirst;
        ahVideo[2] = hSecond;
        return 0;
    }
    HWND GetPreviewHwnd() override { return nullptr; }
    HWND GetFirstVideoHwnd() override { return nullptr; }
    HWND GetSecondVideoHwnd() override { return nullptr; }
    void GetSavedDisplayMode(DEVMODEW*) override {}
    bool Has(const std::string& s) const
    {
        for (const std::string& c : calls)
            if (c == s)
                return true;
        return false;
    }
};

inline LPARAM CentreOf(LumoraCore::CControlUI* p)
{
    const RECT rc = p->GetPos();
    return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

inline void ClickAt(HWND h, LPARAM at)
{
    PostMessageW(h, WM_MOUSEMOVE, 0, at);
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(h, WM_LBUTTONUP, 0, at);
}

// A monitor whose call statistics report one loss figure at the given offset.
class CLossMonitor : public CFakeMonitor
{
public:
    TMtCallStatistic tStat = {};
    CLossMonitor(size_t nOffset, uint32_t dwLoss) { memcpy(tStat.abyData + nOffset, &dwLoss, sizeof(dwLoss)); }
    const TMtCallStatistic* GetStatisticInfo() override { return &tStat; }
};

}  // namespace conftest

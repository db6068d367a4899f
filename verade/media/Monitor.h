// CMonitor: the video-window and assistant-stream module. It hands the SDK the
// windows of the local preview and the two remote streams, sends the PC's
// assistant (dual) stream with its ports, encryption and encoder settings,
// fits that stream's size and frame rate to the desktop, the bit rate and the
// peer's model, follows who sends and whether one is received, and relays the
// call statistics and the conference's encryption type.
#pragma once

#include <stdint.h>
#include <vector>
#include "IMtcMonitor.h"
#include "ZqvMtConfTypes.h"
#include "ZqvMtMediaTypes.h"

class IMediaHost;

class CMonitor : public IMtcMonitor
{
public:
    CMonitor();
    ~CMonitor() override;

    void SetVideoForbidden(int bForbidden) override { m_bVideoForbidden = bForbidden; }
    int IsVideoForbidden() override { return m_bVideoForbidden; }
    uint32_t ReqStatisticInfo() override;
    const TMtCallStatistic* GetStatisticInfo() override { return &m_tStatistic; }
    uint32_t GetEncryptTypeReq() override;
    uint32_t GetEncryptType() override { return m_dwEncryptType; }
    void* GetCallInfo(void* pOut) override;
    void* GetChanInfo(void* pOut) override;
    int IsSendDual() override { return m_bSendDual; }
    int IsRecvDual() override { return m_bRecvDual; }
    const TDualSender* GetDualSender() override { return &m_tDualSender; }
    void SetDualHwnd(HWND hWnd) override { m_hWndDual = hWnd; }
    HWND GetDualHwnd() override { return m_hWndDual; }
    int IsDeskDual() override { return m_hWndDual && m_hWndDual == GetDesktopWindow() ? 1 : 0; }
    uint32_t GetAssSndVidStatusReq() override;
    uint32_t GetAssRcvVidStatusReq() override;
    uint32_t SendPcAssStream(int bStart) override;
    uint32_t SwitchDualHwnd(HWND hWnd) override;
    uint32_t StopVideoEnc() override;
    uint32_t SetAudioPrecedenceCfg(uint32_t dwValue) override;
    uint32_t GetAudioPrecedence(uint32_t* pdwOut) override;
    uint32_t SetLostPackResendCfg() override;
    uint32_t ResetVidBitRationCfg() override;
    uint32_t SetPcAssVideoPriorCfg(uint32_t dwValue) override;
    int SetVideoHandle(HWND hPreview, HWND hFirst, HWND hSecond) override;
    HWND GetPreviewHwnd() override { return m_hPreviewWnd; }
    HWND GetFirstVideoHwnd() override { return m_hFirstVideoWnd; }
    HWND GetSecondVideoHwnd() override { return m_hSecondVideoWnd; }
    void GetSavedDisplayMode(DEVMODEW* pOut) override;

    // The SDK's channel entries, read at once.
    std::vector<TMtChanInfo> GetChanEntries();

    // Free local UDP ports from 6780 up, filled from the last slot; false
    // when fewer than n are free.
    static bool GetRandomUdpPorts(uint16_t* pPorts, int n);
    void InitUdpPorts();
    uint32_t GetRtpPort() const { return m_wRtpPort; }
    uint32_t GetRtcpPort() const { return m_wRtcpPort; }
    const TAssChanParam& GetAssChanParam() const { return m_tAssChanParam; }
    // Fits the channel's encoder to the desktop, the bit rate and the peer.
    void AdjustFrame();
    // The display mode nearest to w x h the display offers; tells the UI (12014).
    void ChooseDisplayResolution(uint32_t w, uint32_t h, uint32_t* pW = nullptr, uint32_t* pH = nullptr);

private:
    IMediaHost* Host() const;
    void Send(unsigned short wId, WPARAM wParam = 0, LPARAM lParam = 0);
    void RegisterEvents();
    void ReadLostPackResendCfg(TLostPackResendCfg& t);

    void OnStatisticInfoNtf(void* pBody1, void* pBody2);
    void OnKeepFirst(void* pBody1, void* pBody2);
    void OnKeepSecond(void* pBody1, void* pBody2);
    void OnPcAssStreamSendFailedNtf(void* pBody1, void* pBody2);
    void OnPcAssStreamChanParamNtf(void* pBody1, void* pBody2);
    void OnPcAssSrtpStreamChanParamNtf(void* pBody1, void* pBody2);
    void OnPcAssStreamStartEncNtf(void* pBody1, void* pBody2);
    void OnPcAssStreamSetBitrateNtf(void* pBody1, void* pBody2);
    void OnFastUpdate(void* pBody1, void* pBody2);
    void OnPcAssStreamStopNtf(void* pBody1, void* pBody2);
    void OnSendId(void* pBody1, void* pBody2);
    void OnNatTraversalNtf(void* pBody1, void* pBody2);
    void OnAssRcvStreamStatusNtf(void* pBody1, void* pBody2);
    void OnAssStreamSenderNtf(void* pBody1, void* pBody2);
    void OnRtpExStripNtf(void* pBody1, void* pBody2);
    void OnNetFeedback(void* pBody1, void* pBody2);
    void OnFecEnable(void* pBody1, void* pBody2);
    void OnEncryptTypeNtf(void* pBody1, void* pBody2);

    int m_bVideoForbidden;
    TMtCallStatistic m_tStatistic;
    HWND m_hWndDual;
    int m_bSendDual;
    int m_bRecvDual;
    TDualSender m_tDualSender;
    uint8_t m_abyVideoFirst[40];
    uint8_t m_abyVideoSecond[40];
    TAssChanParam m_tAssChanParam;
    TSrtpParam m_tAssSrtpParam;
    TNetSndParam m_tNatSendAddr;
    uint32_t m_bNatTraversal;
    uint32_t m_bRtpExStrip;
    HWND m_hPreviewWnd, m_hFirstVideoWnd, m_hSecondVideoWnd;
    DEVMODEW m_tSavedDisplayMode;
    uint32_t m_wRtpPort, m_wRtcpPort;
    uint32_t m_dwEncryptType;
};

#pragma once
// The diagnosis window. Its pages by number: 1 microphone, 2 camera,
// 3 speaker (the numbers of the device kinds) and 4 network. The camera page
// shows the local picture in a window the main program is handed. While a
// microphone or speaker test runs, the window takes the middleware's level
// readings (its diagnosis notify window) and shows them on a meter.
#include <string>

#include "AppWindow.h"
#include "ZqvMtAgent.h"

namespace LumoraCore {
class CComboUI;
}

enum EmDiagnosePage
{
    DIAG_PAGE_MIC = 1,
    DIAG_PAGE_CAMERA = 2,
    DIAG_PAGE_SPEAKER = 3,
    DIAG_PAGE_NETWORK = 4,
};

// Codes of the diagnosis callback.
enum EmDiagnoseCallBack
{
    DIAG_CB_SET_LOCAL_VIDEO = 1,
    DIAG_CB_CLEAR_LOCAL_VIDEO = 2,
    DIAG_CB_MIC_CHANGED = 3,
    DIAG_CB_SPEAKER_CHANGED = 4,
};

class IDiagnoseHost
{
public:
    virtual void RaiseCallBack(int nCode, int nValue) = 0;

protected:
    ~IDiagnoseHost() {}
};

// The network page's bandwidth line for a check's result (null: no answer).
std::wstring SpeedText(const TZqvBandwidthResult* ptResult);

class CDiagnoseWnd : public LumoraCore::CAppWindow
{
public:
    explicit CDiagnoseWnd(IDiagnoseHost* pHost);

    // Made when needed and shown on that page (0: the microphone page).
    HWND Open(int nPage);
    void Hide();
    // The device list of that kind (1 microphones, 2 cameras, 3 speakers) read again.
    void ReloadDevices(int nKind);
    int ShownPage() const { return m_nPage; }
    HWND PreviewWnd() const { return m_hPreview; }
    // The last levels shown, 0 to 100.
    int MicLevel() const { return m_nMicLevel; }
    int SpeakerLevel() const { return m_nSpeakerLevel; }
    // A bandwidth check was started and its answer has not come.
    bool SpeedTesting() const { return m_bSpeedTesting; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    bool OnPageOption(LumoraCore::TNotifyUI& msg);
    bool OnDeviceSelect(LumoraCore::TNotifyUI& msg);
    bool OnMicTest(LumoraCore::TNotifyUI& msg);
    bool OnSpeakerTest(LumoraCore::TNotifyUI& msg);
    bool OnNetCheck(LumoraCore::TNotifyUI& msg);

    void ShowPage(int nPage);
    void LoadNetwork();
    void StartSpeedTest();
    void EndSpeedTest(const TZqvBandwidthResult* ptResult);
    void RequestDeviceList(int nKind);
    void UpdateLevels();
    void ShowLevel(bool bMic, WPARAM wLevel);
    void StopTests();
    void AttachPreview(bool bAttach);
    void PlacePreview();
    void SetTextOf(const wchar_t* pszName, const std::wstring& strText);

    IDiagnoseHost* m_pHost;
    int m_nPage;
    bool m_bFilling;
    bool m_bMicTest;
    bool m_bSpeakerTest;
    bool m_bPreviewAttached;
    bool m_bSpeedTesting;
    HWND m_hPreview;
    int m_nMicLevel;
    int m_nSpeakerLevel;
};

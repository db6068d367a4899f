/*
 * Gives the panel tests a fake middleware driven by plain public fields, and a helper that writes
 * a window to a bitmap file. A test sets fields, lets a window act, then reads what the overrides
 * left behind: counters, copied structs, or text lines in m_calls, which is inherited. Some
 * setters also feed the matching getter, while others only record. No override resets anything, so
 * a test that runs several cases on one seam has to clear the traces between them.
 */
#pragma once
// What the main panel's tests share: the main window's fixtures and a seam
// whose middleware answers the test sets and whose requests it records.
#include <map>
#include <vector>

#include "ContactRecords.h"
#include "ZqvMtAgent.h"
#include "ZqvMtEvent.h"
#include "ZqvMtImTypes.h"
#include "mainframe/tests/MainFrameTestSupport.h"

class CPanelSeam : public CFakeMtcSeam
{
public:
    bool IsImConnected() override { return m_bIm; }
    bool IsPivraConnected() override { return m_bPivra; }
    int ModifySelfState(int nState) override
    {
        m_states.push_back(nState);
        return 0;
    }
    int UpdateAccountInfo(const TAccountUpdateReq* ptReq) override
    {
        // Keeps a copy, so the record can still be read once the caller's request struct is gone.
        m_updates.push_back(*ptReq);
        return 0;
    }
    int GetPreLoginPlatformType() override { return m_nPlatform; }
    int GetLoginPlatformType() override { return m_nPlatform; }
    // The answer doubles as the call count: the first call returns 1, the second 2, whatever
    // argument is passed.
    int PrepareStaticPicFiles(int) override { return ++m_nPictures; }
    int GetWaitMin() override { return m_nWaitMin; }
    void GetInputTicks(DWORD* pdwLastInput, DWORD* pdwNow) override
    {
        *pdwLastInput = m_dwLastInput;
        *pdwNow = m_dwNow;
    }
    void SetContactLoadFin(int bTimeOut) override { m_calls.push_back("SetContactLoadFin(" + std::to_string(bTimeOut) + ")"); }
    bool ModifyTimeZoneCmd() override
    {
        // Counted before the answer is given, so a request refused through m_bChat = false still
        // raises m_nTimeZone.
        ++m_nTimeZone;
        return m_bChat;
    }
    void ReqConfInfo() override { ++m_nConfInfo; }
    bool IsMicAvailable() override { return m_bMic; }
    bool IsSpeakerAvailable() override { return m_bSpeaker; }
    bool IsCamAvailable() override { return m_bCam; }
    int GetDiagnoseTip() override { return m_nDiagnoseTip; }
    void SetDiagnoseTip(int bOn) override { m_nDiagnoseTip = bOn; }
    // The write counter shows a write that stores the value already there, which m_nQuitTip alone
    // cannot.
    void SetQuitTipMode(int bOn) override { m_nQuitTip = bOn; ++m_nQuitTipWrites; }
    // A kind missing from m_devices fails and leaves the list untouched; a kind mapped to an empty
    // vector succeeds with a count of 0.
    bool GetDevList(int nKind, TMtDevList* ptList) override
    {
        auto it = m_devices.find(nKind);
        if (it == m_devices.end())
            return false;
        // The copy leaves the last byte of each name as it was, so a name that fills the rest
        // needs a list zeroed by the caller.
        for (size_t i = 0; i < it->second.size() && i < ZQVMT_MAX_DEV; ++i)
            strncpy(ptList->atDev[i].achDevName, it->second[i].c_str(), sizeof(ptList->atDev[i].achDevName) - 1);
        // A non-zero override is reported as it is, even beyond the entries filled in: one device
        // and an override of 200 give byCnt 200. Zero means no override.
        ptList->byCnt = m_byCountOverride ? m_byCountOverride : static_cast<u8>(it->second.size());
        return true;
    }
    int GetCurDevIndex(int) override { return m_nCurDev; }
    // Only records the choice; m_nCurDev stays, so GetCurDevIndex answers the same afterwards.
    void SetCurDev(int nKind, int nIndex) override
    {
        m_calls.push_back("SetCurDev(" + std::to_string(nKind) + "," + std::to_string(nIndex) + ")");
    }
    // nParam indexes the arrays directly and must be 0 to 4, here and in the range and set calls.
    int GetCameraParam(int nParam) override { return m_camValue[nParam]; }
    bool GetCameraParamRange(int nParam, int* pnRange) override
    {
        if (!m_bCamRanges)
            return false;
        // Copies five numbers for the parameter; the caller's array must have room for all of
        // them.
        for (int i = 0; i < 5; ++i)
            pnRange[i] = m_camRange[nParam][i];
        return true;
    }
    void SetCameraParam(int nParam, int nValue) override
    {
        // Stores as well as records, so the next GetCameraParam returns the new value.
        m_camValue[nParam] = nValue;
        m_calls.push_back("SetCameraParam(" + std::to_string(nParam) + "," + std::to_string(nValue) + ")");
    }
    bool IsCameraBalanceAuto() override { return m_bBalanceAuto; }
    void SetCameraBalanceAuto(bool bAuto) override
    {
        m_bBalanceAuto = bAuto;
        m_calls.push_back(bAuto ? "SetCameraBalanceAuto(1)" : "SetCameraBalanceAuto(0)");
    }
    bool GetCameraBalanceAutoDefault() override { return true; }
    // Leaves m_camValue alone, so a later GetCameraParam still returns the value from before the
    // revert.
    void RevertCameraParam() override { m_calls.push_back("RevertCameraParam"); }
    void ReportDevicePerformance(const TZqvDevicePerformance* ptPerf) override { m_perf.push_back(*ptPerf); }
    bool HasConfRight() override { return m_bConfRight; }
    bool HaveArchAuthority() override { return m_bArchRight; }
    bool IsDepartmentUserLoaded() override { return m_bDepartments; }
    bool IsDepartmentUserQueried() override { return m_bDepartments; }
    // Points into the seam itself, so the result is valid only while the seam lives and shows
    // later changes to m_self.
    const TAccountInfo* GetSelfDetailInfo() override { return &m_self; }
    CUIString GetRecordShowName() override { return m_strShowName; }
    bool GetUsedProxy() override { return m_bProxy; }
    CUIString GetProxyPort() override { return m_strProxyPort; }
    bool IsGKConnected() override { return m_bGk; }
    void MGRestGetVConfResourceReq() override { m_calls.push_back("MGRestGetVConfResourceReq"); }
    void CallDown() override { m_calls.push_back("CallDown"); }

    // The connection, device and right flags start out true, so a test needs to change only the
    // condition it is about.
    bool m_bIm = true;
    bool m_bPivra = true;
    bool m_bChat = true;
    int m_nPlatform = 3;
    int m_nPictures = 0;
    int m_nWaitMin = 5;
    DWORD m_dwLastInput = 0;
    DWORD m_dwNow = 0;
    int m_nTimeZone = 0;
    int m_nConfInfo = 0;
    bool m_bMic = true;
    bool m_bSpeaker = true;
    bool m_bCam = true;
    int m_nDiagnoseTip = 1;
    int m_nQuitTipWrites = 0;
    std::map<int, std::vector<std::string>> m_devices;
    u8 m_byCountOverride = 0;
    int m_nCurDev = 0;
    int m_camValue[5] = {};
    int m_camRange[5][5] = {};
    bool m_bCamRanges = false;
    bool m_bBalanceAuto = false;
    bool m_bConfRight = true;
    bool m_bArchRight = true;
    bool m_bDepartments = true;
    bool m_bProxy = false;
    bool m_bGk = true;
    CUIString m_strProxyPort = L"2776";
    CUIString m_strShowName = L"Tester";
    TAccountInfo m_self = {};
    std::vector<int> m_states;
    std::vector<TAccountUpdateReq> m_updates;
    std::vector<TZqvDevicePerformance> m_perf;
};

// With VELMORA_TEST_OUT set, the window's picture as NAME.bmp there, for a
// person to look at; nothing otherwise.
inline void SaveWindowPicture(HWND hWnd, const wchar_t* pszName)
{
    wchar_t szDir[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szDir, MAX_PATH) || !IsWindow(hWnd))
        return;
    // Paints the window and its children at once, so the picture doesn't depend on paint messages
    // still waiting.
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A positive height stores the rows bottom-up, the order a BMP file uses, so the pixels can be
    // written out unchanged.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    // With 4 bytes a pixel each row is already a multiple of 4 bytes and needs no padding, which
    // is why w * h * 4 is the exact size.
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBmp = CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    PrintWindow(hWnd, hMem, 0);
    // Takes the bitmap out of the context first, because DeleteObject fails on a bitmap that is
    // still selected.
    SelectObject(hMem, hOld);
    BITMAPFILEHEADER bf = {};
    bf.bfType = 0x4D42;
    bf.bfOffBits = sizeof(bf) + sizeof(bi.bmiHeader);
    // The headers take 14 + 40 = 54 bytes, so a 100 by 50 window gives 54 + 20000 = 20054.
    bf.bfSize = bf.bfOffBits + static_cast<DWORD>(w * h * 4);
    const std::wstring strPath = std::wstring(szDir) + L"\\" + pszName + L".bmp";
    // Replaces an existing file, so a name used for several cases keeps the last picture. If the
    // file can't be opened, the picture is skipped and the test goes on.
    HANDLE hFile = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile != INVALID_HANDLE_VALUE)
    {
        DWORD n = 0;
        WriteFile(hFile, &bf, sizeof(bf), &n, nullptr);
        WriteFile(hFile, &bi.bmiHeader, sizeof(bi.bmiHeader), &n, nullptr);
        // pBits belongs to the bitmap, so this has to come before DeleteObject.
        WriteFile(hFile, pBits, static_cast<DWORD>(w * h * 4), &n, nullptr);
        CloseHandle(hFile);
    }
    DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
}

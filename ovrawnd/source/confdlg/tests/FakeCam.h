// The camera module of the conference window tests: far-end commands and snapshots, counted.
#pragma once
#include <string>
#include <vector>

#include <windows.h>

#include "IMtcCam.h"
#include "UIImage.h"

namespace conftest {

// A small real JPEG of one colour, as the camera module writes a snapshot.
inline bool WriteTestJpeg(const std::wstring& path)
{
    // The picture is 64 by 48 pixels; the snapshot test expects that width back from the dialog,
    // so the two change together.
    CUIImage img;
    if (!img.Create(64, 48, 24))
        return false;
    // The drawing context has to go back to the image before the save. FillRect leaves out the
    // right and bottom edges, so a rectangle ending at 64, 48 covers the picture exactly.
    HDC hdc = img.GetDC();
    RECT rc = {0, 0, 64, 48};
    HBRUSH hbr = CreateSolidBrush(RGB(30, 120, 220));
    FillRect(hdc, &rc, hbr);
    DeleteObject(hbr);
    img.ReleaseDC();
    return SUCCEEDED(img.Save(path.c_str(), Gdiplus::ImageFormatJPEG));
}

// The same, for a camera module given the path in UTF-8.
inline void WriteTestJpegUtf8(const char* pszUtf8Path)
{
    // The length of -1 converts the closing zero as well, and the limit of 1023 leaves the last
    // element of the cleared buffer at zero.
    wchar_t sz[1024] = {};
    MultiByteToWideChar(CP_UTF8, 0, pszUtf8Path, -1, sz, 1023);
    // The result is dropped, so a failed write shows only by the file being absent.
    WriteTestJpeg(sz);
}

// Records each far-end command as "start N" or "stop N" with the panel's button numbers.
class CCountingCam : public IMtcCam
{
public:
    // One list takes the far-end commands, the targets and the snapshots alike, so a test can
    // check their order against each other.
    std::vector<std::string> calls;
    // Whole strings are compared, so "start 1" does not count a "start 10".
    int Count(const std::string& s) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == s;
        return n;
    }

    // The device queries answer with fixed values and leave nothing in calls, so a test sees there
    // only what it is about.
    int GetVidCapDevListCmd() override { return 0; }
    const TMtDevList* GetVidCapDevList() override { return nullptr; }
    // Hands the caller's own buffer back with nothing filled in.
    TDevCheckResult* GetCamCheckResult(TDevCheckResult* p) override { return p; }
    int IsCamAvailable() override { return 1; }
    uint32_t SetCurVidCapDevCmd(int) override { return 0; }
    int GetCurVidCapDevIndex() override { return 0; }
    uint32_t GrabPicCmd(uint32_t, uint32_t, uint32_t) override { return 0; }
    // The picture the camera module would write, by the test; null writes none.
    void (*pfnSavePic)(const char* pszUtf8Path) = nullptr;
    // The source and the local flag of the last picture asked for.
    uint32_t dwSaveSource = 0, dwSaveLocal = 0;
    // Notes the request first, then lets the test's function write the file before returning, so
    // the picture is already there when the caller goes on. Without a function or a path the
    // request is still noted and still answers 0.
    uint32_t SavePicCmd(uint32_t dwSource, uint32_t, uint32_t dwLocal, const char* pszPath) override
    {
        calls.push_back("savepic");
        dwSaveSource = dwSource;
        dwSaveLocal = dwLocal;
        if (pfnSavePic && pszPath)
            pfnSavePic(pszPath);
        return 0;
    }
// Makes the start and stop overrides of one button: ## joins the name into the method's, and #n
// turns the number into text that the compiler joins to the word before it. CAMTEST_PAIR(ZoomPlus,
// 10) gives FeccCameraZoomPlusStart, noting "start 10".
#define CAMTEST_PAIR(Name, n)                                                      \
    uint32_t FeccCamera##Name##Start() override { return Note("start " #n); }   \
    uint32_t FeccCamera##Name##Stop() override { return Note("stop " #n); }
    // The numbers skip 5; the autofocus has no start and stop pair and is noted by a word instead.
    CAMTEST_PAIR(TurnLeft, 1)
    CAMTEST_PAIR(TurnRight, 2)
    CAMTEST_PAIR(TurnUp, 3)
    CAMTEST_PAIR(TurnDown, 4)
    CAMTEST_PAIR(LightPlus, 6)
    CAMTEST_PAIR(LightMinus, 7)
    CAMTEST_PAIR(FocusPlus, 8)
    CAMTEST_PAIR(FocusMinus, 9)
    CAMTEST_PAIR(ZoomPlus, 10)
    CAMTEST_PAIR(ZoomMinus, 11)
#undef CAMTEST_PAIR
    uint32_t FeccCameraAutoFocus() override { return Note("autofocus"); }
    uint32_t CameraGetParamReq() override { return 0; }
    uint32_t RevertCameraParam() override { return 0; }
    uint32_t SetCameraHue(uint32_t) override { return 0; }
    uint32_t SetCameraContrast(uint32_t) override { return 0; }
    uint32_t SetCameraSaturation(uint32_t) override { return 0; }
    uint32_t SetCameraSharpness(uint32_t) override { return 0; }
    uint32_t SetCameraBalanceAuto(uint32_t) override { return 0; }
    uint32_t SetCameraBalance(uint32_t) override { return 0; }
    uint32_t GetCameraHue() override { return 0; }
    uint32_t GetCameraContrast() override { return 0; }
    uint32_t GetCameraSaturation() override { return 0; }
    uint32_t GetCameraSharpness() override { return 0; }
    uint32_t IsCameraBalanceAuto() override { return 0; }
    uint32_t GetCameraBalance() override { return 0; }
    const TCameraParamRange* GetCameraHueRange() override { return nullptr; }
    const TCameraParamRange* GetCameraContrastRange() override { return nullptr; }
    const TCameraParamRange* GetCameraSaturationRange() override { return nullptr; }
    const TCameraParamRange* GetCameraSharpnessRange() override { return nullptr; }
    uint32_t GetCameraBalanceAutoDefault() override { return 0; }
    const TCameraParamRange* GetCameraBalanceRange() override { return nullptr; }
    // Terminal 3 of conference unit 1 is noted as "target 1:3", in the same list as the commands,
    // so a test can tell whether the target was set before a command.
    void SetFeccTargetMt(uint32_t dwMcuId, uint32_t dwTerId) override
    {
        calls.push_back("target " + std::to_string(dwMcuId) + ":" + std::to_string(dwTerId));
    }
    int GetNewVidCapDevIndex() override { return 0; }

private:
    // Answers 0 for every command, so the caller's handling of another result is not exercised
    // here.
    uint32_t Note(const char* psz)
    {
        calls.push_back(psz);
        return 0;
    }
};

}  // namespace conftest

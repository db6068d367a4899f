// Faces: the face picker's first show with 58 built-in and 70 custom faces (created, loaded, shown and
// painted), a paste of 4,096 characters holding 500 face tokens until every token is a face, and 50 files
// dropped on a one-to-one pane, checked and offered. Median and worst of a few runs, one line each.
#include <windows.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "ChatBenchKit.h"
#include "ContainerUI.h"
#include "CorvaneString.h"
#include "RichEditUI.h"
#include "StdValArray.h"
#include "chat/FaceContainerDlg.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/tests/ShellDropKit.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "mainframe/MtcSeam.h"
#include "system/AppPaths.h"
#include "system/ImageHelpers.h"

namespace {

// Sorts its own copy and expects at least one sample; with an even count the median is the upper
// of the two middle values.
void Report(const char* pszWhat, std::vector<double> v, const char* pszAim)
{
    std::sort(v.begin(), v.end());
    printf("%s: median %.1f ms, worst %.1f ms (aim %s)\n", pszWhat, v[v.size() / 2], v.back(), pszAim);
}

// The account name handed out here must be the folder name MakeCustomFaces uses, or the picker
// would look for the custom faces elsewhere.
bool BenchUser(CUIString* pAccount)
{
    *pAccount = L"benchfaces";
    return true;
}

// 70 custom faces of 32 by 32 pixels in the user's folder, listed in Face.ini as the add command writes it.
bool MakeCustomFaces(const std::wstring& strData)
{
    const std::wstring strRel = L"Users\\benchfaces\\DefineFace\\";
    // CreateDirectoryW makes one level at a time, so the parents come first. A folder that already
    // exists only makes the call fail, which is ignored.
    CreateDirectoryW((strData + L"Users").c_str(), nullptr);
    CreateDirectoryW((strData + L"Users\\benchfaces").c_str(), nullptr);
    CreateDirectoryW((strData + strRel).c_str(), nullptr);
    const std::wstring strIni = strData + strRel + L"Face.ini";
    CLSID clsid = {};
    // Finding the encoder, like the bitmaps below, needs GDI+ running, so main starts it before
    // calling this.
    if (!GetEncoderClsid(L"image/png", &clsid))
        return false;
    for (int i = 0; i < 70; ++i)
    {
        // The inner block ends the Graphics object before Save, so the drawing is finished and the
        // bitmap released when it is written.
        Gdiplus::Bitmap bmp(32, 32, PixelFormat24bppRGB);
        {
            Gdiplus::Graphics g(&bmp);
            // The colour depends on i, so no two pictures are alike: face 0 is (0, 120, 255) and
            // face 69 is (207, 120, 186). Both varying parts stay within a byte.
            Gdiplus::SolidBrush brush(Gdiplus::Color(255, static_cast<BYTE>(i * 3), 120, static_cast<BYTE>(255 - i)));
            g.FillEllipse(&brush, 2, 2, 28, 28);
        }
        const std::wstring strName = L"bench" + std::to_wstring(i) + L".png";
        if (bmp.Save((strData + strRel + strName).c_str(), &clsid, nullptr) != Gdiplus::Ok)
            return false;
        const std::wstring strKey = L"Face" + std::to_wstring(i);
        // The path stored is relative to the data folder, while the file itself is written with
        // strData in front. Face0 to Face69 are the keys in both sections.
        WritePrivateProfileStringW(L"FacePath", strKey.c_str(), (strRel + strName).c_str(), strIni.c_str());
        // The hash is taken from the file on disk, so this has to come after Save.
        WritePrivateProfileStringW(L"FaceMd5", strKey.c_str(), MD5File((strData + strRel + strName).c_str()),
                                   strIni.c_str());
    }
    WritePrivateProfileStringW(L"Face", L"FaceCount", L"70", strIni.c_str());
    return true;
}

// Hands the pane the notice by a direct call instead of through the queue, so the pane's handling
// is finished when this returns and falls inside the paste timing.
bool SendTextChanged(CChatDlg* pDlg)
{
    LumoraCore::TNotifyUI msg;
    msg.sType = L"textchanged";
    msg.pSender = pDlg->GetInput();
    msg.pOrigSender = msg.pSender;
    msg.dwTimestamp = 0;
    msg.ptMouse = POINT{};
    msg.wParam = 0;
    msg.lParam = 0;
    return pDlg->Notify(msg);
}

// The IM link up and a chat module that only counts the offers it is handed.
class CBenchImSeam : public IMtcSeam
{
public:
    bool IsImConnected() override { return true; }
};

class CCountingChat : public CChatStub
{
public:
    // Returns 0 without starting a transfer, so the drop figure holds the checking and offering
    // but no sending.
    int SendFileReq(const TFileTransInfo*) override
    {
        ++m_nOffers;
        return 0;
    }
    int m_nOffers = 0;
};

}  // namespace

int main()
{
    CChatBenchSetup setup;
    if (!setup.Start("chat_faces_bench"))
        return 1;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);

    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring strData = std::wstring(szTemp) + L"vlfacesbench_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(strData.c_str(), nullptr);
    // The redirection and the account come before the picker's first use, so it reads the faces
    // made below and not those of a real user.
    RedirectAppDataDir(strData.c_str());
    SetAppAccountSource(TAppAccountSource{nullptr, nullptr, BenchUser});
    if (!MakeCustomFaces(strData))
    {
        printf("chat_faces_bench: the custom faces could not be written\n");
        return 1;
    }

    std::vector<double> vecShow;
    for (int run = 0; run < 5; ++run)
    {
        const double t0 = BenchNowMs();
        // Creating the instance is part of the measured time. The earlier one was destroyed at the
        // end of the run before, so each run is a first show.
        CFaceContainerDlg* pPicker = CFaceContainerDlg::Instance();
        pPicker->Create(nullptr, L"CFaceContainerDlg", 0x80CC0000, 0x88, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT);
        pPicker->LoadFaces();
        // What timer 309 does for each page, without its seconds of waiting.
        pPicker->BuiltinPage().OnTimer(CDefineFaceDlg::kLoadTimer);
        pPicker->CustomPage().OnTimer(CDefineFaceDlg::kLoadTimer);
        SetWindowPos(pPicker->GetHWND(), HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        // The window is painted at once and the queue is then emptied, both before the clock is
        // read, so painting left in the queue is counted too.
        UpdateWindow(pPicker->GetHWND());
        Pump();
        vecShow.push_back(BenchNowMs() - t0);
        // A wrong count is printed but does not fail the bench; the time of that run still goes
        // into the report.
        if (pPicker->BuiltinPage().FaceControlCount() != 58 || pPicker->CustomPage().FaceControlCount() != 70)
            printf("chat_faces_bench: %d built-in and %d custom faces loaded\n",
                   pPicker->BuiltinPage().FaceControlCount(), pPicker->CustomPage().FaceControlCount());
        // The picker of the fifth run is kept and is destroyed in the clean-up at the end of main.
        if (run < 4)
        {
            CFaceContainerDlg::DestroyInstance();
            Pump();
        }
    }
    Report("face picker first show, 58 + 70 faces", vecShow, "200 ms");

    // 4,096 characters with 500 tokens of built-in faces, pasted as text.
    std::wstring strPaste;
    // Each token is followed by a letter, which keeps neighbouring tokens apart. There are 90
    // tokens with one digit and 410 with two, so the text is 90 * 5 + 410 * 6 = 2,910 characters
    // long.
    for (int i = 0; i < 500; ++i)
        strPaste += L"<\\" + std::to_wstring(i % 58) + L">a";
    // Padding adds 1,186 letters and stops at exactly 4,096. The resize after it would matter only
    // if more or longer tokens pushed the text past that length.
    while (strPaste.size() < 4096)
        strPaste += L'x';
    strPaste.resize(4096);
    CChatDialogContainer& c = CChatDialogContainer::Instance();
    c.CreateChat(L"faces-bench@demo.velmora");
    CChatDlg* pDlg = c.FindChatDlg(L"faces-bench@demo.velmora");
    if (!pDlg || !pDlg->GetInput())
    {
        printf("chat_faces_bench: no chat pane\n");
        return 1;
    }
    LumoraCore::CRichEditUI* pInput = pDlg->GetInput();
    std::vector<double> vecPaste;
    for (int run = 0; run < 3; ++run)
    {
        // Clearing the input is not timed; the clock covers the insertion and the pane's answer to
        // the change.
        pInput->SetText(L"");
        const double t0 = BenchNowMs();
        pInput->ReplaceSel(strPaste.c_str(), true);
        SendTextChanged(pDlg);
        vecPaste.push_back(BenchNowMs() - t0);
        // The faces are counted after the clock is read, so checking the result does not lengthen
        // the sample.
        LumoraCore::CStdValArray aFaces(sizeof(int32_t));
        pInput->GetContentText(aFaces);
        if (aFaces.GetSize() != 500)
            printf("chat_faces_bench: %d of 500 tokens became faces\n", aFaces.GetSize());
    }
    Report("paste of 4,096 characters with 500 face tokens", vecPaste, "1 s");

    // Fifty files of 64 KB dropped on a one-to-one pane whose peer is online: each is measured, checked for
    // use and offered.
    CBenchImSeam seam;
    CCountingChat chat;
    // The previous seam is kept so that it can be put back. Both seam and chat are locals, so they
    // must be unhooked before main returns.
    IMtcSeam* pPrevSeam = SetMtcSeam(&seam);
    SetConfModules(nullptr, nullptr, nullptr, &chat);
    TContactState tState;
    NewContactState(tState);
    PutUtf8Field(tState.achJid, L"faces-bench@demo.velmora");
    // State 3 goes into both the contact and its first terminal before the pane is told, and this
    // has to happen before the files are dropped.
    tState.dwState = 3;
    tState.atTerminal[0].dwState = 3;
    pDlg->UpdateOnlineState(tState);
    std::vector<std::wstring> vecDropped;
    const std::string strBytes(64 * 1024, 'd');
    for (int i = 0; i < 50; ++i)
    {
        vecDropped.push_back(strData + L"dropped" + std::to_wstring(i) + L".bin");
        // The file is opened without sharing, so the handle must be closed before the pane tries
        // to open it for its check.
        HANDLE h = CreateFileW(vecDropped.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD dw = 0;
        WriteFile(h, strBytes.data(), static_cast<DWORD>(strBytes.size()), &dw, nullptr);
        CloseHandle(h);
    }
    std::vector<double> vecDrop;
    for (int run = 0; run < 5; ++run)
    {
        // Reset for each run, so the comparison with 50 below covers one drop and not the sum of
        // several.
        chat.m_nOffers = 0;
        // Built anew for each run, because a receiver of WM_DROPFILES by convention ends with
        // DragFinish, which frees the handle. Building it is not timed.
        HGLOBAL hDrop = MakeShellDrop(vecDropped);
        const double t0 = BenchNowMs();
        // SendMessageW returns once the handler is done, so the measured time spans the handling
        // of the whole drop.
        SendMessageW(pDlg->GetParentHwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
        vecDrop.push_back(BenchNowMs() - t0);
        if (chat.m_nOffers != 50)
            printf("chat_faces_bench: %d of 50 dropped files offered\n", chat.m_nOffers);
    }
    Report("50 dropped files checked and offered", vecDrop, "500 ms");
    // The stubs are taken out before the chats are closed, and the previous seam is back in place
    // by then.
    SetConfModules(nullptr, nullptr, nullptr, nullptr);
    SetMtcSeam(pPrevSeam);

    c.CloseAllChat();
    Pump();
    // The last picker goes while the account and the redirected folder are still set, and GDI+ is
    // shut down after everything that drew with it.
    CFaceContainerDlg::DestroyInstance();
    Pump();
    SetAppAccountSource(TAppAccountSource{nullptr, nullptr, nullptr});
    RedirectAppDataDir(CUIString());
    Gdiplus::GdiplusShutdown(gdiplus);
    return 0;
}

/*
 * Announces that a microphone, speaker or camera was plugged in or removed and lets the user pick
 * the device to use. SetDevice must come before Init, which picks the texts by kind and fills the
 * list from the seam. List positions equal the seam's device indexes, so Apply can pass the
 * selection straight back. Both answers go through Apply and then only hide the window; the object
 * lives until the window is destroyed, when the main frame is told to forget it.
 */
#include "popup/NewDevMsgDlg.h"

#include <string.h>

#include <new>

#include "ComboUI.h"
#include "CorvaneString.h"
#include "ListLabelElementUI.h"
#include "ZqvMtEvent.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameWnd.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "popup/LangText.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {
const UINT kNewDevSkin = 1441;
const UINT WM_DEFAULT_AUDIO_DEV_CHANGED = 5245;

struct TKindTexts
{
    const wchar_t* pszNoteIn;
    const wchar_t* pszIconIn;
    const wchar_t* pszNoteOut;
    const wchar_t* pszIconOut;
    const char* pszLog;
};
// Indexed directly by m_nKind, so the rows must keep the order microphone, speaker, camera of the
// NEWDEV_KIND values.
const TKindTexts kKinds[] = {
    {L"STRING_DETECT_NEW_MIC", L"res='IDB_MIC_TIP_ICON' restype='png'", L"STRING_DETECT_NEW_MIC_OUT",
     L"res='IDB_NO_MIC_TIP_ICON' restype='png'", "[CNewDevMsgDlg::InitAudio] tDecInfoList.byCnt : %d"},
    {L"STRING_DETECT_NEW_SPK", L"res='IDB_SPEAKER_TIP_ICON' restype='png'", L"STRING_DETECT_NEW_SPK_OUT",
     L"res='IDB_NO_SPEAKER_TIP_ICON' restype='png'", "[CNewDevMsgDlg::InitSpeaker] tDecInfoList.byCnt : %d"},
    {L"STRING_DETECT_NEW_CAM", L"res='IDB_CAMERA_TIP_ICON' restype='png'", L"STRING_DETECT_NEW_CAM_OUT",
     L"res='IDB_NO_CAM_TIP_ICON' restype='png'", "[CNewDevMsgDlg::InitCam] tDecInfoList.byCnt : %d"},
};
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CNewDevMsgDlg, CAppWindow)
LUMORA_ON_NOTIFY(CNewDevMsgDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CNewDevMsgDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CNewDevMsgDlg, L"click", L"BtnCancel", OnBtnClose)
LUMORA_END_MESSAGE_MAP()

CNewDevMsgDlg::CNewDevMsgDlg()
    : CAppWindow(kNewDevSkin, 255, true), m_pBackGround(nullptr), m_pTitle(nullptr), m_pIcon(nullptr), m_pNote(nullptr),
      m_pDeviceList(nullptr), m_nKind(NEWDEV_KIND_MIC), m_bInserted(true), m_nDevCount(0)
{
}

CNewDevMsgDlg::~CNewDevMsgDlg() {}

LPCWSTR CNewDevMsgDlg::GetWindowClassName() const { return L"CNewDevMsgDlg"; }

void CNewDevMsgDlg::SetDevice(bool bInserted, int nKind)
{
    m_bInserted = bInserted;
    // An unknown kind becomes the microphone, which keeps the later lookup in kKinds within
    // bounds.
    m_nKind = nKind >= NEWDEV_KIND_MIC && nKind <= NEWDEV_KIND_CAMERA ? nKind : NEWDEV_KIND_MIC;
}

void CNewDevMsgDlg::Init()
{
    m_pBackGround = m_PaintManager.FindControl(L"BackGround");
    m_pTitle = m_PaintManager.FindControl(L"Title");
    m_pIcon = m_PaintManager.FindControl(L"Icon");
    m_pNote = m_PaintManager.FindControl(L"Note");
    m_pDeviceList = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"DeviceList"));
    if (m_pTitle)
        m_pTitle->SetText(LangText(m_bInserted ? L"STRING_NEW_DEVICE_IN" : L"STRING_DEVICE_OUT"));
    const TKindTexts& texts = kKinds[m_nKind];
    if (m_pNote)
        m_pNote->SetText(LangText(m_bInserted ? texts.pszNoteIn : texts.pszNoteOut));
    if (m_pIcon)
        m_pIcon->SetBkImage(m_bInserted ? texts.pszIconIn : texts.pszIconOut);
    FillDevices();
}

void CNewDevMsgDlg::FillDevices()
{
    if (!m_pDeviceList)
        return;
    m_pDeviceList->RemoveAll();
    TMtDevList* pList = new (std::nothrow) TMtDevList();
    // Without memory the list stays empty and m_nDevCount keeps its earlier value, 0 on the first
    // run.
    if (!pList)
        return;
    // Zeroed first, so that a call which fills in nothing leaves a count of 0 and ends in the
    // entry for no device.
    memset(pList, 0, sizeof(*pList));
    GetMtcSeam().GetDevList(m_nKind, pList);
    // A count beyond the record's entries is the sender's fault: clamp it.
    m_nDevCount = pList->byCnt > ZQVMT_MAX_DEV ? ZQVMT_MAX_DEV : pList->byCnt;
    UiLog(kKinds[m_nKind].pszLog, m_nDevCount);
    for (int i = 0; i < m_nDevCount; ++i)
    {
        const TMtDevInfo& dev = pList->atDev[i];
        // The name may fill its array without a terminator; strnlen stops at the array's end, and
        // the string copy supplies the terminator that c_str needs.
        const std::string name(dev.achDevName, strnlen(dev.achDevName, sizeof(dev.achDevName)));
        CListLabelElementUI* pItem = new CListLabelElementUI();
        pItem->SetText(CopyUtf8ToCStringT(name.c_str()));
        // Inserted at i so that the row number stays the device index used by SelectItem here and
        // SetCurDev in Apply.
        m_pDeviceList->AddAt(pItem, i);
    }
    delete pList;
    if (m_nDevCount > 0)
    {
        const int nSel = GetMtcSeam().GetCurDevIndex(m_nKind);
        // The current index may not fit the list just read, for instance after a removal; then no
        // row is selected from here.
        if (nSel >= 0 && nSel < m_nDevCount)
            m_pDeviceList->SelectItem(nSel, false);
        return;
    }
    // This row is only a placeholder. It is selected as row 0, but m_nDevCount is 0, so Apply does
    // not take it for a device.
    CListLabelElementUI* pNone = new CListLabelElementUI();
    pNone->SetText(LangText(L"STRING_NONE"));
    m_pDeviceList->Add(pNone);
    m_pDeviceList->SelectItem(0, false);
}

void CNewDevMsgDlg::Apply(bool bOk)
{
    const int nSel = m_pDeviceList ? m_pDeviceList->GetCurSel() : -1;
    // A choice needs OK, at least one real device and a selected row. A missing combo box gives -1
    // and so no choice.
    const bool bChoose = bOk && m_nDevCount > 0 && nSel >= 0;
    switch (m_nKind)
    {
    case NEWDEV_KIND_MIC:
        if (!bChoose)
            return;
        GetMtcSeam().SetCurDev(NEWDEV_KIND_MIC, nSel);
        // The main window is told only after the seam has the new microphone; the speaker branch
        // sends no such message.
        if (g_pMainLogic && IsWindow(g_pMainLogic->GetMainWnd()))
            ::PostMessageW(g_pMainLogic->GetMainWnd(), WM_DEFAULT_AUDIO_DEV_CHANGED, 0, 1);
        return;
    case NEWDEV_KIND_SPEAKER:
        if (bChoose)
            GetMtcSeam().SetCurDev(NEWDEV_KIND_SPEAKER, nSel);
        return;
    // The branches exclude each other. Plugging in the only camera turns the static picture off
    // without SetCurDev; with two cameras after plugging in, OK selects the chosen one and closing
    // changes nothing.
    default:
        // The first camera in, or the last one out, changes what is sent whatever the answer.
        if (m_bInserted && m_nDevCount == 1)
            CVideoCtrlLogic::Instance().SetStaticPicture(false);
        else if (!m_bInserted && m_nDevCount == 0)
            CVideoCtrlLogic::Instance().SetStaticPicture(true);
        else if (bChoose)
            GetMtcSeam().SetCurDev(NEWDEV_KIND_CAMERA, nSel);
        return;
    }
}

bool CNewDevMsgDlg::OnBtnOk(TNotifyUI&)
{
    Apply(true);
    ::ShowWindow(m_hWnd, SW_HIDE);
    return true;
}

bool CNewDevMsgDlg::OnBtnClose(TNotifyUI&)
{
    // Still called on refusal, because the camera branch may have to switch the static picture.
    Apply(false);
    ::ShowWindow(m_hWnd, SW_HIDE);
    return true;
}

void CNewDevMsgDlg::OnFinalMessage(HWND hWnd)
{
    // The frame drops its pointer before the base call, which deletes this object; the other order
    // would leave the frame with a dangling pointer.
    if (g_pMainLogic && g_pMainLogic->GetMainFrame())
        g_pMainLogic->GetMainFrame()->ForgetNewDevNotice(this);
    CAppWindow::OnFinalMessage(hWnd);
}

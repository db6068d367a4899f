/*
 * Builds and places a small pop-up that shows the settings of one conference template.
 * CTemplateDetailsPopup makes the window once and reuses it while its handle is valid; the caller
 * then fills it with SetTemplate or SetV4Settings and places it with ShowBeside. Both setters turn
 * raw values into words through the free functions at the top and write them with Put, which
 * ignores a label the skin lacks. Showing and filling are separate, so a pop-up shown again keeps
 * its last text until a setter runs.
 */
#include "meeting/TemplateInfoDlg.h"

#include "ControlUI.h"
#include "chatdlg/ChatMsgFields.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const int kH265 = 6;

struct TCapacityPreset
{
    bool bH265;
    int nRate;
    int nResolution;
    const wchar_t* pszKey;
};

// All three values must match a row, so one rate can stand for different levels: 1024 gives
// STRING_VIDEO_FHD with H.265 and resolution 21, but STRING_VIDEO_HD without H.265 and with
// resolution 17.
const TCapacityPreset kCapacityPresets[] = {
    {true, 256, 16, L"STRING_VIDEO_SD"},       {true, 512, 17, L"STRING_VIDEO_HD"},
    {true, 1024, 21, L"STRING_VIDEO_FHD"},     {true, 2048, 21, L"STRING_VIDEO_FHD"},
    {true, 4096, 51, L"STRING_VIDEO_UHD"},     {false, 192, 13, L"STRING_VIDEO_FLUENCY"},
    {false, 256, 16, L"STRING_VIDEO_SD"},      {false, 1024, 17, L"STRING_VIDEO_HD"},
    {false, 2048, 21, L"STRING_VIDEO_FHD"},
};

std::wstring Text(const wchar_t* pszKey)
{
    const wchar_t* p = LangText(pszKey);
    return p ? p : L"";
}

// The caller picks the key for off because the two layouts differ: SetTemplate passes STRING_OFF,
// SetV4Settings STRING_CLOSE.
std::wstring OnOff(bool bOn, const wchar_t* pszOff) { return Text(bOn ? L"STRING_OPEN_START" : pszOff); }

std::wstring EncryptionText(int n)
{
    switch (n)
    {
    case 1:
        return L"DES";
    case 2:
        return Text(L"STRING_DATA_ENCRYPT_AES");
    case 3:
        return L"SM1";
    case 4:
        return Text(L"STRING_DATA_ENCRYPT_SM4");
    case 5:   // the record's automatic
    case 10:  // the module's own code for it
        return Text(L"STRING_DATA_ENCRYPT_AUTO");
    default:
        return Text(L"STRING_DATA_ENCRYPT_NOT");
    }
}
}  // namespace

// A linear search with a fallback: format 6 with 512 and 17 gives the STRING_VIDEO_HD text, while
// 768 has no row and gives 768Kbps.
std::wstring TemplateCapacityText(int nVideoFormat, int nRate, int nResolution)
{
    const bool bH265 = nVideoFormat == kH265;
    for (const TCapacityPreset& p : kCapacityPresets)
        if (p.bH265 == bH265 && p.nRate == nRate && p.nResolution == nResolution)
            return Text(p.pszKey);
    wchar_t sz[32];
    swprintf(sz, 32, L"%dKbps", nRate);
    return sz;
}

std::wstring TemplatePasswordText(const std::wstring& strPassword)
{
    if (strPassword.empty())
        return Text(L"STRING_NONE");
    // A character outside the basic plane is one mask, not two.
    size_t n = 0;
    // Only the low half of a surrogate pair adds nothing: a letter followed by one pair is three
    // units and gives two stars.
    for (wchar_t c : strPassword)
        n += (c >= 0xDC00 && c <= 0xDFFF) ? 0 : 1;
    return std::wstring(n, L'*');
}

CTemplateInfoDlg::CTemplateInfoDlg(const TTemplateInfoView& tView)
    : CAppWindow(STRINGorID(SKIN), 255, true), m_tView(tView), m_tInfo()
{
}

bool CTemplateInfoDlg::CreatePopup(HWND hOwner)
{
    return Create(hOwner, L"CTemplateInfoDlg", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE) != nullptr;
}

void CTemplateInfoDlg::Init()
{
    if (CControlUI* p = m_PaintManager.FindControl(L"LayPort"))
        p->SetVisible(m_tView.bPortConfRight);
    if (CControlUI* p = m_PaintManager.FindControl(L"LaySatellite"))
        p->SetVisible(m_tView.bSatellite);
    if (!m_tView.bV4)
        return;
    if (CControlUI* p = m_PaintManager.FindControl(L"V4HorLayConfCusromVmpCtrl"))
        p->SetVisible(false);
    if (CControlUI* p = m_PaintManager.FindControl(L"V4Layout"))
        p->SetVisible(true);
    if (CControlUI* p = m_PaintManager.FindControl(L"V5Layout"))
        p->SetVisible(false);
}

void CTemplateInfoDlg::Put(const wchar_t* pszLabel, const std::wstring& strText)
{
    if (CControlUI* p = m_PaintManager.FindControl(pszLabel))
    {
        p->SetText(strText.c_str());
        p->SetToolTip(strText.c_str());
    }
}

std::wstring CTemplateInfoDlg::LabelText(const wchar_t* pszName)
{
    CControlUI* p = m_PaintManager.FindControl(pszName);
    return p ? std::wstring(p->GetText().GetData()) : std::wstring();
}

void CTemplateInfoDlg::SetTemplate(const TConfTemplateInfo& tInfo)
{
    // Copied first, so that Template() returns the record on show.
    m_tInfo = tInfo;
    const TConfTemplateInfo& t = m_tInfo;
    Put(L"LabVMP", OnOff(t.bVmp != 0, L"STRING_OFF"));
    Put(L"LabDiscuss", OnOff(t.bDiscuss != 0, L"STRING_OFF"));
    Put(L"LabShare", Text(t.nShareMode ? L"STRING_ANYONE_SHARE" : L"STRING_SPEAKER_SHARE"));
    Put(L"LabPwd", TemplatePasswordText(FieldText(t.achPassword)));
    // Here only the value 1 counts as on, unlike bVmp, bDiscuss and bSatellite, where any nonzero
    // value does.
    Put(L"LabPort", OnOff(t.bPortConf == 1, L"STRING_OFF"));
    Put(L"LabAES", EncryptionText(t.nEncryption));
    Put(L"LabDisibled", OnOff(t.nVisibility == 2, L"STRING_OFF"));
    Put(L"LabNodisturb", OnOff(t.bNoDisturb == 1, L"STRING_OFF"));
    Put(L"LabMediaCapacity", TemplateCapacityText(t.nVideoFormat, t.nBitRate, t.nResolution));
    Put(L"LabSatellite", OnOff(t.bSatellite != 0, L"STRING_OFF"));
}

// Leaves m_tInfo alone, so Template() still returns the record of the last SetTemplate.
void CTemplateInfoDlg::SetV4Settings(const TV4ConfSettings& tSettings)
{
    const std::wstring strPassword = static_cast<const wchar_t*>(tSettings.strPassword);
    // The older dialog shows "none" in the box for no password.
    const bool bNone = strPassword.empty() || strPassword == Text(L"STRING_NONE");
    Put(L"V4LabCallRate", static_cast<const wchar_t*>(tSettings.strRate));
    // An empty string makes TemplatePasswordText return the word for none; passed on as it is,
    // that word would be masked like a password.
    Put(L"V4LabCONFPSW", TemplatePasswordText(bNone ? std::wstring() : strPassword));
    Put(L"V4LabVideoResolution", static_cast<const wchar_t*>(tSettings.strResolution));
    Put(L"V4LabVideoFormat", static_cast<const wchar_t*>(tSettings.strVideoFormat));
    Put(L"V4LabAudioFormat", static_cast<const wchar_t*>(tSettings.strAudioFormat));
    Put(L"V4LabConfCusromVmpCtrl", OnOff(tSettings.bCustomVmp != 0, L"STRING_CLOSE"));
    Put(L"V4LabDiscuss", OnOff(tSettings.bDiscuss != 0, L"STRING_CLOSE"));
}

void CTemplateInfoDlg::ShowAt(POINT ptScreen)
{
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    const int cx = rc.right - rc.left;
    RECT rcWork = {};
    // With a work area ending at 1920 and a width of 300, x = 1700 would reach 2000, so the pop-up
    // moves left to 1400.
    if (::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0) && ptScreen.x + cx > rcWork.right)
        ptScreen.x -= cx;
    ::SetWindowPos(m_hWnd, nullptr, ptScreen.x, ptScreen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

void CTemplateInfoDlg::HidePopup()
{
    if (::IsWindowVisible(m_hWnd))
        ::ShowWindow(m_hWnd, SW_HIDE);
}

// While a pop-up lives, tView is ignored and the first view stays in force.
CTemplateInfoDlg* CTemplateDetailsPopup::Make(HWND hOwner, const TTemplateInfoView& tView)
{
    if (CTemplateInfoDlg* p = Get())
        return p;
    // The window frees the object when it is destroyed.
    CTemplateInfoDlg* p = new CTemplateInfoDlg(tView);
    if (!p->CreatePopup(hOwner))
    {
        delete p;
        return nullptr;
    }
    m_pDlg = p;
    // Get checks this handle before it hands out m_pDlg, because the pointer is stale once the
    // window is destroyed.
    m_hWnd = p->GetHWND();
    return p;
}

void CTemplateDetailsPopup::ShowBeside(HWND hOwner, const RECT& rcControl)
{
    CTemplateInfoDlg* p = Get();
    if (!p)
        return;
    POINT pt = {rcControl.right, rcControl.bottom};
    ::ClientToScreen(hOwner, &pt);
    p->ShowAt(pt);
}

void CTemplateDetailsPopup::Hide()
{
    if (CTemplateInfoDlg* p = Get())
        p->HidePopup();
}

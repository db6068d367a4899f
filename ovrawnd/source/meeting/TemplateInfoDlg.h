#pragma once
// The settings of the template under the pointer, in a small pop-up that never takes activation, beside a
// create-conference dialog's template list or the older platform's template page: the newer platform's
// record in one layout, the older platform's settings in the other.
#include <string>

#include "AppWindow.h"
#include "UIString.h"
#include "callmeeting/ConfTemplateInfo.h"

// What the account may see: the older platform's layout, the port-conference and satellite rows.
struct TTemplateInfoView
{
    bool bV4 = false;
    bool bPortConfRight = false;
    bool bSatellite = false;
};

// The media capacity a template names: the preset's text for a known rate and resolution of its video
// format (6 is H.265), else the rate as "%dKbps".
std::wstring TemplateCapacityText(int nVideoFormat, int nRate, int nResolution);
// One masking character for each character of the UTF-8 password; the text of "none" when it is empty.
std::wstring TemplatePasswordText(const std::wstring& strPassword);

class CTemplateInfoDlg : public LumoraCore::CAppWindow
{
public:
    enum
    {
        SKIN = 2256,
    };
    explicit CTemplateInfoDlg(const TTemplateInfoView& tView);

    // Makes the pop-up owned by that window, hidden until placed.
    bool CreatePopup(HWND hOwner);
    // Puts the pop-up's top-left corner at that screen point, left of it when it would leave the work area.
    void ShowAt(POINT ptScreen);
    void HidePopup();

    void SetTemplate(const TConfTemplateInfo& tInfo);
    void SetV4Settings(const TV4ConfSettings& tSettings);

    const TConfTemplateInfo& Template() const { return m_tInfo; }
    // The text a label shows, for tests and the console.
    std::wstring LabelText(const wchar_t* pszName);

protected:
    LPCWSTR GetWindowClassName() const override { return L"CTemplateInfoDlg"; }
    void Init() override;

private:
    void Put(const wchar_t* pszLabel, const std::wstring& strText);

    TTemplateInfoView m_tView;
    TConfTemplateInfo m_tInfo;
};

// The pop-up as a dialog keeps it: made on first use, owned by (and destroyed with) the dialog's window,
// placed at the bottom-right corner of the control it describes.
class CTemplateDetailsPopup
{
public:
    // The pop-up while its window lives, else null.
    CTemplateInfoDlg* Get() const { return m_hWnd && ::IsWindow(m_hWnd) ? m_pDlg : nullptr; }
    // The pop-up, made over the owner when it has none; null when it cannot be made.
    CTemplateInfoDlg* Make(HWND hOwner, const TTemplateInfoView& tView);
    // Shows the pop-up at that control's bottom-right corner, given in the owner's client coordinates.
    void ShowBeside(HWND hOwner, const RECT& rcControl);
    void Hide();

private:
    CTemplateInfoDlg* m_pDlg = nullptr;
    HWND m_hWnd = nullptr;
};

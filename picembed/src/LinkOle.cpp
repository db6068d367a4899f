/*
 * Makes the process's link font on first use and draws link texts with it. SetLinkInfo and
 * DrawContent both go through LinkFont, which runs InitFont once; the font and the setting read
 * with it then stay in the globals for later calls. Drawing works on a copy of that font's
 * description, so the shared font itself is not changed.
 */
#include "LinkOle.h"

#include "DataDir.h"
#include "LinkFont.h"
#include "PicembedIds.h"
#include "PicembedLog.h"

namespace Picembed {

namespace {

HFONT g_hLinkFont = nullptr;
int g_nYaHei = 0;
bool g_bFontMade = false;

void InitFont()
{
    // Set before the work, so a font that could not be created stays null and is not tried again.
    g_bFontMade = true;
    wchar_t szIni[300] = {};
    if (GetDataDir(szIni, 260))
    {
        wcscat(szIni, L"login.ini");
        g_nYaHei = static_cast<int>(GetPrivateProfileIntW(L"Font", L"YaHei", 0, szIni));
    }
    LOGFONTW gui = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    int nDpi = 96;
    HDC hdc = GetDC(nullptr);
    if (!hdc)
        WriteLogF(L"[CLinkOle::InitFont]hDC\x4E3A\x7A7A\xFF0C" L"GetLastError: %x\n", GetLastError());
    else
    {
        nDpi = GetDeviceCaps(hdc, LOGPIXELSY);
        ReleaseDC(nullptr, hdc);
    }
    LOGFONTW lf;
    FillLinkFont(lf, g_nYaHei, nDpi, gui.lfFaceName);
    g_hLinkFont = CreateFontIndirectW(&lf);
}

}  // namespace

HFONT LinkFont()
{
    if (!g_bFontMade)
        InitFont();
    return g_hLinkFont;
}

int LinkFontYaHei()
{
    // Called for its side effect: the setting is read when the font is made.
    LinkFont();
    return g_nYaHei;
}

CLinkOle::CLinkOle() : CTextObject(CLSID_linkole) {}

HRESULT CLinkOle::SetLinkInfo(BSTR name, BSTR id, long bSetFont) {
    LinkFont();
    SetInfo(name, id, bSetFont);
    return S_OK;
}

void CLinkOle::DrawContent(HDC hdc, const RECT& rc) {
    HGDIOBJ hOld = nullptr;
    HFONT hFitted = nullptr;
    LOGFONTW lf = {};
    // The link font's face is the chat's own, the one a sender line is
    // measured in; the host's may set a name wider than its object.
    if (LinkFont() && ::GetObjectW(LinkFont(), sizeof lf, &lf))
    {
        lf.lfUnderline = m_flag ? TRUE : FALSE;
        hFitted = CreateFittedFont(lf);
    }
    if (hFitted)
        hOld = ::SelectObject(hdc, hFitted);
    ::SetTextColor(hdc, RGB(16, 102, 183));
    RECT r = rc;
    // Links keep the system's prefix processing: "&" underlines what follows.
    ::DrawTextW(hdc, m_name.c_str(), static_cast<int>(m_name.size()), &r,
                DT_SINGLELINE | (LinkFontYaHei() == 1 ? DT_VCENTER : DT_BOTTOM));
    // The fitted font belongs to this call and has to leave the DC before it is deleted.
    if (hOld)
        ::SelectObject(hdc, hOld);
    if (hFitted)
        ::DeleteObject(hFitted);
}

}  // namespace Picembed

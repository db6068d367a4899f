// The older platform's call by address: the typed address's history in login.ini, the call rate, the address box's
// placeholder, and the call itself through the call logic.
#include "mainpanel/ImDlg.h"

#include <windows.h>

#include <cwchar>

#include "ComboBoxUI.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "ListLabelElementUI.h"
#include "SharedIni.h"
#include "app/OvrawndApp.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/AppPaths.h"

using namespace LumoraCore;

namespace {
const wchar_t kHisSection[] = L"V4CallAddrHis";
const DWORD kColourPlaceholder = 0xFF969696;
const DWORD kColourAddress = 0xFF464646;

struct TCallRateItem
{
    const wchar_t* pszText;
    int nRate;
};
// Rates rise down the table, so the last row filled into the box also carries the highest rate,
// which serves as the cap for NormaliseCallRate. All of them are multiples of 64, so rounding up
// can't pass that cap. The first kBasicRates rows are the list without the extended call
// capability, which makes the row order matter.
const TCallRateItem kCallRates[] = {{L"128K", 128}, {L"384K", 384},  {L"512K", 512},  {L"768K", 768},
                                    {L"1M", 1024},  {L"2M", 2048},   {L"4M", 4096},   {L"8M", 8192}};
const int kBasicRates = 4;

CUIString Decimal(int n)
{
    wchar_t sz[16];
    swprintf(sz, 16, L"%d", n);
    return sz;
}

CListLabelElementUI* NewAddrItem(const CUIString& strText, UINT_PTR nTag = 0)
{
    CListLabelElementUI* p = new CListLabelElementUI;
    p->SetText(strText);
    p->SetTag(nTag);
    return p;
}

void ShowCallPop(const wchar_t* pszKey)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(LangText(pszKey), LangText(L"STRING_SYS_MSG"), 2, 3000);
}
}  // namespace

CComboBoxUI* CImDlg::CallAddrBox() const { return dynamic_cast<CComboBoxUI*>(Find(L"V4CallUserInfo")); }
CComboBoxUI* CImDlg::CallRateBox() const { return dynamic_cast<CComboBoxUI*>(Find(L"V4SelCallBand")); }

int CImDlg::NormaliseCallRate(int nRate, int nLastTag)
{
    if (nRate < 64)
        return 64;
    if (nRate > nLastTag)
        return nLastTag;
    // Adding 63 and clearing the low six bits rounds up to a multiple of 64: 385 becomes 448, 500
    // becomes 563 and then 512, while 512 becomes 575 and falls back to 512.
    return (nRate + 63) & ~63;
}

void CImDlg::LoadCallAddrHistory()
{
    const CUIString strIni = GetLoginIniPath();
    wchar_t szCount[64] = {};
    GetPrivateProfileStringW(kHisSection, L"AddrCount", L"0", szCount, 64, strIni);
    // Text that is no number reads as 0, and a zero or negative count leaves the loop below idle.
    int nCount = _wtoi(szCount);
    // The machine-wide file may say anything: a huge count must not hold the panel up.
    if (nCount > kMaxStoredCallAddrs)
    {
        WriteConfLog(L"[CImDlg::LoadCallAddrHistory] AddrCount past the limit, read up to it");
        nCount = kMaxStoredCallAddrs;
    }
    m_vecCallAddrHis.clear();
    for (int i = 0; i < nCount; ++i)
    {
        wchar_t szAddr[256] = {};
        GetPrivateProfileStringW(kHisSection, L"Addr" + Decimal(i), L"", szAddr, 256, strIni);
        // Empty entries are skipped, so the list closes up: with AddrCount 3 and no Addr1, Addr2
        // lands at index 1. Up to kMaxStoredCallAddrs entries may be loaded here; RememberCallAddr
        // cuts them to kMaxCallAddrs when a new address arrives.
        if (szAddr[0])
            m_vecCallAddrHis.push_back(szAddr);
    }
    CComboBoxUI* pBox = CallAddrBox();
    if (!pBox)
        return;
    for (size_t i = 0; i < m_vecCallAddrHis.size(); ++i)
        pBox->AddAt(NewAddrItem(m_vecCallAddrHis[i]), static_cast<int>(i));
}

void CImDlg::InitCallRateList()
{
    CComboBoxUI* pBox = CallRateBox();
    if (!pBox)
        return;
    IMtcConfig* pConfig = ConfLogicConfig();
    // Without a configuration the short list is used, and the rate below falls back to 512.
    const int nItems = pConfig && pConfig->HasExtendedCallCap() ? 8 : kBasicRates;
    for (int i = 0; i < nItems; ++i)
        pBox->AddAt(NewAddrItem(kCallRates[i].pszText, static_cast<UINT_PTR>(kCallRates[i].nRate)), i);
    const int nRate = pConfig ? pConfig->GetV4CallRate() : 512;
    for (int i = 0; i < nItems; ++i)
    {
        if (kCallRates[i].nRate == nRate)
        {
            // OnCallRateSelect returns at once while this is set, so a selection notice raised
            // inside SelectItem doesn't write the rate back to the configuration.
            m_bFillingRates = true;
            pBox->SelectItem(i, false);
            m_bFillingRates = false;
            return;
        }
    }
    // A stored rate that matches no row is shown as a plain number. 1000 shows as 768 with the
    // basic list and as 1024 with the extended one; the stored value itself is not changed here.
    pBox->SetText(Decimal(NormaliseCallRate(nRate, kCallRates[nItems - 1].nRate)));
}

bool CImDlg::OnCallRateSelect(TNotifyUI&)
{
    CComboBoxUI* pBox = CallRateBox();
    if (!pBox || m_bFillingRates)
        return true;
    // The text is matched against the rows before it is read as a number, because "2M" must give
    // its tag 2048 and not the 2 that _wtoi would find.
    const CUIString strText = static_cast<const wchar_t*>(pBox->GetText());
    int nRate = -1;
    int nLastTag = 0;
    for (int i = 0; i < pBox->GetCount(); ++i)
    {
        // The loop goes on after a match so that nLastTag ends as the last row's rate. The nRate <
        // 0 test keeps the first match.
        CControlUI* pItem = pBox->GetItemAt(i);
        nLastTag = static_cast<int>(pItem->GetTag());
        if (nRate < 0 && strText == static_cast<const wchar_t*>(pItem->GetText()))
            nRate = static_cast<int>(pItem->GetTag());
    }
    if (nRate < 0)
    {
        nRate = _wtoi(strText);
        // Zero, which also stands for text that doesn't start with a number, becomes the default
        // 512. A typed 600 is rounded to 640, and a negative number to 64. An empty box has no
        // last tag, so 768 is the cap.
        if (nRate == 0)
            nRate = 512;
        nRate = NormaliseCallRate(nRate, nLastTag ? nLastTag : 768);
        pBox->SetText(Decimal(nRate));
    }
    if (IMtcConfig* pConfig = ConfLogicConfig())
        pConfig->SetV4CallRate(nRate);
    return true;
}

bool CImDlg::OnCallAddrSetFocus(TNotifyUI&)
{
    CComboBoxUI* pBox = CallAddrBox();
    // The placeholder is ordinary text in the box, so it is recognised by comparison and must be
    // removed before the user types.
    if (pBox && CUIString(static_cast<const wchar_t*>(pBox->GetText())) == LangText(L"STRING_CALL_USER_INFO_TIP"))
    {
        pBox->SetText(L"");
        pBox->SetTextColor(kColourAddress);
    }
    return true;
}

bool CImDlg::OnCallAddrKillFocus(TNotifyUI&)
{
    CComboBoxUI* pBox = CallAddrBox();
    // Text made of spaces alone is not empty here and stays; OnCallByAddress trims it and asks for
    // an address.
    if (pBox && pBox->GetText().IsEmpty())
    {
        pBox->SetTextColor(kColourPlaceholder);
        pBox->SetText(LangText(L"STRING_CALL_USER_INFO_TIP"));
    }
    return true;
}

bool CImDlg::OnCallAddrItemSelect(TNotifyUI&)
{
    CComboBoxUI* pBox = CallAddrBox();
    // The box may still have the placeholder's grey when an address is picked from the list.
    if (pBox && pBox->GetCurSel() >= 0)
        pBox->SetTextColor(kColourAddress);
    return true;
}

bool CImDlg::OnCallByAddress(TNotifyUI&)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsGKRegAuth())
    {
        ShowCallPop(L"STRING_REG_AUTH_FAILED");
        return true;
    }
    if (!pConf->IsGKConnected())
    {
        ShowCallPop(L"STRING_CONF_UNAVAILABLE_RETRY_LATER");
        return true;
    }
    CComboBoxUI* pBox = CallAddrBox();
    CUIString strAddr = pBox ? static_cast<const wchar_t*>(pBox->GetText()) : L"";
    // Compared before Trim, which could change the placeholder text itself and make the match
    // fail.
    const bool bPlaceholder = strAddr == LangText(L"STRING_CALL_USER_INFO_TIP");
    strAddr.Trim();
    if (bPlaceholder || strAddr.IsEmpty())
    {
        ShowTipMsgBox(LangText(L"STRING_INPUT_CONFID_IP_ALIAS_E164"), m_hOwner);
        return true;
    }
    IMtcConfig* pConfig = ConfLogicConfig();
    // The rate comes from the configuration, where OnCallRateSelect stored it, and not from the
    // text in the rate box.
    const int nRate = pConfig ? pConfig->GetV4CallRate() : 512;
    // The address is kept whatever the call logic answers.
    if (g_pConfLogic)
        g_pConfLogic->MakeCall(strAddr, FALSE, static_cast<WORD>(nRate), 1);
    RememberCallAddr(strAddr);
    return true;
}

void CImDlg::RememberCallAddr(const CUIString& strAddr)
{
    // A known address returns early: it is not moved to the front, and neither the box nor the
    // file is touched.
    for (const CUIString& s : m_vecCallAddrHis)
        if (s == strAddr)
            return;
    m_vecCallAddrHis.insert(m_vecCallAddrHis.begin(), strAddr);
    // A loop, since the loaded history may be far longer than the limit. The box below gets the
    // same insertion and the same cut, so both keep the same order.
    while (m_vecCallAddrHis.size() > kMaxCallAddrs)
        m_vecCallAddrHis.pop_back();
    if (CComboBoxUI* pBox = CallAddrBox())
    {
        pBox->AddAt(NewAddrItem(strAddr), 0);
        while (pBox->GetCount() > static_cast<int>(kMaxCallAddrs))
            pBox->RemoveAt(pBox->GetCount() - 1);
    }
    // Inserting at the front shifts every index, so the whole list is written again.
    // Higher-numbered entries left from a longer list stay in the file, but LoadCallAddrHistory
    // stops at AddrCount.
    CSharedIni::EditWith(GetLoginIniPath(), [this](const wchar_t* pszIni) {
        WritePrivateProfileStringW(kHisSection, L"AddrCount", Decimal(static_cast<int>(m_vecCallAddrHis.size())), pszIni);
        for (size_t i = 0; i < m_vecCallAddrHis.size(); ++i)
            WritePrivateProfileStringW(kHisSection, L"Addr" + Decimal(static_cast<int>(i)), m_vecCallAddrHis[i], pszIni);
        return true;
    });
}

/*
 * Runs the dialog that creates a V4 conference, invites members to one or edits a conference
 * template. Init finds the controls, fills the boxes and registers the window with
 * CCallMeetingLogic, whose settings record is shared with the parameters dialog and the template
 * details. Choosing a template copies its values into the controls and that record; the call
 * buttons then build a conference record from both, or invite the selected members. Program
 * services are reached through Host(), which can be replaced. winsock2.h has to come before
 * windows.h, or their socket declarations clash.
 */
#include <winsock2.h>

#include "callmeeting/V4CallMeetingDlg.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "CallAddr.h"
#include "ComboUI.h"
#include "ControlUI.h"
#include "EditUI.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "ListLabelElementUI.h"
#include "LumoraDropTarget.h"
#include "StrConv.h"
#include "VerAde.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/CallMeetingParametersDlg.h"
#include "callmeeting/ConfRecordInit.h"
#include "callmeeting/V4CallMeetingText.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfNoticeLog.h"
#include "v4/V4ContactList.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/AppPaths.h"

using namespace LumoraCore;

namespace {

// The period given to the timer that hides an error tip.
const UINT kV4dTipPeriod = 3000;
// The order is part of the saved data: the index of the chosen entry goes into the ini file, and
// ApplyTemplate selects the third entry by number. Reordering the keys would change the meaning of
// stored values.
const wchar_t* const kV4dRateKeys[] = {L"STRING_SMOOTH_192K", L"STRING_SD_256K", L"STRING_HD_1M", L"STRING_HHD_2M"};
const int kV4dDurationHours[] = {1, 2, 3, 4, 6, 8};
// An index into the table above, not a number of hours: entry 3 is 4 hours, which FillDurationBox
// turns into 240 minutes.
const int kV4dDefaultDuration = 3;

class CProgramV4Host : public IV4CallMeetingHost
{
public:
    HWND GetMainWnd() override;
    int GetConfEncryptType() override
    {
        IMtcConfig* p = GetConfigPtr();
        return p ? p->GetConfEncryptTypeCfg() : 0;
    }
    void CreateConfV4(TV4ConfInfo& t, bool bAudio, uint32_t dwRate) override
    {
        // The module's create request is the record's leading part.
        static_assert(sizeof(TV4ConfInfo) >= sizeof(TV4CreateConfParam), "the record holds the request");
        // The request is the start of the caller's record and is handed over without a copy, so
        // the record must stay alive through the call. Without a conference module nothing is
        // sent.
        if (IMtcConf* p = GetConfPtr())
            p->CreateConfV4(reinterpret_cast<TV4CreateConfParam*>(&t), bAudio ? 1 : 0, dwRate);
    }
    void Invite(const TMtCallAddr& tAddr) override
    {
        if (IMtcConf* p = GetConfPtr())
            p->Invite(tAddr);
    }
    void AddConfNotice(const std::wstring& strText) override { CConfNoticeLog::Instance().AddNotice(strText.c_str()); }
    CUIString GetConfigIniPath() override { return GetUserConfigIniPath(); }
    UINT AskOkCancel(const std::wstring& strText, HWND hOwner) override
    {
        return ShowModalMsgBox(strText.c_str(), LangText(L"STRING_TIP"), 1, hOwner);
    }
    void ShowTip(const std::wstring& strText, HWND hOwner) override
    {
        ::ShowTipMsgBox(strText.c_str(), hOwner);
    }
};

// A host set from outside; while it is null, Host() falls back to the program's own.
IV4CallMeetingHost* g_pV4Host = nullptr;

CUIString V4dTrimmed(const CUIString& s)
{
    CUIString t = s;
    t.Trim();
    return t;
}

// An absent control reads as empty text, so CreateConf treats a missing field like one left blank.
CUIString V4dTextOf(const CControlUI* p) { return p ? CUIString(p->GetText().GetData()) : CUIString(); }

}  // namespace

#include "mainframe/MainLogic.h"
extern CMainLogic* g_pMainLogic;

HWND CProgramV4Host::GetMainWnd() { return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr; }

LUMORA_BEGIN_MESSAGE_MAP(CV4CallMeetingDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"click", L"BtnVideoCall", OnBtnVideoCall)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"click", L"BtnAudioCall", OnBtnAudioCall)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"click", L"BtnSaveTemplate", OnBtnSaveTemplate)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"click", L"BtnCancel", OnBtnClose)
LUMORA_ON_MESSAGE(CV4CallMeetingDlg, 5234, OnConfCtrlNotify)
LUMORA_ON_MESSAGE(CV4CallMeetingDlg, WM_CALLMEETING_RECORD_CHANGED, OnRecordChanged)
LUMORA_ON_MESSAGE(CV4CallMeetingDlg, WM_CALLMEETING_TEMPLATES_CHANGED, OnTemplatesChanged)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"textchanged", L"EditConfName", OnNothing)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"itemselect", L"CombConfTemplate", OnTemplateSelect)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"itemselect", L"CombVideoResolution", OnRateSelect)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"killfocus", L"CombVideoResolution", OnRateKillFocus)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"itemselect", L"CombConfTime", OnNothing)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"killfocus", L"EditSearch", OnSearchBlur)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"setfocus", L"EditSearch", OnSearchFocus)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"textchanged", L"EditSearch", OnSearchChanged)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"timer", L"EditSearch", OnTipTimer)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"click", L"BtnSearch", OnBtnSearch)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"click", L"BtnSearchDel", OnBtnSearchDel)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"click", L"BtnAddContact", OnBtnAddContact)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"click", L"BtnDelContact", OnBtnDelContact)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"killfocus", L"EditAddMember", OnTypedBlur)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"setfocus", L"EditAddMember", OnTypedFocus)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"textchanged", L"EditAddMember", OnTypedChangedNotify)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"click", L"BtnAddMember", OnBtnAddMember)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"timer", L"ErrorTipLbl", OnTipTimer)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"mouseenter", L"ParametersUrl", OnParametersHover)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"mouseleave", L"ParametersUrl", OnParametersHover)
LUMORA_ON_NOTIFY(CV4CallMeetingDlg, L"click", L"ParametersUrl", OnParametersClick)
LUMORA_ON_MESSAGE(CV4CallMeetingDlg, LumoraCore::WM_LUMORA_DRAGENTER, OnDragEnter)
LUMORA_ON_MESSAGE(CV4CallMeetingDlg, LumoraCore::WM_LUMORA_DRAGOVER, OnDragOver)
LUMORA_ON_MESSAGE(CV4CallMeetingDlg, LumoraCore::WM_LUMORA_DRAGLEAVE, OnDragLeave)
LUMORA_ON_MESSAGE(CV4CallMeetingDlg, LumoraCore::WM_LUMORA_DROP, OnDrop)
LUMORA_END_MESSAGE_MAP()

void CV4CallMeetingDlg::SetHost(IV4CallMeetingHost* pHost) { g_pV4Host = pHost; }

// The host is looked up on each use rather than kept by the dialog. Nothing here deletes a host
// given to SetHost, so its owner has to keep it alive as long as a dialog may call it.
IV4CallMeetingHost& CV4CallMeetingDlg::Host()
{
    static CProgramV4Host s_programHost;
    return g_pV4Host ? *g_pV4Host : s_programHost;
}

CV4CallMeetingDlg::CV4CallMeetingDlg() : CAppWindow(V4_CALL_MEETING_LAYOUT, 255, true) {}

CV4CallMeetingDlg::~CV4CallMeetingDlg()
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    // The logic outlives the dialog. Its window handle is cleared only if it is still this one, so
    // a window registered later by another dialog is not lost.
    if (logic.GetCallMeetingWnd() == m_hWnd)
        logic.SetCallMeetingWnd(nullptr);
    // Init registered the contact list as listener only if the list was found, and it must not
    // stay registered once the dialog and its controls are gone.
    if (m_pContactList)
        logic.SetV4Listener(nullptr);
    if (m_pDropTarget)
    {
        // Revoke ends the registration with the window before Release gives up the dialog's own
        // reference.
        m_pDropTarget->Revoke();
        m_pDropTarget->Release();
        m_pDropTarget = nullptr;
    }
}

LPCWSTR CV4CallMeetingDlg::GetWindowClassName() const { return L"CV4CallMeetingDlg"; }

CControlUI* CV4CallMeetingDlg::Find(LPCWSTR pszName) { return GetPaintManagerPtr()->FindControl(pszName); }

// Supplies the one control class of its own that the layout uses. The name is matched without
// regard to case, and null is returned for other classes.
CControlUI* CV4CallMeetingDlg::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && _wcsicmp(pstrClass, L"CV4ContactList") == 0)
        return new CV4ContactList(*GetPaintManagerPtr());
    return nullptr;
}

// The order matters: the controls are found first, then the boxes are filled, and only then is the
// template list built, because choosing a template selects entries in those boxes. The call mode
// is read from the logic here, so it has to be set before the dialog is initialised.
void CV4CallMeetingDlg::Init()
{
    // Makes the dialog act as modal. The message handler OnClose enables the main window again.
    if (HWND hMain = Host().GetMainWnd())
        ::EnableWindow(hMain, FALSE);
    if (HICON hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(496)))
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
    m_pDropTarget = new CLumoraDropTarget();
    m_pDropTarget->RegisterFormat(V4DragFormat());
    m_pDropTarget->Register(m_hWnd);

    // The casts give null when the layout lacks a control or has another type under that name,
    // which is why the code below tests these pointers before use.
    m_pTitle = Find(L"LabTitle");
    m_pName = dynamic_cast<CEditUI*>(Find(L"EditConfName"));
    m_pTemplate = dynamic_cast<CComboUI*>(Find(L"CombConfTemplate"));
    m_pConfId = dynamic_cast<CEditUI*>(Find(L"V4EditConfID"));
    m_pMcu = dynamic_cast<CEditUI*>(Find(L"V4EditConfMCUAddr"));
    m_pRate = dynamic_cast<CComboUI*>(Find(L"CombVideoResolution"));
    m_pTime = dynamic_cast<CComboUI*>(Find(L"CombConfTime"));
    m_pEditSearch = dynamic_cast<CEditUI*>(Find(L"EditSearch"));
    m_pBtnSearch = Find(L"BtnSearch");
    m_pBtnSearchDel = Find(L"BtnSearchDel");
    m_pContactTip = Find(L"LabContactListTip");
    m_pContactList = dynamic_cast<CV4ContactList*>(Find(L"v4ContactList"));
    m_pSelectedList = dynamic_cast<CV4ContactList*>(Find(L"v4SelectedList"));
    m_pBtnAddContact = Find(L"BtnAddContact");
    m_pBtnDelContact = Find(L"BtnDelContact");
    m_pEditAddMember = dynamic_cast<CEditUI*>(Find(L"EditAddMember"));
    m_pErrorTip = Find(L"ErrorTipLbl");
    m_pBtnVideoCall = Find(L"BtnVideoCall");
    m_pBtnAudioCall = Find(L"BtnAudioCall");
    m_pBtnCancel = Find(L"BtnCancel");
    m_pBtnSaveTemplate = Find(L"BtnSaveTemplate");
    if (m_pName)
        m_pName->SetMaxChar(21);
    if (m_pConfId)
        m_pConfId->SetMaxChar(15);
    // 15 characters are just enough for the longest dotted IPv4 address, such as 255.255.255.255.
    if (m_pMcu)
        m_pMcu->SetMaxChar(15);

    for (const wchar_t* psz : {L"V4LabConfNameTip", L"V4LabConfIDTip", L"V4LabMCUAddrTip"})
        if (CControlUI* p = Find(psz))
            p->SetVisible(true);
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    if (m_pContactList)
    {
        m_pContactList->SetVisible(true);
        m_pContactList->SetChildPadding(1);
        logic.SetV4Listener(m_pContactList);
    }
    if (m_pSelectedList)
    {
        m_pSelectedList->SetVisible(true);
        // Makes the selected list a place where dragged contacts may be dropped; the contact list
        // does not get this setting here.
        m_pSelectedList->SetDropAvailable(true);
        m_pSelectedList->SetChildPadding(1);
    }
    if (m_pBtnSaveTemplate)
        m_pBtnSaveTemplate->SetVisible(true);
    if (CControlUI* p = Find(L"CkStartSatellite"))
        p->SetVisible(false);
    FillRateBox();
    FillDurationBox();
    if (m_pName)
        m_pName->SetText(LangText(L"STRING_CT_MEETING"));
    if (logic.IsCreateMode())
        RebuildTemplateList();
    const int nMode = logic.GetCallMode();
    // Modes 3 and 4 edit a template instead of placing a call, 4 changing one and 3 adding one.
    // The call buttons go away there, while in the other modes the cancel button does.
    if (nMode == 3 || nMode == 4)
    {
        if (m_pBtnVideoCall)
            m_pBtnVideoCall->SetVisible(false);
        if (m_pBtnAudioCall)
            m_pBtnAudioCall->SetVisible(false);
        if (m_pTitle)
            m_pTitle->SetText(LangText(nMode == 4 ? L"STRING_V4_MODIFY_CONF_TEMPLATE" : L"STRING_V4_ADD_CONF_TEMPLATE"));
    }
    else if (m_pBtnCancel)
        m_pBtnCancel->SetVisible(false);
    // From here on the logic knows the window; the destructor takes the handle back.
    logic.SetCallMeetingWnd(m_hWnd);
    wchar_t szLine[80];
    swprintf(szLine, 80, L"CV4CallMeetingDlg::Init SetCallMeetingWnd:%x",
             static_cast<unsigned>(reinterpret_cast<UINT_PTR>(m_hWnd)));
    WriteConfLog(szLine);
    FillContactList();
}

bool CV4CallMeetingDlg::OnClose(TNotifyUI&)
{
    // The search mode lives in the shared logic and would otherwise still be on for the next
    // dialog.
    CCallMeetingLogic::Instance().SetV4SearchMode(false);
    Close(1);
    return true;
}

LRESULT CV4CallMeetingDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Enabled before the base class closes the window: while the main window is still disabled,
    // Windows could not activate it and would bring another program's window to the front.
    if (HWND hMain = Host().GetMainWnd())
        ::EnableWindow(hMain, TRUE);
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

// ---- the boxes --------------------------------------------------------------------

void CV4CallMeetingDlg::FillRateBox()
{
    if (!m_pRate)
        return;
    for (const wchar_t* pszKey : kV4dRateKeys)
    {
        CListLabelElementUI* pItem = new CListLabelElementUI;
        pItem->SetText(LangText(pszKey));
        pItem->SetFixedHeight(30);
        m_pRate->Add(pItem);
    }
    // A missing entry reads as 0 and selects the first rate. A stored value outside 0 to 3, such
    // as 7 or -1, selects index 1 instead.
    int nIndex = static_cast<int>(GetPrivateProfileIntW(L"Net", L"ConfCallRate", 0, Host().GetConfigIniPath()));
    if (nIndex < 0 || nIndex > 3)
        nIndex = 1;
    // The box starts without a selection, so this raises itemselect, which writes the index back.
    m_pRate->SelectItem(nIndex);
}

void CV4CallMeetingDlg::FillDurationBox()
{
    if (!m_pTime)
        return;
    for (int h : kV4dDurationHours)
    {
        CListLabelElementUI* pItem = new CListLabelElementUI;
        pItem->SetText(CCallMeetingLogic::DurationToText(h * 60));
        pItem->SetFixedHeight(30);
        m_pTime->Add(pItem);
    }
    m_pTime->SelectItem(kV4dDefaultDuration);
}

// Selects the first entry with that text. If there is none, the box is refilled without a
// selection and shows the text itself. A template of 300 minutes can need this, since the duration
// box offers 1, 2, 3, 4, 6 and 8 hours but not 5.
void CV4CallMeetingDlg::SelectByText(CComboUI* pBox, const CUIString& strText)
{
    if (!pBox)
        return;
    for (int i = 0; i < pBox->GetCount(); ++i)
        if (V4dTextOf(pBox->GetItemAt(i)) == strText)
        {
            pBox->SelectItem(i);
            return;
        }
    // No entry of that text: the box shows none chosen, which only a box filled anew has.
    std::vector<CUIString> vecTexts;
    // The texts are saved before RemoveAll, as the old items cannot be read after it. Only text
    // and height are carried over to the new items.
    for (int i = 0; i < pBox->GetCount(); ++i)
        vecTexts.push_back(V4dTextOf(pBox->GetItemAt(i)));
    pBox->RemoveAll();
    for (const CUIString& str : vecTexts)
    {
        CListLabelElementUI* pItem = new CListLabelElementUI;
        pItem->SetText(str);
        pItem->SetFixedHeight(30);
        pBox->Add(pItem);
    }
    if (pBox->IsDropDown())
        pBox->SetText(strText);
}

void CV4CallMeetingDlg::OnRateSelected()
{
    if (!m_pRate)
        return;
    wchar_t szIndex[16];
    swprintf(szIndex, 16, L"%d", m_pRate->GetCurSel());
    // Saves the index for FillRateBox to read the next time the dialog opens.
    WritePrivateProfileStringW(L"Net", L"ConfCallRate", szIndex, Host().GetConfigIniPath());
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    // The whole record is read, one field changed and the record written back, so the other
    // settings are kept.
    TV4ConfSettings t = logic.GetV4Settings();
    t.strRate = V4dTextOf(m_pRate);
    logic.SetV4Settings(t, false);
}

void CV4CallMeetingDlg::OnRateLeft()
{
    if (!m_pRate)
        return;
    // The text is turned into a rate and back, so the box ends up with the logic's own spelling of
    // that rate instead of whatever was entered. Unlike a selection from the list, this is not
    // saved to the ini file.
    const CUIString strRate = CCallMeetingLogic::RateToText(CCallMeetingLogic::RateFromText(V4dTextOf(m_pRate)));
    m_pRate->SetText(strRate);
    // What the box shows is what a call sends.
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    TV4ConfSettings t = logic.GetV4Settings();
    t.strRate = strRate;
    logic.SetV4Settings(t, false);
}

// ---- templates ----------------------------------------------------------------------

void CV4CallMeetingDlg::RebuildTemplateList()
{
    if (!m_pTemplate)
        return;
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    m_pTemplate->RemoveAll();
    CListLabelElementUI* pDefault = new CListLabelElementUI;
    pDefault->SetText(LangText(L"STRING_NO_CHOOSING_TEMPLATE"));
    pDefault->SetFixedHeight(30);
    pDefault->SetTag(0);
    m_pTemplate->AddAt(pDefault, 0);
    for (const TV4ConfInfo& t : logic.GetV4TemplateList())
    {
        CListLabelElementUI* pItem = new CListLabelElementUI;
        pItem->SetText(FieldText(t.achConfName).c_str());
        pItem->SetFixedHeight(30);
        m_pTemplate->Add(pItem);
    }
    // A template being modified is found by its preset name and the box is locked, so the edit
    // cannot move to another template. In other modes the box goes back to no template.
    if (logic.GetCallMode() == 4)
    {
        for (int i = 0; i < m_pTemplate->GetCount(); ++i)
            if (V4dTextOf(m_pTemplate->GetItemAt(i)) == logic.GetPresetName())
            {
                m_pTemplate->SelectItem(i);
                break;
            }
        m_pTemplate->SetEnabled(false);
    }
    else
        m_pTemplate->SelectItem(0);
    if (m_pBtnVideoCall)
        m_pBtnVideoCall->SetEnabled(true);
    if (m_pBtnAudioCall)
        m_pBtnAudioCall->SetEnabled(true);
}

void CV4CallMeetingDlg::ApplyTemplate()
{
    if (!m_pTemplate)
        return;
    // The selected list is to hold just the members of the chosen template, so earlier choices are
    // dropped first.
    if (m_pSelectedList)
        m_pSelectedList->RemoveAll();
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    const int nIndex = m_pTemplate->GetCurSel();
    const CUIString strTemplate = V4dTextOf(m_pTemplate);
    TV4ConfSettings t;
    // No template: the controls go back to their defaults, which are the standard name, 4 hours,
    // the third rate and empty number and address fields. The texts are read back from the boxes
    // only after the selections, so the stored settings match what is shown.
    if (nIndex == 0)
    {
        if (m_pName)
            m_pName->SetText(LangText(L"STRING_CT_MEETING"));
        if (m_pTime)
            m_pTime->SelectItem(kV4dDefaultDuration);
        if (m_pConfId)
            m_pConfId->SetText(L"");
        if (m_pMcu)
            m_pMcu->SetText(L"");
        if (m_pRate)
            m_pRate->SelectItem(2);
        t.strName = LangText(L"STRING_CT_MEETING");
        t.strTemplate = strTemplate;
        t.strRate = V4dTextOf(m_pRate);
        t.strConfNumber = V4dTextOf(m_pConfId);
        t.strDuration = V4dTextOf(m_pTime);
        t.strPassword = LangText(L"STRING_NONE");
        t.strVideoFormat = LangText(L"STRING_VIDEO_PREF_SEL_H264");
        t.strResolution = LangText(L"STRING_RES_1280_720");
        t.strAudioFormat = LangText(L"STRING_ADUIO_PREF_SEL_G7221C");
        t.bDiscuss = 1;
        t.bCustomVmp = 0;
        logic.SetV4Settings(t, false);
        return;
    }
    const TV4ConfInfo* pFound = nullptr;
    // Looked up by name, with the first match taken, because the entries of the box carry no
    // reference to their record.
    for (const TV4ConfInfo& r : logic.GetV4TemplateList())
        if (CUIString(FieldText(r.achConfName).c_str()) == strTemplate)
        {
            pFound = &r;
            break;
        }
    if (!pFound)
        return;
    const TV4ConfInfo& r = *pFound;
    t.strName = FieldText(r.achConfName).c_str();
    t.strConfNumber = FieldText(r.achConfNumber).c_str();
    if (m_pName)
        m_pName->SetText(t.strName);
    if (m_pConfId)
        m_pConfId->SetText(t.strConfNumber);
    t.strRate = CCallMeetingLogic::V4RateToText(r.wCallRate);
    SelectByText(m_pRate, t.strRate);
    t.strDuration = CCallMeetingLogic::DurationToText(r.nDuration);
    SelectByText(m_pTime, t.strDuration);
    // The word for "none" stands for no password in the settings; CreateConf compares with the
    // same text.
    t.strPassword = r.bHasPassword ? CUIString(FieldText(r.achPassword).c_str()) : CUIString(LangText(L"STRING_NONE"));
    t.strMcuAddr = V4IpText(r.tMcuAddr.dwIp);
    if (m_pMcu)
        m_pMcu->SetText(t.strMcuAddr);
    t.strVideoFormat = CCallMeetingLogic::VideoFormatToText(r.nVideoFormat);
    t.strResolution = CCallMeetingLogic::ResolutionToText(r.nResolution);
    t.strAudioFormat = CCallMeetingLogic::AudioFormatToText(r.nAudioFormat);
    t.strTemplate = strTemplate;
    t.bDiscuss = r.bDiscuss;
    t.bCustomVmp = r.bCustomVmp;
    logic.SetV4Settings(t, false);
    // The stored count is capped at the size of the member array, so a larger count cannot lead to
    // reads past its end.
    const size_t nMembers = std::min<size_t>(r.wMemberCount, ZQVMT_CONF_MEMBERS);
    for (size_t i = 0; i < nMembers; ++i)
    {
        TV4ContactInfo tEntry;
        // An address that gives no entry is skipped and the rest still go in, whereas a full list
        // ends the loop.
        if (!V4EntryOfAddress(r.atMember[i], tEntry))
            continue;
        if (MemberListFull())
            break;
        AddMemberEntry(tEntry);
    }
}

void CV4CallMeetingDlg::RefreshSettings()
{
    // Keeps the name as it stood in the edit box before the settings overwrite it.
    m_strSavedName = V4dTextOf(m_pName);
    // Works on a copy, because selecting a rate below can raise itemselect, whose handler writes
    // the settings while they are still being shown.
    const TV4ConfSettings t = CCallMeetingLogic::Instance().GetV4Settings();
    if (m_pName)
        m_pName->SetText(t.strName);
    if (m_pConfId)
        m_pConfId->SetText(t.strConfNumber);
    if (m_pMcu)
        m_pMcu->SetText(t.strMcuAddr);
    if (m_pTime)
        for (int i = 0; i < m_pTime->GetCount(); ++i)
            if (V4dTextOf(m_pTime->GetItemAt(i)) == t.strDuration)
                m_pTime->SelectItem(i);
    if (!m_pRate)
        return;
    for (int i = 0; i < m_pRate->GetCount(); ++i)
        if (V4dTextOf(m_pRate->GetItemAt(i)) == t.strRate)
        {
            m_pRate->SelectItem(i);
            return;
        }
    // A rate without an entry in the box is shown as plain text.
    m_pRate->SetText(t.strRate);
}

// Takes the stored settings and lays the current contents of the controls over them. Fields
// without a control in this dialog, such as the password and the formats, keep their stored
// values.
TV4ConfSettings CV4CallMeetingDlg::SettingsWithEntries() const
{
    TV4ConfSettings t = CCallMeetingLogic::Instance().GetV4Settings();
    t.strName = V4dTextOf(m_pName);
    t.strConfNumber = V4dTextOf(m_pConfId);
    t.strDuration = V4dTextOf(m_pTime);
    t.strMcuAddr = V4dTextOf(m_pMcu);
    t.strRate = V4dTextOf(m_pRate);
    return t;
}

void CV4CallMeetingDlg::OpenParameters()
{
    if (!m_pTemplate || m_pTemplate->GetCurSel() < 0)
        return;
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    TV4ConfSettings t = SettingsWithEntries();
    t.strTemplate = V4dTextOf(m_pTemplate);
    // Stored before the dialog opens, so that values typed here are not lost when RefreshSettings
    // later fills the controls from the settings.
    logic.SetV4Settings(t, false);
    // A new dialog each time, owned by this one; it reports back through 5272.
    CCallMeetingParametersDlg* pDlg = new CCallMeetingParametersDlg();
    pDlg->SetV4Settings(t);
    if (!pDlg->Create(m_hWnd, LangText(L"STRING_TEMPLATE_PARAMETERS"), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                      WS_EX_WINDOWEDGE))
    {
        delete pDlg;
        return;
    }
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
}

// ---- calls ------------------------------------------------------------------------------

void CV4CallMeetingDlg::ShowErrorTip(const CUIString& strText, UINT nPeriod)
{
    const CUIString s = V4dTrimmed(strText);
    if (s.IsEmpty() || !m_pErrorTip)
        return;
    m_strLastTip = s;
    m_pErrorTip->SetText(s);
    m_pErrorTip->SetVisible(true);
    GetPaintManagerPtr()->SetTimer(m_pErrorTip, V4_CALL_MEETING_TIP_TIMER, nPeriod);
}

// Checks the entries one by one, stopping with a tip and false at the first bad one, then fills
// the record and hands it to the host. Name, number, address and duration come from the controls,
// the remaining call values from the stored settings. True means the request was handed over, not
// that the conference exists.
bool CV4CallMeetingDlg::CreateConf(bool bAudio)
{
    std::unique_ptr<TV4ConfInfo> pInfo(new TV4ConfInfo);
    // Has to run before any field is set, as it prepares the whole record.
    InitConfRecord(*pInfo);
    TV4ConfInfo& t = *pInfo;
    const int32_t nEncrypt = Host().GetConfEncryptType();
    // This field is written by its byte offset in the record; memcpy does so whatever the
    // alignment of that place.
    memcpy(reinterpret_cast<char*>(&t) + kV4EncryptionOffset, &nEncrypt, sizeof(nEncrypt));
    const CUIString strName = V4dTrimmed(V4dTextOf(m_pName));
    if (strName.IsEmpty())
    {
        ShowErrorTip(LangText(L"STRING_ENTER_CONF_NAME"), kV4dTipPeriod);
        return false;
    }
    PutUtf8Field(t.achConfName, static_cast<const wchar_t*>(strName));
    const CUIString strNumber = V4dTrimmed(V4dTextOf(m_pConfId));
    if (strNumber.IsEmpty())
    {
        ShowErrorTip(LangText(L"STRING_ENTER_CONF_ID"), kV4dTipPeriod);
        return false;
    }
    PutUtf8Field(t.achConfNumber, static_cast<const wchar_t*>(strNumber));
    const CUIString strMcu = V4dTrimmed(V4dTextOf(m_pMcu));
    if (strMcu.IsEmpty())
    {
        ShowErrorTip(LangText(L"STRING_ENTER_CONF_MCUADDR"), kV4dTipPeriod);
        return false;
    }
    // Checked here because inet_addr below reports bad text only through a special address value,
    // which would go into the record unnoticed.
    if (!CCallAddr::IsValidIpV4(static_cast<const wchar_t*>(strMcu)))
    {
        ShowErrorTip(LangText(L"STRING_ENTER_VALID_IPADDRESS"), kV4dTipPeriod);
        return false;
    }
    const int nRows = m_pSelectedList ? std::min(m_pSelectedList->GetCount(), ZQVMT_CONF_MEMBERS) : 0;
    int nMembers = 0;
    for (int i = 0; i < nRows; ++i)
        if (CCallMeetingLogic::ParseCallAddr(V4CallString(m_pSelectedList->KeyAt(i)), t.atMember[nMembers]))
            ++nMembers;
        else
            WriteConfLog((L"[CV4CallMeetingDlg::CreateConf] no valid address, left out: " +
                          std::wstring(static_cast<const wchar_t*>(m_pSelectedList->KeyAt(i))))
                             .c_str());
    t.wMemberCount = static_cast<u16>(nMembers);
    t.nDuration = CCallMeetingLogic::DurationFromText(V4dTextOf(m_pTime));
    const TV4ConfSettings s = CCallMeetingLogic::Instance().GetV4Settings();
    t.tMcuAddr.dwType = 0;
    // The address checked above, which a refresh from the settings also put into the box.
    t.tMcuAddr.dwIp = inet_addr(ToUtf8(static_cast<const wchar_t*>(strMcu)).c_str());
    // Both an empty text and the word for "none" mean no password. The password goes in only after
    // the last check that can return early.
    if (!s.strPassword.IsEmpty() && s.strPassword != LangText(L"STRING_NONE"))
    {
        PutUtf8Field(t.achPassword, static_cast<const wchar_t*>(s.strPassword));
        t.bHasPassword = 1;
    }
    else
        t.bHasPassword = 0;
    t.bCustomVmp = s.bCustomVmp;
    t.bDiscuss = s.bDiscuss;
    t.nVideoFormat = CCallMeetingLogic::VideoFormatFromText(s.strVideoFormat);
    t.nResolution = CCallMeetingLogic::ResolutionFromText(s.strResolution);
    t.nAudioFormat = CCallMeetingLogic::AudioFormatFromText(s.strAudioFormat);
    // Taken from the settings rather than the box; OnRateSelected and OnRateLeft keep the two in
    // step.
    const int nRate = CCallMeetingLogic::V4RateFromText(s.strRate);
    t.wCallRate = static_cast<u16>(nRate);
    Host().CreateConfV4(t, bAudio, static_cast<uint16_t>(nRate));
    // The record may hold the conference password, so it is wiped before its memory is freed. A
    // plain memset just before the free could be optimised away.
    SecureZeroMemory(pInfo.get(), sizeof(TV4ConfInfo));
    return true;
}

// Invites the members in the order of the list and writes a notice for each invitation sent. A
// member whose address does not parse is logged and skipped, and the others are still invited.
void CV4CallMeetingDlg::InviteMembers()
{
    if (!m_pSelectedList)
        return;
    for (int i = 0; i < m_pSelectedList->GetCount(); ++i)
    {
        const CUIString strKey = m_pSelectedList->KeyAt(i);
        TMtCallAddr tAddr;
        memset(&tAddr, 0, sizeof(tAddr));
        if (!CCallMeetingLogic::ParseCallAddr(V4CallString(strKey), tAddr))
        {
            // An address that does not parse would call whatever the record held.
            WriteConfLog((L"[CV4CallMeetingDlg::InviteMembers] not invited, no valid address: " +
                          std::wstring(static_cast<const wchar_t*>(strKey)))
                             .c_str());
            continue;
        }
        Host().Invite(tAddr);
        CUIString strNotice;
        // The language text serves as the format string, so each translation needs exactly one
        // string placeholder for the key.
        strNotice.Format(LangText(L"STRING_ADD_MEETING_CONTACT"), static_cast<const wchar_t*>(strKey));
        Host().AddConfNotice(static_cast<const wchar_t*>(strNotice));
    }
}

// In create mode this starts a new conference; otherwise it invites the selected members to the
// current one. Only the second way demands a selection, as a conference may be created without
// members. The dialog stays open after a failure so that the tip can be read.
void CV4CallMeetingDlg::OnVideoCall()
{
    // An empty notification, needed only to call the OnClose that takes one.
    TNotifyUI msg;
    if (CCallMeetingLogic::Instance().IsCreateMode())
    {
        if (CreateConf(false))
            OnClose(msg);
        return;
    }
    if (!m_pSelectedList || m_pSelectedList->GetCount() == 0)
    {
        ShowErrorTip(LangText(L"STRING_CALL_AFTER_SEL"), kV4dTipPeriod);
        return;
    }
    InviteMembers();
    OnClose(msg);
}

void CV4CallMeetingDlg::OnAudioCall()
{
    TNotifyUI msg;
    // The dialog closes only on success; after a failed check the entries remain for correction.
    if (CreateConf(true))
        OnClose(msg);
}

// ---- message map ----------------------------------------------------------------------

bool CV4CallMeetingDlg::OnBtnClose(TNotifyUI& msg) { return OnClose(msg); }

bool CV4CallMeetingDlg::OnBtnVideoCall(TNotifyUI&)
{
    OnVideoCall();
    return true;
}

bool CV4CallMeetingDlg::OnBtnAudioCall(TNotifyUI&)
{
    OnAudioCall();
    return true;
}

bool CV4CallMeetingDlg::OnBtnSaveTemplate(TNotifyUI&)
{
    OnSaveTemplateClick();
    return true;
}

// Reports the event as handled without doing anything; the name and the duration are read from
// their controls when they are needed.
bool CV4CallMeetingDlg::OnNothing(TNotifyUI&) { return true; }

bool CV4CallMeetingDlg::OnTemplateSelect(TNotifyUI&)
{
    ApplyTemplate();
    return true;
}

bool CV4CallMeetingDlg::OnRateSelect(TNotifyUI&)
{
    OnRateSelected();
    return true;
}

bool CV4CallMeetingDlg::OnRateKillFocus(TNotifyUI&)
{
    OnRateLeft();
    return true;
}

bool CV4CallMeetingDlg::OnTipTimer(TNotifyUI& msg)
{
    // Timers with another id are left unhandled for others to take.
    if (msg.wParam != V4_CALL_MEETING_TIP_TIMER || !m_pErrorTip)
        return false;
    m_pErrorTip->SetVisible(false);
    // The timer would go on firing, so it is stopped once the tip is hidden.
    GetPaintManagerPtr()->KillTimer(m_pErrorTip, V4_CALL_MEETING_TIP_TIMER);
    return true;
}

bool CV4CallMeetingDlg::OnParametersClick(TNotifyUI&)
{
    if (!m_pTemplate || m_pTemplate->GetCurSel() < 0)
        return false;
    OpenParameters();
    return true;
}

bool CV4CallMeetingDlg::OnParametersHover(TNotifyUI& msg)
{
    // One handler serves both entering and leaving the link, told apart by the notification's
    // type.
    ShowTemplateDetails(msg.sType == L"mouseenter");
    return true;
}

void CV4CallMeetingDlg::ShowTemplateDetails(bool bShow)
{
    CControlUI* pLink = GetPaintManagerPtr()->FindControl(L"ParametersUrl");
    // Leaving the link hides the details, and so does a layout without the link, as there would be
    // no place to show them beside.
    if (!bShow || !pLink)
    {
        m_details.Hide();
        return;
    }
    TTemplateInfoView tView;
    tView.bV4 = true;
    CTemplateInfoDlg* pDetails = m_details.Make(m_hWnd, tView);
    if (!pDetails)
        return;
    // Shows the stored settings, so text typed into the name or number field appears only once it
    // has been stored, for example by opening the parameters.
    pDetails->SetV4Settings(CCallMeetingLogic::Instance().GetV4Settings());
    m_details.ShowBeside(m_hWnd, pLink->GetPos());
}

LRESULT CV4CallMeetingDlg::OnConfCtrlNotify(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Only the value 5239 closes the dialog; other values are marked as handled and otherwise
    // ignored.
    if (wParam == 5239)
    {
        TNotifyUI msg;
        OnClose(msg);
    }
    return 0;
}

LRESULT CV4CallMeetingDlg::OnRecordChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    RefreshSettings();
    return 0;
}

LRESULT CV4CallMeetingDlg::OnTemplatesChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Building the list anew also selects an entry again, so values typed before may be replaced
    // by those of that entry.
    RebuildTemplateList();
    return 1;
}

// Creates the dialog, centres it and shows it without waiting for it to close. Null means the
// window could not be created, and the object is then already deleted. The dialog reads the call
// mode from CCallMeetingLogic, so callers set that first.
CV4CallMeetingDlg* OpenV4CallMeetingDlg(HWND hMain)
{
    CV4CallMeetingDlg* pDlg = new CV4CallMeetingDlg();
    if (!pDlg->Create(hMain, LangText(L"STRING_CREATE_CONF"), WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_WINDOWEDGE))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

/*
 * Lets the user name a recording and starts it through CRecordLogic. One modeless dialog serves
 * both kinds: SetRecordKind refills the title, the checkbox text, the tip and the name each time
 * Open is called. OnOK reads the name and the checkbox back and hands them to the start call for
 * the kind. s_pInstance is set once the window exists and cleared in OnFinalMessage, so Open then
 * builds a new dialog.
 */
#include "confdlg/RecordDlg.h"

#include <ctime>
#include <cwchar>
#include <new>
#include <string>

#include "CheckBoxUI.h"
#include "IMtcConf.h"
#include "IMtcRecoder.h"
#include "confdlg/LocalTimeStamp.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "popup/LangText.h"
#include "video/RecordLogic.h"

using namespace LumoraCore;

namespace {
const UINT kRecordSkin = 1600;

CUIString ConfName()
{
    IMtcConf* pConf = ConfLogicConf();
    tagTMtConfInfo_Api* pInfo = pConf ? pConf->GetConfInfo() : nullptr;
    if (!pInfo)
        return CUIString();
    const std::string strName = ConfUtf8Field(pInfo->achConfName, sizeof(pInfo->achConfName));
    wchar_t sz[130] = {0};
    // At most 129 characters go into the zeroed buffer of 130, so the last one stays zero and ends
    // the string.
    MultiByteToWideChar(CP_UTF8, 0, strName.c_str(), -1, sz, 129);
    return sz;
}

// Cuts spaces and tabs at both ends and keeps those inside; null or all blanks give an empty
// string. For "  a b " the first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters
// remain: "a b".
std::wstring Trimmed(const wchar_t* psz)
{
    std::wstring s = psz ? psz : L"";
    const size_t b = s.find_first_not_of(L" \t");
    if (b == std::wstring::npos)
        return std::wstring();
    return s.substr(b, s.find_last_not_of(L" \t") - b + 1);
}
}  // namespace

CRecordDlg* CRecordDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CRecordDlg, CAppWindow)
LUMORA_ON_NOTIFY(CRecordDlg, L"click", L"Close", OnCancel)
LUMORA_ON_NOTIFY(CRecordDlg, L"click", L"OK", OnOK)
LUMORA_ON_NOTIFY(CRecordDlg, L"click", L"Cancel", OnCancel)
LUMORA_END_MESSAGE_MAP()

CRecordDlg::CRecordDlg() : CAppWindow(kRecordSkin, 255, true), m_nRecordKind(kLocal) {}

CRecordDlg* CRecordDlg::Open(HWND hParent, int nKind)
{
    if (!s_pInstance)
    {
        CRecordDlg* p = new (std::nothrow) CRecordDlg();
        if (!p)
            return nullptr;
        if (!p->Create(hParent, LangText(nKind == kCloud ? L"STRING_CLOUD_RECORD" : L"STRING_LOCAL_RECORD"),
                       WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW))
        {
            delete p;
            return nullptr;
        }
        // Stored only after Create succeeded, so a failed attempt leaves no pointer to the deleted
        // object.
        s_pInstance = p;
    }
    // Needed for a new dialog too, since the constructor and Init set it up as kLocal.
    s_pInstance->SetRecordKind(nKind);
    s_pInstance->CenterWindow();
    s_pInstance->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(s_pInstance->GetHWND());
    return s_pInstance;
}

// Only ends the window; s_pInstance is cleared by OnFinalMessage, not here.
void CRecordDlg::Destroy()
{
    if (s_pInstance && ::IsWindow(s_pInstance->GetHWND()))
        ::DestroyWindow(s_pInstance->GetHWND());
}

void CRecordDlg::OnFinalMessage(HWND hWnd)
{
    // Cleared before the base class gets the message, so this object is not touched after that
    // call.
    if (s_pInstance == this)
        s_pInstance = nullptr;
    CAppWindow::OnFinalMessage(hWnd);
}

LPCWSTR CRecordDlg::GetWindowClassName() const { return L"CRecordDlg"; }

void CRecordDlg::Init() { SetRecordKind(m_nRecordKind); }

void CRecordDlg::ShowTip(const wchar_t* pszKey)
{
    if (CControlUI* pTip = m_PaintManager.FindControl(L"RecordTip"))
    {
        pTip->SetText(LangText(pszKey));
        pTip->SetVisible(true);
    }
}

void CRecordDlg::SetRecordKind(int nKind)
{
    // Any value but kCloud becomes kLocal, so a kind of 2 is stored as 1.
    m_nRecordKind = nKind == kCloud ? kCloud : kLocal;
    CControlUI* pCheck = m_PaintManager.FindControl(L"RecordCheck");
    CControlUI* pTitle = m_PaintManager.FindControl(L"Title");
    CControlUI* pTip = m_PaintManager.FindControl(L"RecordTip");
    if (pCheck)
        pCheck->SetVisible(true);
    // Hidden before the cloud branch, which may show it again; this also removes an error tip left
    // from an earlier OnOK.
    if (pTip)
        pTip->SetVisible(false);
    if (m_nRecordKind == kLocal)
    {
        if (pTitle)
            pTitle->SetText(LangText(L"STRING_LOCAL_RECORD"));
        if (pCheck)
            pCheck->SetText(LangText(L"STRING_RECORD_SHARE"));
    }
    else
    {
        IMtcRecoder* pRec = CRecordLogic::Recoder();
        // The tip only informs: OnOK does not look at the recorder's state and starts the cloud
        // recording all the same.
        if (pRec && (pRec->IsRecording() || pRec->IsPause() || pRec->IsRunning()))
            ShowTip(L"STRING_REC_TIP");
        if (pTitle)
            pTitle->SetText(LangText(L"STRING_CLOUD_RECORD"));
        if (pCheck)
            pCheck->SetText(LangText(L"STRING_PUBLISH_TO_VOD"));
    }
    // Replaces whatever was typed, also when Open is called on a dialog that is already showing.
    if (CControlUI* pName = m_PaintManager.FindControl(L"RecordNameInput"))
        pName->SetText(ConfName());
}

bool CRecordDlg::OnOK(TNotifyUI&)
{
    CControlUI* pName = m_PaintManager.FindControl(L"RecordNameInput");
    // Blanks name no file.
    const std::wstring strName = Trimmed(pName ? pName->GetText().GetData() : L"");
    if (strName.empty())
    {
        // The dialog stays open and nothing is started, so a name can still be entered.
        ShowTip(L"STRING_REC_ERROR_TIP");
        return true;
    }
    CCheckBoxUI* pCheck = dynamic_cast<CCheckBoxUI*>(m_PaintManager.FindControl(L"RecordCheck"));
    // The same box means STRING_RECORD_SHARE for a local recording and STRING_PUBLISH_TO_VOD for a
    // cloud one; a missing box counts as not ticked.
    const bool bChecked = pCheck && pCheck->IsSelected();
    CRecordLogic& logic = CRecordLogic::Instance();
    logic.SetRecordKind(m_nRecordKind);
    if (m_nRecordKind == kLocal)
        logic.StartLocalRecord(strName.c_str(), bChecked);
    else
    {
        // The cloud name gets the 14 digits of the local time appended, while a local recording is
        // passed the trimmed name as it is.
        logic.StartCloudRecord((strName + LocalTimeStamp()).c_str(), bChecked);
    }
    Close(1);
    return true;
}

bool CRecordDlg::OnCancel(TNotifyUI&)
{
    Close(2);
    return true;
}

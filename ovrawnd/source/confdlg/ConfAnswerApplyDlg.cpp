/*
 * Lets the user answer the pending requests of one kind, with a countdown that refuses them when
 * nobody does. Open fixes the kind before the window is shown, and Init fills the list, starts the
 * timer and registers the window with CConfCtrlLogic. A notification with wParam 0 restarts the
 * count and reloads the list. Agreeing, refusing and running out of time all stop the timer,
 * answer through the conference module and close; WM_CLOSE then empties the module's request list.
 * The rows and m_vtApplicants are built together, since a row's tag is an index into that copy.
 */
#include "confdlg/ConfAnswerApplyDlg.h"
#include "confdlg/ShowOverMainWnd.h"

#include <new>

#include "IMtcConf.h"
#include "ListLabelElementUI.h"
#include "ListUI.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "organization/dialogs/AddSearchedContactDlg.h"
#include "app/OvrawndApp.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kConfAnswerApplySkin = 1594;
const UINT kCountdownTimer = 274;

struct TApplyKindTexts
{
    const wchar_t* pszTitle;
    const wchar_t* pszNote;
};
// Indexed by kind, so the order must stay chair, speak, chime, as in RequestsOf and the accept,
// refuse and clear branches.
const TApplyKindTexts kApplyKindTexts[] = {
    {L"STRING_APPLY_MGR", L"STRING_FOLLOWING_MT_APPLYCHAIR"},
    {L"STRING_APPLY_SPEAKER", L"STRING_FOLLOWING_MT_APPLYSPEAKER"},
    {L"STRING_APPLY_CHIME", L"STRING_FOLLOWING_MT_APPLYCHIME"},
};

// Returns the module's own list, not a copy, or null without a module. Any kind other than 0 and 1
// gets the chime list.
std::vector<TConfMtInfo>* RequestsOf(IMtcConf* pConf, int nKind)
{
    if (!pConf)
        return nullptr;
    return nKind == 0 ? pConf->GetChairReqList() : nKind == 1 ? pConf->GetSpeakReqList() : pConf->GetChimeReqList();
}
}  // namespace

// Shared by all windows of this class and read in Init, so a change reaches only windows
// initialised later. The countdown counts ticks: at 100 ms, ten of them take one second.
UINT CConfAnswerApplyDlg::s_uTickMs = 1000;

LUMORA_BEGIN_MESSAGE_MAP(CConfAnswerApplyDlg, CAppWindow)
LUMORA_ON_NOTIFY(CConfAnswerApplyDlg, L"click", L"BtnOk", OnAgree)
LUMORA_ON_NOTIFY(CConfAnswerApplyDlg, L"click", L"BtnCancel", OnRefuse)
LUMORA_ON_NOTIFY(CConfAnswerApplyDlg, L"click", L"BtnClose", OnRefuse)
LUMORA_ON_NOTIFY(CConfAnswerApplyDlg, L"timer", L"ConfAnswerApplyDlg", OnTimer)
LUMORA_END_MESSAGE_MAP()

CConfAnswerApplyDlg::CConfAnswerApplyDlg()
    : CAppWindow(kConfAnswerApplySkin, 255, true), m_nKind(0), m_nElapsed(0), m_bOwnedByOpen(true),
      m_pRoot(nullptr), m_pList(nullptr)
{
}

HWND CConfAnswerApplyDlg::Open(int nKind, const TConfMtInfo&)
{
    // Keeps the kind inside kApplyKindTexts, which is indexed with it below. The applicant passed
    // in is not used, as FillList reads the whole list from the module.
    if (nKind < 0 || nKind > 2)
        return nullptr;
    CConfAnswerApplyDlg* p = new (std::nothrow) CConfAnswerApplyDlg();
    if (!p)
        return nullptr;
    p->SetKind(nKind);
    return ShowOverMainWnd(p, LangText(kApplyKindTexts[nKind].pszTitle));
}

LPCWSTR CConfAnswerApplyDlg::GetWindowClassName() const { return L"CConfAnswerApplyDlg"; }

// Prefers the alias, then the E.164 name, then the ids: with both names empty, ids 3 and 7 give
// "mcuid:3,terid:7".
CUIString CConfAnswerApplyDlg::RowText(const TConfMtInfo& tMt)
{
    CUIString strShown = tMt.m_strAlias.IsEmpty() ? tMt.m_strE164Name : tMt.m_strAlias;
    if (strShown.IsEmpty())
    {
        wchar_t sz[64];
        _snwprintf(sz, 64, L"mcuid:%u,terid:%u", tMt.m_dwMcuId, tMt.m_dwTerId);
        // _snwprintf writes no terminator when the text fills the buffer. Two ten-digit ids need
        // only 33 characters, so this matters if the format grows.
        sz[63] = 0;
        return sz;
    }
    // The rows are marked up: an alias shows as typed, never as markup.
    return CAddSearchedContactDlg::EscapeMarkup(strShown);
}

void CConfAnswerApplyDlg::Init()
{
    m_pRoot = m_PaintManager.FindControl(L"ConfAnswerApplyDlg");
    m_pList = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"ApplyMtsList"));
    SetTexts();
    FillList();
    if (m_pRoot)
        m_PaintManager.SetTimer(m_pRoot, kCountdownTimer, s_uTickMs);
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->SetApplyWndPt(m_nKind, m_hWnd);
}

void CConfAnswerApplyDlg::SetTexts()
{
    // SetKind takes any number, so one out of range falls back to the chair texts instead of
    // reading past the table.
    const TApplyKindTexts& t = kApplyKindTexts[m_nKind >= 0 && m_nKind <= 2 ? m_nKind : 0];
    if (CControlUI* p = m_PaintManager.FindControl(L"Title"))
        p->SetText(LangText(t.pszTitle));
    if (CControlUI* p = m_PaintManager.FindControl(L"NoteText"))
        p->SetText(LangText(t.pszNote));
}

void CConfAnswerApplyDlg::FillList()
{
    m_vtApplicants.clear();
    if (m_pList)
        m_pList->RemoveAll();
    const std::vector<TConfMtInfo>* pList = RequestsOf(ConfLogicConf(), m_nKind);
    if (!pList)
        return;
    // The copy keeps the tags valid while the module's list changes. It is filled even without a
    // list control.
    m_vtApplicants = *pList;
    for (size_t i = 0; m_pList && i < m_vtApplicants.size(); ++i)
    {
        CListLabelElementUI* pRow = new (std::nothrow) CListLabelElementUI();
        if (!pRow)
            break;
        pRow->SetText(RowText(m_vtApplicants[i]));
        // The row names its applicant by place: both 32-bit ids stay whole in the copy.
        pRow->SetTag(i);
        pRow->SetFixedHeight(24);
        m_pList->Add(pRow);
    }
    // The first row is selected after every fill, so a further applicant also resets the user's
    // choice.
    if (m_pList && m_pList->GetCount() > 0)
        m_pList->SelectItem(0);
}

void CConfAnswerApplyDlg::StopTimer()
{
    if (m_pRoot)
        m_PaintManager.KillTimer(m_pRoot, kCountdownTimer);
}

void CConfAnswerApplyDlg::Unregister()
{
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
    {
        // Another window may have registered for this kind since; only this window's own entry is
        // removed. Repeated calls are harmless, which lets each way of ending call it.
        HWND hKept = nullptr;
        if (pCtrl->IsApplying(m_nKind, &hKept) && hKept == m_hWnd)
            pCtrl->SetApplyWndPt(m_nKind, nullptr);
    }
}

bool CConfAnswerApplyDlg::OnAgree(TNotifyUI&)
{
    StopTimer();
    IMtcConf* pConf = ConfLogicConf();
    const int nCount = m_pList ? m_pList->GetCount() : 0;
    if (nCount > 0 && pConf)
    {
        if (nCount == 1)
            m_pList->SelectItem(0);
        const int nSel = m_pList->GetCurSel();
        CControlUI* pRow = nSel >= 0 ? m_pList->GetItemAt(nSel) : nullptr;
        // Without a selected row the index becomes the size of the copy, which fails the test
        // below: with three applicants it is 3, and the window closes with nobody accepted.
        const UINT_PTR nAt = pRow ? pRow->GetTag() : m_vtApplicants.size();
        if (nAt < m_vtApplicants.size())
        {
            const TConfMtInfo& t = m_vtApplicants[nAt];
            if (m_nKind == 0)
                pConf->AcceptChairman(t);
            else if (m_nKind == 1)
                pConf->AcceptSpeak(t);
            else
                pConf->AcceptChime(t);
            Close(1);
            Unregister();
            return true;
        }
    }
    Close(2);
    Unregister();
    return true;
}

void CConfAnswerApplyDlg::RefuseAll()
{
    StopTimer();
    if (IMtcConf* pConf = ConfLogicConf())
    {
        // The refusals name no applicant, unlike the accept calls, which take one.
        if (m_nKind == 0)
            pConf->RefuseChairman();
        else if (m_nKind == 1)
            pConf->RefuseSpeak();
        else
            pConf->RefuseChime();
    }
    Close(2);
    Unregister();
}

bool CConfAnswerApplyDlg::OnRefuse(TNotifyUI&)
{
    RefuseAll();
    return true;
}

bool CConfAnswerApplyDlg::OnTimer(TNotifyUI&)
{
    // The tenth tick refuses; RefuseAll kills the timer, so the count ends there.
    if (++m_nElapsed >= kCountdownSeconds)
        RefuseAll();
    return true;
}

LRESULT CConfAnswerApplyDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CONFCTRL_NOTIFY && wParam == 0)
    {
        // A further applicant: ten seconds again, and the list as it is now.
        m_nElapsed = 0;
        FillList();
        return 0;
    }
    if (uMsg == WM_CLOSE)
    {
        // Needed here too, as a WM_CLOSE can arrive without any answer having stopped the timer.
        StopTimer();
        // Every answer leaves no pending request of this kind behind.
        if (IMtcConf* pConf = ConfLogicConf())
        {
            if (m_nKind == 0)
                pConf->ClearChairReqList();
            else if (m_nKind == 1)
                pConf->ClearSpeakReqList();
            else
                pConf->ClearChimeReqList();
        }
        Unregister();
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

void CConfAnswerApplyDlg::OnFinalMessage(HWND hWnd)
{
    // Done before the base's final handling, after which the object should not be relied on.
    Unregister();
    CAppWindow::OnFinalMessage(hWnd);
}

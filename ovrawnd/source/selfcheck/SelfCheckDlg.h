#pragma once
// The result page of the net test dialog: runs the checks one step per timer
// tick, lists each record as an item, counts the progress and exports the
// items to a text file. A notifier and message filter of the dialog's paint
// manager, not a window of its own.
#include "NotifyUIImpl.h"
#include "PaintManagerUI.h"
#include "StdString.h"
#include "selfcheck/CheckResult.h"

class CSelfCheckLogic;

namespace LumoraCore {
class CContainerUI;
class CListUI;
class CProgressUI;
class CControlUI;
}  // namespace LumoraCore
class CheckContainerUI;

enum
{
    SELFCHECK_STEP_TIMER = 1001,
    SELFCHECK_STEP_MS = 500,
};

class CSelfCheckDlg : public LumoraCore::CNotifyUIImpl
{
public:
    CSelfCheckDlg();
    virtual ~CSelfCheckDlg();

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    virtual LPCWSTR GetClassName() const { return L"CSelfCheckDlg"; }
    virtual void Init(LumoraCore::CPaintManagerUI* pManager, HWND hOwner);
    virtual void OnNothing() {}

    // One step of the run (what a tick of the step timer does).
    void DoNextStep();
    int CountTextLines(const wchar_t* pszText);
    int GetLineHeight();
    LumoraCore::CStdString GetItemText(int nIndex, int nWhich);

    int GetStep() const { return m_nStep; }
    int GetItemCount() const { return m_nItemCount; }
    bool IsSpeedAwaited() const { return m_bSpeedAwaited; }
    LumoraCore::CListUI* GetList() const { return m_pList; }
    LumoraCore::CProgressUI* GetProgress() const { return m_pProgress; }
    LumoraCore::CControlUI* GetStepLabel() const { return m_pStepLabel; }

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    bool OnStartTestClick(LumoraCore::TNotifyUI& msg);
    bool OnExport(LumoraCore::TNotifyUI& msg);
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    LRESULT OnPingDone(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSpeedDone(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnExportFile(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnExportCancelled(WPARAM wParam, LPARAM lParam, bool& bHandled);

    void OnStartTest();
    bool WriteExport(const wchar_t* pszPath);
    CheckContainerUI* AddItem(const TCheckResult& rec, int nHeight, int nPosition);
    void AddCpuItem(TCheckResult rec);
    void AddNicItem(TCheckResult rec);
    void AddSoftwareItem(TCheckResult rec);
    void AddFirewallItem(TCheckResult rec);
    void AddPortItem(TCheckResult rec);
    void AddPingItem(TCheckResult rec);
    void AddSpeedItem(TCheckResult rec);
    void UpdateProgressText(int n, bool bFinal);
    void SetProgress(int nValue);
    void SetStepTimer(bool bOn);
    // Not logged in: the run stops here; else the ping step starts.
    void StartPingOrStop(CSelfCheckLogic& logic);

    HWND m_hOwner;
    LumoraCore::CPaintManagerUI* m_pManager;
    LumoraCore::CContainerUI* m_pResultList;
    LumoraCore::CListUI* m_pList;
    LumoraCore::CControlUI* m_pStepLabel;
    CheckContainerUI* m_pCpuItem;
    CheckContainerUI* m_pNicItem;
    CheckContainerUI* m_pFirewallItem;
    CheckContainerUI* m_pSoftwareItem;
    CheckContainerUI* m_pPortItem;
    CheckContainerUI* m_pPingItem;
    CheckContainerUI* m_pSpeedItem;
    LumoraCore::CProgressUI* m_pProgress;
    int m_nItemCount;
    int m_nStep;
    bool m_bSpeedAwaited;
};

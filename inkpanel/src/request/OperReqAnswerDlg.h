// The manager's answer to requests for the data-collaboration right: one row
// per pending request with Accept or Refuse. Complete grants the accepted and
// refuses the others; closing the dialog any other way refuses them all.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include "AppWindow.h"
#include "ListContainerElementUI.h"
#include "StdString.h"
#include "ZqvMtDcsTypes.h"

namespace LumoraCore
{
class CListUI;
class COptionUI;
}  // namespace LumoraCore

enum
{
    WM_OPER_REQ_REFRESH = 1624,
    WB_OPER_RECORD_MAX_USERS = 193,
};

class COperatorReqContainerUI : public LumoraCore::CListContainerElementUI
{
public:
    COperatorReqContainerUI();
    ~COperatorReqContainerUI() override;
    LPVOID GetInterface(LPCWSTR pstrName) override;

    LumoraCore::COptionUI* Accept() const;
    LumoraCore::COptionUI* Refuse() const;
    LumoraCore::CStdString m_strAccount;
};

class COperReqAnswerDlg : public LumoraCore::CAppWindow
{
public:
    COperReqAnswerDlg();
    ~COperReqAnswerDlg() override;

    // A new request: the open dialog is rebuilt, else one is made over the owner.
    static void OpenOrRefresh(HWND hOwner);
    // The open dialog, null when none.
    static COperReqAnswerDlg* Current();

    void Refresh();
    void Complete();
    int GetItemCount() const;
    COperatorReqContainerUI* ItemAt(int nIndex) const;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

protected:
    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    LumoraCore::CControlUI* m_pRoot = nullptr;
    LumoraCore::CListUI* m_pList = nullptr;
    int m_bCompleted = 0;
};

// Operator records of at most 193 users each, for the accounts in order; the
// conference id and the accounts cut at a character boundary to their fields.
std::vector<std::unique_ptr<tagTDCSOperator_Api>> WbOperatorRecords(const std::string& strConfId,
                                                                  const std::vector<std::string>& vecAccounts);
// A UTF-8 text into a field of cbField bytes: whole characters only, always terminated.
void WbPutUtf8(char* pField, size_t cbField, const std::string& str);
// A field's text, read no further than the field.
std::string WbFieldText(const char* pField, size_t cbField);

#pragma once
// The dialog that clears the user's folders: received files, recordings,
// snapshots and pictures, each with its size; what is ticked is cleared once
// the user confirms. The sizes are counted on a worker thread: a large
// folder never holds up the window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AppWindow.h"

class CClearFolderDlg : public LumoraCore::CAppWindow
{
public:
    // The folders offered; by default those the configuration names.
    explicit CClearFolderDlg(const std::vector<std::wstring>& vecFolders = std::vector<std::wstring>());

    HWND Open();

    LUMORA_DECLARE_MESSAGE_MAP()

    const std::vector<std::wstring>& Folders() const { return m_vecFolders; }
    bool IsAsking() const { return m_bAsking; }
    // True while the sizes shown are not counted yet.
    bool IsCounting() const;

    struct TSizeJob;

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    bool OnClear(LumoraCore::TNotifyUI& msg);
    bool OnYes(LumoraCore::TNotifyUI& msg);
    bool OnNo(LumoraCore::TNotifyUI& msg);

    void Refresh();
    void ShowRows(const std::vector<uint64_t>* pSizes);
    static DWORD WINAPI CountProc(void* p);
    void Ask(bool bAsking);
    void SetState(const std::wstring& strText);

    std::vector<std::wstring> m_vecFolders;
    bool m_bAsking;
    std::shared_ptr<TSizeJob> m_pJob;
};

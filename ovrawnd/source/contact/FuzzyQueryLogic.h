#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

// The account search of the contact page. Least form: the search window is
// whatever window is registered here, and the answers are kept for it.
class CFuzzyQueryLogic
{
public:
    static CFuzzyQueryLogic& Instance();
    HWND GetWnd() const { return m_hWnd; }
    void SetWnd(HWND hWnd) { m_hWnd = hWnd; }
    void OnListResult(const std::vector<uint8_t>& block);
    void OnQueryFailed();
    void OnAccountResult(const std::vector<uint8_t>& block);
    size_t GetResultCount() const { return m_nResults; }

private:
    CFuzzyQueryLogic() = default;
    HWND m_hWnd = nullptr;
    size_t m_nResults = 0;
};

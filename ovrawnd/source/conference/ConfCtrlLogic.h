#pragma once

// The conference-control logic: members, polling and screen layouts of a running conference.
// One instance, created on first use and released by the shut-down.
class CConfCtrlLogic
{
public:
    static CConfCtrlLogic* Instance();
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }

private:
    CConfCtrlLogic() = default;
    ~CConfCtrlLogic() = default;
    CConfCtrlLogic(const CConfCtrlLogic&) = delete;
    CConfCtrlLogic& operator=(const CConfCtrlLogic&) = delete;

    static CConfCtrlLogic* s_pInstance;
};

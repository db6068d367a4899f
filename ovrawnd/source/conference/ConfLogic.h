#pragma once

// The call and conference logic: the states of a call or conference of this terminal.
// One instance, created on first use and released by the shut-down.
class CConfLogic
{
public:
    static CConfLogic* Instance();
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }

private:
    CConfLogic() = default;
    ~CConfLogic() = default;
    CConfLogic(const CConfLogic&) = delete;
    CConfLogic& operator=(const CConfLogic&) = delete;

    static CConfLogic* s_pInstance;
};

#pragma once
// The hot-key settings as a test sets them, their states written back.
#include "mainframe/HotkeyLogic.h"

class CHotKeyConfig : public CHotkeyLogic::ISettings
{
public:
    int GetRemind() override { return m_nRemind; }
    int GetVk(int nId) override { return Key(nId).nVk; }
    int GetSys(int nId) override { return Key(nId).nSys; }
    int GetState(int nId) override { return Key(nId).nState; }
    void SetState(int nId, int nState) override
    {
        Key(nId).nState = nState;
        ++m_nStateWrites;
    }
    void Reset() { *this = CHotKeyConfig(); }

    struct TKey
    {
        int nVk, nSys, nState;
    };
    TKey& Key(int nId) { return nId == 60000 ? m_msg : nId == 60001 ? m_call : m_snap; }

    // The defaults of the user's settings.
    int m_nRemind = 1;
    int m_nStateWrites = 0;
    TKey m_msg = {90, 6, -1};
    TKey m_call = {88, 6, -1};
    TKey m_snap = {67, 6, -1};
};

#pragma once
// One message-manager list alone in a window of the program's kind.
#include <gtest/gtest.h>

#include <wchar.h>

#include "msgmgr/MsgMgrRecordSource.h"
#include "msgmgr/UIMsgMgrList.h"
#include "organization/tests/ListTestWindow.h"

inline TMsgMgrGroupRow GroupRow(uint32_t dwType, const wchar_t* pszId, const wchar_t* pszName)
{
    TMsgMgrGroupRow r = {};
    r.dwType = dwType;
    wcsncpy(r.szRoomId, pszId, 127);
    wcsncpy(r.szName, pszName, 63);
    return r;
}

// Handles the thread's messages until done() holds, for at most five seconds.
template <typename F>
bool MsgMgrPumpUntil(F done)
{
    for (int i = 0; i < 500 && !done(); ++i)
    {
        CListTestWindow::Pump();
        Sleep(10);
    }
    return done();
}

class CMsgMgrListFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Create(300, 500));
        m_pList = new CUIMsgMgrList(m_window.m_pm);
        m_window.m_pm.AttachDialog(m_pList);
        m_pList->SetPos(RECT{0, 0, 300, 500});
    }
    void TearDown() override { m_window.Destroy(); }

    CListTestWindow m_window;
    CUIMsgMgrList* m_pList = nullptr;
};

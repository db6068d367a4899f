#pragma once
// One message-manager list alone in a window of the program's kind.
#include <gtest/gtest.h>

#include "msgmgr/UIMsgMgrList.h"
#include "organization/tests/ListTestWindow.h"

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

// The small records and the guard the conference windows share.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "ConfRecords.h"
#include "WindowWnd.h"
#include "ZqvMtDcsTypes.h"
#include "conference/ConfCtrlLogic.h"
#include "mainframe/DialogList.h"

// A terminal is its two ids: the names it goes by do not make it another one.
TEST(SharedRecords, ATerminalIsItsTwoIdsAndSetTakesItsArgumentsInOrder)
{
    TConfMtInfo a;
    EXPECT_EQ(0u, a.m_dwTerId);
    EXPECT_EQ(0u, a.m_dwMcuId);
    EXPECT_TRUE(a.m_strAlias.IsEmpty());
    // Set fills the fields in the order terminal id, MCU id, type, audio-only flag, alias, E.164
    // number, vendor. Several neighbours are plain numbers, so the compiler accepts them in
    // another order, and a change to the parameter list has to be followed in the checks below.
    a.Set(3, 1, 1, 1, L"desk", L"0512000008001", 7);
    EXPECT_EQ(3u, a.m_dwTerId);
    EXPECT_EQ(1u, a.m_dwMcuId);
    EXPECT_EQ(1u, a.m_emMtType);
    EXPECT_EQ(1u, a.m_bAudOnly);
    EXPECT_STREQ(L"desk", a.m_strAlias);
    EXPECT_STREQ(L"0512000008001", a.m_strE164Name);
    EXPECT_EQ(7u, a.m_dwPeerVendor);
    // The copy starts with the same ids, (3, 1). New names leave it equal; a new MCU id alone, (3,
    // 2) against (3, 1), makes it another terminal although the terminal id still matches.
    TConfMtInfo b(a);
    b.m_strAlias = L"meeting room";
    b.m_strE164Name = L"0512000008002";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    b.m_dwMcuId = 2;
    EXPECT_TRUE(a != b);
}

TEST(SharedRecords, AViewRowCopyKeepsNamesOfThirtyOneCharacters)
{
    TViewMtItem item = {};
    item.tMt.Set(4, 1, 0, 0, L"alias", L"0512000008003", 0);
    item.bSeeing = 1;
    // Thirty-one characters and the terminator take 32 units, and wcscpy checks no bounds, so
    // achName must hold at least that many.
    const std::wstring strName(31, L'\x540d');
    wcscpy(item.achName, strName.c_str());
    wcscpy(item.achXMPP, L"demo3@velmora");
    const TViewMtItem copy(item);
    EXPECT_EQ(strName, copy.achName);
    EXPECT_STREQ(L"demo3@velmora", copy.achXMPP);
    EXPECT_EQ(1u, copy.bSeeing);
    EXPECT_TRUE(copy.tMt == item.tMt);
    // The comparison above looks only at the ids, so the alias needs a check of its own to show
    // that the copy took the strings inside tMt too.
    EXPECT_STREQ(L"alias", copy.tMt.m_strAlias);
}

TEST(SharedRecords, TheDataConferenceRequestStartsAllZero)
{
    static tagTDCSCreateConf_Api t;
    // The 0xAB fill makes each byte the initialiser leaves alone count as set, padding included;
    // static storage keeps the nearly 60 KB record off the stack.
    memset(&t, 0xAB, sizeof(t));
    InitDcsCreateConf(t);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&t);
    size_t nSet = 0;
    for (size_t i = 0; i < sizeof(t); ++i)
        nSet += p[i] != 0;
    EXPECT_EQ(0u, nSet);
    EXPECT_EQ(59692u, sizeof(t));
}

// A modal dialog is in the open-dialog list exactly while its guard lives.
TEST(SharedRecords, TheGuardKeepsADialogListedWhileItRuns)
{
    CreateDialogList();
    CDialogList* pList = GetDialogList();
    ASSERT_NE(nullptr, pList);
    // Only the difference from this count is checked, so dialogs already listed do no harm.
    const size_t nBefore = pList->GetDialogCount();
    struct CDlg : LumoraCore::CWindowWnd
    {
        LPCWSTR GetWindowClassName() const override { return L"GuardedDlg"; }
    } dlg;
    {
        CDialogListGuard guard(&dlg);
        EXPECT_EQ(nBefore + 1, pList->GetDialogCount());
    }
    EXPECT_EQ(nBefore, pList->GetDialogCount());
}

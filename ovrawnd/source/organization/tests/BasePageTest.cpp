// A page moves the one in-conference bar in and out of its layout; the bar
// survives the move to the next page.
#include <gtest/gtest.h>

#include <windows.h>

#include "ContainerUI.h"
#include "ControlUI.h"
#include "DialogBuilder.h"
#include "PaintManagerUI.h"
#include "mainpanel/BasePage.h"

using namespace LumoraCore;

namespace {

// Counts its own destruction, so a test sees whether removal freed it.
class BarControl : public CControlUI
{
public:
    // The destructor writes through this pointer, so the flag has to live at least as long as the
    // bar; the fixture keeps it as a member.
    explicit BarControl(bool* pDestroyed) : m_pDestroyed(pDestroyed) {}
    ~BarControl() override { *m_pDestroyed = true; }

private:
    bool* m_pDestroyed;
};

// The smallest page that can hold the bar. InitPage fills the base class's fields and finds the
// two slots, and Activate and Deactivate hand both slots and the shared bar to the base class. The
// slots are public so the tests can look into them directly.
class NotifyPage : public CBasePage
{
public:
    // Takes the address of the pointer, not the bar: the fixture's pages are built as members,
    // before SetUp has made the bar. The pointer is read afresh at each Activate and Deactivate.
    explicit NotifyPage(CControlUI** ppBar) : m_ppBar(ppBar) {}
    void InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager) override
    {
        m_pRoot = pRoot;
        m_hOwner = hOwner;
        m_pManager = pManager;
        // Stays null when the page has no such control, because casting a null pointer gives null;
        // MorePage relies on this.
        m_pConfNotify = static_cast<CContainerUI*>(pRoot->FindSubControl(L"ConfNotify"));
        m_pConfNotifyLayout = pRoot->FindSubControl(L"ConfNotifyLayout");
    }
    void ShowPage(bool bShow) override { m_pRoot->SetVisible(bShow); }
    void Activate() override { TakeNotifyBar(m_pConfNotify, m_pConfNotifyLayout, *m_ppBar); }
    void Deactivate() override { GiveNotifyBar(m_pConfNotify, m_pConfNotifyLayout, *m_ppBar); }

    CContainerUI* m_pConfNotify = nullptr;
    CControlUI* m_pConfNotifyLayout = nullptr;

private:
    CControlUI** m_ppBar;
};

// Slot names repeat from page to page, so each page has to search below its own root. MorePage has
// the outer layout but no ConfNotify inside it, which gives the case of a page with one slot
// missing.
const wchar_t kTwoPages[] =
    L"<Window><HorizontalLayout name=\"root\">"
    L"<VerticalLayout name=\"ContactPage\"><VerticalLayout name=\"ConfNotifyLayout\" visible=\"false\">"
    L"<HorizontalLayout name=\"ConfNotify\"/></VerticalLayout></VerticalLayout>"
    L"<VerticalLayout name=\"ArchPage\"><VerticalLayout name=\"ConfNotifyLayout\" visible=\"false\">"
    L"<HorizontalLayout name=\"ConfNotify\"/></VerticalLayout></VerticalLayout>"
    L"<VerticalLayout name=\"MorePage\"><VerticalLayout name=\"ConfNotifyLayout\"/></VerticalLayout>"
    L"</HorizontalLayout></Window>";

class BasePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is created without being shown. It uses the system's STATIC class, so no
        // window class has to be registered first.
        m_hWnd = CreateWindowExW(0, L"STATIC", L"pages", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        m_pm.Init(m_hWnd);
        CDialogBuilder builder;
        m_pRoot = static_cast<CContainerUI*>(builder.Create(STRINGorID(kTwoPages), nullptr, nullptr, &m_pm));
        ASSERT_NE(nullptr, m_pRoot);
        m_pm.AttachDialog(m_pRoot);
        // The bar starts outside the layout, with no parent, so until a page takes it the fixture
        // has to free it.
        m_pBar = new BarControl(&m_barDestroyed);
        m_contact.InitPage(Page(L"ContactPage"), m_hWnd, &m_pm);
        m_arch.InitPage(Page(L"ArchPage"), m_hWnd, &m_pm);
        m_more.InitPage(Page(L"MorePage"), m_hWnd, &m_pm);
    }
    // The third page is not asked, because with one slot missing it cannot become active and so
    // cannot hold the bar.
    void TearDown() override
    {
        // A page that still holds the bar frees it with the layout.
        if (!m_contact.IsActive() && !m_arch.IsActive())
            delete m_pBar;
        DestroyWindow(m_hWnd);
    }
    CContainerUI* Page(const wchar_t* name)
    {
        return static_cast<CContainerUI*>(m_pm.FindSubControlByName(m_pRoot, name));
    }
    void PumpMessages()
    {
        MSG msg;
        // The null window handle takes messages for every window of this thread, and the loop ends
        // as soon as the queue is empty.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    HWND m_hWnd = nullptr;
    CPaintManagerUI m_pm;
    CContainerUI* m_pRoot = nullptr;
    bool m_barDestroyed = false;
    CControlUI* m_pBar = nullptr;
    NotifyPage m_contact{&m_pBar};
    NotifyPage m_arch{&m_pBar};
    NotifyPage m_more{&m_pBar};
};

TEST_F(BasePageTest, NewPageHasEveryMemberCleared)
{
    NotifyPage page(&m_pBar);
    EXPECT_EQ(nullptr, page.GetRoot());
    EXPECT_EQ(nullptr, page.GetOwnerWnd());
    EXPECT_EQ(nullptr, page.GetManager());
    EXPECT_FALSE(page.IsActive());
}

TEST_F(BasePageTest, ActivateTwiceAddsTheBarOnce)
{
    m_contact.Activate();
    // The second call has to notice that the page already holds the bar, or the slot would count
    // 2.
    m_contact.Activate();
    EXPECT_TRUE(m_contact.IsActive());
    EXPECT_EQ(1, m_contact.m_pConfNotify->GetCount());
    EXPECT_EQ(m_pBar, m_contact.m_pConfNotify->GetItemAt(0));
    EXPECT_TRUE(m_contact.m_pConfNotifyLayout->IsVisible());
}

TEST_F(BasePageTest, DeactivateOfAnInactivePageLeavesItsSlotAlone)
{
    m_contact.Activate();
    // Both pages share one bar pointer, so this call must not take the bar out of the other page's
    // slot.
    m_arch.Deactivate();
    EXPECT_EQ(1, m_contact.m_pConfNotify->GetCount());
    EXPECT_TRUE(m_contact.IsActive());
    EXPECT_EQ(0, m_arch.m_pConfNotify->GetCount());
    EXPECT_FALSE(m_arch.m_pConfNotifyLayout->IsVisible());
}

TEST_F(BasePageTest, TheBarMovesToTheNextPageAlive)
{
    m_contact.Activate();
    m_contact.Deactivate();
    PumpMessages();  // delayed clean-ups of removed controls run here
    EXPECT_FALSE(m_barDestroyed);
    EXPECT_FALSE(m_contact.IsActive());
    EXPECT_FALSE(m_contact.m_pConfNotifyLayout->IsVisible());
    EXPECT_EQ(0, m_contact.m_pConfNotify->GetCount());
    // The slot must be back to destroying its own children, because TearDown leaves a bar that is
    // still in a page to be freed with the layout.
    EXPECT_TRUE(m_contact.m_pConfNotify->IsAutoDestroy());

    m_arch.Activate();
    EXPECT_TRUE(m_arch.IsActive());
    EXPECT_EQ(m_pBar, m_arch.m_pConfNotify->GetItemAt(0));
    m_arch.Deactivate();
    PumpMessages();
    EXPECT_FALSE(m_barDestroyed);
}

TEST_F(BasePageTest, PageWithoutBothSlotsNeverBecomesActive)
{
    ASSERT_EQ(nullptr, m_more.m_pConfNotify);
    ASSERT_NE(nullptr, m_more.m_pConfNotifyLayout);
    m_more.Activate();
    EXPECT_FALSE(m_more.IsActive());
    // No parent means the bar was not put in the one slot that does exist.
    EXPECT_EQ(nullptr, m_pBar->GetParent());
    m_more.Deactivate();
    EXPECT_FALSE(m_more.IsActive());
}

TEST_F(BasePageTest, InitPageKeepsRootOwnerAndManager)
{
    EXPECT_EQ(Page(L"ContactPage"), m_contact.GetRoot());
    EXPECT_EQ(m_hWnd, m_contact.GetOwnerWnd());
    EXPECT_EQ(&m_pm, m_contact.GetManager());
}

}  // namespace

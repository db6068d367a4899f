// A handler learns the lengths of the bodies it is given, so that it never
// reads past them: the lengths of an SDK event, 0 for a timer or an internal
// event, and the outer ones again once a nested dispatch ends.
#include <gtest/gtest.h>

#include <windows.h>
#include <vector>

#include "DispEvent.h"
#include "TestSupport.h"
#include "VerAde.h"
#include "core/MsgDriver.h"
#include "core/SdkEventQueue.h"

namespace
{
struct TLens
{
    uint16_t wId;
    uint32_t dwLen1, dwLen2;
};

std::vector<TLens> g_lens;

class CLenProbe : public CDispEvent
{
public:
    CLenProbe()
    {
        Register(600, &CLenProbe::OnAny<600>);
        Register(601, &CLenProbe::OnNesting);
        Register(12088, &CLenProbe::OnAny<12088>);
        Register(12255, &CLenProbe::OnAny<12255>);
    }

private:
    template <uint16_t ID>
    void OnAny(void*, void*)
    {
        g_lens.push_back({ID, GetBodyLen1(), GetBodyLen2()});
    }
    void OnNesting(void*, void*)
    {
        SendMessageW(CMsgDriver::Instance()->GetHwnd(), WM_VERADE_INTERNAL, 12255, 0);
        g_lens.push_back({601, GetBodyLen1(), GetBodyLen2()});
    }
};
}

TEST(BodyLength, HandlersSeeTheLengthsOfTheirOwnEventOnly)
{
    SetVeradeWbType(1);
    ASSERT_NE(0, InitVerAde());
    CMsgDriver* pDriver = CMsgDriver::Instance();
    CLenProbe probe;
    pDriver->AddDispEvent(&probe);
    g_lens.clear();

    char body[300] = "x";
    BaseMsgNotify(600, body, body, 300, 7);
    BaseMsgNotify(600, body, nullptr, 12, 99);   // no second body: no second length
    BaseMsgNotify(601, body, body, 40, 41);
    ASSERT_TRUE(PumpUntil([] { return g_lens.size() >= 4; }));
    SetTimer(pDriver->GetHwnd(), 12088, 1, nullptr);
    ASSERT_TRUE(PumpUntil([] { return g_lens.size() >= 5; }));
    KillTimer(pDriver->GetHwnd(), 12088);

    ASSERT_GE(g_lens.size(), 5u);
    EXPECT_EQ(300u, g_lens[0].dwLen1);
    EXPECT_EQ(7u, g_lens[0].dwLen2);
    EXPECT_EQ(12u, g_lens[1].dwLen1);
    EXPECT_EQ(0u, g_lens[1].dwLen2);
    EXPECT_EQ(12255, g_lens[2].wId);
    EXPECT_EQ(0u, g_lens[2].dwLen1) << "an internal event inside a handler has no bodies";
    EXPECT_EQ(601, g_lens[3].wId);
    EXPECT_EQ(40u, g_lens[3].dwLen1) << "the outer lengths come back";
    EXPECT_EQ(41u, g_lens[3].dwLen2);
    EXPECT_EQ(12088, g_lens[4].wId);
    EXPECT_EQ(0u, g_lens[4].dwLen1);
    EXPECT_EQ(0u, CDispEvent::GetBodyLen1()) << "nothing outside a dispatch";

    pDriver->UnregHandler(&probe);
    FreeVerAde();
    SetVeradeWbType(0);
    PumpFor(10);
}

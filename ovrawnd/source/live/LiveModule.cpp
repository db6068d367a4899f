/*
 * Returns the module set here, or else asks GetLivePtr on every call.
 */
#include "live/LiveModule.h"

#include "IMtcLive.h"
#include "VerAde.h"

namespace {
IMtcLive* g_pLiveStandIn = nullptr;
}  // namespace

IMtcLive* LiveModule() { return g_pLiveStandIn ? g_pLiveStandIn : GetLivePtr(); }

void SetLiveModule(IMtcLive* pLive) { g_pLiveStandIn = pLive; }

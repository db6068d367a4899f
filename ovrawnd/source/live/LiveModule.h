#pragma once
// The live module the live and VOD windows talk to, asked anew for every use and never owned. Tests put a
// stand-in in place; null puts the middleware's own back.
class IMtcLive;

IMtcLive* LiveModule();
void SetLiveModule(IMtcLive* pLive);

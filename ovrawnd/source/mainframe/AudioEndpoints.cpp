/*
 * Collects the friendly names of audio endpoints and turns them into the fixed-size device report.
 * A caller reads the capture and the render lists from the source in force and hands both to
 * BuildDevicePerformance, which touches no device itself. The default source queries the endpoints
 * once per state, so its three lists come from three separate enumerations. The replacement source
 * is held in a plain global, without a lock and without ownership.
 */
#include "mainframe/AudioEndpoints.h"

#include <windows.h>
#include <mmdeviceapi.h>
#include <propsys.h>

#include <string.h>

#include "CorvaneString.h"
#include "ZqvMtAgent.h"

namespace {

// PKEY_Device_FriendlyName, defined here so that no GUID library is needed.
const PROPERTYKEY kFriendlyName = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};
const CLSID kClsidEnumerator = {0xbcde0395, 0xe52f, 0x467c, {0x8e, 0x3d, 0xc4, 0x57, 0x92, 0x91, 0x69, 0x2e}};
const IID kIidEnumerator = {0xa95664d2, 0x9614, 0x4f35, {0xa7, 0x46, 0xde, 0x8d, 0xb6, 0x36, 0x17, 0xe6}};

// Accepts null and nulls the pointer afterwards, so callers can release after a partial failure
// without tracking how far they got.
template <typename T>
void ReleaseCom(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

void ReadState(IMMDeviceEnumerator* pEnum, EDataFlow flow, DWORD dwState, std::vector<CUIString>* pNames)
{
    IMMDeviceCollection* pColl = nullptr;
    if (FAILED(pEnum->EnumAudioEndpoints(flow, dwState, &pColl)) || !pColl)
        return;
    // Stays 0 if GetCount fails, and the loop then does not run.
    UINT nCount = 0;
    pColl->GetCount(&nCount);
    for (UINT i = 0; i < nCount; ++i)
    {
        IMMDevice* pDev = nullptr;
        IPropertyStore* pProps = nullptr;
        if (SUCCEEDED(pColl->Item(i, &pDev)) && pDev && SUCCEEDED(pDev->OpenPropertyStore(STGM_READ, &pProps)) &&
            pProps)
        {
            PROPVARIANT var;
            PropVariantInit(&var);
            // An endpoint whose name cannot be read as a wide string is left out, so the report's
            // counts miss it too.
            if (SUCCEEDED(pProps->GetValue(kFriendlyName, &var)) && var.vt == VT_LPWSTR && var.pwszVal)
                pNames->push_back(CUIString(var.pwszVal));
            PropVariantClear(&var);
        }
        ReleaseCom(pProps);
        ReleaseCom(pDev);
    }
    ReleaseCom(pColl);
}

class CSystemEndpointSource : public IAudioEndpointSource
{
public:
    void Read(bool bCapture, TAudioEndpointLists* pLists) override
    {
        *pLists = TAudioEndpointLists();
        // Fails with RPC_E_CHANGED_MODE if the thread already runs COM multithreaded; the
        // enumerator can still be created then. Only a success, S_FALSE included, must be balanced
        // by CoUninitialize, and the enumerator is released before that.
        const HRESULT hrInit = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IMMDeviceEnumerator* pEnum = nullptr;
        if (SUCCEEDED(CoCreateInstance(kClsidEnumerator, nullptr, CLSCTX_ALL, kIidEnumerator,
                                       reinterpret_cast<void**>(&pEnum))) &&
            pEnum)
        {
            const EDataFlow flow = bCapture ? eCapture : eRender;
            ReadState(pEnum, flow, DEVICE_STATE_ACTIVE, &pLists->active);
            ReadState(pEnum, flow, DEVICE_STATE_DISABLED, &pLists->disabled);
            ReadState(pEnum, flow, DEVICE_STATE_NOTPRESENT, &pLists->absent);
        }
        ReleaseCom(pEnum);
        if (SUCCEEDED(hrInit))
            CoUninitialize();
    }
};

IAudioEndpointSource* g_pEndpointSource = nullptr;

// Fills up to five entries; returns the count of all endpoints.
u32 FillEntries(const TAudioEndpointLists& lists, TZqvDevicePerfEntry* pEntries)
{
    // The order decides who gets the five places: 3 active, 1 disabled and 4 absent endpoints give
    // 3, 1 and 1 entries, while 8 is returned.
    const std::vector<CUIString>* const order[] = {&lists.active, &lists.disabled, &lists.absent};
    int nFilled = 0;
    for (int n = 0; n < 3; ++n)
        for (const CUIString& strName : *order[n])
        {
            if (nFilled >= ZQVMT_DEVICE_PERF_ENTRIES)
                break;
            TZqvDevicePerfEntry& entry = pEntries[nFilled++];
            // 65 bytes with the terminator, cut at a character boundary.
            CopyCStringTToUtf8(strName, entry.achName, 65);
            entry.nActive = n == 0 ? 1 : 0;
        }
    return static_cast<u32>(lists.active.size() + lists.disabled.size() + lists.absent.size());
}

}  // namespace

IAudioEndpointSource& GetAudioEndpointSource()
{
    static CSystemEndpointSource s_system;
    return g_pEndpointSource ? *g_pEndpointSource : s_system;
}

IAudioEndpointSource* SetAudioEndpointSource(IAudioEndpointSource* pSource)
{
    // Null means the system's source was in force, so passing the result back later restores
    // either case.
    IAudioEndpointSource* pOld = g_pEndpointSource;
    g_pEndpointSource = pSource;
    return pOld;
}

void BuildDevicePerformance(int nCpuUsage, const TAudioEndpointLists& capture, const TAudioEndpointLists& render,
                            TZqvDevicePerformance* pPerf)
{
    memset(pPerf, 0, sizeof(*pPerf));
    // Clamped before the cast, which would turn a negative into a huge number: -5 gives 0, 130
    // gives 100.
    pPerf->dwCpuUsage = static_cast<u32>(nCpuUsage < 0 ? 0 : (nCpuUsage > 100 ? 100 : nCpuUsage));
    pPerf->dwMicCount = FillEntries(capture, pPerf->atMic);
    pPerf->dwSpeakerCount = FillEntries(render, pPerf->atSpeaker);
}

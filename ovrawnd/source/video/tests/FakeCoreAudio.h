// Fake Core Audio endpoints for the tests of the system audio control and of what follows it: the
// machine's endpoints by state, the default endpoints' volume and mute, and the callbacks Windows would call.
// Every fake counts itself, so that a test sees what was never released.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "video/SysVolumeCtrl.h"

namespace audiotest {

// Plays the Windows audio endpoints in memory, so that volume code can run without a sound device.
// A test fills a TFakeMachine, points g_pMachine at it and hands out FakeEnumerator; from there
// the code under test walks from enumerator to collection or default device, and on to a property
// store or volume. Setting a volume or mute calls the registered callbacks on the same thread
// before the setter returns. This count of living fakes should be back at its earlier value once
// every reference is released.
inline std::atomic<int> g_nAlive(0);

// Every fake counts itself, so that a test sees what was never released.
template <class I>
class CFake : public CUnknownOf<I>
{
public:
    CFake() { ++g_nAlive; }
    ~CFake() override { --g_nAlive; }
};

// Keeps mute and level as plain fields. A test that writes them directly stays silent until it
// calls Changed, while the two setters store the value and notify at once, even if nothing
// changed.
class CFakeVolume : public CFake<IAudioEndpointVolume>
{
public:
    BOOL bMute = FALSE;
    float fLevel = 0.5f;
    std::vector<IAudioEndpointVolumeCallback*> callbacks;

    // A change with that context, told to every registered callback, as Windows does.
    void Changed(const GUID& ctx)
    {
        // The data lives on this stack frame, so a callback may read it only during OnNotify.
        AUDIO_VOLUME_NOTIFICATION_DATA d = {};
        d.guidEventContext = ctx;
        d.bMuted = bMute;
        d.fMasterVolume = fLevel;
        d.nChannels = 1;
        // The loop walks the live list, so a callback must not register or unregister from inside
        // OnNotify: that would invalidate the iteration.
        for (IAudioEndpointVolumeCallback* p : callbacks)
            p->OnNotify(&d);
    }
    STDMETHODIMP RegisterControlChangeNotify(IAudioEndpointVolumeCallback* p) override
    {
        // The list holds its own reference until the unregistration gives it back, so a forgotten
        // unregistration keeps the callback object alive.
        p->AddRef();
        callbacks.push_back(p);
        return S_OK;
    }
    STDMETHODIMP UnregisterControlChangeNotify(IAudioEndpointVolumeCallback* p) override
    {
        for (size_t i = 0; i < callbacks.size(); ++i)
            if (callbacks[i] == p)
            {
                // The entry leaves the list before the Release, which may destroy the object. One
                // call removes one entry, so a callback registered twice needs two calls.
                callbacks.erase(callbacks.begin() + i);
                p->Release();
                return S_OK;
            }
        return E_INVALIDARG;
    }
    STDMETHODIMP GetChannelCount(UINT* p) override { *p = 1; return S_OK; }
    STDMETHODIMP SetMasterVolumeLevel(float, LPCGUID) override { return E_NOTIMPL; }
    STDMETHODIMP SetMasterVolumeLevelScalar(float f, LPCGUID ctx) override
    {
        // The level is stored as given, without clamping it to 0..1.
        fLevel = f;
        // The notification carries the context by value, so a null pointer becomes GUID_NULL. The
        // caller's own GUID comes back unchanged, which lets a listener recognise its own change.
        Changed(ctx ? *ctx : GUID_NULL);
        return S_OK;
    }
    STDMETHODIMP GetMasterVolumeLevel(float*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMasterVolumeLevelScalar(float* p) override { *p = fLevel; return S_OK; }
    STDMETHODIMP SetChannelVolumeLevel(UINT, float, LPCGUID) override { return E_NOTIMPL; }
    STDMETHODIMP SetChannelVolumeLevelScalar(UINT, float, LPCGUID) override { return E_NOTIMPL; }
    STDMETHODIMP GetChannelVolumeLevel(UINT, float*) override { return E_NOTIMPL; }
    STDMETHODIMP GetChannelVolumeLevelScalar(UINT, float*) override { return E_NOTIMPL; }
    STDMETHODIMP SetMute(BOOL b, LPCGUID ctx) override
    {
        bMute = b;
        Changed(ctx ? *ctx : GUID_NULL);
        return S_OK;
    }
    STDMETHODIMP GetMute(BOOL* p) override { *p = bMute; return S_OK; }
    STDMETHODIMP GetVolumeStepInfo(UINT*, UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP VolumeStepUp(LPCGUID) override { return E_NOTIMPL; }
    STDMETHODIMP VolumeStepDown(LPCGUID) override { return E_NOTIMPL; }
    STDMETHODIMP QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP GetVolumeRange(float*, float*, float*) override { return E_NOTIMPL; }
};

class CFakeProps : public CFake<IPropertyStore>
{
public:
    std::wstring name;   // empty: the name cannot be read
    STDMETHODIMP GetCount(DWORD* p) override { *p = 1; return S_OK; }
    STDMETHODIMP GetAt(DWORD, PROPERTYKEY*) override { return E_NOTIMPL; }
    STDMETHODIMP GetValue(REFPROPERTYKEY key, PROPVARIANT* pv) override
    {
        PropVariantInit(pv);
        // Only the pid of the key is compared, not its fmtid.
        if (name.empty() || key.pid != 14)
            return E_FAIL;
        pv->vt = VT_LPWSTR;
        // The text is allocated with CoTaskMemAlloc because PropVariantClear frees it with the
        // matching call; the extra character is the terminator.
        pv->pwszVal = static_cast<LPWSTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(wchar_t)));
        wcscpy(pv->pwszVal, name.c_str());
        return S_OK;
    }
    STDMETHODIMP SetValue(REFPROPERTYKEY, REFPROPVARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP Commit() override { return E_NOTIMPL; }
};

class CFakeDevice : public CFake<IMMDevice>
{
public:
    std::wstring name;
    DWORD dwState = DEVICE_STATE_ACTIVE;
    // Not owned: the test keeps the volume alive. Null makes Activate fail.
    CFakeVolume* pVolume = nullptr;   // the default endpoint's
    STDMETHODIMP Activate(REFIID iid, DWORD, PROPVARIANT*, void** pp) override
    {
        if (!pVolume || !IsEqualIID(iid, __uuidof(IAudioEndpointVolume)))
            return E_NOINTERFACE;
        // The caller receives a reference of its own, which its Release then gives back.
        pVolume->AddRef();
        *pp = static_cast<IAudioEndpointVolume*>(pVolume);
        return S_OK;
    }
    STDMETHODIMP OpenPropertyStore(DWORD, IPropertyStore** pp) override
    {
        CFakeProps* p = new CFakeProps();
        p->name = name;
        *pp = p;
        return S_OK;
    }
    STDMETHODIMP GetId(LPWSTR* pp) override
    {
        *pp = static_cast<LPWSTR>(CoTaskMemAlloc(8 * sizeof(wchar_t)));
        // The six characters and the terminator fit the eight allocated. Every device gives this
        // same id, so ids cannot tell devices apart.
        wcscpy(*pp, L"{fake}");
        return S_OK;
    }
    STDMETHODIMP GetState(DWORD* p) override { *p = dwState; return S_OK; }
};

struct TFakeEndpoint
{
    std::wstring name;
    DWORD dwState;
};

class CFakeCollection : public CFake<IMMDeviceCollection>
{
public:
    std::vector<TFakeEndpoint> endpoints;
    STDMETHODIMP GetCount(UINT* p) override { *p = static_cast<UINT>(endpoints.size()); return S_OK; }
    STDMETHODIMP Item(UINT i, IMMDevice** pp) override
    {
        if (i >= endpoints.size())
            return E_INVALIDARG;
        CFakeDevice* d = new CFakeDevice();
        d->name = endpoints[i].name;
        d->dwState = endpoints[i].dwState;
        *pp = d;
        return S_OK;
    }
};

// The machine the fake enumerator shows: endpoints of both directions, their
// default endpoints' volumes and the registered notification clients.
struct TFakeMachine
{
    // Each list may mix endpoints of different states.
    std::vector<TFakeEndpoint> render, capture;
    CFakeVolume* pSpeaker = nullptr;
    CFakeVolume* pMic = nullptr;
    // Kept here and not in the enumerator, so a test can call the clients whichever enumerator
    // took the registration.
    std::vector<IMMNotificationClient*> clients;
    // Makes FakeEnumerator fail, as if no enumerator could be created.
    bool bFail = false;
};
// Must be set before an enumerator is asked for: the fakes use it without a null check.
inline TFakeMachine* g_pMachine = nullptr;

class CFakeEnumerator : public CFake<IMMDeviceEnumerator>
{
public:
    STDMETHODIMP EnumAudioEndpoints(EDataFlow flow, DWORD, IMMDeviceCollection** pp) override
    {
        CFakeCollection* c = new CFakeCollection();
        // The state mask is ignored, so endpoints of every state come back. The list is copied, so
        // later changes to the machine do not reach this collection.
        c->endpoints = flow == eRender ? g_pMachine->render : g_pMachine->capture;
        *pp = c;
        return S_OK;
    }
    STDMETHODIMP GetDefaultAudioEndpoint(EDataFlow flow, ERole, IMMDevice** pp) override
    {
        CFakeDevice* d = new CFakeDevice();
        // The role is ignored. The device has no name, so reading its name fails; without a volume
        // the call still succeeds and only the later Activate fails.
        d->pVolume = flow == eRender ? g_pMachine->pSpeaker : g_pMachine->pMic;
        *pp = d;
        return S_OK;
    }
    STDMETHODIMP GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
    STDMETHODIMP RegisterEndpointNotificationCallback(IMMNotificationClient* p) override
    {
        p->AddRef();
        g_pMachine->clients.push_back(p);
        return S_OK;
    }
    STDMETHODIMP UnregisterEndpointNotificationCallback(IMMNotificationClient* p) override
    {
        for (size_t i = 0; i < g_pMachine->clients.size(); ++i)
            if (g_pMachine->clients[i] == p)
            {
                g_pMachine->clients.erase(g_pMachine->clients.begin() + i);
                p->Release();
                return S_OK;
            }
        return E_INVALIDARG;
    }
};

inline HRESULT FakeEnumerator(IMMDeviceEnumerator** pp)
{
    if (g_pMachine->bFail)
        return E_FAIL;
    *pp = new CFakeEnumerator();
    return S_OK;
}

inline TOsVersionQuery g_tVersion;
inline void FakeVersion(TOsVersionQuery* p) { *p = g_tVersion; }

inline TOsVersionQuery Version(bool bNt, DWORD ntMajor, DWORD ntMinor, bool bEx, DWORD major, DWORD minor, BYTE type,
                        WORD arch = PROCESSOR_ARCHITECTURE_INTEL)
{
    // Zeroed first, so fields without a parameter stay 0.
    TOsVersionQuery q = {};
    q.bNtNumbers = bNt;
    q.dwNtMajor = ntMajor;
    q.dwNtMinor = ntMinor;
    q.bVersionEx = bEx;
    q.dwMajor = major;
    q.dwMinor = minor;
    q.byProductType = type;
    q.wArchitecture = arch;
    return q;
}

}  // namespace audiotest

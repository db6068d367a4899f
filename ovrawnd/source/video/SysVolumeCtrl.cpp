/*
 * Lists the audio devices and reads or sets mute and volume of the speaker and the microphone. The
 * Windows kind, worked out once in the constructor, selects the winmm mixer (kind 1) or Core
 * Audio; the open methods of the path not in use return false at once. Init() stores the owner
 * window and calls Refresh(), which rebuilds the lists and opens both directions; the getters and
 * setters then work on what was opened. Where nothing is open, reads give 0 and writes do nothing.
 * Changes made elsewhere reach the owner as posted messages from two COM callback objects.
 */
#include "video/SysVolumeCtrl.h"

#include <objbase.h>
#include <propidl.h>
#include <cstring>
#include <cwchar>
#include <string>

#include "log/AppLog.h"

namespace
{
// The endpoint's friendly name ({a45c254e-df1c-4efd-8020-67d146a850e0}, 14).
const PROPERTYKEY kFriendlyName = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}},
                                   14};

// Collects the version from two sources. GetVersionExW can report an older Windows to a program
// whose manifest does not name the running one, while the numbers from ntdll are not adjusted that
// way, so OsKindOf() looks at those first.
void WindowsVersion(TOsVersionQuery* p)
{
    memset(p, 0, sizeof(*p));
    typedef void(WINAPI * PFN_Numbers)(DWORD*, DWORD*, DWORD*);
    // The function is looked up at run time. If it is absent, bNtNumbers stays FALSE and
    // OsKindOf() relies on GetVersionExW alone.
    if (HMODULE h = GetModuleHandleW(L"ntdll.dll"))
        if (PFN_Numbers pfn = reinterpret_cast<PFN_Numbers>(
                reinterpret_cast<void*>(GetProcAddress(h, "RtlGetNtVersionNumbers"))))
        {
            DWORD dwBuild = 0;
            pfn(&p->dwNtMajor, &p->dwNtMinor, &dwBuild);
            p->bNtNumbers = TRUE;
        }
    SYSTEM_INFO si = {};
    GetSystemInfo(&si);
    p->wArchitecture = si.wProcessorArchitecture;
    OSVERSIONINFOEXW v = {};
    // The size tells the API that the extended structure is passed; wProductType is filled only in
    // that form.
    v.dwOSVersionInfoSize = sizeof(v);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    p->bVersionEx = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v));
#pragma GCC diagnostic pop
    p->dwMajor = v.dwMajorVersion;
    p->dwMinor = v.dwMinorVersion;
    p->byProductType = v.wProductType;
}

HRESULT WindowsEnumerator(IMMDeviceEnumerator** pp)
{
    // COM must already be initialised on the calling thread, or this fails and the Core Audio path
    // stays closed.
    return CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                            reinterpret_cast<void**>(pp));
}

// The constructor calls this source once, so a replacement has to be set before the first
// Instance() call to have an effect on that object.
PFN_QueryOsVersion g_pfnVersion = &WindowsVersion;
PFN_CreateDeviceEnumerator g_pfnEnumerator = &WindowsEnumerator;
CSysVolumeCtrl* g_pInstance = nullptr;

// The wave devices of one direction, with what their capabilities say.
template <class TCaps>
void ListWaveDevices(UINT nDevs, MMRESULT(WINAPI* pfnCaps)(UINT_PTR, TCaps*, UINT), std::vector<TAudioDevItem>& out)
{
    for (UINT i = 0; i < nDevs; ++i)
    {
        TCaps caps = {};
        // A device that does not answer is skipped; the others are still listed.
        if (pfnCaps(i, &caps, sizeof(caps)) != MMSYSERR_NOERROR)
            continue;
        TAudioDevItem item = {};
        // The length is bounded by the array, so a name that fills it without a terminator is not
        // read past its end.
        const std::wstring name(caps.szPname, wcsnlen(caps.szPname, sizeof(caps.szPname) / sizeof(caps.szPname[0])));
        CSysVolumeCtrl::CopyName(item, name.c_str());
        item.dwDriverVersion = caps.vDriverVersion;
        item.wProductId = caps.wPid;
        out.push_back(item);
    }
}

template <class T>
void SafeRelease(T*& p)
{
    if (p)
        p->Release();
    // Nulling the pointer makes a repeated release harmless, which the cleanup methods count on.
    p = nullptr;
}
}

// ---- the volume callback ------------------------------------------------

CAudioEndpointVolumeCallback::CAudioEndpointVolumeCallback(HWND hOwner, const GUID& guidContext)
    : m_hOwner(hOwner), m_guidContext(guidContext)
{
}

// Core Audio calls this on a thread of its own, so the window is told by a post that does not
// wait. The message carries no values: the receiver has to read mute and volume again.
STDMETHODIMP CAudioEndpointVolumeCallback::OnNotify(PAUDIO_VOLUME_NOTIFICATION_DATA pData)
{
    if (!pData)
        return E_INVALIDARG;
    // Our own changes carry our context: the view already knows of them.
    if (m_hOwner && !IsEqualGUID(pData->guidEventContext, m_guidContext))
        PostMessageW(m_hOwner, WM_SYS_VOLUME_CHANGED, 0, 0);
    return S_OK;
}

// ---- the default-device sink --------------------------------------------

CMMDeviceStateChange::CMMDeviceStateChange(HWND hOwner, PFN_CreateDeviceEnumerator pfnCreate)
    : m_pEnumerator(nullptr), m_hOwner(hOwner), m_bRegistered(false)
{
    // A null factory becomes an ordinary failure, which leaves the sink unregistered.
    HRESULT hr = pfnCreate ? pfnCreate(&m_pEnumerator) : E_POINTER;
    // Notifications may arrive from here on, before the constructor has ended.
    // OnDefaultDeviceChanged() reads only m_hOwner, which the initialiser list has already set.
    if (SUCCEEDED(hr) && m_pEnumerator)
        hr = m_pEnumerator->RegisterEndpointNotificationCallback(this);
    m_bRegistered = SUCCEEDED(hr) && m_pEnumerator;
    if (!m_bRegistered)
        WriteConfLog(L"音频设备消息注册失败");
}

CMMDeviceStateChange::~CMMDeviceStateChange()
{
    // Must come before the release, because unregistering needs the enumerator that registered
    // this sink.
    Stop();
    SafeRelease(m_pEnumerator);
}

void CMMDeviceStateChange::Stop()
{
    if (m_bRegistered && m_pEnumerator)
        m_pEnumerator->UnregisterEndpointNotificationCallback(this);
    // The cleared flag makes a second call do nothing, so an explicit Stop() followed by the
    // destructor unregisters once.
    m_bRegistered = false;
}

// Windows reports a default change separately for each role, and the filter on one role avoids
// repeated messages. The wParam is 1 for playback and 0 for capture.
STDMETHODIMP CMMDeviceStateChange::OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR)
{
    // The console role's defaults are the ones opened; the view follows the communications role.
    if (role == eCommunications && (flow == eRender || flow == eCapture) && m_hOwner)
        PostMessageW(m_hOwner, WM_SYS_COMM_DEVICE_CHANGED, flow == eRender ? 1 : 0, 0);
    return S_OK;
}

// ---- CSysVolumeCtrl -----------------------------------------------------

CSysVolumeCtrl* CSysVolumeCtrl::Instance()
{
    // Created on first use and without a lock, so the first calls must not come from two threads
    // at once.
    if (!g_pInstance)
        g_pInstance = new CSysVolumeCtrl();
    return g_pInstance;
}

bool CSysVolumeCtrl::HasInstance() { return g_pInstance != nullptr; }

void CSysVolumeCtrl::FreeInstance()
{
    // Pointers obtained from Instance() are invalid after this. A later Instance() builds a new
    // object, which queries the version again and needs Init().
    delete g_pInstance;
    g_pInstance = nullptr;
}

void CSysVolumeCtrl::SetVersionSource(PFN_QueryOsVersion pfn) { g_pfnVersion = pfn ? pfn : &WindowsVersion; }

void CSysVolumeCtrl::SetEnumeratorSource(PFN_CreateDeviceEnumerator pfn)
{
    g_pfnEnumerator = pfn ? pfn : &WindowsEnumerator;
}

// Turns version numbers into a kind: 1 for XP, 2 for Windows 7, 3 for 8, 4 for 8.1, 5 for 10.0,
// and 0 for the rest. The order matters: on 8.1 GetVersionExW may say 6.2, which would give 3 if
// the ntdll numbers 6.3 were not tested first.
int CSysVolumeCtrl::OsKindOf(const TOsVersionQuery& q)
{
    // Server editions of 8.1 and 10 count too: these numbers carry no product type.
    if (q.bNtNumbers && q.dwNtMajor == 6 && q.dwNtMinor == 3)
        return 4;
    if (q.bNtNumbers && q.dwNtMajor == 10 && q.dwNtMinor == 0)
        return 5;
    if (!q.bVersionEx)
        return 0;
    const bool bWorkstation = q.byProductType == VER_NT_WORKSTATION;
    if (q.dwMajor == 5)
    {
        if (q.dwMinor == 1)
            return 1;
        // Version 5.2 is shared by the 64-bit XP and Server 2003; the workstation type tells them
        // apart.
        if (q.dwMinor == 2 && bWorkstation && q.wArchitecture == PROCESSOR_ARCHITECTURE_AMD64)
            return 1;
        return 0;
    }
    // Here 6.1 gives 2 and 6.2 gives 3. Vista, which is 6.0, gives 0, as do server editions.
    if (q.dwMajor == 6 && bWorkstation)
        return q.dwMinor == 1 ? 2 : q.dwMinor == 2 ? 3 : 0;
    return 0;
}

void CSysVolumeCtrl::CopyName(TAudioDevItem& item, const wchar_t* pszName)
{
    // One element is held back for the terminator, which is written in every case. A null name
    // therefore yields an empty string.
    const size_t nMax = sizeof(item.achName) / sizeof(item.achName[0]) - 1;
    size_t n = pszName ? wcslen(pszName) : 0;
    if (n > nMax)
    {
        n = nMax;
        // The pair's second half would not fit: its first half goes too.
        if (IS_HIGH_SURROGATE(pszName[n - 1]))
            --n;
    }
    if (n)
        memcpy(item.achName, pszName, n * sizeof(wchar_t));
    item.achName[n] = L'\0';
}

CSysVolumeCtrl::CSysVolumeCtrl() : m_hOwner(nullptr), m_nOsKind(0), m_nCount(0), m_pEnumerator(nullptr),
                                   m_pDeviceSink(nullptr)
{
    // ReleaseEndpoint() and CloseMixer() decide by null tests what there is to free, and the first
    // Refresh() calls them before anything was opened, so these structures must start as zeros.
    memset(&m_tSpeaker, 0, sizeof(m_tSpeaker));
    memset(&m_tMic, 0, sizeof(m_tMic));
    memset(&m_tSpeakerMixer, 0, sizeof(m_tSpeakerMixer));
    memset(&m_tMicMixer, 0, sizeof(m_tMicMixer));
    TOsVersionQuery q = {};
    g_pfnVersion(&q);
    m_nOsKind = OsKindOf(q);
}

CSysVolumeCtrl::~CSysVolumeCtrl()
{
    if (IsCoreAudio())
    {
        ReleaseEndpoint(m_tSpeaker);
        ReleaseEndpoint(m_tMic);
        if (m_pDeviceSink)
        {
            // Unregisters explicitly first, so notifications end here even if another reference
            // keeps the sink alive after the Release().
            m_pDeviceSink->Stop();
            m_pDeviceSink->Release();
            m_pDeviceSink = nullptr;
        }
    }
    else if (m_nOsKind == 1)
    {
        CloseMixer(m_tSpeakerMixer);
        CloseMixer(m_tMicMixer);
    }
    // Shared by both endpoints, hence released after them. The device sink holds an enumerator of
    // its own.
    SafeRelease(m_pEnumerator);
    m_hOwner = nullptr;
}

void CSysVolumeCtrl::Init(HWND hOwner)
{
    // Must be stored before Refresh(), which hands it to the mixers and volume callbacks it opens;
    // without it they have no window to report to.
    m_hOwner = hOwner;
    Refresh();
}

void CSysVolumeCtrl::Refresh()
{
    // The open methods only append to these lists, so without this each refresh would add the
    // devices again.
    for (std::vector<TAudioDevItem>* p : {&m_vtSpeakerActive, &m_vtSpeakerDisabled, &m_vtSpeakerAbsent,
                                          &m_vtMicActive, &m_vtMicDisabled, &m_vtMicAbsent})
        p->clear();
    // An open method that fails may leave things half open, and the cleanup is done here. Speaker
    // and microphone are handled separately, so one can work without the other. For the path not
    // in use the cleanup finds only zeros.
    if (!OpenSpeakerMixer())
        CloseMixer(m_tSpeakerMixer);
    if (!OpenMicMixer())
        CloseMixer(m_tMicMixer);
    if (!OpenEndpoint(eRender, m_tSpeaker, m_vtSpeakerActive, m_vtSpeakerDisabled, m_vtSpeakerAbsent))
        ReleaseEndpoint(m_tSpeaker);
    if (!OpenEndpoint(eCapture, m_tMic, m_vtMicActive, m_vtMicDisabled, m_vtMicAbsent))
        ReleaseEndpoint(m_tMic);
}

void CSysVolumeCtrl::RegisterDeviceNotify(HWND hOwner)
{
    // Only one sink is kept: a second call is ignored, even when it names another window.
    if (!IsCoreAudio() || m_pDeviceSink)
        return;
    m_pDeviceSink = new CMMDeviceStateChange(hOwner, g_pfnEnumerator);
}

// ---- the mixer path -----------------------------------------------------

void CSysVolumeCtrl::CloseMixer(TMixer& m)
{
    if (m.hMixer)
        mixerClose(m.hMixer);
    // Clears the handle along with the line and control data, so closing again does nothing.
    memset(&m, 0, sizeof(m));
}

// Looks up a single control of the given type on m.line, which must be filled in beforehand. The
// result code lets the caller tell a control that does not exist from another error.
bool CSysVolumeCtrl::FindControl(TMixer& m, DWORD dwType, MIXERCONTROLW& control, MMRESULT* pResult)
{
    memset(&control, 0, sizeof(control));
    memset(&m.lineControls, 0, sizeof(m.lineControls));
    m.lineControls.cbStruct = sizeof(m.lineControls);
    m.lineControls.dwLineID = m.line.dwLineID;
    m.lineControls.dwControlType = dwType;
    m.lineControls.cControls = 1;
    m.lineControls.cbmxctrl = sizeof(control);
    m.lineControls.pamxctrl = &control;
    MMRESULT r = mixerGetLineControlsW(reinterpret_cast<HMIXEROBJ>(m.hMixer), &m.lineControls,
                                       MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE);
    // The pointer leads to the caller's structure, so it is not left behind in m.
    m.lineControls.pamxctrl = nullptr;
    if (pResult)
        *pResult = r;
    return r == MMSYSERR_NOERROR;
}

bool CSysVolumeCtrl::OpenSpeakerMixer()
{
    if (m_nOsKind != 1)
        return false;
    CloseMixer(m_tSpeakerMixer);
    // The wave devices are listed before the mixer is tried, so the list stays filled even when
    // opening the mixer fails.
    ListWaveDevices<WAVEOUTCAPSW>(waveOutGetNumDevs(), &waveOutGetDevCapsW, m_vtSpeakerActive);
    if (m_vtSpeakerActive.empty() || mixerGetNumDevs() == 0)
        return false;
    TMixer& m = m_tSpeakerMixer;
    const DWORD_PTR dwCallback = reinterpret_cast<DWORD_PTR>(m_hOwner);
    // The loop ends at the first mixer that has a speaker line; mixers without one are closed
    // again on the way.
    for (UINT i = 0, n = mixerGetNumDevs(); i < n && !m.hMixer; ++i)
    {
        HMIXER h = nullptr;
        // With an owner window, the mixer sends its change messages there; without one it is
        // opened with no callback.
        if (mixerOpen(&h, i, dwCallback, 0, m_hOwner ? CALLBACK_WINDOW : 0) != MMSYSERR_NOERROR)
            continue;
        MIXERLINEW line = {};
        line.cbStruct = sizeof(line);
        line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
        if (mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(h), &line,
                              MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) == MMSYSERR_NOERROR)
        {
            m.hMixer = h;
            m.line = line;
        }
        else
            mixerClose(h);
    }
    // Both controls are required here. If either is missing the open fails and Refresh() closes
    // the mixer.
    return m.hMixer && FindControl(m, MIXERCONTROL_CONTROLTYPE_VOLUME, m.volume, nullptr) &&
           FindControl(m, MIXERCONTROL_CONTROLTYPE_MUTE, m.mute, nullptr);
}

bool CSysVolumeCtrl::OpenMicMixer()
{
    if (m_nOsKind != 1)
        return false;
    CloseMixer(m_tMicMixer);
    ListWaveDevices<WAVEINCAPSW>(waveInGetNumDevs(), &waveInGetDevCapsW, m_vtMicActive);
    if (m_vtMicActive.empty() || mixerGetNumDevs() == 0)
        return false;
    TMixer& m = m_tMicMixer;
    const DWORD_PTR dwCallback = reinterpret_cast<DWORD_PTR>(m_hOwner);
    // The last mixer first: the recording mixer usually comes after the playback one.
    for (UINT i = mixerGetNumDevs(); i-- > 0 && !m.hMixer;)
    {
        HMIXER h = nullptr;
        if (mixerOpen(&h, i, dwCallback, 0, m_hOwner ? CALLBACK_WINDOW : 0) != MMSYSERR_NOERROR)
            continue;
        MIXERLINEW dest = {};
        dest.cbStruct = sizeof(dest);
        dest.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
        bool bFound = false;
        if (mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(h), &dest,
                              MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) == MMSYSERR_NOERROR)
        {
            // With a single source connected, the recording line itself is controlled and there is
            // no source to choose.
            if (dest.cConnections == 1)
            {
                m.line = dest;
                bFound = true;
            }
            // With several sources, the first analog one is taken: for three connections, sources
            // 0, 1 and 2 are asked in turn until one fits. If none does, or there are no
            // connections, this mixer is closed and the next one tried.
            for (DWORD s = 0; !bFound && s < dest.cConnections; ++s)
            {
                MIXERLINEW src = {};
                src.cbStruct = sizeof(src);
                src.dwDestination = dest.dwDestination;
                src.dwSource = s;
                if (mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(h), &src,
                                      MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) == MMSYSERR_NOERROR &&
                    src.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_ANALOG)
                {
                    m.line = src;
                    bFound = true;
                }
            }
        }
        if (bFound)
            m.hMixer = h;
        else
            mixerClose(h);
    }
    if (!m.hMixer)
        return false;
    MMRESULT r = MMSYSERR_NOERROR;
    // A line without a volume control is accepted as well; only other errors make the open fail.
    if (!FindControl(m, MIXERCONTROL_CONTROLTYPE_VOLUME, m.volume, &r) && r != MIXERR_INVALCONTROL)
        return false;
    // A microphone line without a mute control is still used for its volume.
    return FindControl(m, MIXERCONTROL_CONTROLTYPE_MUTE, m.mute, &r) || r == MIXERR_INVALCONTROL;
}

bool CSysVolumeCtrl::MixerValue(TMixer& m, const MIXERCONTROLW& control, DWORD& dwValue)
{
    dwValue = 0;
    memset(&m.details, 0, sizeof(m.details));
    m.details.cbStruct = sizeof(m.details);
    m.details.dwControlID = control.dwControlID;
    // One channel means that the control is treated as a whole, so a single DWORD is enough. The
    // mute state has the same size, and the method serves both controls.
    m.details.cChannels = 1;
    m.details.cbDetails = sizeof(dwValue);
    m.details.paDetails = &dwValue;
    bool bOk = mixerGetControlDetailsW(reinterpret_cast<HMIXEROBJ>(m.hMixer), &m.details,
                                       MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
    // The buffer is the caller's variable, so its address is dropped as soon as the call is done.
    m.details.paDetails = nullptr;
    return bOk;
}

void CSysVolumeCtrl::SetMixerValue(TMixer& m, const MIXERCONTROLW& control, DWORD dwValue)
{
    memset(&m.details, 0, sizeof(m.details));
    m.details.cbStruct = sizeof(m.details);
    m.details.dwControlID = control.dwControlID;
    // With one channel given, the mixer applies the value to all channels of the line, so left and
    // right become equal.
    m.details.cChannels = 1;
    m.details.cbDetails = sizeof(dwValue);
    m.details.paDetails = &dwValue;
    mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(m.hMixer), &m.details,
                           MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
    m.details.paDetails = nullptr;
}

// ---- the Core Audio path ------------------------------------------------

void CSysVolumeCtrl::ReleaseEndpoint(TEndpoint& ep)
{
    memset(&ep.guidContext, 0, sizeof(ep.guidContext));
    // The count is shared by both directions, so releasing either endpoint resets it. It has
    // meaning only during one OpenEndpoint() run.
    m_nCount = 0;
    if (ep.pCallback)
    {
        // The callback is unregistered while the volume interface still exists, and only then are
        // both released. The null tests let this run on an endpoint that was opened halfway or not
        // at all.
        if (ep.pVolume)
            ep.pVolume->UnregisterControlChangeNotify(ep.pCallback);
        ep.pCallback->Release();
        ep.pCallback = nullptr;
    }
    SafeRelease(ep.pVolume);
    SafeRelease(ep.pDevice);
    SafeRelease(ep.pCollection);
    SafeRelease(ep.pProps);
    if (ep.pszId)
        CoTaskMemFree(ep.pszId);
    ep.pszId = nullptr;
}

bool CSysVolumeCtrl::OpenEndpoint(EDataFlow flow, TEndpoint& ep, std::vector<TAudioDevItem>& active,
                                  std::vector<TAudioDevItem>& disabled, std::vector<TAudioDevItem>& absent)
{
    if (!IsCoreAudio())
        return false;
    // Starts from an empty endpoint, so a refresh does not leak the interfaces of the previous
    // one. On failure below, whatever was opened stays in ep for Refresh() to release.
    ReleaseEndpoint(ep);
    // The enumerator is created once and reused for both directions and later refreshes. After a
    // failure it is null, so the next call tries again.
    if (!m_pEnumerator && (FAILED(g_pfnEnumerator(&m_pEnumerator)) || !m_pEnumerator))
    {
        m_pEnumerator = nullptr;
        return false;
    }
    // All states are requested, so disabled and missing devices are seen too. An unplugged
    // endpoint is enumerated as well but goes into none of the three lists.
    if (FAILED(m_pEnumerator->EnumAudioEndpoints(flow, DEVICE_STATEMASK_ALL, &ep.pCollection)) || !ep.pCollection ||
        FAILED(ep.pCollection->GetCount(&m_nCount)) || m_nCount == 0)
        return false;
    for (UINT i = 0; i < m_nCount; ++i)
    {
        IMMDevice* pDevice = nullptr;
        if (FAILED(ep.pCollection->Item(i, &pDevice)) || !pDevice)
            return false;
        IPropertyStore* pProps = nullptr;
        LPWSTR pszId = nullptr;
        DWORD dwState = 0;
        // Stops at the first step that fails. Pointers not reached stay null, which the release
        // code below tests for.
        bool bOk = SUCCEEDED(pDevice->GetId(&pszId)) && SUCCEEDED(pDevice->OpenPropertyStore(STGM_READ, &pProps)) &&
                   pProps && SUCCEEDED(pDevice->GetState(&dwState));
        PROPVARIANT name;
        PropVariantInit(&name);
        // An endpoint whose name cannot be read is left out of the lists.
        if (bOk && SUCCEEDED(pProps->GetValue(kFriendlyName, &name)) && name.vt == VT_LPWSTR && name.pwszVal)
        {
            TAudioDevItem item = {};
            CopyName(item, name.pwszVal);
            if (dwState == DEVICE_STATE_ACTIVE)
                active.push_back(item);
            else if (dwState == DEVICE_STATE_DISABLED)
                disabled.push_back(item);
            else if (dwState == DEVICE_STATE_NOTPRESENT)
                absent.push_back(item);
        }
        // Frees the string that GetValue() allocated; CopyName() has already copied it into the
        // item.
        PropVariantClear(&name);
        if (pProps)
            pProps->Release();
        if (pszId)
            CoTaskMemFree(pszId);
        pDevice->Release();
        // An endpoint without id, property store or state gives up the whole direction, but only
        // after its own resources have been freed. The lists may then hold the devices read so
        // far.
        if (!bOk)
            return false;
    }
    // The context must exist before the callback is built, because the callback compares each
    // change with it to recognise our own. The device controlled is the default one for the
    // console role.
    if (FAILED(CoCreateGuid(&ep.guidContext)) ||
        FAILED(m_pEnumerator->GetDefaultAudioEndpoint(flow, eConsole, &ep.pDevice)) || !ep.pDevice ||
        FAILED(ep.pDevice->GetId(&ep.pszId)) ||
        FAILED(ep.pDevice->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                                    reinterpret_cast<void**>(&ep.pVolume))) ||
        !ep.pVolume)
        return false;
    ep.pCallback = new CAudioEndpointVolumeCallback(m_hOwner, ep.guidContext);
    return SUCCEEDED(ep.pVolume->RegisterControlChangeNotify(ep.pCallback));
}

// ---- mute and volume ----------------------------------------------------

int CSysVolumeCtrl::GetMute(TMixer& m, TEndpoint& ep)
{
    if (m_nOsKind == 1 && m.hMixer)
    {
        DWORD dw = 0;
        // A failed read and an unmuted line both give 0.
        return MixerValue(m, m.mute, dw) && dw ? 1 : 0;
    }
    BOOL b = FALSE;
    return IsCoreAudio() && ep.pVolume && SUCCEEDED(ep.pVolume->GetMute(&b)) && b ? 1 : 0;
}

void CSysVolumeCtrl::SetMute(TMixer& m, TEndpoint& ep, bool bMute)
{
    // The mixer has no context to pass. On the Core Audio path the GUID marks the change as ours,
    // and OnNotify() then posts nothing.
    if (m_nOsKind == 1 && m.hMixer)
        SetMixerValue(m, m.mute, bMute ? 1 : 0);
    else if (IsCoreAudio() && ep.pVolume)
        ep.pVolume->SetMute(bMute ? TRUE : FALSE, &ep.guidContext);
}

int CSysVolumeCtrl::GetVolume(TMixer& m, TEndpoint& ep)
{
    if (m_nOsKind == 1 && m.hMixer)
    {
        DWORD dw = 0;
        // The mixer scale is taken as 0 to 65535, which is 655.35 per percent, and the fraction is
        // dropped: 16384 / 655.35 is about 25.0004 and gives 25.
        return MixerValue(m, m.volume, dw) ? static_cast<int>(dw / 655.35) : 0;
    }
    float f = 0;
    // The small addition makes up for float rounding before the fraction is cut off: a product of
    // 28.99999 becomes 29.00009 and gives 29, not 28.
    return IsCoreAudio() && ep.pVolume && SUCCEEDED(ep.pVolume->GetMasterVolumeLevelScalar(&f))
               ? static_cast<int>(f * 100 + 0.0001f)
               : 0;
}

void CSysVolumeCtrl::SetVolume(TMixer& m, TEndpoint& ep, int nPercent)
{
    // Limited before the conversion, because a negative number does not survive the cast to DWORD.
    // So -5 becomes 0 and 130 becomes 100.
    if (nPercent < 0)
        nPercent = 0;
    if (nPercent > 100)
        nPercent = 100;
    // For 50 percent the mixer receives 32767, cut from 32767.5, while Core Audio receives the
    // scalar 0.5.
    if (m_nOsKind == 1 && m.hMixer)
        SetMixerValue(m, m.volume, static_cast<DWORD>(nPercent * 655.35));
    else if (IsCoreAudio() && ep.pVolume)
        ep.pVolume->SetMasterVolumeLevelScalar(nPercent / 100.0f, &ep.guidContext);
}

// These wrappers pass both the mixer and the endpoint of their direction, and the shared method
// uses the one that belongs to the running Windows.
int CSysVolumeCtrl::GetSpeakerMute() { return GetMute(m_tSpeakerMixer, m_tSpeaker); }
int CSysVolumeCtrl::GetMicMute() { return GetMute(m_tMicMixer, m_tMic); }
void CSysVolumeCtrl::SetSpeakerMute(bool bMute) { SetMute(m_tSpeakerMixer, m_tSpeaker, bMute); }
void CSysVolumeCtrl::SetMicMute(bool bMute) { SetMute(m_tMicMixer, m_tMic, bMute); }
int CSysVolumeCtrl::GetSpeakerVolume() { return GetVolume(m_tSpeakerMixer, m_tSpeaker); }
int CSysVolumeCtrl::GetMicVolume() { return GetVolume(m_tMicMixer, m_tMic); }
void CSysVolumeCtrl::SetSpeakerVolume(int nPercent) { SetVolume(m_tSpeakerMixer, m_tSpeaker, nPercent); }
void CSysVolumeCtrl::SetMicVolume(int nPercent) { SetVolume(m_tMicMixer, m_tMic, nPercent); }

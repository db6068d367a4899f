// CSysVolumeCtrl: the system's own mute and volume of the default speaker and
// microphone, the audio devices by state, and the changes made elsewhere
// (the Windows mixer, hardware keys, a new default device) told to a window,
// so that the conference view keeps its buttons in step with the system.
// Windows XP goes through the legacy mixer, Windows 7 and later through the
// Core Audio endpoints; other versions get nothing.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>
#include <stdint.h>
#include <vector>

enum
{
    // Core Audio: an open default endpoint's volume or mute changed elsewhere.
    WM_SYS_VOLUME_CHANGED = 5244,
    // Core Audio: the default communications endpoint changed; wParam 1 speaker, 0 microphone.
    WM_SYS_COMM_DEVICE_CHANGED = 5245,
};

struct TAudioDevItem
{
    wchar_t achName[64];
    uint32_t dwDriverVersion;   // the mixer path only
    uint16_t wProductId;        // the mixer path only
};

// What the version queries answered. The product asks Windows; tests play any version.
struct TOsVersionQuery
{
    BOOL bNtNumbers;            // RtlGetNtVersionNumbers was found
    DWORD dwNtMajor, dwNtMinor;
    BOOL bVersionEx;            // GetVersionExW succeeded
    DWORD dwMajor, dwMinor;
    BYTE byProductType;         // VER_NT_WORKSTATION, ...
    WORD wArchitecture;         // PROCESSOR_ARCHITECTURE_*
};
typedef void (*PFN_QueryOsVersion)(TOsVersionQuery* pOut);
// The Core Audio device enumerator; the product creates Windows' own.
typedef HRESULT (*PFN_CreateDeviceEnumerator)(IMMDeviceEnumerator** ppOut);

// One COM interface's IUnknown: the interface and IUnknown answered, the count
// kept atomically (Windows calls the sinks on its own threads), the object
// deleted at zero.
template <class I>
class CUnknownOf : public I
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(I)))
        {
            *ppv = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_lRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG n = InterlockedDecrement(&m_lRef);
        if (n == 0)
            delete this;
        return n;
    }

protected:
    virtual ~CUnknownOf() {}

private:
    LONG m_lRef = 1;
};

// Posts WM_SYS_VOLUME_CHANGED for changes whose event context is not its own.
class CAudioEndpointVolumeCallback : public CUnknownOf<IAudioEndpointVolumeCallback>
{
public:
    CAudioEndpointVolumeCallback(HWND hOwner, const GUID& guidContext);
    STDMETHODIMP OnNotify(PAUDIO_VOLUME_NOTIFICATION_DATA pData) override;

private:
    HWND m_hOwner;
    GUID m_guidContext;
};

// Posts WM_SYS_COMM_DEVICE_CHANGED when the default communications endpoint changes.
class CMMDeviceStateChange : public CUnknownOf<IMMNotificationClient>
{
public:
    CMMDeviceStateChange(HWND hOwner, PFN_CreateDeviceEnumerator pfnCreate);
    // Unregisters from the enumerator, which holds a reference until then.
    void Stop();
    STDMETHODIMP OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    STDMETHODIMP OnDeviceAdded(LPCWSTR) override { return S_OK; }
    STDMETHODIMP OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    STDMETHODIMP OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR pszId) override;
    STDMETHODIMP OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

protected:
    ~CMMDeviceStateChange() override;

private:
    IMMDeviceEnumerator* m_pEnumerator;
    HWND m_hOwner;
    bool m_bRegistered;
};

class CSysVolumeCtrl
{
public:
    static CSysVolumeCtrl* Instance();
    static void FreeInstance();
    static bool HasInstance();
    // Null puts Windows' own back; takes effect for instances made afterwards.
    static void SetVersionSource(PFN_QueryOsVersion pfn);
    static void SetEnumeratorSource(PFN_CreateDeviceEnumerator pfn);
    // 0 none, 1 XP's mixer, 2 to 5 Windows 7, 8, 8.1 and 10 with Core Audio.
    static int OsKindOf(const TOsVersionQuery& q);

    void Init(HWND hOwner);
    void Refresh();
    void RegisterDeviceNotify(HWND hOwner);
    int GetOsKind() const { return m_nOsKind; }

    int GetSpeakerMute();
    int GetMicMute();
    void SetSpeakerMute(bool bMute);
    void SetMicMute(bool bMute);
    int GetSpeakerVolume();
    int GetMicVolume();
    void SetSpeakerVolume(int nPercent);
    void SetMicVolume(int nPercent);

    HMIXER GetSpeakerMixer() const { return m_tSpeakerMixer.hMixer; }
    DWORD GetSpeakerMuteCtrlId() const { return m_tSpeakerMixer.mute.dwControlID; }
    HMIXER GetMicMixer() const { return m_tMicMixer.hMixer; }
    DWORD GetMicMuteCtrlId() const { return m_tMicMixer.mute.dwControlID; }

    const std::vector<TAudioDevItem>& GetSpeakerActiveList() const { return m_vtSpeakerActive; }
    const std::vector<TAudioDevItem>& GetSpeakerDisabledList() const { return m_vtSpeakerDisabled; }
    const std::vector<TAudioDevItem>& GetSpeakerAbsentList() const { return m_vtSpeakerAbsent; }
    const std::vector<TAudioDevItem>& GetMicActiveList() const { return m_vtMicActive; }
    const std::vector<TAudioDevItem>& GetMicDisabledList() const { return m_vtMicDisabled; }
    const std::vector<TAudioDevItem>& GetMicAbsentList() const { return m_vtMicAbsent; }

    // A name as the lists hold it: at most 63 units, never half a surrogate pair.
    static void CopyName(TAudioDevItem& item, const wchar_t* pszName);

private:
    CSysVolumeCtrl();
    ~CSysVolumeCtrl();

    struct TEndpoint
    {
        GUID guidContext;
        IMMDevice* pDevice;
        IAudioEndpointVolume* pVolume;
        IMMDeviceCollection* pCollection;
        CAudioEndpointVolumeCallback* pCallback;
        IPropertyStore* pProps;
        LPWSTR pszId;
    };
    struct TMixer
    {
        HMIXER hMixer;
        MIXERLINEW line;
        MIXERLINECONTROLSW lineControls;
        MIXERCONTROLW volume;
        MIXERCONTROLW mute;
        MIXERCONTROLDETAILS details;
    };

    bool IsCoreAudio() const { return m_nOsKind >= 2 && m_nOsKind <= 5; }
    bool OpenSpeakerMixer();
    bool OpenMicMixer();
    bool FindControl(TMixer& m, DWORD dwType, MIXERCONTROLW& control, MMRESULT* pResult);
    static void CloseMixer(TMixer& m);
    bool OpenEndpoint(EDataFlow flow, TEndpoint& ep, std::vector<TAudioDevItem>& active,
                      std::vector<TAudioDevItem>& disabled, std::vector<TAudioDevItem>& absent);
    void ReleaseEndpoint(TEndpoint& ep);
    bool MixerValue(TMixer& m, const MIXERCONTROLW& control, DWORD& dwValue);
    void SetMixerValue(TMixer& m, const MIXERCONTROLW& control, DWORD dwValue);
    int GetMute(TMixer& m, TEndpoint& ep);
    void SetMute(TMixer& m, TEndpoint& ep, bool bMute);
    int GetVolume(TMixer& m, TEndpoint& ep);
    void SetVolume(TMixer& m, TEndpoint& ep, int nPercent);

    HWND m_hOwner;
    int m_nOsKind;
    std::vector<TAudioDevItem> m_vtSpeakerActive, m_vtSpeakerDisabled, m_vtSpeakerAbsent;
    std::vector<TAudioDevItem> m_vtMicActive, m_vtMicDisabled, m_vtMicAbsent;
    UINT m_nCount;
    IMMDeviceEnumerator* m_pEnumerator;
    TEndpoint m_tSpeaker;
    TEndpoint m_tMic;
    TMixer m_tSpeakerMixer;
    TMixer m_tMicMixer;
    CMMDeviceStateChange* m_pDeviceSink;
};

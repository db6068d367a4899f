#pragma once
// The system's audio endpoints by state, for the device report the network
// management asks for. The source is replaceable: the system's one reads the
// endpoints through the multimedia device enumerator; tests put their own.
#include <vector>

#include "UIString.h"

struct TZqvDevicePerformance;

struct TAudioEndpointLists
{
    std::vector<CUIString> active;
    std::vector<CUIString> disabled;
    std::vector<CUIString> absent;  // not present
};

class IAudioEndpointSource
{
public:
    virtual ~IAudioEndpointSource() {}
    // The friendly names of the capture (true) or render endpoints.
    virtual void Read(bool bCapture, TAudioEndpointLists* pLists) = 0;
};

// The source in force; never null.
IAudioEndpointSource& GetAudioEndpointSource();
// Puts another source in place (null: the system's); the previous one.
IAudioEndpointSource* SetAudioEndpointSource(IAudioEndpointSource* pSource);

// The report: zeroed, then the counts of all endpoints and the first five of
// each flow in the order active, disabled, not present.
void BuildDevicePerformance(int nCpuUsage, const TAudioEndpointLists& capture, const TAudioEndpointLists& render,
                            TZqvDevicePerformance* pPerf);

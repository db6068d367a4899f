// What the conference status bar shows for the figures it is given: the signal picture for the network loss,
// the running time, the encryption flags, and when to ask again for a conference number not yet known.
#pragma once
#include <string>

// The signal strip's background for the largest loss rate, in per cent.
const wchar_t* SignalImageForLoss(unsigned nLoss);
// "hh:mm:ss", hours not wrapped at a day; empty for 0.
std::wstring FormatConfDuration(unsigned nSeconds);

struct TEncryptFlags
{
    bool bAes;
    bool bGm;
};
// The flags of an encrypted conference by its encryption type: 1 to 6 AES, 7 and 8 the national
// algorithms, anything else neither.
TEncryptFlags EncryptFlagsForType(unsigned nType);

// Counts the status refreshes of a multipoint conference whose number is not known yet; the number is asked
// for at the fifth and tenth refresh only.
class CConfNumRequestCounter
{
public:
    // True when this refresh should ask for the number.
    bool CountUnknown()
    {
        ++m_nCount;
        return m_nCount / 5 < 3 && m_nCount % 5 == 0;
    }
    void Reset() { m_nCount = 0; }
    int Count() const { return m_nCount; }

private:
    int m_nCount = 0;
};

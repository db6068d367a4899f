#pragma once
// The maker's audio and video codec drivers as the multimedia system knows
// them: the file in the Windows system folder, its alias under drivers32 and
// its description under drivers.desc. One table for every program that
// registers or checks them; header-only, so it links nothing.

struct TCodecDriverRow
{
    const wchar_t* pszFile;
    const wchar_t* pszAlias;
    const wchar_t* pszDesc;
};

inline constexpr TCodecDriverRow kCodecDrivers[] = {
    {L"zqm4.dll", L"vidc.zqm4", L"zqc media core mpeg4"},
    {L"zqm2.dll", L"vidc.zqm2", L"zqc media core mpeg2"},
    {L"zqh1.dll", L"vidc.zqh1", L"zqc media core h.261"},
    {L"zqh3.dll", L"vidc.zqh3", L"zqc media core h.263"},
    {L"zqh4.dll", L"vidc.zqh4", L"zqc media core h.264"},
    {L"zqh5.dll", L"vidc.zqh5", L"zqc media core h.265"},
    {L"zqmjpg.dll", L"vidc.MJPG", L"zqc media core zqmjpg"},
    {L"zqvyuv.dll", L"VIDC.HFYU", L"zqc media core zqvyuv"},
    {L"zqvyuv8.dll", L"VIDC.YUV8", L"zqc media core zqvyuv8"},
    {L"zqvyv12.dll", L"VIDC.YV12", L"zqc media core zqvyv12"},
    {L"zqaaclc.acm", L"msacm.zqaaclc", L"ZQC AACLC Audio Codec for MSACM"},
    {L"zqaacld.acm", L"msacm.zqaacld", L"ZQC AACLD Audio Codec for MSACM"},
    {L"zqadpcm.acm", L"msacm.zqadpcm", L"ZQC ADPCM Audio Codec for MSACM"},
    {L"zqg711a.acm", L"msacm.zqg711a", L"ZQC G711A Audio Codec for MSACM"},
    {L"zqg719.acm", L"msacm.zqg719", L"ZQC G719 Audio Codec for MSACM"},
    {L"zqg722.acm", L"msacm.zqg722", L"ZQC G722 Audio Codec for MSACM"},
    {L"zqg723.acm", L"msacm.zqg723", L"ZQC G723 Audio Codec for MSACM"},
    {L"zqg728.acm", L"msacm.zqg728", L"ZQC G728 Audio Codec for MSACM"},
    {L"zqg729.acm", L"msacm.zqg729", L"ZQC G729 Audio Codec for MSACM"},
    {L"zqvlg7221.acm", L"msacm.zqvlg7221", L"ZQC G722.1.C Audio Codec for MSACM"},
    {L"zqmp3.acm", L"msacm.zqmp3", L"zqc media core zqmp3"},
    {L"lame.acm", L"msacm.lame", L"zqc media core lamemp3"},
    {L"mp3ad.acm", L"msacm.mp3ad", L"zqc media core mp3ad"},
    {L"mp3pro.acm", L"msacm.mp3pro", L"zqc media core mp3pro"},
    {L"zqopus.acm", L"msacm.zqopus", L"ZQC OPUS Audio Codec for MSACM"},
};

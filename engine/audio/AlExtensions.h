#pragma once
// OpenAL Soft's extension names. The browser's OpenAL (on WebAudio) ships no alext.h and offers
// none of these extensions; declaring them lets the same code ask for them at run time, where the
// checks find them missing and fall back.

#include <AL/al.h>
#include <AL/alc.h>

#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
#include <cstdint>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_MONO_SOFT 0x1500
#define ALC_STEREO_SOFT 0x1501
#define ALC_HRTF_SOFT 0x1992
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
#define ALC_DEVICE_CLOCK_SOFT 0x1600
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011
typedef std::int64_t ALCint64SOFT;
typedef ALCdevice*(*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef ALCboolean(*LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
typedef void(*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
typedef void(*LPALCGETINTEGER64VSOFT)(ALCdevice*, ALCenum, ALsizei, ALCint64SOFT*);
#endif

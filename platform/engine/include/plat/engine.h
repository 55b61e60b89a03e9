// The graphics engine's side of a printer graphics driver: the fixed-point
// and geometry types, the font objects a driver is asked about, path data,
// and the engine services the driver calls. Our own declarations, holding
// only what the driver uses; the engine itself lives in libvornengine.so so
// that its later dependencies stay out of every other binary.
#pragma once

#include "plat/base.h"

using FIX = LONG;  // 28.4 fixed point
using HGLYPH = ULONG;
using FLONG = ULONG;
using FSHORT = SHORT;
using FWORD = SHORT;
using ULONG_FLAG = ULONG;

struct POINTL {
  LONG x;
  LONG y;
};
struct POINTFIX {
  FIX x;
  FIX y;
};
struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
struct SIZEL {
  LONG cx;
  LONG cy;
};
static_assert(sizeof(POINTFIX) == 8 && sizeof(RECTL) == 16);

// A font's metrics as the engine asks a driver for them; this driver has
// no device fonts, so only the fields its text path reads are named.
struct IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  LONG dpwszFamilyName;
  LONG dpwszStyleName;
  LONG dpwszFaceName;
  LONG dpwszUniqueName;
  LONG dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  LONG dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  FWORD fwdWinDescender;
  WCHAR wcDefaultChar;
};

// The font a call is about. iFace is the 1-based index into the driver's
// device fonts (0 for engine fonts).
struct FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE_T sizLogResPpi;
  ULONG ulStyleSize;
  void *pvConsumer;
  void *pvProducer;
};

struct FD_KERNINGPAIR {
  WCHAR wcFirst;
  WCHAR wcSecond;
  FWORD fwdKern;
};
static_assert(sizeof(FD_KERNINGPAIR) == 6);

// One batch of a path's points.
struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX *pptfx;
};
constexpr FLONG PD_BEGINSUBPATH = 0x01;
constexpr FLONG PD_ENDSUBPATH = 0x02;
constexpr FLONG PD_RESETSTYLE = 0x04;
constexpr FLONG PD_CLOSEFIGURE = 0x08;
constexpr FLONG PD_BEZIERS = 0x10;

constexpr ULONG FD_ERROR = 0xFFFFFFFF;
constexpr ULONG QFT_LIGATURES = 1;
constexpr ULONG QFT_KERNPAIRS = 2;
constexpr ULONG QFT_GLYPHSET = 3;
constexpr ULONG QAW_GETWIDTHS = 0;
constexpr ULONG QAW_GETEASYWIDTHS = 1;

// The engine's local time.
struct ENG_TIME_FIELDS {
  USHORT usYear;
  USHORT usMonth;
  USHORT usDay;
  USHORT usHour;
  USHORT usMinute;
  USHORT usSecond;
  USHORT usMilliseconds;
  USHORT usWeekday;
};
static_assert(sizeof(ENG_TIME_FIELDS) == 16);

extern "C" {
// a × b / c rounded half away from zero; -1 when c is 0 or the result does
// not fit 32 bits.
INT MulDiv(INT a, INT b, INT c);
// UTF-16 to the engine's ANSI code page, by byte counts on both sides; the
// output is cut at the last whole character that fits and not terminated.
void EngUnicodeToMultiByteN(LPSTR dst, ULONG maxBytes, ULONG *written, LPCWSTR src, ULONG srcBytes);
void EngMultiByteToUnicodeN(LPWSTR dst, ULONG maxBytes, ULONG *written, LPCSTR src, ULONG srcBytes);
// The engine's OEM and ANSI code pages: the machine's.
void EngGetCurrentCodePage(USHORT *oemCodePage, USHORT *ansiCodePage);
// The machine's local time.
void EngQueryLocalTime(ENG_TIME_FIELDS *time);
}

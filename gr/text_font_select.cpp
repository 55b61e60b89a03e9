// The font of a string: its description (mode, names, sizes, rotation)
// and the font-select record, sent once per font and kind on a page.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "device_text.h"
#include "records_encode.h"
#include "text_geometry.h"
#include "text_out.h"

namespace {

constexpr int kNameChars = 128;
constexpr DWORD kNameField = sizeof(FontDescription::FaceName);

// The full-width letters that name the maker's own outline faces, in code
// page 932.
constexpr char kOutlineFacePrefix[] = "\x82\x63\x82\x65\x82\x66";
// The device's own faces (mincho and gothic, upright and vertical), in
// code page 932: sent as device text even in bitmap mode.
constexpr const char *kDeviceFaces[] = {"\x96\xBE\x92\xA9", "\xBA\xDE\xBC\xAF\xB8", "@\x96\xBE\x92\xA9",
                                        "@\xBA\xDE\xBC\xAF\xB8"};

LPCWSTR NameAt(const IFIMETRICS *ifi, LONG offset) {
  if (offset <= 0) return u"";
  return reinterpret_cast<LPCWSTR>(reinterpret_cast<const BYTE *>(ifi) + offset);
}

size_t Length(LPCWSTR s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

bool Contains(LPCWSTR s, const char16_t *what) {
  return std::u16string_view(s, Length(s)).find(what) != std::u16string_view::npos;
}

bool TempName(LPCWSTR s) { return Contains(s, u".tmp") || Contains(s, u".TMP"); }

bool DigitsOnly(LPCWSTR s) {
  if (*s == 0) return false;
  for (; *s; ++s)
    if (*s < u'0' || *s > u'9') return false;
  return true;
}

// The first 128 characters of the name in the ANSI code page, in a
// zero-filled field, leaving `reserve` bytes before its terminator.
void Convert(char *field, LPCWSTR name, DWORD reserve) {
  std::memset(field, 0, kNameField);
  const DWORD units = DWORD(std::min<size_t>(Length(name), kNameChars));
  GrUnicodeToDeviceText(field, kNameField - 1 - reserve, name, 2 * units, GR_TEXT_SINGLE_LOW);
}

bool Is(const char *field, const char *what) { return std::strcmp(field, what) == 0; }

void CommonFields(STROBJ *string, FONTOBJ *font, const IFIMETRICS *ifi, const XFORML &m, const GrTextMetrics *sizes,
                  FontDescription *d) {
  std::memset(d, 0, sizeof *d);
  d->SimItalic = (font->flFontType & FO_SIM_ITALIC) ? 1 : 0;
  d->SimBold = (font->flFontType & FO_SIM_BOLD) ? 1 : 0;
  d->SimBoldToo = d->SimBold;
  d->Vertical = (string->flAccel & SO_VERTICAL) ? 1 : 0;
  d->Underline = 0;
  d->Weight = ifi->usWinWeight;
  d->Rotation = GrTextRotation(m);
  d->EmWidth = sizes->EmWidth;
  d->EmHeight = sizes->EmHeight;
  d->CharSet = ifi->jWinCharSet;
  d->PitchAndFamily = ifi->jWinPitchAndFamily;
  d->DefaultChar = ifi->wcDefaultChar;
  d->TextKind = (string->flAccel & SO_GLYPHINDEX_TEXTOUT) ? 3 : 2;
}

// Sends the font unless the page's last font-select was the same font of
// the same kind; `always` sends it and leaves the page's font forgotten.
BOOL SelectFont(GrPdev *device, FONTOBJ *font, const FontDescription *d, bool always) {
  if (always) {
    device->FontValid = 0;
  } else {
    if (device->FontValid && device->FontId == LONG(font->iUniq) && device->FontKind == d->TextKind) return TRUE;
    device->FontId = LONG(font->iUniq);
    device->FontKind = d->TextKind;
    device->FontValid = 1;
  }
  BYTE *r = d->TextMode == 5 ? GrPutBitmapFontSelect(&device->Records, d) : GrPutFontSelect(&device->Records, d);
  if (r == nullptr && !always) device->FontValid = 0;  // not on the page after all
  return r ? TRUE : FALSE;
}

bool PrintsAsApplication(const GrPdev *device) {
  return device->PrnMethod == 5 || device->ApiUse || device->PreviewJudge;
}

}  // namespace

void GrTextScale(const XFORML &m, const IFIMETRICS *ifi, GrTextMetrics *out) {
  auto s = [](float e, LONG length) { return (GrScaleFloat(e, 10 * length) + 5) / 10; };
  const LONG em = ifi->fwdUnitsPerEm;
  out->EmWidth = SHORT(GrHypot(s(m.eM11, em), s(m.eM12, em)));
  out->Ascender = LONG(GrHypot(s(m.eM21, ifi->fwdWinAscender), s(m.eM22, ifi->fwdWinAscender)));
  out->Descender = LONG(GrHypot(s(m.eM21, ifi->fwdWinDescender), s(m.eM22, ifi->fwdWinDescender)));
  out->EmHeight = SHORT(GrHypot(s(m.eM21, em), s(m.eM22, em)));
}

SHORT GrTextRotation(const XFORML &m) {
  auto part = [](float e) { return SHORT(std::clamp<LONG>(GrScaleFloat(e, 5000), -32768, 32767)); };
  const SHORT a = GrVectorAngle(part(m.eM11), part(m.eM12));
  return SHORT(a > 0 ? 360 - a : -a);
}

bool GrTextMirrored(const XFORML &m) {
  const LONG a = GrScaleFloat(m.eM11, 5000), d = GrScaleFloat(m.eM22, 5000);
  return (a < 0 && d > 0) || (a > 0 && d < 0);
}

BOOL GrTextOutEudc(GrPdev *device, STROBJ *string, FONTOBJ *font, CLIPOBJ *, const IFIMETRICS *ifi, const XFORML &m,
                   const GrTextMetrics *sizes, FontDescription *d) {
  CommonFields(string, font, ifi, m, sizes, d);
  const bool newSystem = device->OsVersion.dwMajorVersion >= 6;
  const USHORT embed = newSystem ? FM_EMBED_PREVIEW : FM_EMBED_PREVIEW | FM_EMBED_EDITABLE;
  int mode = (ifi->fsType & embed) ? 4 : 2;
  if (GrTextMirrored(m)) mode = 4;
  const bool special = device->OutlineSpecialText != 0;
  LPCWSTR family = NameAt(ifi, ifi->dpwszFamilyName), face = NameAt(ifi, ifi->dpwszFaceName);
  // Both names are converted once more with room for the end-user suffix
  // when the string turns out to need it.
  Convert(d->FamilyName, family, 0);
  Convert(d->FaceName, face, 0);
  const bool familyEudc = Is(d->FamilyName, "EUDC"), faceEudc = Is(d->FaceName, "EUDC");
  for (int pass = 0; pass < 2; ++pass) {
    const char *name = pass ? d->FaceName : d->FamilyName;
    LPCWSTR wide = pass ? face : family;
    if (pass ? faceEudc : familyEudc) {
      if (special) mode = 4;
      else if (mode == 4) mode = 2;
    }
    if (mode != 4 && std::strncmp(name, kOutlineFacePrefix, 6) == 0) mode = 4;
    if (special && Contains(wide, u"\u5916\u5B57")) mode = 4;
    if (mode != 4 && pass == 0 && newSystem && (TempName(wide) || Contains(wide, u"___") || DigitsOnly(wide)))
      mode = 4;
    if (mode != 4 && (pass == 1 || !newSystem) && PrintsAsApplication(device) && TempName(wide)) mode = 4;
  }
  if (d->TextKind == 3) mode = 4;
  bool marked = false;
  if (special) {
    marked = familyEudc || faceEudc;
    for (ULONG i = 0; string->pwszOrg && i < string->cGlyphs; ++i) {
      if (string->pwszOrg[i] >= 0xE000 && string->pwszOrg[i] <= 0xF8FF) marked = true, mode = 4;
    }
  }
  d->TextMode = static_cast<signed char>(mode);
  if (marked && mode == 4) {
    char suffix[12];
    const int n = std::snprintf(suffix, sizeof suffix, "_%lx", static_cast<unsigned long>(font->iUniq));
    // A long name is cut at a character boundary to leave room for it.
    for (char *field : {d->FamilyName, d->FaceName}) {
      if (std::strlen(field) + size_t(n) >= kNameField) Convert(field, field == d->FamilyName ? family : face, DWORD(n));
      std::strcat(field, suffix);
    }
    return SelectFont(device, font, d, true);
  }
  return SelectFont(device, font, d, false);
}

BOOL GrSelectBitmapFont(GrPdev *device, STROBJ *string, FONTOBJ *font, CLIPOBJ *, const IFIMETRICS *ifi,
                        const XFORML &m, const GrTextMetrics *sizes, FontDescription *d) {
  CommonFields(string, font, ifi, m, sizes, d);
  d->TextMode = 5;
  Convert(d->FamilyName, NameAt(ifi, ifi->dpwszFamilyName), 0);
  Convert(d->FaceName, NameAt(ifi, ifi->dpwszFaceName), 0);
  for (const char *deviceFace : kDeviceFaces) {
    if (Is(d->FamilyName, deviceFace) || Is(d->FaceName, deviceFace)) d->TextMode = 2;
  }
  return SelectFont(device, font, d, false);
}

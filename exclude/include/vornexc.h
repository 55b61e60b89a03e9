// What an application includes to use the driver's application interface:
// the handle type, the error codes, the level record and the exports. The
// library, its tests and the vorn harness share these declarations. Only
// fixed-width standard types, so that a program needs nothing else.
#pragma once

#include <cstddef>
#include <cstdint>

// Names one open settings handle; 0 is never issued and means none.
using DrvApiHandle = uint32_t;

// The application's level record of VORNDrvInit: only the level is read.
struct VornApiLevelRecord {
  uint32_t size;
  int32_t level;
};
static_assert(sizeof(VornApiLevelRecord) == 8);

// Error codes answered by VORNDrvGetLastError (kept from level 9 on).
enum : uint32_t {
  VORN_API_OK = 0,
  VORN_API_NO_MODE = 1,
  VORN_API_NOT_SUPPORTED = 2,
  VORN_API_NOT_APPLICABLE = 3,
  VORN_API_NULL_ARGUMENT = 5,
  VORN_API_VERSION = 6,
  VORN_API_RULE = 7,
  VORN_API_FONT = 8,
  VORN_API_NO_STAMP = 9,
  VORN_API_FILE = 10,
  VORN_API_TEXT = 11,
  VORN_API_SUBCODE = 12,
  VORN_API_SUBCODE2 = 13,
  VORN_API_ADMIN = 14,
  VORN_API_RANGE = 15,
  VORN_API_GENERAL = 100,
  VORN_API_DEVICE = 200,
  VORN_API_DEVICE_MEMORY = 201,
  VORN_API_DEVICE_ENVIRONMENT = 202,
  VORN_API_QUALITY = 1000,
  VORN_API_IMPORT = 1001,
  VORN_API_TERMINAL_SERVER = 1002,
};

// Mode word bits of VORNDrvGetDevmode and VORNDrvGetDevmodeEx.
enum : int32_t {
  VORN_DM_REBUILD = 0x1,        // defaults rebuilt from the printer
  VORN_DM_NEW_DEFAULT = 0x2,    // a new default devmode
  VORN_DM_REFRESH = 0x4,        // the current settings refreshed
  VORN_DM_MERGE_CALLER = 0x8,   // Ex only, the whole word: merge the caller's devmode
  VORN_DM_DEVICE_OPTIONS = 0x10,
  VORN_DM_PRINT_NOTIFY = 0x20,
  VORN_DM_INSTALL_PRESETS = 0x40,
};

// Special capability ids, found at every level.
enum : uint32_t {
  VORN_CAP_SETTING_MASK = 0,
  VORN_CAP_SPECIAL_3 = 0x30000,
  VORN_CAP_SPECIAL_4 = 0x40000,
  VORN_CAP_SPECIAL_5 = 0x50000,
  VORN_CAP_AGGREGATE = 0x80000001u,
  VORN_CAP_AGGREGATE_FREE = 0x80000002u,
};

// How a capability answers (VORNDrvGetCaps): a single value, two 16-bit
// halves packed into the answer (high: length or vertical, low: width or
// horizontal; also written to the data pointer), two 32-bit values written
// to the data pointer (answer 1), or a list fetched in two calls (a null
// data pointer answers the number of entries, a buffer of that many entries
// of entrySize bytes receives them). Name lists hold zero-terminated ANSI
// texts in slots of entrySize bytes.
enum : uint8_t {
  VORN_CAP_FORM_SINGLE = 0,
  VORN_CAP_FORM_PAIR16 = 1,
  VORN_CAP_FORM_PAIR32 = 2,
  VORN_CAP_FORM_VALUES = 3,
  VORN_CAP_FORM_NAMES = 4,
};
struct VornCapForm {
  uint32_t id;
  uint8_t form;
  uint16_t entrySize;
};
// Every capability that does not answer a single value.
inline constexpr VornCapForm kVornCapForms[] = {
    {2, VORN_CAP_FORM_VALUES, 4},    {3, VORN_CAP_FORM_NAMES, 24},    {4, VORN_CAP_FORM_VALUES, 4},
    {5, VORN_CAP_FORM_NAMES, 64},    {6, VORN_CAP_FORM_VALUES, 4},    {7, VORN_CAP_FORM_NAMES, 64},
    {10, VORN_CAP_FORM_VALUES, 4},   {11, VORN_CAP_FORM_NAMES, 64},   {12, VORN_CAP_FORM_VALUES, 8},
    {13, VORN_CAP_FORM_PAIR16, 4},   {14, VORN_CAP_FORM_PAIR16, 4},   {15, VORN_CAP_FORM_VALUES, 4},
    {16, VORN_CAP_FORM_NAMES, 64},   {18, VORN_CAP_FORM_VALUES, 4},   {20, VORN_CAP_FORM_PAIR16, 4},
    {21, VORN_CAP_FORM_PAIR16, 4},   {30, VORN_CAP_FORM_VALUES, 4},   {32, VORN_CAP_FORM_VALUES, 4},
    {33, VORN_CAP_FORM_NAMES, 64},   {39, VORN_CAP_FORM_VALUES, 4},   {40, VORN_CAP_FORM_VALUES, 4},
    {41, VORN_CAP_FORM_VALUES, 4},   {45, VORN_CAP_FORM_VALUES, 4},   {47, VORN_CAP_FORM_VALUES, 4},
    {54, VORN_CAP_FORM_VALUES, 4},   {56, VORN_CAP_FORM_VALUES, 4},   {61, VORN_CAP_FORM_VALUES, 4},
    {66, VORN_CAP_FORM_VALUES, 4},   {67, VORN_CAP_FORM_VALUES, 4},   {75, VORN_CAP_FORM_VALUES, 4},
    {77, VORN_CAP_FORM_VALUES, 4},   {85, VORN_CAP_FORM_VALUES, 4},   {86, VORN_CAP_FORM_NAMES, 64},
    {92, VORN_CAP_FORM_VALUES, 4},   {93, VORN_CAP_FORM_VALUES, 4},   {103, VORN_CAP_FORM_VALUES, 4},
    {104, VORN_CAP_FORM_VALUES, 4},  {105, VORN_CAP_FORM_VALUES, 4},  {106, VORN_CAP_FORM_VALUES, 4},
    {107, VORN_CAP_FORM_VALUES, 4},  {109, VORN_CAP_FORM_VALUES, 4},  {124, VORN_CAP_FORM_PAIR32, 8},
    {125, VORN_CAP_FORM_PAIR32, 8},  {127, VORN_CAP_FORM_NAMES, 260}, {266, VORN_CAP_FORM_VALUES, 4},
    {267, VORN_CAP_FORM_NAMES, 64},  {268, VORN_CAP_FORM_VALUES, 4},  {269, VORN_CAP_FORM_NAMES, 64},
    {271, VORN_CAP_FORM_VALUES, 4},  {272, VORN_CAP_FORM_NAMES, 64},  {275, VORN_CAP_FORM_VALUES, 4},
    {277, VORN_CAP_FORM_VALUES, 4},  {278, VORN_CAP_FORM_VALUES, 4},  {279, VORN_CAP_FORM_NAMES, 64},
    {281, VORN_CAP_FORM_VALUES, 4},  {282, VORN_CAP_FORM_NAMES, 64},
};
// The form of a capability id; single values answer {id, SINGLE, 4}.
constexpr VornCapForm VornCapFormOf(uint32_t id) {
  for (const VornCapForm &form : kVornCapForms)
    if (form.id == id) return form;
  return VornCapForm{id, VORN_CAP_FORM_SINGLE, 4};
}

// The aggregate record that VORNDrvGetCaps answers for VORN_CAP_AGGREGATE:
// the answer's 32 bits are its address (it lies below 2 GB); the lists it
// points to may lie anywhere. Give it back with VORN_CAP_AGGREGATE_FREE and
// the address as the data pointer. A field stays 0 when the setting it
// belongs to is not supported, below the API level it needs, or when a list
// is empty. Little-endian, 64-bit addresses.
struct VornAllCapsRecord {
  uint8_t *settingMask;
  int32_t cap1;
  int32_t cap2Count;
  int32_t *cap2Entries;
  int32_t cap3Count;
  uint32_t reserved28;
  char *cap3Entries;
  int32_t cap4Count;
  uint32_t reserved44;
  int32_t *cap4Entries;
  int32_t cap5Count;
  uint32_t reserved60;
  char *cap5Entries;
  int32_t cap6Count;
  uint32_t reserved76;
  int32_t *cap6Entries;
  int32_t cap7Count;
  uint32_t reserved92;
  char *cap7Entries;
  int32_t cap8;
  int32_t cap9;
  int32_t cap10Count;
  uint32_t reserved116;
  int32_t *cap10Entries;
  int32_t cap11Count;
  uint32_t reserved132;
  char *cap11Entries;
  int32_t cap12Count;
  uint32_t reserved148;
  int32_t *cap12Entries;
  uint16_t cap13[2];
  uint16_t cap14[2];
  int32_t cap15Count;
  uint32_t reserved172;
  int32_t *cap15Entries;
  int32_t cap16Count;
  uint32_t reserved188;
  char *cap16Entries;
  int32_t cap17;
  int32_t cap18Count;
  int32_t *cap18Entries;
  int32_t cap19;
  uint16_t cap20[2];
  uint16_t cap21[2];
  int32_t cap22;
  int32_t cap23;
  int32_t cap24;
  int32_t cap25;
  int32_t cap26;
  int32_t cap27;
  int32_t cap28;
  int32_t cap29;
  int32_t cap30Count;
  int32_t *cap30Entries;
  int32_t cap31;
  int32_t cap32Count;
  int32_t *cap32Entries;
  int32_t cap33Count;
  uint32_t reserved292;
  char *cap33Entries;
  int32_t cap34;
  int32_t cap35;
  int32_t cap36;
  int32_t cap37;
  int32_t cap38;
  int32_t cap39Count;
  int32_t *cap39Entries;
  int32_t cap40Count;
  uint32_t reserved340;
  int32_t *cap40Entries;
  int32_t cap41Count;
  uint32_t reserved356;
  int32_t *cap41Entries;
  int32_t cap42;
  int32_t cap43;
  int32_t cap44;
  int32_t cap45Count;
  int32_t *cap45Entries;
  int32_t cap46;
  int32_t cap47Count;
  int32_t *cap47Entries;
  int32_t cap48;
  int32_t cap49;
  int32_t cap50;
  int32_t cap51;
  int32_t cap52;
  int32_t cap53;
  int32_t cap54Count;
  uint32_t reserved436;
  int32_t *cap54Entries;
  int32_t cap55;
  int32_t cap56Count;
  int32_t *cap56Entries;
  int32_t cap57;
  int32_t cap66Count;
  int32_t *cap66Entries;
  int32_t cap67Count;
  uint32_t reserved484;
  int32_t *cap67Entries;
  int32_t cap60;
  int32_t cap257;
  int32_t cap61Count;
  uint32_t reserved508;
  int32_t *cap61Entries;
  int32_t cap62;
  int32_t cap258;
  int32_t cap259;
  int32_t cap63;
  int32_t cap260;
  int32_t cap261;
  int32_t cap64;
  int32_t cap262;
  int32_t cap263;
  int32_t cap65;
  int32_t cap264;
  int32_t cap265;
  int32_t cap266Count;
  uint32_t reserved572;
  int32_t *cap266Entries;
  int32_t cap267Count;
  uint32_t reserved588;
  char *cap267Entries;
  int32_t cap268Count;
  uint32_t reserved604;
  int32_t *cap268Entries;
  int32_t cap269Count;
  uint32_t reserved620;
  char *cap269Entries;
  int32_t cap270;
  int32_t cap271Count;
  int32_t *cap271Entries;
  int32_t cap272Count;
  uint32_t reserved652;
  char *cap272Entries;
  int32_t cap69;
  int32_t cap273;
  int32_t cap274;
  int32_t cap275Count;
  int32_t *cap275Entries;
  int32_t cap70;
  int32_t cap71;
  int32_t cap72;
  int32_t cap73;
  int32_t cap74;
  int32_t cap75Count;
  int32_t *cap75Entries;
  int32_t cap76;
  int32_t cap77Count;
  int32_t *cap77Entries;
  int32_t cap78;
  int32_t cap79;
  int32_t cap80;
  int32_t cap81;
  int32_t cap82;
  int32_t cap83;
  int32_t cap276;
  int32_t cap277Count;
  int32_t *cap277Entries;
  int32_t cap278Count;
  uint32_t reserved780;
  int32_t *cap278Entries;
  int32_t cap279Count;
  uint32_t reserved796;
  char *cap279Entries;
  int32_t cap280;
  int32_t cap281Count;
  int32_t *cap281Entries;
  int32_t cap282Count;
  uint32_t reserved828;
  char *cap282Entries;
  int32_t cap85Count;
  uint32_t reserved844;
  int32_t *cap85Entries;
  int32_t cap86Count;
  uint32_t reserved860;
  char *cap86Entries;
  int32_t cap84;
  int32_t cap87;
  int32_t cap88;
  int32_t cap89;
  int32_t cap90;
  int32_t cap91;
  int32_t cap92Count;
  uint32_t reserved900;
  int32_t *cap92Entries;
  int32_t cap93Count;
  uint32_t reserved916;
  int32_t *cap93Entries;
  int32_t cap94;
  int32_t cap95;
  int32_t cap96;
  int32_t cap97;
  int32_t cap98;
  int32_t cap99;
  int32_t cap100;
  int32_t cap101;
  int32_t cap102;
  int32_t cap103Count;
  int32_t *cap103Entries;
  int32_t cap104Count;
  uint32_t reserved980;
  int32_t *cap104Entries;
  int32_t cap105Count;
  uint32_t reserved996;
  int32_t *cap105Entries;
  int32_t cap106Count;
  uint32_t reserved1012;
  int32_t *cap106Entries;
  int32_t cap107Count;
  uint32_t reserved1028;
  int32_t *cap107Entries;
  int32_t cap108;
  int32_t cap109Count;
  int32_t *cap109Entries;
  int32_t cap110;
  int32_t cap111;
  int32_t cap112;
  int32_t cap113;
  int32_t cap114;
  int32_t cap115;
  int32_t cap116;
  int32_t cap117;
  int32_t cap118;
  int32_t cap119;
  int32_t cap120;
  int32_t cap121;
  int32_t cap122;
  int32_t cap123;
  int32_t cap124[2];
  int32_t cap125[2];
  int32_t cap126;
  int32_t cap127Count;
  char *cap127Entries;
};
static_assert(sizeof(void *) == 8 && sizeof(VornAllCapsRecord) == 1144);
static_assert(offsetof(VornAllCapsRecord, settingMask) == 0);
static_assert(offsetof(VornAllCapsRecord, cap1) == 8);
static_assert(offsetof(VornAllCapsRecord, cap2Count) == 12);
static_assert(offsetof(VornAllCapsRecord, cap2Entries) == 16);
static_assert(offsetof(VornAllCapsRecord, cap3Count) == 24);
static_assert(offsetof(VornAllCapsRecord, reserved28) == 28);
static_assert(offsetof(VornAllCapsRecord, cap3Entries) == 32);
static_assert(offsetof(VornAllCapsRecord, cap4Count) == 40);
static_assert(offsetof(VornAllCapsRecord, reserved44) == 44);
static_assert(offsetof(VornAllCapsRecord, cap4Entries) == 48);
static_assert(offsetof(VornAllCapsRecord, cap5Count) == 56);
static_assert(offsetof(VornAllCapsRecord, reserved60) == 60);
static_assert(offsetof(VornAllCapsRecord, cap5Entries) == 64);
static_assert(offsetof(VornAllCapsRecord, cap6Count) == 72);
static_assert(offsetof(VornAllCapsRecord, reserved76) == 76);
static_assert(offsetof(VornAllCapsRecord, cap6Entries) == 80);
static_assert(offsetof(VornAllCapsRecord, cap7Count) == 88);
static_assert(offsetof(VornAllCapsRecord, reserved92) == 92);
static_assert(offsetof(VornAllCapsRecord, cap7Entries) == 96);
static_assert(offsetof(VornAllCapsRecord, cap8) == 104);
static_assert(offsetof(VornAllCapsRecord, cap9) == 108);
static_assert(offsetof(VornAllCapsRecord, cap10Count) == 112);
static_assert(offsetof(VornAllCapsRecord, reserved116) == 116);
static_assert(offsetof(VornAllCapsRecord, cap10Entries) == 120);
static_assert(offsetof(VornAllCapsRecord, cap11Count) == 128);
static_assert(offsetof(VornAllCapsRecord, reserved132) == 132);
static_assert(offsetof(VornAllCapsRecord, cap11Entries) == 136);
static_assert(offsetof(VornAllCapsRecord, cap12Count) == 144);
static_assert(offsetof(VornAllCapsRecord, reserved148) == 148);
static_assert(offsetof(VornAllCapsRecord, cap12Entries) == 152);
static_assert(offsetof(VornAllCapsRecord, cap13) == 160);
static_assert(offsetof(VornAllCapsRecord, cap14) == 164);
static_assert(offsetof(VornAllCapsRecord, cap15Count) == 168);
static_assert(offsetof(VornAllCapsRecord, reserved172) == 172);
static_assert(offsetof(VornAllCapsRecord, cap15Entries) == 176);
static_assert(offsetof(VornAllCapsRecord, cap16Count) == 184);
static_assert(offsetof(VornAllCapsRecord, reserved188) == 188);
static_assert(offsetof(VornAllCapsRecord, cap16Entries) == 192);
static_assert(offsetof(VornAllCapsRecord, cap17) == 200);
static_assert(offsetof(VornAllCapsRecord, cap18Count) == 204);
static_assert(offsetof(VornAllCapsRecord, cap18Entries) == 208);
static_assert(offsetof(VornAllCapsRecord, cap19) == 216);
static_assert(offsetof(VornAllCapsRecord, cap20) == 220);
static_assert(offsetof(VornAllCapsRecord, cap21) == 224);
static_assert(offsetof(VornAllCapsRecord, cap22) == 228);
static_assert(offsetof(VornAllCapsRecord, cap23) == 232);
static_assert(offsetof(VornAllCapsRecord, cap24) == 236);
static_assert(offsetof(VornAllCapsRecord, cap25) == 240);
static_assert(offsetof(VornAllCapsRecord, cap26) == 244);
static_assert(offsetof(VornAllCapsRecord, cap27) == 248);
static_assert(offsetof(VornAllCapsRecord, cap28) == 252);
static_assert(offsetof(VornAllCapsRecord, cap29) == 256);
static_assert(offsetof(VornAllCapsRecord, cap30Count) == 260);
static_assert(offsetof(VornAllCapsRecord, cap30Entries) == 264);
static_assert(offsetof(VornAllCapsRecord, cap31) == 272);
static_assert(offsetof(VornAllCapsRecord, cap32Count) == 276);
static_assert(offsetof(VornAllCapsRecord, cap32Entries) == 280);
static_assert(offsetof(VornAllCapsRecord, cap33Count) == 288);
static_assert(offsetof(VornAllCapsRecord, reserved292) == 292);
static_assert(offsetof(VornAllCapsRecord, cap33Entries) == 296);
static_assert(offsetof(VornAllCapsRecord, cap34) == 304);
static_assert(offsetof(VornAllCapsRecord, cap35) == 308);
static_assert(offsetof(VornAllCapsRecord, cap36) == 312);
static_assert(offsetof(VornAllCapsRecord, cap37) == 316);
static_assert(offsetof(VornAllCapsRecord, cap38) == 320);
static_assert(offsetof(VornAllCapsRecord, cap39Count) == 324);
static_assert(offsetof(VornAllCapsRecord, cap39Entries) == 328);
static_assert(offsetof(VornAllCapsRecord, cap40Count) == 336);
static_assert(offsetof(VornAllCapsRecord, reserved340) == 340);
static_assert(offsetof(VornAllCapsRecord, cap40Entries) == 344);
static_assert(offsetof(VornAllCapsRecord, cap41Count) == 352);
static_assert(offsetof(VornAllCapsRecord, reserved356) == 356);
static_assert(offsetof(VornAllCapsRecord, cap41Entries) == 360);
static_assert(offsetof(VornAllCapsRecord, cap42) == 368);
static_assert(offsetof(VornAllCapsRecord, cap43) == 372);
static_assert(offsetof(VornAllCapsRecord, cap44) == 376);
static_assert(offsetof(VornAllCapsRecord, cap45Count) == 380);
static_assert(offsetof(VornAllCapsRecord, cap45Entries) == 384);
static_assert(offsetof(VornAllCapsRecord, cap46) == 392);
static_assert(offsetof(VornAllCapsRecord, cap47Count) == 396);
static_assert(offsetof(VornAllCapsRecord, cap47Entries) == 400);
static_assert(offsetof(VornAllCapsRecord, cap48) == 408);
static_assert(offsetof(VornAllCapsRecord, cap49) == 412);
static_assert(offsetof(VornAllCapsRecord, cap50) == 416);
static_assert(offsetof(VornAllCapsRecord, cap51) == 420);
static_assert(offsetof(VornAllCapsRecord, cap52) == 424);
static_assert(offsetof(VornAllCapsRecord, cap53) == 428);
static_assert(offsetof(VornAllCapsRecord, cap54Count) == 432);
static_assert(offsetof(VornAllCapsRecord, reserved436) == 436);
static_assert(offsetof(VornAllCapsRecord, cap54Entries) == 440);
static_assert(offsetof(VornAllCapsRecord, cap55) == 448);
static_assert(offsetof(VornAllCapsRecord, cap56Count) == 452);
static_assert(offsetof(VornAllCapsRecord, cap56Entries) == 456);
static_assert(offsetof(VornAllCapsRecord, cap57) == 464);
static_assert(offsetof(VornAllCapsRecord, cap66Count) == 468);
static_assert(offsetof(VornAllCapsRecord, cap66Entries) == 472);
static_assert(offsetof(VornAllCapsRecord, cap67Count) == 480);
static_assert(offsetof(VornAllCapsRecord, reserved484) == 484);
static_assert(offsetof(VornAllCapsRecord, cap67Entries) == 488);
static_assert(offsetof(VornAllCapsRecord, cap60) == 496);
static_assert(offsetof(VornAllCapsRecord, cap257) == 500);
static_assert(offsetof(VornAllCapsRecord, cap61Count) == 504);
static_assert(offsetof(VornAllCapsRecord, reserved508) == 508);
static_assert(offsetof(VornAllCapsRecord, cap61Entries) == 512);
static_assert(offsetof(VornAllCapsRecord, cap62) == 520);
static_assert(offsetof(VornAllCapsRecord, cap258) == 524);
static_assert(offsetof(VornAllCapsRecord, cap259) == 528);
static_assert(offsetof(VornAllCapsRecord, cap63) == 532);
static_assert(offsetof(VornAllCapsRecord, cap260) == 536);
static_assert(offsetof(VornAllCapsRecord, cap261) == 540);
static_assert(offsetof(VornAllCapsRecord, cap64) == 544);
static_assert(offsetof(VornAllCapsRecord, cap262) == 548);
static_assert(offsetof(VornAllCapsRecord, cap263) == 552);
static_assert(offsetof(VornAllCapsRecord, cap65) == 556);
static_assert(offsetof(VornAllCapsRecord, cap264) == 560);
static_assert(offsetof(VornAllCapsRecord, cap265) == 564);
static_assert(offsetof(VornAllCapsRecord, cap266Count) == 568);
static_assert(offsetof(VornAllCapsRecord, reserved572) == 572);
static_assert(offsetof(VornAllCapsRecord, cap266Entries) == 576);
static_assert(offsetof(VornAllCapsRecord, cap267Count) == 584);
static_assert(offsetof(VornAllCapsRecord, reserved588) == 588);
static_assert(offsetof(VornAllCapsRecord, cap267Entries) == 592);
static_assert(offsetof(VornAllCapsRecord, cap268Count) == 600);
static_assert(offsetof(VornAllCapsRecord, reserved604) == 604);
static_assert(offsetof(VornAllCapsRecord, cap268Entries) == 608);
static_assert(offsetof(VornAllCapsRecord, cap269Count) == 616);
static_assert(offsetof(VornAllCapsRecord, reserved620) == 620);
static_assert(offsetof(VornAllCapsRecord, cap269Entries) == 624);
static_assert(offsetof(VornAllCapsRecord, cap270) == 632);
static_assert(offsetof(VornAllCapsRecord, cap271Count) == 636);
static_assert(offsetof(VornAllCapsRecord, cap271Entries) == 640);
static_assert(offsetof(VornAllCapsRecord, cap272Count) == 648);
static_assert(offsetof(VornAllCapsRecord, reserved652) == 652);
static_assert(offsetof(VornAllCapsRecord, cap272Entries) == 656);
static_assert(offsetof(VornAllCapsRecord, cap69) == 664);
static_assert(offsetof(VornAllCapsRecord, cap273) == 668);
static_assert(offsetof(VornAllCapsRecord, cap274) == 672);
static_assert(offsetof(VornAllCapsRecord, cap275Count) == 676);
static_assert(offsetof(VornAllCapsRecord, cap275Entries) == 680);
static_assert(offsetof(VornAllCapsRecord, cap70) == 688);
static_assert(offsetof(VornAllCapsRecord, cap71) == 692);
static_assert(offsetof(VornAllCapsRecord, cap72) == 696);
static_assert(offsetof(VornAllCapsRecord, cap73) == 700);
static_assert(offsetof(VornAllCapsRecord, cap74) == 704);
static_assert(offsetof(VornAllCapsRecord, cap75Count) == 708);
static_assert(offsetof(VornAllCapsRecord, cap75Entries) == 712);
static_assert(offsetof(VornAllCapsRecord, cap76) == 720);
static_assert(offsetof(VornAllCapsRecord, cap77Count) == 724);
static_assert(offsetof(VornAllCapsRecord, cap77Entries) == 728);
static_assert(offsetof(VornAllCapsRecord, cap78) == 736);
static_assert(offsetof(VornAllCapsRecord, cap79) == 740);
static_assert(offsetof(VornAllCapsRecord, cap80) == 744);
static_assert(offsetof(VornAllCapsRecord, cap81) == 748);
static_assert(offsetof(VornAllCapsRecord, cap82) == 752);
static_assert(offsetof(VornAllCapsRecord, cap83) == 756);
static_assert(offsetof(VornAllCapsRecord, cap276) == 760);
static_assert(offsetof(VornAllCapsRecord, cap277Count) == 764);
static_assert(offsetof(VornAllCapsRecord, cap277Entries) == 768);
static_assert(offsetof(VornAllCapsRecord, cap278Count) == 776);
static_assert(offsetof(VornAllCapsRecord, reserved780) == 780);
static_assert(offsetof(VornAllCapsRecord, cap278Entries) == 784);
static_assert(offsetof(VornAllCapsRecord, cap279Count) == 792);
static_assert(offsetof(VornAllCapsRecord, reserved796) == 796);
static_assert(offsetof(VornAllCapsRecord, cap279Entries) == 800);
static_assert(offsetof(VornAllCapsRecord, cap280) == 808);
static_assert(offsetof(VornAllCapsRecord, cap281Count) == 812);
static_assert(offsetof(VornAllCapsRecord, cap281Entries) == 816);
static_assert(offsetof(VornAllCapsRecord, cap282Count) == 824);
static_assert(offsetof(VornAllCapsRecord, reserved828) == 828);
static_assert(offsetof(VornAllCapsRecord, cap282Entries) == 832);
static_assert(offsetof(VornAllCapsRecord, cap85Count) == 840);
static_assert(offsetof(VornAllCapsRecord, reserved844) == 844);
static_assert(offsetof(VornAllCapsRecord, cap85Entries) == 848);
static_assert(offsetof(VornAllCapsRecord, cap86Count) == 856);
static_assert(offsetof(VornAllCapsRecord, reserved860) == 860);
static_assert(offsetof(VornAllCapsRecord, cap86Entries) == 864);
static_assert(offsetof(VornAllCapsRecord, cap84) == 872);
static_assert(offsetof(VornAllCapsRecord, cap87) == 876);
static_assert(offsetof(VornAllCapsRecord, cap88) == 880);
static_assert(offsetof(VornAllCapsRecord, cap89) == 884);
static_assert(offsetof(VornAllCapsRecord, cap90) == 888);
static_assert(offsetof(VornAllCapsRecord, cap91) == 892);
static_assert(offsetof(VornAllCapsRecord, cap92Count) == 896);
static_assert(offsetof(VornAllCapsRecord, reserved900) == 900);
static_assert(offsetof(VornAllCapsRecord, cap92Entries) == 904);
static_assert(offsetof(VornAllCapsRecord, cap93Count) == 912);
static_assert(offsetof(VornAllCapsRecord, reserved916) == 916);
static_assert(offsetof(VornAllCapsRecord, cap93Entries) == 920);
static_assert(offsetof(VornAllCapsRecord, cap94) == 928);
static_assert(offsetof(VornAllCapsRecord, cap95) == 932);
static_assert(offsetof(VornAllCapsRecord, cap96) == 936);
static_assert(offsetof(VornAllCapsRecord, cap97) == 940);
static_assert(offsetof(VornAllCapsRecord, cap98) == 944);
static_assert(offsetof(VornAllCapsRecord, cap99) == 948);
static_assert(offsetof(VornAllCapsRecord, cap100) == 952);
static_assert(offsetof(VornAllCapsRecord, cap101) == 956);
static_assert(offsetof(VornAllCapsRecord, cap102) == 960);
static_assert(offsetof(VornAllCapsRecord, cap103Count) == 964);
static_assert(offsetof(VornAllCapsRecord, cap103Entries) == 968);
static_assert(offsetof(VornAllCapsRecord, cap104Count) == 976);
static_assert(offsetof(VornAllCapsRecord, reserved980) == 980);
static_assert(offsetof(VornAllCapsRecord, cap104Entries) == 984);
static_assert(offsetof(VornAllCapsRecord, cap105Count) == 992);
static_assert(offsetof(VornAllCapsRecord, reserved996) == 996);
static_assert(offsetof(VornAllCapsRecord, cap105Entries) == 1000);
static_assert(offsetof(VornAllCapsRecord, cap106Count) == 1008);
static_assert(offsetof(VornAllCapsRecord, reserved1012) == 1012);
static_assert(offsetof(VornAllCapsRecord, cap106Entries) == 1016);
static_assert(offsetof(VornAllCapsRecord, cap107Count) == 1024);
static_assert(offsetof(VornAllCapsRecord, reserved1028) == 1028);
static_assert(offsetof(VornAllCapsRecord, cap107Entries) == 1032);
static_assert(offsetof(VornAllCapsRecord, cap108) == 1040);
static_assert(offsetof(VornAllCapsRecord, cap109Count) == 1044);
static_assert(offsetof(VornAllCapsRecord, cap109Entries) == 1048);
static_assert(offsetof(VornAllCapsRecord, cap110) == 1056);
static_assert(offsetof(VornAllCapsRecord, cap111) == 1060);
static_assert(offsetof(VornAllCapsRecord, cap112) == 1064);
static_assert(offsetof(VornAllCapsRecord, cap113) == 1068);
static_assert(offsetof(VornAllCapsRecord, cap114) == 1072);
static_assert(offsetof(VornAllCapsRecord, cap115) == 1076);
static_assert(offsetof(VornAllCapsRecord, cap116) == 1080);
static_assert(offsetof(VornAllCapsRecord, cap117) == 1084);
static_assert(offsetof(VornAllCapsRecord, cap118) == 1088);
static_assert(offsetof(VornAllCapsRecord, cap119) == 1092);
static_assert(offsetof(VornAllCapsRecord, cap120) == 1096);
static_assert(offsetof(VornAllCapsRecord, cap121) == 1100);
static_assert(offsetof(VornAllCapsRecord, cap122) == 1104);
static_assert(offsetof(VornAllCapsRecord, cap123) == 1108);
static_assert(offsetof(VornAllCapsRecord, cap124) == 1112);
static_assert(offsetof(VornAllCapsRecord, cap125) == 1120);
static_assert(offsetof(VornAllCapsRecord, cap126) == 1128);
static_assert(offsetof(VornAllCapsRecord, cap127Count) == 1132);
static_assert(offsetof(VornAllCapsRecord, cap127Entries) == 1136);

// The record's capability fields in the order the library asks them:
// {capability, setting id that must be supported (mask of id 0), lowest
// API level, offset of the answer (lists: of the number of entries, the
// address following at the next 8-byte boundary)}. Their forms are those
// of VornCapFormOf.
struct VornAllCapsField {
  uint16_t id;
  uint16_t setting;
  uint8_t level;
  uint16_t offset;
};
inline constexpr VornAllCapsField kVornAllCapsFields[] = {
    {1, 1, 0, offsetof(VornAllCapsRecord, cap1)},
    {2, 2, 0, offsetof(VornAllCapsRecord, cap2Count)},
    {3, 2, 0, offsetof(VornAllCapsRecord, cap3Count)},
    {4, 3, 0, offsetof(VornAllCapsRecord, cap4Count)},
    {5, 3, 0, offsetof(VornAllCapsRecord, cap5Count)},
    {127, 3, 16, offsetof(VornAllCapsRecord, cap127Count)},
    {6, 4, 0, offsetof(VornAllCapsRecord, cap6Count)},
    {7, 4, 0, offsetof(VornAllCapsRecord, cap7Count)},
    {8, 5, 0, offsetof(VornAllCapsRecord, cap8)},
    {107, 5, 14, offsetof(VornAllCapsRecord, cap107Count)},
    {9, 6, 0, offsetof(VornAllCapsRecord, cap9)},
    {10, 7, 0, offsetof(VornAllCapsRecord, cap10Count)},
    {11, 7, 0, offsetof(VornAllCapsRecord, cap11Count)},
    {12, 7, 0, offsetof(VornAllCapsRecord, cap12Count)},
    {13, 7, 0, offsetof(VornAllCapsRecord, cap13)},
    {14, 7, 0, offsetof(VornAllCapsRecord, cap14)},
    {124, 7, 16, offsetof(VornAllCapsRecord, cap124)},
    {125, 7, 16, offsetof(VornAllCapsRecord, cap125)},
    {15, 8, 0, offsetof(VornAllCapsRecord, cap15Count)},
    {16, 8, 0, offsetof(VornAllCapsRecord, cap16Count)},
    {17, 9, 0, offsetof(VornAllCapsRecord, cap17)},
    {18, 10, 0, offsetof(VornAllCapsRecord, cap18Count)},
    {19, 11, 0, offsetof(VornAllCapsRecord, cap19)},
    {20, 11, 0, offsetof(VornAllCapsRecord, cap20)},
    {21, 11, 0, offsetof(VornAllCapsRecord, cap21)},
    {22, 12, 0, offsetof(VornAllCapsRecord, cap22)},
    {23, 13, 0, offsetof(VornAllCapsRecord, cap23)},
    {24, 14, 0, offsetof(VornAllCapsRecord, cap24)},
    {105, 14, 14, offsetof(VornAllCapsRecord, cap105Count)},
    {106, 14, 14, offsetof(VornAllCapsRecord, cap106Count)},
    {25, 15, 0, offsetof(VornAllCapsRecord, cap25)},
    {26, 15, 0, offsetof(VornAllCapsRecord, cap26)},
    {27, 15, 0, offsetof(VornAllCapsRecord, cap27)},
    {28, 15, 0, offsetof(VornAllCapsRecord, cap28)},
    {29, 15, 0, offsetof(VornAllCapsRecord, cap29)},
    {103, 15, 14, offsetof(VornAllCapsRecord, cap103Count)},
    {104, 15, 14, offsetof(VornAllCapsRecord, cap104Count)},
    {30, 16, 0, offsetof(VornAllCapsRecord, cap30Count)},
    {31, 17, 0, offsetof(VornAllCapsRecord, cap31)},
    {32, 17, 0, offsetof(VornAllCapsRecord, cap32Count)},
    {33, 17, 0, offsetof(VornAllCapsRecord, cap33Count)},
    {34, 18, 0, offsetof(VornAllCapsRecord, cap34)},
    {35, 18, 0, offsetof(VornAllCapsRecord, cap35)},
    {36, 18, 0, offsetof(VornAllCapsRecord, cap36)},
    {37, 18, 0, offsetof(VornAllCapsRecord, cap37)},
    {38, 18, 0, offsetof(VornAllCapsRecord, cap38)},
    {39, 19, 0, offsetof(VornAllCapsRecord, cap39Count)},
    {40, 20, 0, offsetof(VornAllCapsRecord, cap40Count)},
    {41, 21, 0, offsetof(VornAllCapsRecord, cap41Count)},
    {42, 22, 0, offsetof(VornAllCapsRecord, cap42)},
    {43, 23, 0, offsetof(VornAllCapsRecord, cap43)},
    {44, 24, 0, offsetof(VornAllCapsRecord, cap44)},
    {45, 25, 0, offsetof(VornAllCapsRecord, cap45Count)},
    {46, 26, 0, offsetof(VornAllCapsRecord, cap46)},
    {47, 27, 0, offsetof(VornAllCapsRecord, cap47Count)},
    {48, 28, 0, offsetof(VornAllCapsRecord, cap48)},
    {101, 28, 14, offsetof(VornAllCapsRecord, cap101)},
    {102, 28, 14, offsetof(VornAllCapsRecord, cap102)},
    {49, 29, 0, offsetof(VornAllCapsRecord, cap49)},
    {50, 30, 0, offsetof(VornAllCapsRecord, cap50)},
    {51, 31, 0, offsetof(VornAllCapsRecord, cap51)},
    {52, 32, 0, offsetof(VornAllCapsRecord, cap52)},
    {53, 33, 0, offsetof(VornAllCapsRecord, cap53)},
    {54, 34, 0, offsetof(VornAllCapsRecord, cap54Count)},
    {55, 35, 0, offsetof(VornAllCapsRecord, cap55)},
    {56, 13, 0, offsetof(VornAllCapsRecord, cap56Count)},
    {57, 36, 0, offsetof(VornAllCapsRecord, cap57)},
    {66, 20, 6, offsetof(VornAllCapsRecord, cap66Count)},
    {67, 21, 6, offsetof(VornAllCapsRecord, cap67Count)},
    {60, 38, 6, offsetof(VornAllCapsRecord, cap60)},
    {257, 257, 6, offsetof(VornAllCapsRecord, cap257)},
    {61, 39, 6, offsetof(VornAllCapsRecord, cap61Count)},
    {62, 40, 6, offsetof(VornAllCapsRecord, cap62)},
    {258, 40, 6, offsetof(VornAllCapsRecord, cap258)},
    {259, 40, 6, offsetof(VornAllCapsRecord, cap259)},
    {63, 41, 6, offsetof(VornAllCapsRecord, cap63)},
    {260, 41, 6, offsetof(VornAllCapsRecord, cap260)},
    {261, 41, 6, offsetof(VornAllCapsRecord, cap261)},
    {64, 42, 6, offsetof(VornAllCapsRecord, cap64)},
    {262, 42, 6, offsetof(VornAllCapsRecord, cap262)},
    {263, 42, 6, offsetof(VornAllCapsRecord, cap263)},
    {65, 43, 6, offsetof(VornAllCapsRecord, cap65)},
    {264, 43, 6, offsetof(VornAllCapsRecord, cap264)},
    {265, 43, 6, offsetof(VornAllCapsRecord, cap265)},
    {270, 258, 6, offsetof(VornAllCapsRecord, cap270)},
    {266, 259, 6, offsetof(VornAllCapsRecord, cap266Count)},
    {267, 259, 6, offsetof(VornAllCapsRecord, cap267Count)},
    {268, 260, 6, offsetof(VornAllCapsRecord, cap268Count)},
    {269, 260, 6, offsetof(VornAllCapsRecord, cap269Count)},
    {271, 261, 6, offsetof(VornAllCapsRecord, cap271Count)},
    {272, 261, 6, offsetof(VornAllCapsRecord, cap272Count)},
    {69, 45, 6, offsetof(VornAllCapsRecord, cap69)},
    {273, 263, 6, offsetof(VornAllCapsRecord, cap273)},
    {274, 264, 6, offsetof(VornAllCapsRecord, cap274)},
    {275, 264, 6, offsetof(VornAllCapsRecord, cap275Count)},
    {70, 46, 6, offsetof(VornAllCapsRecord, cap70)},
    {71, 47, 6, offsetof(VornAllCapsRecord, cap71)},
    {72, 48, 6, offsetof(VornAllCapsRecord, cap72)},
    {73, 49, 6, offsetof(VornAllCapsRecord, cap73)},
    {74, 50, 6, offsetof(VornAllCapsRecord, cap74)},
    {75, 51, 6, offsetof(VornAllCapsRecord, cap75Count)},
    {76, 19, 6, offsetof(VornAllCapsRecord, cap76)},
    {77, 16, 6, offsetof(VornAllCapsRecord, cap77Count)},
    {78, 16, 6, offsetof(VornAllCapsRecord, cap78)},
    {79, 47, 6, offsetof(VornAllCapsRecord, cap79)},
    {80, 52, 6, offsetof(VornAllCapsRecord, cap80)},
    {81, 53, 6, offsetof(VornAllCapsRecord, cap81)},
    {82, 54, 6, offsetof(VornAllCapsRecord, cap82)},
    {84, 55, 6, offsetof(VornAllCapsRecord, cap84)},
    {85, 56, 6, offsetof(VornAllCapsRecord, cap85Count)},
    {86, 56, 6, offsetof(VornAllCapsRecord, cap86Count)},
    {87, 57, 6, offsetof(VornAllCapsRecord, cap87)},
    {88, 58, 6, offsetof(VornAllCapsRecord, cap88)},
    {89, 59, 6, offsetof(VornAllCapsRecord, cap89)},
    {90, 59, 6, offsetof(VornAllCapsRecord, cap90)},
    {91, 59, 6, offsetof(VornAllCapsRecord, cap91)},
    {92, 60, 6, offsetof(VornAllCapsRecord, cap92Count)},
    {93, 61, 6, offsetof(VornAllCapsRecord, cap93Count)},
    {94, 62, 6, offsetof(VornAllCapsRecord, cap94)},
    {95, 63, 6, offsetof(VornAllCapsRecord, cap95)},
    {96, 64, 6, offsetof(VornAllCapsRecord, cap96)},
    {97, 65, 6, offsetof(VornAllCapsRecord, cap97)},
    {98, 66, 6, offsetof(VornAllCapsRecord, cap98)},
    {99, 67, 6, offsetof(VornAllCapsRecord, cap99)},
    {100, 67, 6, offsetof(VornAllCapsRecord, cap100)},
    {108, 68, 6, offsetof(VornAllCapsRecord, cap108)},
    {109, 68, 6, offsetof(VornAllCapsRecord, cap109Count)},
    {110, 69, 6, offsetof(VornAllCapsRecord, cap110)},
    {111, 70, 6, offsetof(VornAllCapsRecord, cap111)},
    {112, 71, 6, offsetof(VornAllCapsRecord, cap112)},
    {113, 71, 6, offsetof(VornAllCapsRecord, cap113)},
    {114, 71, 6, offsetof(VornAllCapsRecord, cap114)},
    {115, 71, 6, offsetof(VornAllCapsRecord, cap115)},
    {116, 71, 6, offsetof(VornAllCapsRecord, cap116)},
    {117, 72, 6, offsetof(VornAllCapsRecord, cap117)},
    {118, 73, 6, offsetof(VornAllCapsRecord, cap118)},
    {119, 74, 6, offsetof(VornAllCapsRecord, cap119)},
    {120, 75, 6, offsetof(VornAllCapsRecord, cap120)},
    {121, 76, 6, offsetof(VornAllCapsRecord, cap121)},
    {122, 77, 6, offsetof(VornAllCapsRecord, cap122)},
    {123, 78, 6, offsetof(VornAllCapsRecord, cap123)},
    {83, 10, 6, offsetof(VornAllCapsRecord, cap83)},
    {276, 265, 6, offsetof(VornAllCapsRecord, cap276)},
    {277, 266, 6, offsetof(VornAllCapsRecord, cap277Count)},
    {278, 267, 6, offsetof(VornAllCapsRecord, cap278Count)},
    {279, 267, 6, offsetof(VornAllCapsRecord, cap279Count)},
    {280, 268, 6, offsetof(VornAllCapsRecord, cap280)},
    {281, 269, 6, offsetof(VornAllCapsRecord, cap281Count)},
    {282, 269, 6, offsetof(VornAllCapsRecord, cap282Count)},
    {126, 79, 6, offsetof(VornAllCapsRecord, cap126)},
};
static_assert(sizeof kVornAllCapsFields / sizeof kVornAllCapsFields[0] == 150);

// Setting structures of VORNDrvSetStatus and VORNDrvGetStatus. Every one
// begins with its structure version; lengths are in tenths of a millimetre,
// texts ANSI in the caller's code page and NUL-terminated within their
// field (a field without its NUL is refused as too long). Bytes not named
// are not read. Pass a changed-setting map of 64 bytes: the library writes
// 32 of them below API level 6 and 64 from it, bit (n - 1) for setting n,
// most significant bit first.
//
// The 32-byte structure of most settings: a value at offset 4 (for settings
// with a function switch, the switch at offset 28) and up to three more.
struct VornSetting32 {
  uint32_t version;
  uint32_t value;     // 4: the setting's value or type
  uint32_t value2;    // 8
  uint32_t value3;    // 12
  uint32_t value4;    // 16
  uint32_t unused[2];
  uint32_t onOff;     // 28: the function switch (0 off)
};
static_assert(sizeof(VornSetting32) == 32 && offsetof(VornSetting32, onOff) == 28);

// Setting 1: a settings file imported (set) or described (get).
struct VornSettingImport {
  uint32_t version;
  char path[260];          // absolute
  char presetName[37];     // get
  char presetComment[513]; // get; line breaks as CR LF
  uint8_t unused[10];
};
static_assert(sizeof(VornSettingImport) == 824 && offsetof(VornSettingImport, presetComment) == 301);

// Setting 10: the print method and its job texts. Version 1 is 392 bytes,
// version 2 408 and version 3 484.
struct VornSettingPrintMethod {
  uint32_t version;
  uint32_t method;
  uint32_t flags;
  char userId[9];
  char jobPassword[5];
  char storedPassword[5];
  char owner[17];
  char document[17];
  char mergeFile[65];
  char overlayPath[260];
  char jobPassword8[9];       // version 2
  char storedPassword8[9];    // version 2
  char document8[17];         // version 3, get
  char document9[17];
  char storedPassword9[9];
  char document10[17];
  char storedPassword10[9];
  uint8_t unused[3];
  uint32_t sharedPrintData;   // version 3
};
static_assert(offsetof(VornSettingPrintMethod, overlayPath) == 130);
static_assert(offsetof(VornSettingPrintMethod, jobPassword8) == 390);
static_assert(offsetof(VornSettingPrintMethod, document8) == 408);
static_assert(offsetof(VornSettingPrintMethod, storedPassword10) == 468);
static_assert(offsetof(VornSettingPrintMethod, sharedPrintData) == 480 && sizeof(VornSettingPrintMethod) == 484);

// Setting 26: the user id, in the head of the setting-10 layout.
struct VornSettingUserId {
  uint32_t version;
  uint32_t unused;
  uint32_t flags;  // get: 1 when a user id is there
  char userId[9];
  uint8_t rest[371];
};
static_assert(sizeof(VornSettingUserId) == 392 && offsetof(VornSettingUserId, userId) == 12);

// Setting 50: values selected by a sub-code. Sub-code 248 mode 1 names the
// caller's buffer by the 32-bit address in value2: a 64-bit caller
// allocates that buffer below 4 GB, and first asks mode 0 for its size; the
// library writes no more than the size it reported to this handle.
struct VornSettingMisc {
  uint32_t version;
  uint32_t subCode;
  union {
    char text1[32];
    struct {
      uint8_t head[16];
      uint32_t value;   // 24
      uint32_t value2;  // 28
    } values;
  } body;
  char text2[260];
};
static_assert(sizeof(VornSettingMisc) == 300 && offsetof(VornSettingMisc, text2) == 40);

// Setting 35: the four colour planes, each switched on (1) or off (0); not
// all four off.
struct VornSettingPlanes {
  uint32_t version;
  uint32_t cyan, magenta, yellow, black;
  uint32_t unused[3];
};
static_assert(sizeof(VornSettingPlanes) == 32 && offsetof(VornSettingPlanes, black) == 16);

// Settings 39-42 and 46 (colour mode, brightness, contrast, saturation,
// colour revision) and 43 (colour balance, red, green and blue). A set
// reads value[0] (value[0..2] for 43) and writes it to the item the
// adjustment mode (setting 38) aims at; a get reports each item and then its
// text, line-art and image companions.
struct VornSettingQuality {
  uint32_t version;
  uint32_t unused;
  int16_t value[12];  // 8
};
static_assert(sizeof(VornSettingQuality) == 32 && offsetof(VornSettingQuality, value) == 8);

// Setting 16: the application's own stamp, kept in a stamp slot of its own
// (number 256 of setting 17); defining it leaves the settings in force as
// they are. Kind 1 text, 2 image, 3 overlay file, 128 pattern. Version 1 is
// 372 bytes, version 2 412 and version 3 420.
struct VornSettingStamp {
  uint32_t version;
  uint32_t kind;
  uint32_t position;
  uint32_t opaque;
  uint32_t pages;
  uint32_t fontStyle;
  uint32_t effect;
  uint32_t colour;       // a row of the stamp colour table
  uint32_t density;      // 0-100
  uint32_t size;         // font size, or the scale of an image
  uint32_t angle;        // 0-359
  char text[33];
  char fontName[32];
  char fileName[260];
  uint8_t unused[3];
  uint32_t linePitch;    // version 2: the pattern's
  uint32_t textPattern;
  uint32_t tilePattern;
  uint32_t tileColour;
  uint32_t tileDensity;
  uint32_t tileMask;
  uint32_t tileRotate;   // bit 0
  uint32_t hiddenPattern;
  uint32_t reserved[2];
  uint32_t twoPlane;     // version 3
  uint32_t order;
};
static_assert(offsetof(VornSettingStamp, text) == 44 && offsetof(VornSettingStamp, fontName) == 77);
static_assert(offsetof(VornSettingStamp, fileName) == 109 && offsetof(VornSettingStamp, linePitch) == 372);
static_assert(offsetof(VornSettingStamp, twoPlane) == 412 && sizeof(VornSettingStamp) == 420);

// Setting 47: header and footer. flags 0x1 date, 0x2 page number, 0x4 text
// (others are cleared, in the caller's structure too). Version 1 is 104
// bytes, version 2 108.
struct VornSettingHeaderFooter {
  uint32_t version;
  uint32_t flags;
  char fontName[32];
  uint32_t fontSize;
  uint32_t datePosition, dateForm;
  uint32_t pagePosition, pageForm;
  uint32_t textPosition, textForm;  // form 2: the text below
  char text[33];
  uint8_t unused[3];
  uint32_t order;                   // version 2
};
static_assert(offsetof(VornSettingHeaderFooter, fontSize) == 40 && offsetof(VornSettingHeaderFooter, text) == 68);
static_assert(offsetof(VornSettingHeaderFooter, order) == 104 && sizeof(VornSettingHeaderFooter) == 108);

// Setting 55: the copy guard. Mode 0 off, 1 copy guard only, 2 pattern, 3
// copy guard with the pattern's text; position 64 repeats the text over the
// page; background 0 none, 3 outline, 255 white.
struct VornSettingCopyGuard {
  uint32_t version;
  uint32_t mode;
  uint32_t colour, density, mask, switchPattern;  // mode 2
  char text[65];
  char fontName[32];
  uint8_t unused[3];
  uint32_t fontSize, fontStyle, angle, position, linePitch, reverse, background;
  uint8_t unused2[20];
};
static_assert(offsetof(VornSettingCopyGuard, fontName) == 89 && offsetof(VornSettingCopyGuard, fontSize) == 124);
static_assert(offsetof(VornSettingCopyGuard, background) == 148 && sizeof(VornSettingCopyGuard) == 172);

// Setting 56: a saved preset applied (set, by number from 1) or described
// (get; number 0 for the current preset). Version 2 only.
struct VornSettingPreset {
  uint32_t version;
  uint8_t unused4[260];
  char name[37];      // get
  char comment[513];  // get; line breaks as CR LF
  uint8_t reserved814[2];
  uint32_t number;
  uint32_t reserved820;
};
static_assert(sizeof(VornSettingPreset) == 824 && offsetof(VornSettingPreset, name) == 264 &&
              offsetof(VornSettingPreset, comment) == 301 && offsetof(VornSettingPreset, number) == 816);

// Setting 59: the user name and password of user authentication (set); the
// get reports the mode only (0 none, 1 user authentication, 2 with secure
// mode), never the texts.
struct VornSettingAuthUser {
  uint32_t version;
  uint32_t mode;
  char userName[257];
  char password[259];
};
static_assert(sizeof(VornSettingAuthUser) == 524 && offsetof(VornSettingAuthUser, password) == 265);

// Setting 60: the authentication mode and, for mode 2, the network key (at
// most 32 characters; never reported by a get).
struct VornSettingAuthMode {
  uint32_t version;
  uint32_t mode;
  char networkKey[33];
  uint8_t reserved41[3];
};
static_assert(sizeof(VornSettingAuthMode) == 44 && offsetof(VornSettingAuthMode, networkKey) == 8);

// Setting 63 (get only): one paper source with its tray settings and its
// two custom-size limit sets (maximum length, minimum length, maximum
// width, minimum width).
struct VornSettingSource {
  uint32_t version;
  uint32_t source;  // the dmDefaultSource value asked about
  uint32_t paper;
  uint32_t orientation;
  uint32_t media;
  uint32_t lock;
  uint32_t limits1[4];
  uint32_t limits2[4];
};
static_assert(sizeof(VornSettingSource) == 56 && offsetof(VornSettingSource, limits2) == 40);

// Setting 67: the chapter list. Version 1 is 36 bytes (API level 13),
// version 2 40 (API level 15) with the end page of a page range.
struct VornSettingChapters {
  uint32_t version;
  uint32_t on;
  uint32_t operation;  // set: 0 switch only, 1 add, 2 delete chapter n, 3 delete all
  uint32_t count;      // get
  uint32_t number;     // chapter n from 1 (get: 0 for none)
  uint32_t startPage;  // 1-30000
  uint32_t kind;       // 0, 1, or 3 (API level 15)
  uint32_t tray;
  uint32_t print;      // kind 0: 0, 1 or 2
  uint32_t endPage;    // version 2
};
static_assert(sizeof(VornSettingChapters) == 40 && offsetof(VornSettingChapters, endPage) == 36);

// Field names of the setting structures, for tools that read and write
// them by name: {setting id, name, offset, width, kind}. Kind 0: u32,
// 1: text of width bytes, 2: signed 16-bit value.
struct VornSettingField {
  uint16_t id;
  const char *name;
  uint16_t offset;
  uint16_t width;
  uint8_t kind;
};
inline constexpr VornSettingField kVornSettingFields[] = {
    {1, "path", 4, 260, 1}, {1, "name", 264, 37, 1}, {1, "comment", 301, 513, 1},
    {7, "paper", 4, 4, 0}, {7, "width", 8, 4, 0}, {7, "length", 12, 4, 0}, {7, "orient", 16, 4, 0},
    {8, "paper", 4, 4, 0}, {8, "width", 8, 4, 0}, {8, "length", 12, 4, 0}, {8, "orient", 16, 4, 0},
    {10, "method", 4, 4, 0}, {10, "flags", 8, 4, 0}, {10, "userid", 12, 9, 1}, {10, "jobpass", 21, 5, 1},
    {10, "storedpass", 26, 5, 1}, {10, "owner", 31, 17, 1}, {10, "document", 48, 17, 1},
    {10, "merge", 65, 65, 1}, {10, "overlay", 130, 260, 1}, {10, "jobpass8", 390, 9, 1},
    {10, "storedpass8", 399, 9, 1}, {10, "shared", 480, 4, 0},
    {11, "type", 4, 4, 0}, {11, "h", 8, 4, 0}, {11, "v", 12, 4, 0}, {11, "centring", 16, 4, 0}, {11, "switch", 28, 4, 0},
    {12, "type", 4, 4, 0}, {12, "tray", 8, 4, 0}, {12, "switch", 28, 4, 0},
    {13, "type", 4, 4, 0}, {13, "tray", 8, 4, 0}, {13, "switch", 28, 4, 0},
    {14, "type", 4, 4, 0}, {14, "line", 8, 4, 0}, {14, "switch", 28, 4, 0},
    {15, "type", 4, 4, 0}, {15, "odd", 8, 4, 0}, {15, "even", 12, 4, 0}, {15, "switch", 28, 4, 0},
    {18, "dir", 4, 4, 0}, {18, "x", 8, 4, 0}, {18, "y", 12, 4, 0}, {18, "switch", 28, 4, 0},
    {19, "type", 4, 4, 0}, {19, "separation", 8, 4, 0}, {19, "cycle", 12, 4, 0}, {19, "switch", 28, 4, 0},
    {20, "type", 4, 4, 0}, {20, "switch", 28, 4, 0}, {21, "type", 4, 4, 0}, {21, "switch", 28, 4, 0},
    {26, "flags", 8, 4, 0}, {26, "userid", 12, 9, 1},
    {28, "rotation", 4, 4, 0}, {28, "rotmode", 8, 4, 0}, {28, "nup", 12, 4, 0}, {28, "book", 16, 4, 0},
    {50, "sub", 4, 4, 0}, {50, "text", 8, 32, 1}, {50, "value", 24, 4, 0}, {50, "value2", 28, 4, 0},
    {50, "text2", 40, 260, 1},
    {34, "resolution", 4, 4, 0},
    {35, "cyan", 4, 4, 0}, {35, "magenta", 8, 4, 0}, {35, "yellow", 12, 4, 0}, {35, "black", 16, 4, 0},
    {39, "value", 8, 2, 2}, {39, "text", 10, 2, 2}, {39, "line", 12, 2, 2}, {39, "image", 14, 2, 2},
    {40, "value", 8, 2, 2}, {40, "text", 10, 2, 2}, {40, "line", 12, 2, 2}, {40, "image", 14, 2, 2},
    {41, "value", 8, 2, 2}, {41, "text", 10, 2, 2}, {41, "line", 12, 2, 2}, {41, "image", 14, 2, 2},
    {42, "value", 8, 2, 2}, {42, "text", 10, 2, 2}, {42, "line", 12, 2, 2}, {42, "image", 14, 2, 2},
    {43, "red", 8, 2, 2}, {43, "green", 10, 2, 2}, {43, "blue", 12, 2, 2},
    {43, "textred", 14, 2, 2}, {43, "textgreen", 16, 2, 2}, {43, "textblue", 18, 2, 2},
    {43, "linered", 20, 2, 2}, {43, "linegreen", 22, 2, 2}, {43, "lineblue", 24, 2, 2},
    {43, "imagered", 26, 2, 2}, {43, "imagegreen", 28, 2, 2}, {43, "imageblue", 30, 2, 2},
    {46, "value", 8, 2, 2}, {46, "text", 10, 2, 2}, {46, "line", 12, 2, 2}, {46, "image", 14, 2, 2},
    {16, "kind", 4, 4, 0}, {16, "position", 8, 4, 0}, {16, "opaque", 12, 4, 0}, {16, "pages", 16, 4, 0},
    {16, "style", 20, 4, 0}, {16, "effect", 24, 4, 0}, {16, "colour", 28, 4, 0}, {16, "density", 32, 4, 0},
    {16, "size", 36, 4, 0}, {16, "angle", 40, 4, 0}, {16, "text", 44, 33, 1}, {16, "font", 77, 32, 1},
    {16, "file", 109, 260, 1}, {16, "pitch", 372, 4, 0}, {16, "textpattern", 376, 4, 0},
    {16, "tilepattern", 380, 4, 0}, {16, "tilecolour", 384, 4, 0}, {16, "tiledensity", 388, 4, 0},
    {16, "tilemask", 392, 4, 0}, {16, "tilerotate", 396, 4, 0}, {16, "hidden", 400, 4, 0},
    {16, "twoplane", 412, 4, 0}, {16, "order", 416, 4, 0},
    {17, "stamp", 4, 4, 0}, {17, "switch", 28, 4, 0},
    {47, "flags", 4, 4, 0}, {47, "font", 8, 32, 1}, {47, "size", 40, 4, 0}, {47, "datepos", 44, 4, 0},
    {47, "dateform", 48, 4, 0}, {47, "pagepos", 52, 4, 0}, {47, "pageform", 56, 4, 0}, {47, "textpos", 60, 4, 0},
    {47, "textform", 64, 4, 0}, {47, "text", 68, 33, 1}, {47, "order", 104, 4, 0},
    {55, "mode", 4, 4, 0}, {55, "colour", 8, 4, 0}, {55, "density", 12, 4, 0}, {55, "mask", 16, 4, 0},
    {55, "switchpattern", 20, 4, 0}, {55, "text", 24, 65, 1}, {55, "font", 89, 32, 1}, {55, "size", 124, 4, 0},
    {55, "style", 128, 4, 0}, {55, "angle", 132, 4, 0}, {55, "position", 136, 4, 0}, {55, "pitch", 140, 4, 0},
    {55, "reverse", 144, 4, 0}, {55, "background", 148, 4, 0},
    {262, "print", 4, 4, 0}, {262, "balance", 8, 4, 0}, {262, "user", 12, 4, 0}, {262, "switch", 28, 4, 0},
    {264, "level", 4, 4, 0}, {264, "switch", 28, 4, 0},
    {267, "value", 8, 2, 2}, {267, "text", 10, 2, 2}, {267, "line", 12, 2, 2}, {267, "image", 14, 2, 2},
    {269, "value", 8, 2, 2}, {269, "text", 10, 2, 2}, {269, "line", 12, 2, 2}, {269, "image", 14, 2, 2},
    {51, "type", 4, 4, 0}, {51, "switch", 28, 4, 0},
    {56, "name", 264, 37, 1}, {56, "comment", 301, 513, 1}, {56, "number", 816, 4, 0},
    {58, "on", 4, 4, 0}, {58, "orient", 8, 4, 0},
    {59, "auth", 4, 4, 0}, {59, "user", 8, 257, 1}, {59, "password", 265, 259, 1},
    {60, "auth", 4, 4, 0}, {60, "key", 8, 33, 1},
    {63, "source", 4, 4, 0}, {63, "paper", 8, 4, 0}, {63, "orient", 12, 4, 0}, {63, "media", 16, 4, 0},
    {63, "lock", 20, 4, 0}, {63, "maxlen1", 24, 4, 0}, {63, "minlen1", 28, 4, 0}, {63, "maxwid1", 32, 4, 0},
    {63, "minwid1", 36, 4, 0}, {63, "maxlen2", 40, 4, 0}, {63, "minlen2", 44, 4, 0}, {63, "maxwid2", 48, 4, 0},
    {63, "minwid2", 52, 4, 0},
    {64, "cover", 4, 4, 0}, {64, "tray", 8, 4, 0}, {64, "outside", 12, 4, 0},
    {65, "cover", 4, 4, 0}, {65, "tray", 8, 4, 0}, {65, "outside", 12, 4, 0},
    {67, "on", 4, 4, 0}, {67, "op", 8, 4, 0}, {67, "count", 12, 4, 0}, {67, "number", 16, 4, 0},
    {67, "page", 20, 4, 0}, {67, "kind", 24, 4, 0}, {67, "tray", 28, 4, 0}, {67, "print", 32, 4, 0},
    {67, "end", 36, 4, 0},
    {68, "corner", 4, 4, 0}, {68, "switch", 28, 4, 0},
    {70, "crops", 4, 4, 0}, {70, "first", 8, 4, 0},
    {71, "inside", 4, 4, 0}, {71, "outside", 8, 4, 0},
    {79, "type", 4, 4, 0}, {79, "detail", 8, 4, 0}, {79, "bits", 12, 4, 0},
};

extern "C" {
int32_t VORNDrvCheckAPIVer(const char *printerName);
DrvApiHandle VORNDrvEnable(const char *printerName);
int32_t VORNDrvInit(DrvApiHandle handle, const VornApiLevelRecord *record);
int32_t VORNDrvDisable(DrvApiHandle handle);
int32_t VORNDrvGetLastError(DrvApiHandle handle);
int32_t VORNDrvGetCaps(DrvApiHandle handle, uint32_t id, void *buffer);
int32_t VORNDrvSetStatus(DrvApiHandle handle, uint32_t id, void *structure, uint8_t *changedMap, uint32_t version);
int32_t VORNDrvGetStatus(DrvApiHandle handle, uint32_t id, void *structure, uint32_t version);
int32_t VORNDrvGetDevmode(DrvApiHandle handle, int32_t mode, void *out);
int32_t VORNDrvGetDevmodeEx(DrvApiHandle handle, int32_t mode, void *out, const void *callerDevmode);
int32_t VORNDrvSaveQualityData(DrvApiHandle handle);
int32_t VORNDrvRestoreQualityData(DrvApiHandle handle);
}

// The export names, in the order above (the harness resolves each by name).
inline constexpr const char *kVornExcExports[] = {
    "VORNDrvCheckAPIVer", "VORNDrvEnable",     "VORNDrvInit",         "VORNDrvDisable",
    "VORNDrvGetLastError", "VORNDrvGetCaps",   "VORNDrvSetStatus",    "VORNDrvGetStatus",
    "VORNDrvGetDevmode",  "VORNDrvGetDevmodeEx", "VORNDrvSaveQualityData", "VORNDrvRestoreQualityData",
};

// The PJL command family: an exclusion handle on a printer (by its ANSI
// name) that takes a base block of "@PJL SET" lines and single updates and
// tells which lines each step changed. Functions that fill a buffer take
// its size, the buffer and an optional pointer that receives the needed
// size: 0 success, 1 buffer too small (nothing copied), -1 failure, -2 a
// base block that is not acceptable. Lists are NUL-terminated strings
// closed by one more NUL.
struct ExcHandle;

extern "C" {
ExcHandle *ExcGetExclusive(const char *printerName);
void ExcFreeExclusive(ExcHandle *handle);
int32_t ExcSetCommandBase(ExcHandle *handle, const char *text, int32_t *changeSize);
int32_t ExcGetCommandBase(ExcHandle *handle, int32_t size, char *buffer, int32_t *needed);
int32_t ExcUpdateCommand(ExcHandle *handle, const char *line, int32_t *changeSize);
int32_t ExcGetCommandChange(ExcHandle *handle, int32_t size, char *buffer, int32_t *needed);
int32_t ExcGetCommandValue(ExcHandle *handle, const char *name, int32_t filter, int32_t size, char *buffer,
                           int32_t *needed);
int32_t ExcGetPrinterOption(ExcHandle *handle, const char *name, int32_t size, char *buffer, int32_t *needed);
int32_t ExcGetPrinterValue(ExcHandle *handle, const char *name, int32_t size, char *buffer, int32_t *needed);
// kind 0: text stamps, any other: image stamps.
int32_t ExcGetWaterMarkList(ExcHandle *handle, int32_t kind, int32_t size, char *buffer, int32_t *needed);
// The driver's devmode with an ANSI public part (mode 1 only).
int32_t ExcGetDriverDevmode(const char *printerName, int32_t mode, int32_t size, void *record, int32_t *needed);
int32_t ExcGetIniFileName(const char *printerName, int32_t size, char *buffer, int32_t *needed);
}

inline constexpr const char *kVornExcCommandExports[] = {
    "ExcGetExclusive",     "ExcFreeExclusive",    "ExcSetCommandBase",   "ExcGetCommandBase",
    "ExcUpdateCommand",    "ExcGetCommandChange", "ExcGetCommandValue",  "ExcGetPrinterOption",
    "ExcGetPrinterValue",  "ExcGetWaterMarkList", "ExcGetDriverDevmode", "ExcGetIniFileName",
};

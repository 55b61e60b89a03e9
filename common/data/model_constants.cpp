// Constants of this model.
#include "data/model_constants.h"

#include "data/model_tables.h"

namespace {
constexpr ModelSlot N(uint64_t v) { return ModelSlot{.value = v}; }
constexpr ModelSlot W(const char16_t *s) { return ModelSlot{.text = s}; }
constexpr ModelSlot A(const char *s) { return ModelSlot{.ansi = s}; }
}  // namespace

const ModelConstants kModelConstants = {{
    N(1025),                 // 0 dmSpecVersion
    N(1024),                 // 1 dmDriverVersion
    W(u"KT5AE170.ini"),      // 2 per-printer settings INI
    W(u"Kt5ac124.dll"),      // 3 output library
    N(0x7F03),               // 4 dmFields
    N(999),                  // 5 largest copy count
    N(1), N(4),              // 6, 7
    N(90),                   // 8 landscape rotation
    N(600),                  // 9 default resolution
    N(0),                    // 10
    N(1), N(9), N(0), N(0), N(100), N(1), N(7), N(600), N(1), N(1), N(600), N(3), N(0),  // 11-23
    W(u"A4"),                // 24 dmFormName
    N(1), N(1), N(1), N(1),  // 25-28 ICM method, ICM intent, media type, dither type
    N(1), N(1000), N(1), N(999),  // 29-32 scale and copy ranges
    N(0x76697270),           // 33 model id "priv"
    N(0),                    // 34
    N(330),                  // 35 settings version
    N(106),                  // 36 model number
    N(1),                    // 37 driver type
    N(600), N(600),          // 38, 39
    N(1), N(1), N(1), N(1), N(0),  // 40-44
    N(16),                   // 45 qdmVORNVer
    N(32),                   // 46
    W(u"01.00"), W(u"01.00"),  // 47, 48 version strings
    W(u"US"),                // 49 driver-name fallback
    A(""),                   // 50
    W(u"KT5AE172.ini"),      // 51 shipped defaults INI
    W(u"KT00C140.dll"),      // 52 auxiliary library
    W(u"KT5AE140.DLL"),      // 53 application-interface library
    N(0),                    // 54
    W(u"QL730d64.dll"),      // 55 resource library
    A(""),                   // 56
    W(u"7.66"),              // 57 driver version text
    N(330),                  // 58 settings-file version
    N(4250), N(14408), N(6992), N(28346),  // 59-62 user paper limits
    W(u"KTINST.INI"),        // 63 install INI
    ModelSlot{.driverNames = &kDriverNameTable},  // 64
    N(0x100000001), N(0x100000001),  // 65, 66
}};

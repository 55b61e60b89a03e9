// Devmodes from outside, truncated, with oversized headers or random bytes,
// handed to every entry point that takes one: each answers as documented,
// and under the sanitizers nothing is read or written past a buffer (every
// devmode lies in a buffer of exactly the size it declares).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "export_fixture.h"
#include "settings/devmode_layout.h"
#include "ui/framework/device_caps.h"
#include "ui/framework/doc_props.h"
#include "ui/framework/sheet_state.h"
#include "ui/framework/spooler_events.h"

namespace vorntest {
namespace {

struct BadDevmode {
  const char *what;
  WORD size, extra;
  size_t buffer;  // bytes the caller really holds
  bool random;
};

constexpr BadDevmode kCases[] = {
    {"header to dmFields", 76, 0, 76, false},
    {"size below the header", 40, 0, 76, false},
    {"public part only", 220, 0, 220, false},
    {"short private part", 220, 100, 320, true},
    {"oversized header", 300, 1016, 1316, true},
    {"old layout", 188, 1016, 1204, false},
    {"huge public part", 0xFFFF, 0, 0xFFFF, true},
    {"huge private part", 220, 0xFFFF, 220 + 0xFFFF, true},
    {"own sizes, random", 220, 1016, 1236, true},
};

class ExportsReliabilityTest : public ExportTest {
 protected:
  std::vector<BYTE> Make(const BadDevmode &c, std::mt19937 &random) {
    std::vector<BYTE> dm = DefaultDevmode();
    dm.resize(c.buffer, 0);
    if (c.random)
      for (size_t i = 0; i < dm.size(); ++i) dm[i] = BYTE(random());
    std::memcpy(dm.data() + offsetof(DEVMODEW, dmSize), &c.size, 2);
    std::memcpy(dm.data() + offsetof(DEVMODEW, dmDriverExtra), &c.extra, 2);
    return dm;
  }
};

TEST_F(ExportsReliabilityTest, BadDevmodesGetTheDocumentedAnswers) {
  std::mt19937 random(19);
  for (const BadDevmode &c : kCases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < 2; ++round) {
      std::vector<BYTE> in = Make(c, random);
      // Conversion with small, exact and negative sizes.
      for (LONG given : {LONG(0), LONG(-1), LONG(100), LONG(c.buffer), LONG(DmTotalSize())}) {
        std::vector<BYTE> out(given > 0 ? size_t(given) : 1, 0);
        if (given >= LONG(offsetof(DEVMODEW, dmFields))) {
          WORD size = 220, extra = WORD(given >= 220 ? std::min<LONG>(given - 220, 1016) : 0);
          if (given < 220) size = WORD(given);
          std::memcpy(out.data() + offsetof(DEVMODEW, dmSize), &size, 2);
          std::memcpy(out.data() + offsetof(DEVMODEW, dmDriverExtra), &extra, 2);
        }
        for (DWORD mode : {1u, 2u, 4u}) {
          LONG size = given;
          // The whole input buffer is the caller's size only when it says so.
          const BOOL ok = UiConvertDevMode(name_.data(), reinterpret_cast<DEVMODEW *>(in.data()),
                                           reinterpret_cast<DEVMODEW *>(out.data()), &size, mode);
          if (!ok) {
            EXPECT_NE(GetLastError(), 0u);
          }
          EXPECT_FALSE(SpoolerSetupActive());
        }
      }
      std::vector<BYTE> out(DmTotalSize(), 0);
      DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer_, name_.data(), reinterpret_cast<DEVMODEW *>(in.data()),
                                    reinterpret_cast<DEVMODEW *>(out.data()), 0, DOCPROP_COPY | DOCPROP_INPUT};
      EXPECT_EQ(UiDocumentPropertySheets(nullptr, reinterpret_cast<LONG_PTR>(&header)), 1);
      // Written under the smaller sizes, never beyond the driver's own.
      const auto *written = reinterpret_cast<const DEVMODEW *>(out.data());
      EXPECT_LE(size_t(written->dmSize) + written->dmDriverExtra, size_t(DmTotalSize()));
      EXPECT_LE(written->dmSize, c.size < 76 ? 220 : std::min<WORD>(c.size, 220));
      DEVQUERYPRINT_INFO query{sizeof query, 1, printer_, reinterpret_cast<DEVMODEW *>(in.data()), nullptr, 0, 0};
      EXPECT_TRUE(UiDevQueryPrintEx(&query));
      const DWORD papers = UiDeviceCapabilities(printer_, nullptr, 2, nullptr, reinterpret_cast<DEVMODEW *>(in.data()));
      EXPECT_NE(papers, DC_NO_ANSWER);
      std::vector<WORD> ids(papers + 1);
      EXPECT_EQ(UiDeviceCapabilities(printer_, nullptr, 2, ids.data(), reinterpret_cast<DEVMODEW *>(in.data())),
                papers);
      EXPECT_FALSE(SpoolerSetupActive());
    }
  }
}

}  // namespace
}  // namespace vorntest

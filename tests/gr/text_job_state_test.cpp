// A text job's state records are sent only when the state changes: on no
// page does a state record repeat the last one of its kind, whether the
// text goes as device fonts or as glyph bitmaps.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "job_decoder.h"
#include "machine_fixture.h"
#include "vorn_tool.h"

namespace {

using TextJobStateTest = vorntest::MachineTest;

// Attributes, raster operation, colour kind, the pen's four, clip reset,
// brush and the two font selects.
bool IsState(uint8_t type) {
  return (type >= 0x30 && type <= 0x37) || type == 0x40 || type == 0x50 || type == 0x56;
}

struct Walk {
  int page = 0;
  std::map<uint8_t, std::vector<uint8_t>> last;  // the page's last record of each state kind
  std::vector<std::string> repeats;
  std::map<uint8_t, int> seen;
};

void OnText(void *context, uint8_t type, const uint8_t *, uint64_t) {
  auto *w = static_cast<Walk *>(context);
  if (type != 0xF4) return;
  w->page += 1;
  w->last.clear();
}

void OnRecord(void *context, const uint8_t *record, uint64_t length) {
  auto *w = static_cast<Walk *>(context);
  const uint8_t type = record[0];
  if (!IsState(type)) return;
  w->seen[type] += 1;
  std::vector<uint8_t> bytes(record, record + length);
  auto at = w->last.find(type);
  if (at != w->last.end() && at->second == bytes) {
    std::ostringstream s;
    s << "page " << w->page << ": record 0x" << std::hex << int(type) << " sent again unchanged";
    w->repeats.push_back(s.str());
  }
  w->last[type] = std::move(bytes);
}

TEST_F(TextJobStateTest, NoStateRecordRepeatsTheLastOfItsKind) {
  // The anchor page draws text in several faces and sizes among filled and
  // dashed paths.
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/bench/data/anchor_page.scene");
  std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(scene.empty());
  const std::string file = Root() + "/anchor.scene";
  std::ofstream(file) << scene;
  struct Case {
    const char *name;
    const char *sets;
    bool glyphs;
  } cases[] = {
      {"device text", "", false},
      {"glyph bitmaps", " --set qdmQualityFuncTextBitmap=1 --set qdmHiddenFunc26=1", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string job = Root() + "/anchor.vjs";
    std::string out;
    ASSERT_EQ(vorntest::RunVorn("print --scene " + file + " --set dmPrintQuality=600" + c.sets + " --out " + job, &out),
              0)
        << out;
    std::ifstream j(job, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(j)), std::istreambuf_iterator<char>());
    Walk w;
    const JobDecodeResult r = JobDecodeRecordsAndTexts(bytes.data(), bytes.size(), OnRecord, OnText, &w);
    ASSERT_TRUE(r.valid) << r.reason;
    EXPECT_GE(w.page, 1);
    EXPECT_GT(w.seen[c.glyphs ? 0x56 : 0x50], 1) << "the page selects several fonts";
    EXPECT_GT(w.seen[0x30], 1) << "and several colours";
    for (const std::string &repeat : w.repeats) ADD_FAILURE() << repeat;
  }
}

}  // namespace

// The decoder accepts well-formed streams and names the byte of each fault.
#include <gtest/gtest.h>

#include <functional>

#include "decoder_fixture.h"

using namespace jstest;

namespace {

// Fields are little-endian: 0x1298 = 4760 dots wide, 0x1A9E = 6814 dots high, and 0x0258 = 600 dpi
// twice.
const Bytes kPageStart = {0x60, 0, 0, 0, 0x98, 0x12, 0, 0, 0x9E, 0x1A, 0, 0, 0x58, 2, 0x58, 2};
const Bytes kPageEnd = {0x61, 0, 0, 0};

// Three 8-byte element headers precede the records, so the first record lies at byte 24 and one
// that follows kPageStart at byte 40. The offsets expected below rest on this layout.
Bytes Page(const Bytes &records) { return Concat({Element(0xF4, {}), Element(0xF0, {}), Element(0xF5, records), Element(0xF1, {})}); }

// The expected offsets add up from the sizes: the first element takes 8 + 11 bytes, so the next
// starts at 19, and two empty elements lead to 35. Its records start after its header at 43, then
// follow at 43 + 16 = 59 and 59 + 4 = 63.
TEST(JobDecoder, ListsElementsTextAndRecords) {
  const Bytes job = Concat({Element(0xF3, {0x1B, '%', '-', '1', '2', '3', '4', '5', 'X', '\r', '\n'}),
                            Page(Concat({kPageStart, {0x31, 0xCC, 0, 0}, kPageEnd}))});
  const Decoded d = Decode(job);
  ASSERT_TRUE(d.result.valid) << d.listing;
  EXPECT_EQ(d.listing,
            "element at 0: 0xF3 job-start text, length 11\n"
            "  <1B>%-12345X<0D><0A>\n"
            "element at 19: 0xF4 page-start text, length 0\n"
            "element at 27: 0xF0 page data, length 0\n"
            "element at 35: 0xF5 records, length 24\n"
            "  record at 43: 0x60 page start, length 16: 4760 x 6814 dots at 600x600\n"
            "  record at 59: 0x31 rop, length 4: rop 0xcc\n"
            "  record at 63: 0x61 page end, length 4\n"
            "element at 67: 0xF1 page-end text, length 0\n"
            "valid: 1 pages, 5 elements\n");
}

// The split after 10 bytes falls inside the 16-byte page start, so the decoder has to carry a
// partial record over, even across an empty record element. In the cut job the same partial record
// meets the page-end text at 8 + 8 + 10 = 26, and the fault is placed there, not at the record's
// start.
TEST(JobDecoder, ARecordMaySpanRecordElementsButNotAPageEnd) {
  const Bytes records = Concat({kPageStart, {0x37, 0, 0, 0}, kPageEnd});
  const Bytes a(records.begin(), records.begin() + 10), b(records.begin() + 10, records.end());
  const Bytes spanning =
      Concat({Element(0xF3, {}), Element(0xF0, {}), Element(0xF5, a), Element(0xF5, {}), Element(0xF5, b)});
  EXPECT_TRUE(Decode(spanning).result.valid) << Decode(spanning).listing;
  const Bytes cut = Concat({Element(0xF0, {}), Element(0xF5, a), Element(0xF1, {}), Element(0xF5, b)});
  const Decoded d = Decode(cut);
  EXPECT_FALSE(d.result.valid);
  EXPECT_EQ(d.result.errorOffset, 8u + 18);  // the 0xF1 element
}

// Each offset is that of the first thing out of place. Byte 24 is the first record of a Page and
// byte 40 whatever follows its page start, be it a record or the page-end element. The last case
// has a single element, so 8 + 16 = 24 is the end of the file.
TEST(JobDecoder, PagesBeginWithPageStartAndEndWithPageEnd) {
  struct Case {
    const char *name;
    Bytes job;
    uint64_t at;
  } cases[] = {
      {"record before the page start", Page(Concat({{0x37, 0, 0, 0}, kPageStart, kPageEnd})), 24},
      {"two page starts", Page(Concat({kPageStart, kPageStart, kPageEnd})), 40},
      {"page-end text in a page", Page(kPageStart), 40},
      {"file ends in a page", Concat({Element(0xF5, kPageStart)}), 24},
  };
  for (const Case &c : cases) {
    const Decoded d = Decode(c.job);
    EXPECT_FALSE(d.result.valid) << c.name;
    EXPECT_EQ(d.result.errorOffset, c.at) << c.name << ": " << d.result.reason;
  }
}

// A page of one record at byte 40 of the stream.
Bytes OneRecord(const Bytes &record) { return Page(Concat({kPageStart, record, kPageEnd})); }

// Starts from five records that must decode as valid, then changes them a little per case, so that
// a refusal can be put down to the change. The expected offset is the field the rule blames, which
// need not be the byte that was changed: a third image row is reported at the length, byte 4.
TEST(JobDecoder, RecordRulesNameTheByteAtFault) {
  Bytes rect(40, 0);
  rect[0] = 0x10, rect[2] = 1, rect[4] = 40;
  Bytes spans(32, 0);
  spans[0] = 0x13, spans[2] = 10, spans[4] = 32;  // one span of 6 bytes, padded
  Bytes path(28 + 12 + 12, 0);
  path[0] = 0x12, path[4] = 52, path[28] = 1;
  // A row of 2 pixels at 4 bits is 1 byte, padded to 4, so two rows fill the 8 bytes after the
  // 56-byte head. Three rows would need 12.
  Bytes image(56 + 8, 0);  // 2 × 2, 4 bits, no palette: rows of 4 bytes
  image[0] = 0x20, image[2] = 0x21, image[4] = 64, image[32] = 2, image[36] = 2;
  // The bitmap is 4 rows of 1 byte. Its packed data is 0x81 0xFF, a repeat of three 0xFF, then
  // 0x00 0x81, a literal of one byte: 3 + 1 = 4 bytes, exactly the bitmap.
  Bytes glyph(64 + 4, 0);  // packed 8 × 4 glyph
  glyph[0] = 0x53, glyph[4] = 68, glyph[32] = 64, glyph[44] = 8, glyph[48] = 4, glyph[52] = 4, glyph[62] = 2;
  glyph[64] = 0x81, glyph[65] = 0xFF, glyph[66] = 0x00, glyph[67] = 0x81;
  for (const Bytes &r : {rect, spans, path, image, glyph}) {
    const Bytes job = Concat({Element(0xF3, {}), OneRecord(r)});
    EXPECT_TRUE(Decode(job).result.valid) << Decode(job).listing;
  }

  // Takes the record by value, so every case changes its own copy and the valid base stays as it
  // was for the next.
  auto with = [](Bytes r, std::function<void(Bytes &)> change) {
    change(r);
    return r;
  };
  struct Case {
    const char *name;
    Bytes record;
    uint64_t at;  // within the record
  } cases[] = {
      {"unknown type", {0x42, 0, 0, 0}, 0},
      {"length not a multiple of 4", with(rect, [](Bytes &r) { r[4] = 42; r.resize(42); }), 4},
      {"rectangle of the wrong length", with(rect, [](Bytes &r) { r[4] = 24; r.resize(24); }), 4},
      {"reserved byte", with(rect, [](Bytes &r) { r[3] = 1; }), 3},
      {"attribute length in byte 1", {0x30, 12, 0x01, 0, 1, 2, 3, 0, 0, 0, 0, 0}, 1},
      {"span count", with(spans, [](Bytes &r) { r[4] = 40; r.resize(40); }), 4},
      {"span flags", with(spans, [](Bytes &r) { r[2] = 6; }), 2},
      {"sub-path past the record", with(path, [](Bytes &r) { r[28] = 2; }), 28},
      {"bezier in a path of lines", with(path, [](Bytes &r) { r.resize(68); r[4] = 68; r[28] = 1; r[40] = 1; }), 0},
      {"image rows", with(image, [](Bytes &r) { r[36] = 3; }), 4},
      {"image format", with(image, [](Bytes &r) { r[2] = 0x23; }), 2},
      {"brush pattern size", {0x40, 0x80, 32, 1, 4, 0, 1, 2, 3, 4, 0, 0}, 4},
      {"font name without zero", {0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c', 'd'}, 24},
      {"text-run count", {0x52, 0, 0x80, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}, 32},
      {"packed glyph too long", with(glyph, [](Bytes &r) { r[64] = 0x87; r[65] = 200; }), 64},
      {"packed run past its data", with(glyph, [](Bytes &r) { r[66] = 0x03; }), 66},
      {"raw glyph size", with(glyph, [](Bytes &r) { r[62] = 0; r[52] = 3; r[67] = 0; }), 52},
      {"glyph data past its record", with(glyph, [](Bytes &r) { r[52] = 5; }), 52},
  };
  for (const Case &c : cases) {
    const Decoded d = Decode(OneRecord(c.record));
    EXPECT_FALSE(d.result.valid) << c.name;
    // The record starts at 24 + 16 = 40, so a fault in its length field is expected at byte 44.
    EXPECT_EQ(d.result.errorOffset, 40 + c.at) << c.name << ": " << d.result.reason;
  }
}

TEST(JobDecoder, ElementFramingFaults) {
  const Bytes job = SampleJob();
  // The sample must be valid before anything is planted, or an error could come from the sample
  // itself.
  ASSERT_TRUE(Decode(job).result.valid);
  struct Case {
    const char *name;
    std::function<void(Bytes &)> plant;
    // Gets the damaged bytes, because the header cut short lies at the new end of the file, which
    // only the changed size tells.
    std::function<uint64_t(const Bytes &)> at;
  } cases[] = {
      {"reserved header byte", [](Bytes &b) { b[2] = 1; }, [](const Bytes &) { return 2; }},
      {"unknown element", [](Bytes &b) { b[0] = 0xF2; }, [](const Bytes &) { return 0; }},
      {"payload past the end", [](Bytes &b) { Put32(b, 4, 0x7FFFFFFF); }, [](const Bytes &) { return 4; }},
      {"header cut short", [](Bytes &b) { b.push_back(0xF5); }, [](const Bytes &b) { return b.size() - 1; }},
  };
  for (const Case &c : cases) {
    Bytes b = job;
    c.plant(b);
    const Decoded d = Decode(b);
    EXPECT_FALSE(d.result.valid) << c.name;
    EXPECT_EQ(d.result.errorOffset, c.at(b)) << c.name << ": " << d.result.reason;
  }
}

// The same kind of fault within a full job. The field changed and the byte blamed are kept apart:
// a rectangle whose flags change at byte 2 is refused at byte 4, since its length no longer suits
// the flags.
TEST(JobDecoder, FaultsPlantedInTheSampleJob) {
  const Bytes job = SampleJob();
  struct Case {
    const char *type;
    int n;
    size_t field;
    uint8_t value;
    size_t at;
  } cases[] = {
      {"0x10", 0, 2, 5, 4},       // a 40-byte rectangle that says clip
      {"0x20", 0, 36, 3, 4},      // rows that the length does not hold
      {"0x60", 0, 0, 0x61, 0},    // the first page without its start
      {"0x53", 0, 64, 0x87, 64},  // packed data beyond the bitmap
      {"0x30", 0, 2, 0x00, 2},    // attribute flags without bit 0
  };
  for (const Case &c : cases) {
    Bytes b = job;
    // Looked up in the undamaged job, as RecordOffset relies on a listing that reaches the record.
    // Overwriting one byte moves nothing, so the offset holds for the copy too.
    const size_t record = RecordOffset(job, c.type, c.n);
    b[record + c.field] = c.value;
    const Decoded d = Decode(b);
    EXPECT_FALSE(d.result.valid) << c.type;
    EXPECT_EQ(d.result.errorOffset, record + c.at) << c.type << ": " << d.result.reason;
  }
}

TEST(JobDecoder, TheSampleCutTo100BytesIsAnError) {
  Bytes b = SampleJob();
  b.resize(100);
  const Decoded d = Decode(b);
  EXPECT_FALSE(d.result.valid);
  EXPECT_LE(d.result.errorOffset, 100u);
  // The listing has to name the same byte as the result, as the command's users see only the text.
  EXPECT_NE(d.listing.find("error at byte " + std::to_string(d.result.errorOffset) + ": "), std::string::npos);
}

}  // namespace

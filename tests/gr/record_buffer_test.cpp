// The record buffer: chunking, flushing, the write path and withdrawal.
#include <gtest/gtest.h>

#include <cstring>

#include "gr_device_fixture.h"
#include "records_encode.h"

using namespace grtest;

namespace {

DWORD Capacity(const GrChunk *c) { return DWORD(c->end - reinterpret_cast<const BYTE *>(c + 1)); }

std::vector<uint8_t> Header(uint8_t type, uint32_t length) {
  std::vector<uint8_t> h = {type, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(&h[4], &length, 4);
  return h;
}

class RecordBufferTest : public GrDeviceTest {};

TEST_F(RecordBufferTest, RecordsFillChunksEndToEndAndANewChunkFitsTheRecord) {
  GrRecordBuffer *b = Buffer();
  BYTE *first = GrAllocRecord(b, 100);
  ASSERT_EQ(first, b->FirstChunk.data);
  EXPECT_EQ(GrAllocRecord(b, 40), first + 100);
  // A record that would end exactly at the chunk's end starts a new chunk.
  BYTE *exact = GrAllocRecord(b, GR_CHUNK_UNIT - 140);
  ASSERT_NE(exact, nullptr);
  EXPECT_NE(b->Current, &b->FirstChunk.header);
  EXPECT_EQ(Capacity(b->Current), GR_CHUNK_UNIT);
  // A record of 25000 bytes gets a chunk of three units.
  ASSERT_NE(GrAllocRecord(b, 25000), nullptr);
  EXPECT_EQ(Capacity(b->Current), 30720u);
  EXPECT_EQ(b->Bytes, 100u + 40 + (GR_CHUNK_UNIT - 140) + 25000);
  EXPECT_EQ(b->Count, 4);
}

TEST_F(RecordBufferTest, FlushFramesEveryChunkAndResets) {
  GrRecordBuffer *b = Buffer();
  std::memset(GrAllocRecord(b, 8), 0xAB, 8);
  std::memset(GrAllocRecord(b, GR_CHUNK_UNIT), 0xCD, GR_CHUNK_UNIT);
  const std::vector<uint8_t> &out = Flushed();
  std::vector<uint8_t> want = Header(0xF5, 8);
  want.insert(want.end(), 8, 0xAB);
  auto second = Header(0xF5, GR_CHUNK_UNIT);
  want.insert(want.end(), second.begin(), second.end());
  want.insert(want.end(), GR_CHUNK_UNIT, 0xCD);
  EXPECT_EQ(out, want);
  EXPECT_EQ(b->Bytes, 0u);
  EXPECT_EQ(b->Count, 0);
  EXPECT_EQ(b->Current, &b->FirstChunk.header);
  EXPECT_EQ(b->FirstChunk.header.next, nullptr);
  // Nothing pending: nothing written.
  sink_.bytes.clear();
  EXPECT_TRUE(GrFlushRecordBuffer(b));
  EXPECT_TRUE(sink_.bytes.empty());
}

TEST_F(RecordBufferTest, MoreThanOneMebibytePendingFlushesBeforeTheNextChunk) {
  GrRecordBuffer *b = Buffer();
  for (int i = 0; i < 103; ++i) ASSERT_NE(GrAllocRecord(b, GR_CHUNK_UNIT), nullptr);
  ASSERT_GT(b->Bytes, GR_FLUSH_PENDING);
  EXPECT_TRUE(sink_.bytes.empty());
  ASSERT_NE(GrAllocRecord(b, 16), nullptr);  // needs a chunk: flushes first
  EXPECT_EQ(sink_.bytes.size(), 103u * (8 + GR_CHUNK_UNIT) + 8);  // the first chunk was empty
  EXPECT_EQ(b->Bytes, 16u);
  sink_.bytes.clear();
  // The first chunk stays empty and goes out as an empty element.
  std::vector<uint8_t> want = Header(0xF5, 0);
  auto h = Header(0xF5, 16);
  want.insert(want.end(), h.begin(), h.end());
  const std::vector<uint8_t> &out = Flushed();
  ASSERT_EQ(out.size(), 32u);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 16), want);
}

TEST_F(RecordBufferTest, WritesGoOutInPiecesOf4096) {
  std::vector<uint8_t> data(10000, 7);
  EXPECT_TRUE(GrWriteSpool(Buffer(), data.data(), DWORD(data.size())));
  EXPECT_EQ(sink_.calls, (std::vector<DWORD>{4096, 4096, 1808}));
  EXPECT_EQ(sink_.bytes, data);
}

TEST_F(RecordBufferTest, AShortOrRefusedWriteMarksTheOutputFailed) {
  struct Case {
    DWORD shortBy;
    bool refuse;
  } cases[] = {{1, false}, {0, true}};
  for (const Case &c : cases) {
    device_->Flags = 0;
    sink_.shortBy = c.shortBy;
    sink_.refuse = c.refuse;
    std::vector<uint8_t> data(4096);
    EXPECT_FALSE(GrWriteSpool(Buffer(), data.data(), 4096));
    EXPECT_EQ(device_->Flags & GR_FLAG_OUTPUT_FAILED, GR_FLAG_OUTPUT_FAILED);
  }
}

TEST_F(RecordBufferTest, AnUnboundStreamDropsWhatIsWritten) {
  Buffer()->Write = nullptr;
  uint8_t byte = 1;
  EXPECT_TRUE(GrWriteSpool(Buffer(), &byte, 1));
  Buffer()->Write = device_->Records.Write;
  Buffer()->Library = nullptr;
  EXPECT_TRUE(GrWriteSpool(Buffer(), &byte, 1));
  EXPECT_TRUE(sink_.calls.empty());
}

TEST_F(RecordBufferTest, TheFirstPageOfAJobBinderJobIsNotOutput) {
  device_->JobBinder = 1;
  device_->PageCount = 1;
  ASSERT_NE(GrAllocRecord(Buffer(), 8), nullptr);
  EXPECT_TRUE(GrFlushRecordBuffer(Buffer()));
  EXPECT_TRUE(sink_.bytes.empty());
  EXPECT_EQ(Buffer()->Bytes, 0u);  // dropped all the same
  device_->PageCount = 2;
  ASSERT_NE(GrAllocRecord(Buffer(), 8), nullptr);
  EXPECT_EQ(Flushed().size(), 16u);
}

TEST_F(RecordBufferTest, TrimGivesBackTheUnusedTail) {
  GrRecordBuffer *b = Buffer();
  BYTE *r = GrAllocRecord(b, 400);
  GrTrimRecord(b, r + 37);
  EXPECT_EQ(b->Current->fill, r + 40);
  EXPECT_EQ(b->Bytes, 400u);  // Bytes and Count stay
}

TEST_F(RecordBufferTest, SizesThatCannotMakeAChunkAreRefused) {
  for (DWORD size : {0u, 0xFFFFFFFFu, 0xFFFFFFFFu - 100})
    EXPECT_EQ(GrAllocRecord(Buffer(), size), nullptr) << size;
  EXPECT_EQ(Buffer()->Count, 0);
}

TEST_F(RecordBufferTest, RollbackWithdrawsEverythingSinceTheMark) {
  GrRecordBuffer *b = Buffer();
  ASSERT_NE(GrAllocRecord(b, 100), nullptr);
  const GrRecordMark mark = GrMarkRecord(b);
  ASSERT_NE(GrAllocRecord(b, 64), nullptr);
  ASSERT_NE(GrAllocRecord(b, 3 * GR_CHUNK_UNIT), nullptr);
  GrRollbackRecord(b, mark);
  EXPECT_EQ(b->Bytes, 100u);
  EXPECT_EQ(b->Count, 1);
  EXPECT_EQ(b->Current, &b->FirstChunk.header);
  EXPECT_EQ(b->FirstChunk.header.next, nullptr);
  EXPECT_EQ(b->Current->fill, b->FirstChunk.data + 100);
  EXPECT_EQ(device_->Flags & GR_FLAG_OUTPUT_FAILED, 0u);
}

TEST_F(RecordBufferTest, RollbackAfterAFlushSentPartMarksTheOutputFailed) {
  GrRecordBuffer *b = Buffer();
  for (int i = 0; i < 103; ++i) ASSERT_NE(GrAllocRecord(b, GR_CHUNK_UNIT), nullptr);
  const GrRecordMark mark = GrMarkRecord(b);
  ASSERT_NE(GrAllocRecord(b, 100), nullptr);  // flushes what came before it
  GrRollbackRecord(b, mark);
  EXPECT_EQ(device_->Flags & GR_FLAG_OUTPUT_FAILED, GR_FLAG_OUTPUT_FAILED);
}

// A composer that writes a fixed text, counting its calls.
int g_composerCalls;
int PutText(int size, char *buffer, int *length) {
  static const char text[] = "@PJL ENTER LANGUAGE=VORN\r\n";
  const int n = int(sizeof text - 1);
  if (length) *length = n;
  if (buffer && size >= n) {
    std::memcpy(buffer, text, n + 1);  // with the zero the composers put after every piece
    return 0;
  }
  return 1;
}
int Composer(DriverContext *, int size, char *buffer, int *length) {
  ++g_composerCalls;
  return PutText(size, buffer, length);
}
int FailingComposer(DriverContext *, int, char *, int *) { return -1; }

TEST_F(RecordBufferTest, HeaderElementsAreComposedInTwoPassesAndWrittenInOneCall) {
  g_composerCalls = 0;
  ASSERT_TRUE(GrPutHeaderElement(Buffer(), nullptr, 0xF4, Composer));
  EXPECT_EQ(g_composerCalls, 2);
  std::vector<uint8_t> want = Header(0xF4, 26);
  const char text[] = "@PJL ENTER LANGUAGE=VORN\r\n";
  want.insert(want.end(), text, text + 26);
  EXPECT_EQ(sink_.bytes, want);
  EXPECT_EQ(sink_.calls.size(), 1u);
  EXPECT_FALSE(GrPutHeaderElement(Buffer(), nullptr, 0xF4, FailingComposer));
  EXPECT_EQ(sink_.calls.size(), 1u);
}

// One-pass writers of the same text: one that fits its buffer, one that
// reports the text too long for it, and one that fails.
int g_writerCalls;
int Writer(DriverContext *, char *buffer, int capacity, int *length) {
  ++g_writerCalls;
  return PutText(capacity, buffer, length) == 0 ? 0 : 1;
}
int TooLongWriter(DriverContext *, char *buffer, int capacity, int *length) {
  ++g_writerCalls;
  std::memset(buffer, 'x', size_t(capacity));
  *length = capacity + 1;
  return 1;
}
int FailingWriter(DriverContext *, char *, int, int *) { return -1; }

// The one-pass element carries the bytes of the two-pass one; a text too
// long for its buffer is composed in two passes instead.
TEST_F(RecordBufferTest, OnePassHeaderElementsWriteTheTwoPassBytes) {
  std::vector<uint8_t> want = Header(0xF4, 26);
  const char text[] = "@PJL ENTER LANGUAGE=VORN\r\n";
  want.insert(want.end(), text, text + 26);
  const struct {
    GrHeaderWriter writer;
    int writerCalls, composerCalls;
  } cases[] = {{Writer, 1, 0}, {TooLongWriter, 1, 2}};
  for (const auto &c : cases) {
    sink_.bytes.clear();
    sink_.calls.clear();
    g_writerCalls = g_composerCalls = 0;
    ASSERT_TRUE(GrPutHeaderText(Buffer(), nullptr, 0xF4, c.writer, Composer));
    EXPECT_EQ(g_writerCalls, c.writerCalls);
    EXPECT_EQ(g_composerCalls, c.composerCalls);
    EXPECT_EQ(sink_.bytes, want);
    EXPECT_EQ(sink_.calls.size(), 1u);
  }
  sink_.calls.clear();
  EXPECT_FALSE(GrPutHeaderText(Buffer(), nullptr, 0xF4, FailingWriter, Composer));
  EXPECT_FALSE(GrPutHeaderText(Buffer(), nullptr, 0xF4, TooLongWriter, FailingComposer));
  EXPECT_TRUE(sink_.calls.empty());
}

// An image's rows lent to the buffer leave the stream, framing and write
// calls included, that the same rows copied into it leave: before and
// after records of every size, images of one batch, of many, and whose last
// batch fits the room the lent chunk stands for.
TEST_F(RecordBufferTest, LentImageRowsLeaveTheStreamOfCopiedRows) {
  struct Case {
    const char *name;
    DWORD before;  // bytes of records ahead of the image
    DWORD width, rows;
    DWORD after;  // bytes of records after it
  } cases[] = {
      {"small image in the first chunk", 100, 10, 3, 40},
      {"one batch", 0, 1000, 200, 40},
      {"many batches", 100, 1000, 1200, 9000},
      {"the last batch of one row fits the lent chunk's room", 100, 1000, 350, 40},
      {"a full chunk ahead", GR_CHUNK_UNIT - 200, 2000, 400, 100},
      {"a mebibyte pending ahead", 1 << 20, 1000, 700, 40},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const DWORD rowBytes = (c.width * 24 + 31) / 32 * 4;
    std::vector<BYTE> rows(size_t(c.rows) * rowBytes), reversed(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = BYTE(i * 131 >> 3);
    for (DWORD i = 0; i < c.rows; ++i)
      std::memcpy(&reversed[size_t(c.rows - 1 - i) * rowBytes], &rows[size_t(i) * rowBytes], rowBytes);
    Sink sinks[2];
    for (int bottomUp = 0; bottomUp < 2; ++bottomUp) {
      GrPdev *device = MakeDevice(&sinks[bottomUp]);
      device->MachineTypeColor = 1;
      device->Color = 2;
      GrRecordBuffer *b = &device->Records;
      // Records of `bytes` in all, `piece` at a time.
      auto records = [b](DWORD bytes, DWORD piece, BYTE value) {
        for (DWORD left = bytes; left;) {
          const DWORD n = left < piece ? left : piece;
          BYTE *r = GrAllocRecord(b, n);
          ASSERT_NE(r, nullptr);
          std::memset(r, value, n);
          left -= n;
        }
      };
      records(c.before, 4000, 0x5A);
      // Bottom-up, the rows are read one at a time from the reversed copy.
      const BYTE *first = bottomUp ? &reversed[size_t(c.rows - 1) * rowBytes] : rows.data();
      EXPECT_NE(GrPutImage(b, 0, 0, c.width, c.rows, 0, 0, c.width, c.rows, 4, first, nullptr, bottomUp), nullptr);
      records(c.after, 5000, 0xA5);
      for (GrChunk *k = b->Head; k; k = k->next) EXPECT_EQ(k->lent, nullptr) << "a lent chunk outlived the call";
      EXPECT_TRUE(GrFlushRecordBuffer(b));
      FreeDevice(device);
    }
    EXPECT_GT(sinks[0].bytes.size(), size_t(c.rows) * rowBytes);
    EXPECT_TRUE(sinks[0].bytes == sinks[1].bytes);
    EXPECT_EQ(sinks[0].calls, sinks[1].calls);
  }
}

}  // namespace

// The printer's pen from the engine's: width, joins, caps, miter limit and
// the 32-step dash mask.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "path_encode.h"
#include "vector_fixture.h"

namespace {

using grtest::VectorTest;

// FLOAT_LONG holds either a float or an integer in the same four bytes, and nothing in it says
// which. F and L choose the member: the geometric styles here are given with F, the cosmetic ones
// with L.
FLOAT_LONG F(float e) {
  FLOAT_LONG v;
  v.e = e;
  return v;
}
FLOAT_LONG L(LONG l) {
  FLOAT_LONG v;
  v.l = l;
  return v;
}

class LineAttributesTest : public VectorTest {};

struct Answer {
  BOOL ok;
  LineAttributes pen;
};

// Each line asked of a device that kept nothing, then again in three orders
// of a device that keeps what it met: the same pen, byte for byte.
template <class Line, class Ask>
void ExpectKeptAsFresh(GrPdev *device, std::vector<Line> &lines, Ask ask) {
  // The reference answers. Clearing the memo before each line forces a full realisation, so no
  // answer here can come from a line asked earlier.
  std::vector<Answer> fresh;
  for (Line &l : lines) {
    std::memset(device->StyleMemo, 0, sizeof device->StyleMemo);
    fresh.push_back(ask(l));
  }
  // The memo is not cleared from here on. Each round starts with what the last one left behind, so
  // lines are met both as kept patterns and after others have taken their slots.
  for (int round = 0; round < 3; ++round) {
    for (size_t j = 0; j < lines.size(); ++j) {
      // Forward, backward, then in steps of 7. The stride reaches each index once as long as the
      // number of lines is no multiple of 7: the callers pass 121 and 17. With 17 lines it goes 0,
      // 7, 14, 4, 11 and so on.
      const size_t i = round == 1 ? lines.size() - 1 - j : round == 2 ? (j * 7) % lines.size() : j;
      SCOPED_TRACE(testing::Message() << "round " << round << ", line " << i);
      const Answer a = ask(lines[i]);
      EXPECT_EQ(a.ok, fresh[i].ok);
      EXPECT_EQ(std::memcmp(&a.pen, &fresh[i].pen, sizeof a.pen), 0);
    }
  }
}

TEST_F(LineAttributesTest, PensAndTheirDashes) {
  const XFORML twice = {2, 0, 0, 2, 0, 0};
  // The mask is read from its top bit, one bit per step: 0xFFFFFC00 is 22 steps drawn and 10 left
  // out. The miter limit comes out in 1/256ths and is held between 1 and 32767, so 0.5 gives 256.
  // A cosmetic line gets 2560 and join and cap 0, whatever it asks for. A gap is not rounded away:
  // in {100, 1} it would be 0.3 of a step and still takes one.
  struct Case {
    const char *name;
    FLONG fl;
    FLOAT_LONG width;
    ULONG join, cap;
    float miter;
    std::vector<FLOAT_LONG> style;
    const XFORML *transform;
    BOOL ok;
    SHORT outWidth, outJoin, outCap, unit, phase;
    DWORD miterOut;
    DWORD mask;
  } cases[] = {
      {"cosmetic solid", 0, L(0), JOIN_MITER, ENDCAP_BUTT, 4, {}, nullptr, TRUE, 1, 0, 0, 1, 0, 2560, 0xFFFFFFFF},
      {"geometric 3, bevel, butt", LA_GEOMETRIC, F(3), JOIN_BEVEL, ENDCAP_BUTT, 10, {}, nullptr, TRUE, 3, 1, 1, 1, 0,
       2560, 0xFFFFFFFF},
      {"miter, square, miter 0.5", LA_GEOMETRIC, F(3), JOIN_MITER, ENDCAP_SQUARE, 0.5f, {}, nullptr, TRUE, 3, 2, 2, 1,
       0, 256, 0xFFFFFFFF},
      {"miter 100000", LA_GEOMETRIC, F(3), 7, 7, 100000, {}, nullptr, TRUE, 3, 0, 0, 1, 0, 32767 * 256, 0xFFFFFFFF},
      {"width scaled by the transform", LA_GEOMETRIC, F(3), 0, 0, 10, {}, &twice, TRUE, 6, 0, 0, 1, 0, 2560,
       0xFFFFFFFF},
      {"width stored as an integer", LA_GEOMETRIC, L(4), 0, 0, 10, {}, nullptr, TRUE, 4, 0, 0, 1, 0, 2560, 0xFFFFFFFF},
      {"width below 1", LA_GEOMETRIC, F(0.5f), 0, 0, 10, {}, nullptr, TRUE, 1, 0, 0, 1, 0, 2560, 0xFFFFFFFF},
      {"cosmetic {10, 5} at 600 dpi", LA_STYLED, L(0), 0, 0, 10, {L(10), L(5)}, nullptr, TRUE, 1, 0, 0, 5, 0, 2560,
       0xFFFFFC00},
      {"geometric {1, 1}: alternate steps", LA_GEOMETRIC, F(1), 0, 0, 10, {F(1), F(1)}, nullptr, TRUE, 1, 0, 0, 1, 0,
       2560, 0xAAAAAAAA},
      {"cosmetic {1, 1}: remainder copies the last bit", LA_STYLED, L(0), 0, 0, 10, {L(1), L(1)}, nullptr, TRUE, 1,
       0, 0, 1, 0, 2560, 0xFFF80000},
      {"start gap as the phase", LA_STYLED | LA_STARTGAP, L(0), 0, 0, 10, {L(6), L(10), L(5)}, nullptr, TRUE, 1, 0, 0,
       5, 1, 2560, 0xFFFFFC00},
      {"a zero length takes its neighbour's", LA_STYLED, L(0), 0, 0, 10, {L(0), L(5)}, nullptr, TRUE, 1, 0, 0, 3, 0,
       2560, 0xFFFF0000},
      {"one entry is solid", LA_STYLED, L(0), 0, 0, 10, {L(3)}, nullptr, TRUE, 1, 0, 0, 1, 0, 2560, 0xFFFFFFFF},
      {"a dash of 31 steps and a gap of one", LA_STYLED, L(0), 0, 0, 10, {L(100), L(1)}, nullptr, TRUE, 1, 0, 0, 37, 0,
       2560, 0xFFFFFFFE},
      {"cosmetic unit above 255 is 255", LA_STYLED, L(0), 0, 0, 10, {L(1000), L(1000)}, nullptr, TRUE, 1, 0, 0, 255,
       0, 2560, 0xFFFF0000},
      {"geometric unit above 255 fails", LA_GEOMETRIC, F(1), 0, 0, 10, {F(10000), F(10000)}, nullptr, FALSE, 1, 0, 0,
       0, 0, 2560, 0},
      {"geometric width 3 with a style fails", LA_GEOMETRIC, F(3), 0, 0, 10, {F(1), F(1)}, nullptr, FALSE, 3, 0, 0, 0,
       0, 2560, 0},
      {"negative lengths draw nothing of themselves", LA_STYLED, L(0), 0, 0, 10, {L(-4), L(-4)}, nullptr, TRUE, 1, 0,
       0, 1, 0, 2560, 0xFFFFFFFF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FLOAT_LONG> style = c.style;
    LINEATTRS la{c.fl, c.join, c.cap, c.width, c.miter, ULONG(style.size()), style.empty() ? nullptr : style.data(),
                 L(0)};
    XFORMOBJ *transform = c.transform ? plat::EngXformCreate(*c.transform) : nullptr;
    LineAttributes pen{};
    // Neither TRUE nor FALSE, so the comparison below fails if the call leaves it unwritten.
    BOOL geometric = 2;
    EXPECT_EQ(GrLineAttributes(device_, &la, 0x123456, transform, &pen, &geometric), c.ok);
    plat::EngXformDelete(transform);
    // Kind and width are settled before the style can refuse the pen, so they are checked for
    // failing cases as well. The remaining fields mean something only when the call succeeds.
    EXPECT_EQ(geometric, (c.fl & LA_GEOMETRIC) ? TRUE : FALSE);
    EXPECT_EQ(pen.Width, c.outWidth);
    if (!c.ok) continue;
    EXPECT_EQ(pen.Zero, 0);
    EXPECT_EQ(pen.Join, c.outJoin);
    EXPECT_EQ(pen.Cap, c.outCap);
    EXPECT_EQ(pen.MiterLimit, c.miterOut);
    EXPECT_EQ(pen.StyleUnit, c.unit);
    EXPECT_EQ(pen.StylePhase, c.phase);
    // The mask field is signed; the cast lets a solid mask compare as 0xFFFFFFFF instead of -1.
    EXPECT_EQ(DWORD(pen.StyleMask), c.mask) << std::hex << DWORD(pen.StyleMask);
    EXPECT_EQ(pen.Colour, 0x123456u);
  }
}

TEST_F(LineAttributesTest, DashesThatDoNotFitThirtyTwoSteps) {
  // 40 dashes of one step each: too many for 32 steps.
  std::vector<FLOAT_LONG> cosmetic(40, L(1)), geometric(40, F(1));
  // The same 40 entries get two answers by kind. A cosmetic line still succeeds and loses its
  // dashes, while a geometric one is refused. The count of 40 is written out by hand and must
  // match the vectors.
  LINEATTRS la{LA_STYLED, 0, 0, L(0), 10, 40, cosmetic.data(), L(0)};
  LineAttributes pen{};
  EXPECT_TRUE(GrLineAttributes(device_, &la, 0, nullptr, &pen, nullptr));
  EXPECT_EQ(pen.StyleMask, -1) << "a cosmetic pen draws solid";
  la = {LA_GEOMETRIC, 0, 0, F(1), 10, 40, geometric.data(), L(0)};
  EXPECT_FALSE(GrLineAttributes(device_, &la, 0, nullptr, &pen, nullptr)) << "a geometric one goes to the engine";

  // A transform that scales to nothing refuses a geometric pen.
  XFORMOBJ *flat = plat::EngXformCreate({0, 1, 1, 0, 0, 0});
  // No style here, so only the scale of 0 can cause the refusal. The matrix swaps the axes, and
  // its diagonal, which the scale is taken from, is zero.
  la = {LA_GEOMETRIC, 0, 0, F(2), 10, 0, nullptr, L(0)};
  BOOL isGeometric = FALSE;
  EXPECT_FALSE(GrLineAttributes(device_, &la, 0, flat, &pen, &isGeometric));
  // The kind is reported although the pen is refused, so a caller can still branch on it after a
  // FALSE.
  EXPECT_TRUE(isGeometric);
  EXPECT_EQ(GrXformScale(flat), 0);
  plat::EngXformDelete(flat);
}

// A pattern met again is answered from what the device kept of it: the
// same pen, byte for byte, as a device that never saw a pattern, for more
// patterns than it keeps slots, met in any order.
TEST_F(LineAttributesTest, KeptDashesGiveThePenOfAFreshDevice) {
  struct Style {
    FLONG fl;
    std::vector<FLOAT_LONG> entries;
  };
  std::vector<Style> styles;
  // Three patterns for each k and a long one after the loop make 121 lines. The remainders bring
  // in zero entries at different places: k % 5 is a zero start gap at k = 5, and k % 3 a zero gap
  // at k = 3.
  for (LONG k = 1; k <= 40; ++k) {
    styles.push_back({LA_STYLED, {L(k), L(k % 7 + 1)}});
    styles.push_back({LA_STYLED | LA_STARTGAP, {L(k % 5), L(k), L(2 * k), L(1)}});
    styles.push_back({LA_GEOMETRIC, {F(float(k)), F(float(k % 3)), F(float(k * 50))}});
  }
  styles.push_back({LA_STYLED, std::vector<FLOAT_LONG>(40, L(1))});  // longer than a slot holds
  auto ask = [&](Style &s) {
    // Geometric dashes need a width of 1, as a styled line of width 3 is refused; a wider pen
    // would test the refusal over and over instead of the mask.
    LINEATTRS la{s.fl, 0, 0, (s.fl & LA_GEOMETRIC) ? F(1) : L(0), 10, ULONG(s.entries.size()), s.entries.data(),
                 L(0)};
    Answer a{};
    // The pens are compared byte for byte, so they start from the same filling. A field that the
    // kept path leaves alone and the full one writes, or the reverse, then shows as a difference.
    std::memset(&a.pen, 0xA5, sizeof a.pen);
    a.ok = GrLineAttributes(device_, &la, 0x10203, nullptr, &a.pen, nullptr);
    return a;
  };
  ExpectKeptAsFresh(device_, styles, ask);
}

TEST_F(LineAttributesTest, KeptPensFollowEveryInputOfTheLine) {
  // One field for each input that can change a pen, including two that are not part of LINEATTRS:
  // the transform's scale and the device's resolution.
  struct Line {
    const char *name;
    FLONG fl;
    FLOAT_LONG width;
    ULONG join, cap;
    float miter;
    std::vector<FLOAT_LONG> style;
    float scale;  // 0: no transform
    WORD resolution;
  };
  const Line base{"base", LA_GEOMETRIC, F(2), JOIN_MITER, ENDCAP_BUTT, 4, {F(3), F(2)}, 0, 600};
  std::vector<Line> lines{base};
  // Copies the base line, changes it and adds it to the list. Lines that differ in a single input
  // are the ones a memo with an incomplete key would mix up.
  auto vary = [&](const char *name, auto change) {
    Line l = base;
    l.name = name;
    change(l);
    lines.push_back(l);
  };
  vary("cosmetic", [](Line &l) { l.fl = LA_STYLED, l.width = L(0), l.style = {L(3), L(2)}; });
  // Same line, other device resolution. A key made of the line's own fields would answer this one
  // with the dashes kept for 600 dpi.
  vary("cosmetic at 300 dpi", [](Line &l) {
    l.fl = LA_STYLED, l.width = L(0), l.style = {L(3), L(2)}, l.resolution = 300;
  });
  vary("cosmetic, miter 9", [](Line &l) { l.fl = LA_STYLED, l.width = L(0), l.style = {L(3), L(2)}, l.miter = 9; });
  vary("cosmetic, scaled by half", [](Line &l) {
    l.fl = LA_STYLED, l.width = L(0), l.style = {L(3), L(2)}, l.scale = 0.5f;
  });
  vary("cosmetic, start gap", [](Line &l) {
    l.fl = LA_STYLED | LA_STARTGAP, l.width = L(0), l.style = {L(1), L(3), L(2)};
  });
  vary("start gap", [](Line &l) { l.fl |= LA_STARTGAP, l.style = {F(1), F(3), F(2)}; });
  vary("width 1", [](Line &l) { l.width = F(1); });
  vary("width 1 stored as an integer", [](Line &l) { l.width = L(1); });
  // Half of 1 is raised to a width of 1 again, and half of 2 in the next line is 1 as well.
  // Different inputs thus end in the same pen width, with and without a transform.
  vary("width 1 scaled by half", [](Line &l) { l.width = F(1), l.scale = 0.5f; });
  vary("width 2 scaled by half", [](Line &l) { l.scale = 0.5f; });
  vary("bevel", [](Line &l) { l.join = JOIN_BEVEL; });
  vary("square", [](Line &l) { l.cap = ENDCAP_SQUARE; });
  vary("miter 9", [](Line &l) { l.miter = 9; });
  // This entry changes a length and keeps the count; the next keeps {3, 2} as its beginning and
  // adds a third. The memo has to compare both the count and the values to tell them from the
  // base.
  vary("one entry longer", [](Line &l) { l.style = {F(3), F(5)}; });
  vary("one entry more", [](Line &l) { l.style = {F(3), F(2), F(1)}; });
  vary("a width of 1 with an entry more", [](Line &l) { l.width = F(1), l.style = {F(3), F(2), F(1)}; });
  auto ask = [&](Line &l) {
    // Set anew for each question, since the rounds mix lines of 600 and 300 dpi in changing order.
    device_->Resolution = l.resolution;
    LINEATTRS la{l.fl, l.join, l.cap, l.width, l.miter, ULONG(l.style.size()), l.style.data(), L(0)};
    const XFORML m{l.scale, 0, 0, l.scale, 0, 0};
    XFORMOBJ *transform = l.scale != 0 ? plat::EngXformCreate(m) : nullptr;
    Answer a{};
    std::memset(&a.pen, 0xA5, sizeof a.pen);
    a.ok = GrLineAttributes(device_, &la, 0x405060, transform, &a.pen, nullptr);
    plat::EngXformDelete(transform);
    return a;
  };
  // The questions change the device itself, so its resolution is saved here and put back after the
  // last round.
  const WORD resolution = device_->Resolution;
  ExpectKeptAsFresh(device_, lines, ask);
  device_->Resolution = resolution;
}

// A kept pen tells as the full realisation does whether its line is
// geometric.
TEST_F(LineAttributesTest, AKeptPenTellsItsKind) {
  FLOAT_LONG cosmetic[2] = {L(3), L(2)}, geometric[2] = {F(3), F(2)};
  // The first round realises both pens and fills the memo; the second asks for the same two again.
  // Before each call the flag holds the opposite of the expected kind, so an answer that leaves it
  // unset is noticed.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "realised" : "kept");
    LINEATTRS dashed{LA_STYLED, 0, 0, L(0), 10, 2, cosmetic, L(0)};
    LineAttributes pen{};
    BOOL isGeometric = TRUE;
    EXPECT_TRUE(GrLineAttributes(device_, &dashed, 0, nullptr, &pen, &isGeometric));
    EXPECT_EQ(isGeometric, FALSE);
    LINEATTRS wide{LA_GEOMETRIC, 0, 0, F(1), 10, 2, geometric, L(0)};
    isGeometric = FALSE;
    EXPECT_TRUE(GrLineAttributes(device_, &wide, 0, nullptr, &pen, &isGeometric));
    EXPECT_EQ(isGeometric, TRUE);
  }
}

TEST_F(LineAttributesTest, APenCutShortByTheHeapIsNotKept) {
  // Fourteen zeros and two single steps: the pattern is repeated sixteen
  // times to fill the mask, in a block from the heap.
  std::vector<FLOAT_LONG> style(14, F(0));
  style.push_back(F(1));
  style.push_back(F(1));
  // Sixteen entries of which two have length 1 cover 2 steps, so sixteen repeats are needed for 32
  // steps: 256 entries in all.
  LINEATTRS la{LA_GEOMETRIC, 0, 0, F(1), 10, ULONG(style.size()), style.data(), L(0)};
  LineAttributes whole{}, shortOf{}, again{};
  std::memset(device_->StyleMemo, 0, sizeof device_->StyleMemo);
  ASSERT_TRUE(GrLineAttributes(device_, &la, 0, nullptr, &whole, nullptr));
  // Cleared again, or the next call would be answered from the pattern just kept and would not ask
  // the heap at all.
  std::memset(device_->StyleMemo, 0, sizeof device_->StyleMemo);
  // From here the heap grants no allocation. The call's own result is not checked, because what
  // matters is the pen it leaves, which the comparison below requires to differ from the whole
  // one.
  device_->Heap->SucceedFirst = 0;
  device_->Heap->Failures = -1;
  GrLineAttributes(device_, &la, 0, nullptr, &shortOf, nullptr);
  device_->Heap->SucceedFirst = -1;
  ASSERT_NE(std::memcmp(&whole, &shortOf, sizeof whole), 0) << "the refusal shows in the pen";
  // The memo is deliberately not cleared before this call. Had the shortened pen been kept, it
  // would come back here and differ from the whole one.
  ASSERT_TRUE(GrLineAttributes(device_, &la, 0, nullptr, &again, nullptr));
  EXPECT_EQ(std::memcmp(&whole, &again, sizeof whole), 0);
}

TEST_F(LineAttributesTest, TransformScale) {
  // The expected scales agree with the mean of the two diagonal entries without their signs, times
  // 256: 2 and 3 give 2.5 * 256 = 640. Shear does not count, so {0.5, 0.5, 0, 0.5} is 128. A plain
  // identity answers -1, but with an offset it is an ordinary 256.
  struct Case {
    XFORML m;
    LONG scale;
  } cases[] = {
      {{1, 0, 0, 1, 0, 0}, -1},      {{1, 0, 0, 1, 5, 5}, 256},   {{2, 0, 0, 3, 0, 0}, 640},
      {{-2, 0, 0, 2, 0, 0}, 512},    {{0.5f, 0.5f, 0, 0.5f, 0, 0}, 128},
  };
  for (const Case &c : cases) {
    XFORMOBJ *t = plat::EngXformCreate(c.m);
    EXPECT_EQ(GrXformScale(t), c.scale);
    plat::EngXformDelete(t);
  }
}

}  // namespace

/*
 * Replays the statements of a scene page as driver calls. ScenePlayPage sets up a Page for the
 * surface and feeds it the statements in order: some only change its state, others build a path,
 * and the painting ones make brushes from that state and call the driver, directly or through the
 * host's table. When the driver answers FALSE, the engine's own routine gets the same objects.
 * Painting or clipping uses up the path. Used paths, clips and brushes are deleted at once or,
 * with keepObjects, kept in the player until ScenePlayRelease.
 */
#include "scene_play.h"

#include <cmath>
#include <map>
#include <memory>

#include "checked_file.h"
#include "netpbm.h"
#include "plat/engine_vector.h"
#include "scene_text_play.h"

namespace {

// Slots in the driver's function table. What is found there is cast to the matching type below
// with no check, so slot and type must change together.
constexpr ULONG kIndexRealizeBrush = 12, kIndexStrokePath = 14, kIndexFillPath = 15, kIndexStrokeAndFillPath = 16,
                kIndexEscape = 24;
// Room for what the query escapes answer.
constexpr ULONG kEscapeOutputBytes = 256;
constexpr MIX kCopy = 0x0D0D;
// Stands in the solid colour's place for hatch and pattern brushes, telling the driver that the
// brush has to be realized.
constexpr ULONG kPatternBrush = 0xFFFFFFFF;

using EscapeFn = ULONG (*)(SURFOBJ *, ULONG, ULONG, void *, ULONG, void *);
using StrokeFn = BOOL (*)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, POINTL *, LINEATTRS *, MIX);
using FillFn = BOOL (*)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX, FLONG);
using StrokeFillFn = BOOL (*)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, LINEATTRS *, BRUSHOBJ *,
                              POINTL *, MIX, FLONG);

// A pattern's bitmap for the engine, made once per page.
struct PatternSurface {
  // Owned: the destructor deletes it, so a copy of this struct would delete the surface twice.
  HSURF handle = nullptr;
  ~PatternSurface() {
    if (handle) EngDeleteSurface(handle);
  }
};

// The pattern as an engine bitmap: one bit (1 white) or 24 bits a pixel.
HSURF PatternBitmap(const NetpbmImage &p) {
  const bool mono = p.bits == 1;
  // Grey pictures also become 24 bits, each level written three times. A null handle is passed
  // back, and Brush then makes no brush.
  HSURF handle = EngCreateBitmap({LONG(p.width), LONG(p.height)}, 0, mono ? BMF_1BPP : BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ *s = handle ? EngLockSurface(handle) : nullptr;
  if (s == nullptr) return handle;
  for (long y = 0; y < p.height; ++y) {
    BYTE *out = static_cast<BYTE *>(s->pvScan0) + ptrdiff_t(y) * s->lDelta;
    const uint8_t *in = p.rows.data() + size_t(y) * size_t(p.rowBytes);
    if (p.bits == 8) {
      for (long x = 0; x < p.width; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
    } else {
      // The engine chooses its own stride, so the shorter of the two row lengths is copied and
      // neither row is overrun.
      std::copy(in, in + std::min<long>(p.rowBytes, std::labs(s->lDelta)), out);
    }
  }
  EngUnlockSurface(s);
  return handle;
}

// The escape statement's number and bytes, through the host's table.
void SendEscape(ScenePlayer *player, SURFOBJ *surface, const SceneOp &op) {
  auto fn = player->host ? reinterpret_cast<EscapeFn>(plat::DriverHostEntry(player->host, kIndexEscape)) : nullptr;
  // An escape that cannot be sent adds no answer, so escapeAnswers lines up with the escapes sent,
  // not with the statements.
  if (fn == nullptr || op.numbers.empty()) return;
  std::vector<BYTE> input(op.text.begin(), op.text.end());
  BYTE output[kEscapeOutputBytes] = {};
  player->escapeAnswers.push_back(fn(surface, ULONG(op.numbers[0]), ULONG(input.size()),
                                     input.empty() ? nullptr : input.data(), sizeof output, output));
}

// `why` must not be null: the parser's reason is read back from it to put the file name in front.
bool ReadPicture(const std::string &file, NetpbmImage *image, std::string *why) {
  std::string b;
  if (!CheckedReadFile(file, &b, why, kNetpbmMaxFileBytes)) return false;
  if (!NetpbmRead(reinterpret_cast<const uint8_t *>(b.data()), b.size(), image, why)) return *why = file + ": " + *why, false;
  return true;
}

// State for one call of ScenePlayPage. It starts from these defaults each time, so nothing set on
// one page or band reaches the next except through the player. ScenePlayPage fills the first six
// fields by position, so their order matters.
struct Page {
  ScenePlayer *player;
  SURFOBJ *surface;
  POINTL band;
  int dpi;
  POINTL offset;
  int pageIndex;
  int patternLine = 0;  // of the brush statement that named the pattern
  // Drawing state.
  ULONG colour = 0;
  SceneOpKind brush = SceneOpKind::BrushSolid;
  ULONG hatch = 0;
  std::string pattern;
  double width = 0;
  std::vector<double> dashes;
  ULONG cap = ENDCAP_ROUND, join = JOIN_ROUND;
  float miter = 10;
  PATHOBJ *path = nullptr;
  FONTOBJ *font = nullptr;  // the player's: lives with the job
  bool figureOpen = false;
  POINTFIX start{}, last{};
  CLIPOBJ *clip = nullptr;
  // Hatches are white with lines of the colour; one-bit patterns are
  // white (1) and the colour (0).
  ULONG hatchColours[2] = {0xFFFFFF, 0};
  // Points into this same object, as patternXlate does, so a Page must stay where it was made.
  XLATEOBJ hatchXlate{0, XO_TABLE, 0, 0, 2, hatchColours};
  ULONG patternColours[2] = {0, 0xFFFFFF};
  XLATEOBJ patternXlate{0, XO_TABLE, 0, 0, 2, patternColours};
  std::map<std::string, std::unique_ptr<PatternSurface>> patterns;

  // A path that no statement used is deleted even when the player keeps objects; the last clip may
  // still be kept.
  ~Page() {
    EngDeletePath(path);
    DropClip();
  }

  // Points to 28.4 fixed-point pixels on the surface. At 600 dpi, 72 points are 600 pixels; less
  // an offset of 100 and a band at 0 that leaves 500, so 8000. The clamp keeps far-off coordinates
  // within a 32-bit FIX, and turns a NaN into the upper limit.
  FIX Fix(double points, LONG offsetPixels, LONG bandPixels) const {
    const double pixels = points * dpi / 72.0 - offsetPixels - bandPixels;
    return FIX(std::lround(std::fmax(-1e8, std::fmin(1e8, pixels * 16))));
  }
  POINTFIX Point(double x, double y) const { return {Fix(x, offset.x, band.x), Fix(y, offset.y, band.y)}; }
  double Pixels(double points) const { return points * dpi / 72.0; }

  PATHOBJ *Path() {
    if (path == nullptr) path = EngCreatePath();
    return path;
  }
  void MoveTo(POINTFIX p) {
    PATHOBJ_bMoveTo(Path(), p);
    figureOpen = true;
    start = last = p;
  }
  void Segments(POINTFIX *points, ULONG count, bool bezier) {
    // With no open figure, drawing goes on from `last`: the start of the figure just closed, or
    // the final point of a path already spent, since SpendPath leaves `last` alone. `count` must
    // be at least 1.
    if (!figureOpen) MoveTo(last);
    bezier ? PATHOBJ_bPolyBezierTo(Path(), points, count) : PATHOBJ_bPolyLineTo(Path(), points, count);
    last = points[count - 1];
  }
  void Close() {
    if (figureOpen) PATHOBJ_bCloseFigure(Path());
    figureOpen = false;
    last = start;
  }
  void SpendPath() {
    if (player->keepObjects && path) player->keptPaths.push_back(path);
    else EngDeletePath(path);
    path = nullptr;
    figureOpen = false;
  }

  BRUSHOBJ *Brush(bool pen) {
    plat::EngBrushSpec spec;
    spec.solidColor = colour;
    spec.target = surface;
    spec.realize = player->direct ? player->direct->realizeBrush
                                  : reinterpret_cast<plat::DrvRealizeBrushFn>(
                                        plat::DriverHostEntry(player->host, kIndexRealizeBrush));
    if (pen || brush == SceneOpKind::BrushSolid) return plat::EngBrushCreate(spec);
    spec.solidColor = kPatternBrush;
    // Both xlates reach these arrays by pointer, so the current colour has to be stored before the
    // brush is made.
    hatchColours[1] = patternColours[0] = colour;
    if (brush == SceneOpKind::BrushHatch) {
      spec.hatch = hatch;
      spec.xlate = &hatchXlate;
    } else {
      spec.xlate = &patternXlate;
      PatternSurface *p = PatternFor(pattern);
      if (p == nullptr || p->handle == nullptr) return nullptr;
      spec.pattern = p->handle;
    }
    return plat::EngBrushCreate(spec);
  }
  // A failed read is cached too, as a slot with a null handle, so a bad file is tried once per
  // Page. Only the player's first error is kept, with the line of the brush statement rather than
  // of the fill that needed the picture.
  PatternSurface *PatternFor(const std::string &name) {
    auto &slot = patterns[name];
    if (!slot) {
      slot = std::make_unique<PatternSurface>();
      NetpbmImage picture;
      std::string why;
      const std::string file = player->folder.empty() || name[0] == '/' ? name : player->folder + "/" + name;
      if (ReadPicture(file, &picture, &why)) {
        slot->handle = PatternBitmap(picture);
      } else if (player->error.empty()) {
        player->error = why;
        player->errorLine = patternLine;
      }
    }
    return slot.get();
  }

  // The result points into `style`, which must outlive it and not grow afterwards. A width of 0
  // makes a cosmetic line, whose dashes are whole style steps: 36 points give 25. A wider line is
  // geometric, with dashes in float pixels: the same 36 points at 600 dpi give 300.
  LINEATTRS Pen(std::vector<FLOAT_LONG> *style) const {
    LINEATTRS la{};
    la.iJoin = join;
    la.iEndCap = cap;
    la.eMiterLimit = miter;
    const bool geometric = width > 0;
    la.fl = geometric ? LA_GEOMETRIC : (dashes.empty() ? 0 : LA_STYLED);
    la.elWidth.e = float(Pixels(width));
    for (double d : dashes) {
      FLOAT_LONG v;
      if (geometric) v.e = float(Pixels(d));
      else v.l = LONG(std::lround(d * 50 / 72));  // cosmetic steps of 1/50 inch
      style->push_back(v);
    }
    la.cstyle = ULONG(style->size());
    la.pstyle = style->empty() ? nullptr : style->data();
    return la;
  }

  // Without a path nothing happens and nothing is counted. Otherwise the path is spent whatever
  // the outcome, so a second painting statement needs a new one.
  void Draw(SceneOpKind kind, bool winding) {
    if (path == nullptr) return;
    plat::DriverHost *host = player->host;
    const FLONG options = winding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    std::vector<FLOAT_LONG> style;
    LINEATTRS la = Pen(&style);
    POINTL origin{0, 0};
    BRUSHOBJ *pen = Brush(true);
    BRUSHOBJ *fill = kind == SceneOpKind::Stroke ? nullptr : Brush(false);
    BOOL answer = FALSE;
    player->calls += 1;
    // When the fill's pattern could not be loaded, neither driver nor engine is called; the answer
    // stays FALSE and the drawing counts as failed but not as handed back.
    if (kind == SceneOpKind::Stroke || fill) {
      if (kind == SceneOpKind::Fill) {
        auto fn = player->direct ? player->direct->fillPath
                                 : reinterpret_cast<FillFn>(plat::DriverHostEntry(host, kIndexFillPath));
        answer = fn ? fn(surface, path, clip, fill, &origin, kCopy, options) : FALSE;
        // Only FALSE goes to the engine, and a driver without this entry counts as FALSE. Another
        // answer that is not TRUE is a hard failure, which is counted below and not drawn again.
        if (answer == FALSE) answer = EngFillPath(surface, path, clip, fill, &origin, kCopy, options), Back();
      } else if (kind == SceneOpKind::Stroke) {
        auto fn = player->direct ? player->direct->strokePath
                                 : reinterpret_cast<StrokeFn>(plat::DriverHostEntry(host, kIndexStrokePath));
        answer = fn ? fn(surface, path, clip, nullptr, pen, &origin, &la, kCopy) : FALSE;
        if (answer == FALSE) answer = EngStrokePath(surface, path, clip, nullptr, pen, &origin, &la, kCopy), Back();
      } else {
        auto fn = player->direct ? player->direct->strokeAndFillPath
                                 : reinterpret_cast<StrokeFillFn>(plat::DriverHostEntry(host, kIndexStrokeAndFillPath));
        answer = fn ? fn(surface, path, clip, nullptr, pen, &la, fill, &origin, kCopy, options) : FALSE;
        if (answer == FALSE)
          answer = EngStrokeAndFillPath(surface, path, clip, nullptr, pen, &la, fill, &origin, kCopy, options), Back();
      }
    }
    if (answer != TRUE) player->failed += 1;
    DropBrush(pen);
    DropBrush(fill);
    SpendPath();
  }
  void Back() { player->handedBack += 1; }
  void DropBrush(BRUSHOBJ *b) {
    if (player->keepObjects && b) player->keptBrushes.push_back(b);
    else plat::EngBrushDelete(b);
  }
  void DropClip() {
    if (player->keepObjects && clip) player->keptClips.push_back(clip);
    else plat::EngClipDelete(clip);
    clip = nullptr;
  }

  void Font(const SceneOp &op) { font = SceneTextFont(player, op, dpi); }
  void Text(const SceneOp &op) {
    if (op.numbers.size() < 2 || font == nullptr) return;
    const POINTFIX p = Point(op.numbers[0], op.numbers[1]);
    // The shift drops the fraction towards minus infinity, so text starts on a whole pixel: 24
    // (1.5 pixels) gives 1, and -8 gives -1.
    SceneTextDraw(player, surface, font, clip, colour, {p.x >> 4, p.y >> 4}, op.text);
  }
  // Sent once a page: on a banding surface with its first band only.
  void Escape(const SceneOp &op) {
    if (band.x == 0 && band.y == 0) SendEscape(player, surface, op);
  }

  // Numbers are indexed without a check, so each statement must arrive with as many as its case
  // reads. Colour parts are expected in 0 to 255, red highest: 255, 128, 0 gives 0xFF8000.
  void Play(const SceneOp &op) {
    const std::vector<double> &n = op.numbers;
    switch (op.kind) {
      case SceneOpKind::Color:
        colour = ULONG(std::lround(n[0])) << 16 | ULONG(std::lround(n[1])) << 8 | ULONG(std::lround(n[2]));
        break;
      case SceneOpKind::MoveTo: MoveTo(Point(n[0], n[1])); break;
      case SceneOpKind::LineTo: {
        POINTFIX p = Point(n[0], n[1]);
        Segments(&p, 1, false);
        break;
      }
      case SceneOpKind::CurveTo: {
        POINTFIX p[3] = {Point(n[0], n[1]), Point(n[2], n[3]), Point(n[4], n[5])};
        Segments(p, 3, true);
        break;
      }
      case SceneOpKind::ClosePath: Close(); break;
      case SceneOpKind::Rect: {
        MoveTo(Point(n[0], n[1]));
        // Three sides are drawn and Close adds the fourth. The current point then returns to the
        // first corner.
        POINTFIX p[3] = {Point(n[0] + n[2], n[1]), Point(n[0] + n[2], n[1] + n[3]), Point(n[0], n[1] + n[3])};
        Segments(p, 3, false);
        Close();
        break;
      }
      case SceneOpKind::Fill:
      case SceneOpKind::Stroke:
      case SceneOpKind::FillStroke: Draw(op.kind, op.text == "winding"); break;
      case SceneOpKind::LineWidth: width = n[0]; break;
      case SceneOpKind::Dash: dashes = n; break;
      case SceneOpKind::Cap: cap = op.text == "butt" ? ENDCAP_BUTT : op.text == "square" ? ENDCAP_SQUARE : ENDCAP_ROUND; break;
      case SceneOpKind::Join: join = op.text == "miter" ? JOIN_MITER : op.text == "bevel" ? JOIN_BEVEL : JOIN_ROUND; break;
      case SceneOpKind::MiterLimit: miter = float(n[0]); break;
      case SceneOpKind::Clip:
        // Without a path the old clip stays. With one, the new clip replaces the old instead of
        // narrowing it.
        if (path == nullptr) break;
        DropClip();
        clip = plat::EngClipFromPath(path, true, {0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy},
                                     plat::EngNextClipUniq());
        SpendPath();
        break;
      case SceneOpKind::ClipRect: {
        DropClip();
        const POINTFIX a = Point(n[0], n[1]), b = Point(n[0] + n[2], n[1] + n[3]);
        // Taking the smaller and larger corner lets a rectangle have a negative width or height.
        clip = plat::EngClipRect({std::min(a.x, b.x) >> 4, std::min(a.y, b.y) >> 4, std::max(a.x, b.x) >> 4,
                                  std::max(a.y, b.y) >> 4},
                                 plat::EngNextClipUniq());
        break;
      }
      case SceneOpKind::NoClip: DropClip(); break;
      case SceneOpKind::BrushSolid: brush = op.kind; break;
      case SceneOpKind::BrushHatch:
        brush = op.kind;
        hatch = ULONG(n[0]);
        break;
      case SceneOpKind::BrushPattern:
        brush = op.kind;
        // Only the name is stored; the file is read at the first fill that uses it, so an unused
        // pattern raises no error.
        pattern = op.text;
        patternLine = op.line;
        break;
      case SceneOpKind::Font: Font(op); break;
      case SceneOpKind::Text: Text(op); break;
      case SceneOpKind::Escape: Escape(op); break;
      case SceneOpKind::Image:
        if (player->drawImage) player->drawImage(player->imageContext, surface, band, clip, pageIndex, size_t(n[0]));
        break;
    }
  }
};

}  // namespace

void ScenePlayPage(void *context, SURFOBJ *surface, POINTL bandOrigin, int page) {
  auto *player = static_cast<ScenePlayer *>(context);
  if (player == nullptr || player->scene == nullptr || surface == nullptr || page < 0 ||
      size_t(page) >= player->scene->pages.size())
    return;
  // 600 dpi and no offset hold without a report; a report lacking a resolution still supplies its
  // offset. The horizontal resolution serves both axes.
  Page p{player, surface, bandOrigin, 600, {0, 0}, page};
  if (player->report) {
    const GDIINFO &gdi = player->report->device.gdi;
    if (gdi.ulLogPixelsX > 0) p.dpi = int(gdi.ulLogPixelsX);
    p.offset = gdi.ptlPhysOffset;
  }
  for (const SceneOp &op : player->scene->pages[size_t(page)].ops) p.Play(op);
}

const DEVMODEW *ScenePlayResetBefore(void *context, int page) {
  const auto *player = static_cast<const ScenePlayer *>(context);
  if (player == nullptr || page < 0 || size_t(page) >= player->resetDevmodes.size()) return nullptr;
  const std::vector<BYTE> &devmode = player->resetDevmodes[size_t(page)];
  // Points into the player's own bytes, so it holds only while resetDevmodes is unchanged.
  return devmode.empty() ? nullptr : reinterpret_cast<const DEVMODEW *>(devmode.data());
}

void ScenePlayDocumentEscapes(ScenePlayer *player, SURFOBJ *surface) {
  if (player == nullptr || player->scene == nullptr || surface == nullptr) return;
  for (const SceneOp &op : player->scene->escapes) SendEscape(player, surface, op);
}

// Needed even when keepObjects is off, because the fonts are held in either case. The lists are
// emptied after freeing, so a second call frees nothing twice.
void ScenePlayRelease(ScenePlayer *player) {
  if (player == nullptr) return;
  for (PATHOBJ *p : player->keptPaths) EngDeletePath(p);
  for (CLIPOBJ *c : player->keptClips) plat::EngClipDelete(c);
  for (BRUSHOBJ *b : player->keptBrushes) plat::EngBrushDelete(b);
  player->keptPaths.clear();
  player->keptClips.clear();
  player->keptBrushes.clear();
  SceneTextRelease(player);
}

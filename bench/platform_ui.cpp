// The window system's hot paths beside plain references measured in the
// same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/ui_snapshot.h"
#include "plat/window.h"

namespace {

constexpr int kSide = 256;

// A memory DC holding a 32-bit top-down DIB section of kSide x kSide.
struct DibDc {
  explicit DibDc(uint32_t fill) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kSide;
    bi.bmiHeader.biHeight = -kSide;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    auto *p = static_cast<uint32_t *>(bits);
    std::fill(p, p + kSide * kSide, fill);
  }
  ~DibDc() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  void *bits = nullptr;
};

// Reference: copying the bytes of a 256x256 32-bit bitmap.
void BM_MemcpyBitmapBytes(benchmark::State &state) {
  std::vector<uint32_t> src(kSide * kSide, 0x00123456), dst(kSide * kSide);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_MemcpyBitmapBytes);

// One 256x256 transfer between two 32-bit bitmaps by `rop`.
void BlitSquare(benchmark::State &state, DWORD rop) {
  DibDc src(0x00F0F0F0), dst(0x00123456);
  for (auto _ : state) {
    BitBlt(dst.dc, 0, 0, kSide, kSide, src.dc, 0, 0, rop);
    benchmark::DoNotOptimize(dst.bits);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}

// The AND combination of a picture with its mask, as transparent pictures
// are drawn (goal: at most 4 times the reference).
void BM_BitBltAnd256(benchmark::State &state) { BlitSquare(state, SRCAND); }
BENCHMARK(BM_BitBltAnd256);

// A plain copy, as kept cells are shown again; BM_MemcpyBitmapBytes is its
// yardstick.
void BM_BitBltCopy256(benchmark::State &state) { BlitSquare(state, SRCCOPY); }
BENCHMARK(BM_BitBltCopy256);

// ---- Messages -------------------------------------------------------------

LRESULT Innermost(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) return LRESULT(wp + 1);
  return DefWindowProcW(w, m, wp, lp);
}
WNDPROC g_inner = nullptr, g_middle = nullptr;
LRESULT FirstSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp) { return CallWindowProcW(g_inner, w, m, wp, lp); }
LRESULT SecondSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp) { return CallWindowProcW(g_middle, w, m, wp, lp); }

// Reference: the innermost procedure called directly.
void BM_DirectProcedureCall(benchmark::State &state) {
  WNDPROC proc = Innermost;
  benchmark::DoNotOptimize(proc);
  WPARAM v = 0;
  for (auto _ : state) {
    v = WPARAM(proc(nullptr, WM_USER, v, 0));
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_DirectProcedureCall);

// SendMessageW through a two-deep subclass chain (goal: at most 10 times
// the reference).
void BM_SendMessageTwoDeepSubclass(benchmark::State &state) {
  WNDCLASSEXW cls{sizeof(WNDCLASSEXW)};
  cls.lpfnWndProc = Innermost;
  cls.lpszClassName = u"BenchWindow";
  RegisterClassExW(&cls);
  HWND w = CreateWindowExW(0, u"BenchWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_inner = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FirstSubclass)));
  g_middle = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SecondSubclass)));
  WPARAM v = 0;
  for (auto _ : state) {
    v = WPARAM(SendMessageW(w, WM_USER, v, 0));
    benchmark::DoNotOptimize(v);
  }
  DestroyWindow(w);
  UnregisterClassW(u"BenchWindow", nullptr);
}
BENCHMARK(BM_SendMessageTwoDeepSubclass);

// ---- Snapshots -------------------------------------------------------------

// A 400x300 dialog of 40 controls: labels, edits, combo boxes, check
// boxes, a list and buttons (a figure for the record; no goal).
void BM_SnapshotDialog40Controls(benchmark::State &state) {
  plat::DialogTemplate t;
  t.caption = u"Forty controls";
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 400;
  t.cy = 300;
  for (int i = 0; i < 10; ++i) {
    int y = 8 + i * 27;
    UINT id = UINT(100 + 4 * i);
    t.items.push_back({u"STATIC", u"Setting", id, WS_CHILD | WS_VISIBLE, 0, 8, y + 3, 80, 16});
    t.items.push_back({u"EDIT", u"12345", id + 1, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 92, y, 90, 22});
    t.items.push_back({u"COMBOBOX", u"", id + 2, WS_CHILD | WS_VISIBLE | 3, 0, 190, y, 110, 120});
    t.items.push_back({u"BUTTON", u"Option", id + 3, WS_CHILD | WS_VISIBLE | 3, 0, 308, y + 2, 84, 18});
  }
  HWND d = plat::ui::DialogCreateIndirect(t, nullptr, nullptr, nullptr, 0);
  std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/vorn_bench_snapshot.png";
  for (auto _ : state) benchmark::DoNotOptimize(plat::ui::Snapshot(d, path));
  DestroyWindow(d);
  std::remove(path.c_str());
}
BENCHMARK(BM_SnapshotDialog40Controls)->Unit(benchmark::kMillisecond);

}  // namespace

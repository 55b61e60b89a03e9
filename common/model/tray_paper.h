// Trays, paper and sheet orientation: which source feeds the job, which
// paper each tray holds and in which feed direction, whether automatic
// selection may use a tray, and whether the printed sheet is landscape.
// Nothing here writes a setting.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Source codes (dmDefaultSource values) of this model.
constexpr WORD kSourceAuto = 7;
constexpr WORD kSourceTray1 = 1;
constexpr WORD kSourceTray2 = 3;
constexpr WORD kSourceTray3 = 2;
constexpr WORD kSourceTray4 = 256;
constexpr WORD kSourceTray5 = 261;
constexpr WORD kSourceTray6 = 262;
constexpr WORD kSourceTray7 = 263;
constexpr WORD kSourceLargeCapacity = 11;
constexpr WORD kSourceBypass = 4;
constexpr WORD kSourceCoverFeeder = 286;

// Items the predicates read through the context's descriptor cache: one
// slot each in the work area, filled at the first read.
enum CondItem : int {
  kCondOrientation,
  kCondDefaultSource,
  kCondCoverInputTray,
  kCondMPInputTray,
  kCondFuncSelectStaple,
  kCondStapleType,
  kCondFuncSelectPunch,
  kCondPunchType,
  kCondFuncSelectNup,
  kCondNUPType,
  kCondFuncSelectDuplex,
  kCondDuplexType,
  kCondSourceManual,
  kCondSourceMulti,
  kCondSourceLCT1,
  // Paper, orientation and lock items of the trays.
  kCondTray1Paper, kCondTray2Paper, kCondTray3Paper, kCondTray4Paper, kCondTrayLctPaper,
  kCondTray6Paper, kCondTray7Paper, kCondTrayManualPaper, kCondTrayMultiPaper, kCondTrayExt1Paper,
  kCondTray1Orient, kCondTray2Orient, kCondTray3Orient, kCondTray4Orient, kCondTrayLctOrient,
  kCondTray6Orient, kCondTray7Orient, kCondTrayManualOrient, kCondTrayMultiOrient, kCondTrayExt1Orient,
  kCondTray1Lock, kCondTray2Lock, kCondTray3Lock, kCondTray4Lock, kCondTrayLctLock,
  kCondTray6Lock, kCondTray7Lock, kCondTrayManualLock, kCondTrayMultiLock,
  // Finisher option items (installed units and their variants).
  kCondFin2000, kCondFin2000NA, kCondFin2000EU, kCondFin2000NE, kCondFin2000NoPunch, kCondFin3000,
  kCondFin3000NA2, kCondFin3000EU2, kCondFin3000NA3, kCondFin3000NoPunch,
  kCondFin1Dom, kCondFIN4NA2, kCondFIN4EU, kCondFIN4NE, kCondFIN4NoPunch,
  kCondType14, kCondType15, kCondFinBF,
  kCondFin50, kCondFIN2NA, kCondFIN2EU, kCondFIN2NE, kCondFIN2NoPunch,
  kCondFin2Dom, kCondFin100, kCondFIN3NA, kCondFIN3EU, kCondFIN3NE, kCondFIN3NoPunch,
  kCondFinMF, kCondFIN1NA, kCondFIN1EU, kCondFIN1NE, kCondFIN1NoPunch,
  kCondFin3Dom, kCondFin4Dom,
  kCondItemCount,
  kCondNoItem = -1,
};

// The item id behind a cache slot.
WORD CondItemId(CondItem which);
// The item's value as ItemReadValue gives it; the first read finds the
// descriptor and keeps it in the slot, later reads go straight to it.
DWORD CondCachedItem(DriverContext *context, CondItem which);
DWORD CondSelectedSource(DriverContext *context);

// 1 when the printed sheet lies in landscape.
int CondPrintPaperOrient(DriverContext *context);

// Trays by source code. Papers and orientations are compared as 32-bit
// values, so -1 ("none") is held by no tray.
BOOL CondTrayHoldsPaper(DriverContext *context, WORD source, DWORD paper, DWORD orientation);
WORD CondTrayPaperFlags(DriverContext *context, DWORD paper);
BOOL CondTrayMatches(DriverContext *context, WORD source, DWORD paper);
void CondTrayPaperAndOrient(DriverContext *context, WORD source, DWORD *paper, DWORD *orientation);
BOOL CondSelectedSourceHolds(DriverContext *context, DWORD paper, DWORD orientation);
BOOL CondMainSourceHolds(DriverContext *context, DWORD paper, DWORD orientation);

// Paper classes and the model's tray list, chosen by qdmMachineID.
BYTE PaperClassOf(DriverContext *context, DWORD paper);
BOOL ModelTrayHoldsPaper(DriverContext *context, DWORD paper, DWORD orientation);
BOOL ModelTrayHoldsClass(DriverContext *context, BYTE paperClass, DWORD orientation);
BOOL CondNoBypassInsert(DriverContext *context);
BOOL ChapterUsesBypass(DriverContext *context);

// Computed items: a source holds the effective output paper (840-853), the
// main source holds an insert tray's paper (856-860), paper classes
// (862-866) and the A4 fit conversion (861).
DWORD CondSameSize(DriverContext *context, WORD source);
DWORD CondSamePaperInsertTray(DriverContext *context, WORD trayItem);
DWORD CondOutputPaperClassIs(DriverContext *context, BYTE paperClass);
DWORD CondOutputPaperInTray(DriverContext *context, BOOL landscape);
DWORD CondA4FitConversion(DriverContext *context);

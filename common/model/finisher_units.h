// The rows of data that describe the finisher units to the finisher engine.
#pragma once

#include <cstdint>

#include "model/finisher.h"
#include "model/tray_paper.h"

// Paper codes the unit rules name.
enum : uint16_t {
  kPaperLetter = 1,
  kPaperTabloid = 3,
  kPaperLegal = 5,
  kPaperStatement = 6,
  kPaperExecutive = 7,
  kPaperA3 = 8,
  kPaperA4 = 9,
  kPaperA5 = 11,
  kPaperB4 = 12,
  kPaperB5 = 13,
  kPaperFolio = 14,
  kPaper16K = 93,
  kPaperA3Wide = 512,
  kPaperFoolscap = 513,
  kPaperF = 514,
  kPaper517 = 517,
};

// Zero-terminated paper lists.
extern const uint16_t kFinPortraitOnlySizes[];

// How a staple position is judged once the unit's preconditions hold.
enum FinStapleRule : uint8_t {
  kStapleTrue,
  kStapleTop,      // T: (P and not S) or (L and S)
  kStapleSide,     // D: (P and S) or (L and not S)
  kStapleLOrP,     // L, or P
  kStapleP,        // P
};

// A staple code the unit accepts; codes without a cell are refused. The
// P arm of the rule also needs the paper to be outside pArmRefused, and
// some cells need the FinBF option item.
struct FinStapleCell {
  uint16_t code;
  FinStapleRule rule;
  bool needsFinBF;
  const uint16_t *pArmRefused;
};

// The first variant whose items has one on restricts the punch codes to
// the mask (bit c = code c).
struct FinPunchVariant {
  CondItem items[4];  // kCondNoItem ends the list
  uint64_t allowed;
};

enum FinPunchRule : uint8_t { kPunchNone, kPunchStandard, kPunchFin2250, kPunchFin4Dom, kPunchFin2Dom };
enum FinStatement : uint8_t { kStatementNever, kStatementAlways, kStatementInstalled, kStatementItems };

struct FinUnitRow {
  CondItem installed[11];  // any on; kCondNoItem ends the list
  CondItem noPunch[2];
  const uint16_t *sizes;
  bool extensionA5;
  FinStatement extensionStatement;
  CondItem statementItems[6];
  const uint16_t *exclusion;  // null: none
  const uint16_t *portSetRefused;
  FinPunchRule punch;
  const FinPunchVariant *variants;
  int variantCount;
  const FinStapleCell *staples;
  int stapleCount;
};

extern const FinUnitRow kFinUnits[kFinUnitCount];

inline bool FinPaperIn(const uint16_t *list, uint32_t paper) {
  for (; list && *list; ++list) {
    if (*list == paper) return true;
  }
  return false;
}

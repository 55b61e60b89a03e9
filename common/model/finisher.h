// Finisher unit predicates: for each finisher unit the library knows,
// whether it is installed, which output papers it staples or punches, in
// which positions, and which feed direction the finishing in force demands.
// One engine answers every unit from the unit's row of data.
#pragma once

#include "plat/base.h"

struct DriverContext;

enum FinUnit : int {
  kFin2250,
  kFinOspry,
  kFinType14,
  kFin50,
  kFinTolva,
  kFin2Dom,
  kFinBF11,
  kFin100,
  kFinMF,
  kFin50Alt,
  kFin3Dom,
  kFin4Dom,
  kFinUnitCount,
};

// The questions a unit answers. StapleSupportSize is the unit's
// "SupportSize" where it has no punch; A4LTSet and MiddleSet are FinBF11's.
enum FinRole : int {
  kFinPortSet,
  kFinLandSet,
  kFinStapleSupportSize,
  kFinPunchTypeSupport,
  kFinStapleTypeSupport,
  kFinPunchSupportSize,
  kFinNAEUPunchSupportSize,
  kFinA4LTSet,
  kFinMiddleSet,
  kFinRoleCount,
};

// Feed direction codes.
constexpr WORD kFeedNone = 0;
constexpr WORD kFeedPortrait = 1;
constexpr WORD kFeedLandscape = 2;
constexpr WORD kFeedEither = 3;

// 0 or 1 for the unit's answer to the question (0 for a question the unit
// does not answer).
DWORD CondFinisher(DriverContext *context, FinUnit unit, FinRole role);
WORD CondFinisherFeedDirection(DriverContext *context);
DWORD CondForceFeedPort(DriverContext *context);
DWORD CondForceFeedLand(DriverContext *context);

BOOL CondUnitInstalled(DriverContext *context, FinUnit unit);
BOOL CondUnitSizeListHas(DriverContext *context, FinUnit unit, DWORD paper, BOOL withExtension);
BOOL CondUnitExclusionListMisses(DriverContext *context, FinUnit unit, DWORD paper);
BOOL CondIsPortraitOnlySize(DriverContext *context, DWORD paper);

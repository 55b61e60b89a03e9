// The one-byte state items of the private devmode that the sheets read and
// write, and a few devmode fields read straight from a devmode.
#pragma once

#include "plat/base.h"

struct DriverContext;

// State items 729, 730, 731, 732 and 736 of the context's devmode.
BYTE StateGetFlagA(DriverContext *context);  // qdmPrintLog
BYTE StateGetFlagB(DriverContext *context);  // qdmBiDirect
BYTE StateGetFlagC(DriverContext *context);  // qdmNoPermission
BYTE StateGetFlagD(DriverContext *context);  // qdmPresentUIMode
BYTE StateGetFlagE(DriverContext *context);  // qdmUserCodeGet

void DmSetEnvFlagAOff(DriverContext *context);      // qdmCallSrc 0
void DmSetBatchRstOkOff(DriverContext *context);    // qdmBatchInst 0
void DmSetBatchUserCodeOn(DriverContext *context);  // qdmPrintLog 1
void DmSetNoPermissionOn(DriverContext *context);   // qdmNoPermission 1
void DmSetEnvFlagBOn(DriverContext *context);       // qdmUserCodeGet 1
void DmSetEnvFlagEOn(DriverContext *context);       // qdmPropertyType 1
void DmSetEnvFlagFOn(DriverContext *context);       // qdmUserCodeDLL 1

// The private part of a devmode (byte 220); null for none.
BYTE *StateBufferOf(void *devmode);
// The byte of the qdmMachineType bits (items 234-241).
BYTE StateGetWordA(const void *devmode);
// qdmNUPPOSTKind (item 91).
BYTE StateGetWordB(const void *devmode);
// dmColor.
SHORT StateGetWordC(const void *devmode);

// A custom paper's free-size tray: mode 0 answers it, mode 1 writes it to
// dmDefaultSource and answers 1; other modes and other papers answer 0
// (the custom size is captured into its slot for every custom paper).
LONG FreeSizeSlotTray(DriverContext *context, DWORD paperId, DWORD mode);

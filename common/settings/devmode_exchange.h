// Devmodes exchanged with the spooler and applications: conversion between
// devmode versions and layouts, the size rule of a write-back into a
// caller's devmode, and the two default-setting steps that the libraries
// with a user interface build their own way.
#pragma once

#include "plat/base.h"

struct DEVMODEW;
struct DriverContext;

// Conversion modes.
constexpr DWORD DM_CONVERT_VERSION = 1;
constexpr DWORD DM_CONVERT_351 = 2;
constexpr DWORD DM_CONVERT_DEFAULT = 4;

// Answers of DmConvert.
constexpr int DM_CONVERT_FAILED = 0;     // the thread's last error says why
constexpr int DM_CONVERT_DONE = 1;
constexpr int DM_CONVERT_WANTS_DEFAULT = 2;  // or a mode not handled here

// size is the caller's in/out size (signed); the input devmode is read only
// within its declared sizes and the size given.
int DmConvert(LPCWSTR printerName, const DEVMODEW *in, DEVMODEW *out, LONG *size, DWORD mode);

// Writes the own devmode into out under the smaller public and private
// sizes of own and incoming: 1 done, 0 the copy failed, -1 no out.
int DmMergeSizes(const DEVMODEW *own, const DEVMODEW *incoming, DEVMODEW *out);

// The environment facts of the context's devmode, with the companion
// products asked for.
void DmRecordEnvironment(DriverContext *context);

// Every item to its model default; the two language items from the given
// source of the help file's language.
void UiResetItemsToModelDefaults(DriverContext *context, WORD (*helpFileLanguage)(DriverContext *));

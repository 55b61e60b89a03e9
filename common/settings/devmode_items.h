// Item ids that the devmode pipeline (checks, repair, setters, import,
// merge and defaults) reads and writes by name. Kept in their own namespace
// so that files with local constants of the same names do not clash.
#pragma once

#include "plat/base.h"

namespace dmi {
// Public fields (items 1-34 follow DEVMODEW).
constexpr WORD Orientation = 7;
constexpr WORD PaperSize = 8;
constexpr WORD PaperLength = 9;
constexpr WORD PaperWidth = 10;
constexpr WORD Scale = 11;
constexpr WORD Copies = 12;
constexpr WORD DefaultSource = 13;
constexpr WORD PrintQuality = 14;
constexpr WORD Color = 15;
constexpr WORD Duplex = 16;
constexpr WORD YResolution = 17;
constexpr WORD MediaType = 29;
// Private items.
constexpr WORD MachineID = 35;
// The ids from here to 716 live in the private part's item bytes, at their descriptors' offsets,
// whereas ids 1 to 34 are DEVMODEW fields.
constexpr WORD PresetNo = 37;
constexpr WORD DstResolutionW = 38;
constexpr WORD DstResolutionH = 39;
constexpr WORD SrcPaperLengthDot = 40;
constexpr WORD SrcPaperWidthDot = 41;
constexpr WORD SrcPaperPrnLengthDot = 42;
constexpr WORD SrcPaperPrnWidthDot = 43;
constexpr WORD SrcXOffset = 44;
constexpr WORD SrcYOffset = 45;
// The end of a merge without a full refresh hands this value to DmApplyOutPaperSize, so whatever
// an earlier step stores here decides the output paper.
constexpr WORD OutPaperSize = 46;
constexpr WORD DstPaperLengthDot = 47;
constexpr WORD DstPaperWidthDot = 48;
constexpr WORD DstPaperPrnLengthDot = 49;
constexpr WORD DstPaperPrnWidthDot = 50;
constexpr WORD DstXOffset = 51;
constexpr WORD DstYOffset = 52;
// Not the same item as MediaType (29): that id stands for the public field dmMediaType, this one
// for a private item.
constexpr WORD QdmMediaType = 54;
constexpr WORD FuncSelectScale = 55;
constexpr WORD FuncSelectNup = 56;
constexpr WORD FuncSelectDuplex = 58;
constexpr WORD FuncSelectWaterMark = 60;
constexpr WORD FuncSelectSort = 61;
constexpr WORD FuncSelectPunch = 62;
constexpr WORD FuncSelectStaple = 63;
constexpr WORD FuncSelectMargin = 67;
constexpr WORD FuncSelectFold = 78;
constexpr WORD FuncSelectFreeShortOver = 85;
constexpr WORD ScaleType = 87;
constexpr WORD ScaleH = 89;
constexpr WORD ScaleV = 90;
constexpr WORD NUPPOSTKind = 91;
constexpr WORD NUPType = 92;
constexpr WORD DuplexType = 94;
constexpr WORD HFFontName = 115;
constexpr WORD WmID = 118;
constexpr WORD PunchType = 120;
constexpr WORD StapleType = 121;
constexpr WORD ColorMatchingMode = 133;
constexpr WORD ColorMode = 134;
constexpr WORD DstResolutionBoth = 152;
// A merge rewrites this as a plain 0 or 1 from the model's keyword value, so a caller's own value
// does not survive.
constexpr WORD QualityFunc = 166;
constexpr WORD LanguageID = 169;
constexpr WORD DspLanguageID = 170;
constexpr WORD UseUserMacro = 176;
constexpr WORD BalanceMacro = 178;
constexpr WORD UserPrintMacro = 179;
constexpr WORD ExtOutputEMFSpool = 193;
constexpr WORD LoadShare = 227;
constexpr WORD PaperFreeSizeWidth = 340;
constexpr WORD PaperFreeSizeLength = 341;
constexpr WORD ExtOutput2A4Fit = 383;
constexpr WORD Hidden2Func24 = 471;
constexpr WORD FoldType = 511;
constexpr WORD CopyProtectFuncSelectMaskPattern = 516;
constexpr WORD CopyProtectTileMask = 522;
constexpr WORD CopyProtectFontName = 525;
// TakePrivate reads this after the private copy, so it is the incoming devmode's flag that counts.
// Nonzero keeps the incoming print method even under a print-type lock.
constexpr WORD Func2SelectPreviewFlag = 561;
constexpr WORD DstPaperLengthMM = 596;
constexpr WORD DstPaperWidthMM = 597;
constexpr WORD CharSet = 686;
constexpr WORD LockPrnMethod = 689;
constexpr WORD FreeSizeWidth = 936;
constexpr WORD FreeSizeLength = 937;
// Each completed merge puts this back to 0 before the item rules run.
constexpr WORD UIStart = 1009;
// Follows MERGE_PROMPT as 1 or 0 at the start of a merge; under MERGE_NO_LOAD it is left as it
// was.
constexpr WORD CtrlWorkPrompt = 1039;
constexpr WORD ConvertVersion = 1049;
// Has an effect on the merge only together with MERGE_IMAGE_FORM; either one alone changes no
// scale or paper item.
constexpr WORD ImageFormJob = 1190;
constexpr WORD DriverVersion = 1291;
constexpr WORD CustomFunc0 = 1503;
// The merge asks for this id's keyword value, not its item value, and a nonzero answer switches on
// item 454.
constexpr WORD CustomFunc1 = 1504;
constexpr WORD FontTableNum = 10004;
constexpr WORD OptionFont = 10009;
constexpr WORD SourceOptionTypeDuplex = 10014;
constexpr WORD Other = 10274;
constexpr WORD LockDstResolutionBoth = 10434;
}  // namespace dmi

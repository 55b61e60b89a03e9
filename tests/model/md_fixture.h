// Helpers of the data-file compiler tests: a small name database of our own
// (so that the tests do not depend on the model's authored names) and
// compilation of a data file held in a string.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "model/md_compile.h"
#include "model/md_cond.h"
#include "model/md_log.h"

namespace mdtest {

// Gives compiler tests a closed world: names resolve through the small tables here, and a string
// stands in for a data file. The text and kNames go into MdCompileBuffer through the Compiled
// constructor, and the Compiled object then owns the resulting state until its destructor frees
// it. Tests read that state through operator-> or as vectors gathered from its linked keyword and
// option chains, while Cells does the same for the bytes of one condition. kRichModel is
// ready-made input whose names come from the same tables, so renaming an entry there means
// changing this text too.
struct Control {
  const char *name;
  uint16_t symbol;
  // Not unique: QMD_B and QMD_P are both bound to item 8, while their symbols 102 and 111 differ.
  uint16_t itemId;
};

// Named controls: symbol numbers 101-, bound items in each slot range and
// one outside every range (1600).
inline const Control kControls[] = {
    {"QMD_A", 101, 7},    {"QMD_B", 102, 8},   {"QMD_C", 103, 10001}, {"QMD_D", 104, 1600},
    {"QMD_E", 105, 717},  {"QMD_F", 106, 12},  {"QMD_G", 107, 13},    {"QMD_H", 108, 14},
    {"QMD_S", 109, 20},   {"QMD_N", 110, 11},  {"QMD_P", 111, 8},     {"QMD_T", 112, 1584},
};

struct Value {
  const char *name;
  uint16_t value;
};

// Numbers may repeat, as LETTER and ON are both 1, so a compiled value cannot be traced back to
// one name.
inline const Value kValues[] = {
    {"V1", 2001},     {"V2", 2002},     {"V3", 2003},  {"V4", 2004}, {"PORTRAIT", 2026}, {"LANDSCAPE", 2027},
    {"RES600", 600},  {"A4", 9},        {"LETTER", 1}, {"ON", 1},    {"OFF", 0},
};

// Matches the whole name, case included. On a miss both outputs keep what the caller had in them,
// so they may be read only after true.
inline bool FindControl(const char *name, uint16_t *symbol, uint16_t *itemId) {
  for (const Control &c : kControls) {
    if (std::strcmp(c.name, name) == 0) {
      *symbol = c.symbol;
      *itemId = c.itemId;
      return true;
    }
  }
  return false;
}

// The result has to be separate from the value: OFF is found and yields 0, which could not be told
// from a miss otherwise.
inline bool FindValue(const char *name, uint16_t *value) {
  for (const Value &v : kValues) {
    if (std::strcmp(v.name, name) == 0) {
      *value = v.value;
      return true;
    }
  }
  return false;
}

// Here 0 itself means not found, as in the two functions below, so no entry may be given the
// number 0.
inline uint16_t FindMessage(const char *name) { return std::strcmp(name, "MSG_X") == 0 ? 31 : 0; }
inline uint16_t FindPage(const char *name) { return std::strcmp(name, "PAGE_P") == 0 ? 1001 : 0; }
// Gives QMD_A the number 501, apart from its symbol 101 and item 7, so a test can tell which
// lookup was used.
inline uint16_t FindPageControl(const char *name) { return std::strcmp(name, "QMD_A") == 0 ? 501 : 0; }

// Filled by position. The last three functions share one signature, so swapping them would still
// compile and only show up as wrong numbers.
inline const MdNameLookups kNames = {FindControl, FindValue, FindMessage, FindPage, FindPageControl};

// Owns a compile state.
struct Compiled {
  MdCompileState *state = nullptr;
  Compiled() = default;
  explicit Compiled(const std::string &text)
      : state(MdCompileBuffer(text.data(), uint32_t(text.size()), &kNames)) {}
  // A copy would free the same state twice. Declaring this also removes the implicit move, so hand
  // the object on by reference.
  Compiled(const Compiled &) = delete;
  Compiled &operator=(const Compiled &) = delete;
  ~Compiled() { MdCompileStateFree(state); }
  MdCompileState *operator->() const { return state; }

  // Needs a non-null state, so not a default-constructed object. The vector holds the state's own
  // nodes in chain order, to be used only while this object lives.
  std::vector<MdKeyword *> Keywords() const {
    std::vector<MdKeyword *> out;
    for (MdKeyword *k = state->header->keywords; k != nullptr; k = k->next) out.push_back(k);
    return out;
  }
  std::vector<MdOption *> Options(const MdKeyword *k) const {
    std::vector<MdOption *> out;
    // The options pointer is untyped and is a chain of MdOption only in the list form. For another
    // form the result is empty, which does not mean that the keyword has no options.
    if (k->optionsForm != MD_FORM_LIST) return out;
    for (auto *o = static_cast<MdOption *>(k->options); o != nullptr; o = o->next) out.push_back(o);
    return out;
  }
  std::vector<uint16_t> OptionIds(const MdKeyword *k) const {
    std::vector<uint16_t> ids;
    for (MdOption *o : Options(k)) ids.push_back(o->id);
    return ids;
  }
};

// Cells of a compiled condition as {kind, value} pairs through the end cell.
inline std::vector<std::pair<int, int>> Cells(const uint8_t *bytes, int32_t byteSize) {
  std::vector<std::pair<int, int>> out;
  // The byte size alone ends the loop, not the kind of a cell. A partial cell at the end is
  // dropped: 10 bytes give two cells, and a size below 4 gives none.
  for (int32_t i = 0; i + 4 <= byteSize; i += 4) {
    CondCell c;
    // Copied out because the bytes need not be aligned for a CondCell.
    std::memcpy(&c, bytes + i, 4);
    out.emplace_back(c.kind, c.value);
  }
  return out;
}

}  // namespace mdtest

namespace mdtest {

// A data file that uses every statement kind.
inline const char kRichModel[] =
    "*% A model with every kind of statement\n"
    "*FileVersion: 7.66\n"
    "*UIResDLLName: \"QL730d64.dll\"\n"
    "*ExcDepDLLName: \"dep.dll\"\n"
    "*OpenUI *QMD_A: PickOne\n*QMD_A V1: \"one\"\n*QMD_A V2: \"two\"\n*QMD_A V3:\n*DefaultQMD_A: V2\n"
    "*OptionCommand: {\"pre\" \"post\"}\n*CloseUI\n"
    "*OpenUI *QMD_A 2: PickOne\n*DefaultQMD_A: V3\n*CloseUI\n"
    "*OpenUI *QMD_F: Identity *QMD_A\n*CloseUI\n"
    "*OpenUI *QMD_B: PickMany\n*QMD_B: IDList { V1 {V2 \"b2\"} }\n*CloseUI\n"
    "*OpenUI *QMD_C: Boolean\n*QMD_C True: \"on\"\n*QMD_C False: \"off\"\n*DefaultQMD_C: True\n*CloseUI\n"
    "*OpenUI *QMD_N: Numeric\n*NumericValue: 2 \"1 50 10 100 5 6 7 8\"\n*CloseUI\n"
    "*OpenUI *QMD_S: String\n*DefaultQMD_S: V4\n*StringValue: 32 ASCII | Password\n*CloseUI\n"
    "*OpenUI *QMD_G: PickPage\n*QMD_G A4: \"a4\"\n*QMD_G LETTER: \"lt\"\n*PageMMValue QMD_G A4: \"2100 2970\"\n"
    "*PageValue QMD_G A4: RES600 PORTRAIT \"100 200 4760 6814 7 8\"\n"
    "*PageValue QMD_G A4: 300 LANDSCAPE QMD_B ON \"1 2 3 4\"\n*DefaultQMD_G: A4\n*CloseUI\n"
    "*OpenUI *QMD_H: PickSlot\n*QMD_H V1: \"t1\"\n*QMD_H V2: \"t2\"\n*SlotPaper QMD_H V1: {A4 LETTER}\n*CloseUI\n"
    "*OpenUI *QMD_E: FontTbl\n*QMD_E V1: \"\"\n*TTFS QMD_E V1: IDList {{\"Arial\" \"Helv\"} {\"Times\" \"Tms\"}}\n*CloseUI\n"
    "*OpenUI *QMD_D: PickOne\n*QMD_D V1: \"far\"\n*CloseUI\n"
    "*OpenUI *QMD_T: TypeUnknown\n*CloseUI\n"
    "*Judge 1=IsV1: QMD_A == V1\n"
    "*Judge 2=IsV2: (QMD_A == V2) && (QMD_B == V1)\n"
    "*Judge 3: QMD_C == 1\n"
    "*Judge 9=Printing: QMD_N > 10\n"
    "*Item 1: { V1 IsV1 NULL NULL V2 Judge2 Judge3 NULL }\n"
    "*Action 1=SetB: { QMD_B V2 QMD_N 42 }\n"
    "*Action 2=GoPage: { PAGE_P 0 }\n"
    "*Transact 1=T1: { IsV1 SetB IsV2 GoPage }\n"
    "*Transact 2: { Judge3 SetB }\n"
    "*AlertAction 1=AA: { QMD_A T1 PAGE_P QMD_A }\n"
    "*Alert 1: { IsV2 MSG_X MB_ICONSTOP MB_OKCANCEL AlertDialog AA }\n"
    "*Exclusive: { QMD_A IsV1 IsV2 Item1 Alert1 T1 Transact2 Judge3 }\n"
    "*Exclusive: { QMD_B NULL Judge3 NULL NULL Transact2 NULL NULL QMD_C Judge1 }\n"
    "*CommandString 1: \"@PJL JOB<0A>\"\n"
    "*CommandString 2: \"@PJL EOJ<0A>\"\n"
    "*CommandString 3: \"<1B>E\"\n"
    "*CommandGroup: JobStart { Type: StringType 1 Command: Printing { Type: GroupType QMD_A 2 } "
    "ElseIf: IsV1 { Type: StringType 3 } Else { Type: FontType } }\n"
    "*CommandGroup: JobEnd { Type: StringType 2 }\n"
    "*CommandGroup: PageStart { Command: NULL { Type: StringType 3 } }\n"
    "*DeviceFonts: IDList { {\"Courier\" 1} {\"Roman\" 3} }\n"
    "*FontCartridge: IDList { {\"Card\" 9} }\n";

}  // namespace mdtest

// The twelve finisher units as data: installed items, paper lists and their
// extensions, exclusion lists, punch variants and staple positions.
#include "model/finisher_units.h"

#include <initializer_list>

namespace {

// Supplies the constant data from which each finisher unit is judged: whether it is installed,
// which papers it takes, and which punch codes and staple positions it accepts. Each row of
// kFinUnits points into the arrays defined before it, and several rows share an array, so an edit
// to a shared one changes all its users. Paper lists end at a zero and item lists at X, while
// punch variants and staple cells are passed with a count. A slot a unit does not use holds a null
// pointer, a zero count or X.
constexpr CondItem X = kCondNoItem;

// Paper lists.
constexpr uint16_t kSizesStandard[] = {kPaperA3,     kPaperA4,    kPaperB4,        kPaperB5,    kPaperLetter,
                                  kPaperLegal,  kPaperTabloid, kPaperF,       kPaperFoolscap, kPaperFolio,
                                  kPaperExecutive, kPaper517, kPaper16K,      0};
// The standard list plus kPaperA3Wide. A5 and statement are in none of the size lists; the
// extension fields of a row bring them in.
constexpr uint16_t kSizesWide[] = {kPaperA3,    kPaperA4,       kPaperB4,        kPaperB5,       kPaperLetter,
                              kPaperLegal, kPaperTabloid,  kPaperF,         kPaperFoolscap, kPaperFolio,
                              kPaperExecutive, kPaper517,  kPaper16K,       kPaperA3Wide,   0};
// The standard list without kPaperF and kPaperFoolscap. The closing 0 must stay last, because
// FinPaperIn stops only at a match or at that zero.
constexpr uint16_t kSizesType14[] = {kPaperA3,    kPaperA4,    kPaperB4,  kPaperB5,  kPaperLetter,   kPaperLegal,
                                kPaperTabloid, kPaperFolio, kPaper517, kPaper16K, kPaperExecutive, 0};
constexpr uint16_t kSizesFinBF11[] = {kPaperA3, kPaperA4, kPaperB4, kPaperLetter, kPaperLegal, kPaperTabloid, kPaperFolio, 0};
constexpr uint16_t kSizesFin2Dom[] = {kPaperA3, kPaperA4, kPaperB4, kPaperB5, kPaperLetter, kPaperLegal, kPaperTabloid, 0};
constexpr uint16_t kSizesFin3Dom[] = {kPaperA3,    kPaperA4,      kPaperB4,  kPaperB5,        kPaperLetter,
                                 kPaperLegal, kPaperTabloid, kPaper16K, kPaperExecutive, 0};
constexpr uint16_t kExclusion1[] = {kPaperA4,       kPaperA5,    kPaperB5,        kPaperLegal, kPaperLetter, kPaperStatement,
                                    kPaperF,        kPaperFoolscap, kPaperFolio,  kPaperExecutive, kPaper16K, 0};
// Compared with kExclusion1 this adds B4 and 517 and drops A5 and statement. Of the papers in
// kSizesFin2Dom only A3 and tabloid are outside it.
constexpr uint16_t kExclusion2[] = {kPaperA4,    kPaperB4,       kPaperB5,    kPaperLetter,    kPaperLegal, kPaperF,
                                    kPaperFoolscap, kPaperFolio, kPaperExecutive, kPaper517, kPaper16K,  0};
// These three papers are also in kSizesType14, so the list narrows one question without taking the
// papers out of the unit's size list.
constexpr uint16_t kType14PortRefused[] = {kPaperExecutive, kPaperB5, kPaper16K, 0};

// Papers a staple position refuses on its P arm.
constexpr uint16_t kNotB5[] = {kPaperB5, 0};
// Used for staple code 68 under kStapleP. That rule has no L arm, so a paper listed here cannot
// pass by another route.
constexpr uint16_t kNotB5Legal[] = {kPaperB5, kPaperLegal, 0};
constexpr uint16_t kOspryMiddle[] = {kPaperExecutive, kPaperFolio, kPaper16K, kPaperFoolscap, kPaperF, kPaper517, 0};
// The same papers as kOspryMiddle except 517, which this list leaves acceptable for code 68.
constexpr uint16_t kFin4DomMiddle[] = {kPaperExecutive, kPaperFolio, kPaper16K, kPaperFoolscap, kPaperF, 0};

// Punch code masks.
constexpr uint64_t Codes(std::initializer_list<int> codes) {
  uint64_t m = 0;
  // Bit c stands for code c, so Codes({1, 2, 3}) is 2 + 4 + 8 = 0xE. Codes must lie in 0 to 63,
  // and the 64-bit one is needed because codes 33 to 51 are beyond a 32-bit shift. Staple codes
  // run up to 68 and would not fit such a mask.
  for (int c : codes) m |= uint64_t(1) << c;
  return m;
}
constexpr uint64_t k2Holes = Codes({1, 2, 3});
constexpr uint64_t k3Holes = Codes({17, 18, 19});
constexpr uint64_t k4Holes = Codes({33, 34, 35});
constexpr uint64_t k4HolesNorth = Codes({49, 50, 51});

// Order matters: the first row with an item on supplies the mask, and masks of later rows are not
// added to it. With only kCondFin2000NA on, code 18 is allowed and code 34 is not. The first row
// fills all four slots and so has no X, which means a reader must also stop at the array's length.
constexpr FinPunchVariant kFin2250Variants[] = {
    {{kCondFin2000, kCondFin3000, kCondFin3000NA2, kCondFin3000EU2}, k2Holes},
    {{kCondFin2000NA, X}, k2Holes | k3Holes},
    {{kCondFin2000EU, X}, k2Holes | k4Holes},
    {{kCondFin2000NE, X}, k4HolesNorth},
    {{kCondFin3000NA3, X}, k3Holes},
};
constexpr FinPunchVariant kFinMFVariants[] = {
    {{kCondFinMF, X}, k2Holes},
    {{kCondFIN1NA, X}, k2Holes | k3Holes},
    {{kCondFIN1EU, X}, k2Holes | k4Holes},
    {{kCondFIN1NE, X}, k4HolesNorth},
};
constexpr FinPunchVariant kFin50Variants[] = {
    {{kCondFin50, X}, k2Holes},
    {{kCondFIN2NA, X}, k2Holes | k3Holes},
    {{kCondFIN2EU, X}, k2Holes | k4Holes},
    {{kCondFIN2NE, X}, k4HolesNorth},
};
constexpr FinPunchVariant kFin100Variants[] = {
    {{kCondFin100, X}, k2Holes},
    {{kCondFIN3NA, X}, k2Holes | k3Holes},
    {{kCondFIN3EU, X}, k2Holes | k4Holes},
    {{kCondFIN3NE, X}, k4HolesNorth},
};
constexpr FinPunchVariant kOspryVariants[] = {
    {{kCondFin1Dom, X}, k2Holes},
    {{kCondFIN4NA2, X}, k2Holes | k3Holes},
    {{kCondFIN4EU, X}, k2Holes | k4Holes},
    {{kCondFIN4NE, X}, k4HolesNorth},
};
// Unlike in kOspryVariants, kCondFIN4EU allows only codes 1 to 3 here. The kCondFin2Dom row stands
// last, so its codes 33 to 35 count only when no item of the rows before it is on.
constexpr FinPunchVariant kFin2DomVariants[] = {
    {{kCondFin1Dom, X}, k2Holes},
    {{kCondFIN4NA2, X}, k2Holes | k3Holes},
    {{kCondFIN4EU, X}, k2Holes},
    {{kCondFIN4NE, X}, k4HolesNorth},
    {{kCondFin2Dom, X}, k4Holes},
};
// The kCondFIN4NA2 and kCondFIN4EU rows leave out the middle code of their group: 17 and 19 are
// allowed but not 18, 33 and 35 but not 34.
constexpr FinPunchVariant kFin4DomVariants[] = {
    {{kCondFin4Dom, X}, k2Holes},
    {{kCondFIN4NA2, X}, k2Holes | Codes({17, 19})},
    {{kCondFIN4EU, X}, k2Holes | Codes({33, 35})},
    {{kCondFIN4NE, X}, k4HolesNorth},
};
constexpr FinPunchVariant kFin50AltVariants[] = {
    {{kCondFIN2NA, kCondFIN2NE, X}, k2Holes},
    {{kCondFIN2EU, X}, k3Holes},
    {{kCondFIN2NoPunch, X}, k4Holes},
};

// Staple positions (codes without a cell are refused).
constexpr FinStapleCell kFin2250Staples[] = {
    {1, kStapleSide},  {2, kStapleSide},  {17, kStapleTop},  {18, kStapleTop},  {33, kStapleTop},
    {34, kStapleSide}, {49, kStapleTrue}, {50, kStapleTrue}, {65, kStapleTop},  {66, kStapleSide},
    {67, kStapleSide},
};
// Cells that give only a code and a rule get needsFinBF false and a null pArmRefused, which
// FinPaperIn treats as an empty list. Only code 68 refuses papers here.
constexpr FinStapleCell kOspryStaples[] = {
    {33, kStapleTop},  {34, kStapleSide}, {49, kStapleTrue}, {50, kStapleTrue},
    {65, kStapleTop},  {66, kStapleSide}, {67, kStapleSide}, {68, kStapleP, false, kOspryMiddle},
};
// The B5 refusal touches the P arm alone. For code 49 on B5, P without S is refused, but L with S
// still passes through the other arm of kStapleTop.
constexpr FinStapleCell kType14Staples[] = {
    {49, kStapleTop, false, kNotB5},
    {50, kStapleSide, false, kNotB5},
};
constexpr FinStapleCell kFin50Staples[] = {
    {33, kStapleTop}, {34, kStapleSide}, {49, kStapleTrue}, {50, kStapleTrue},
    {65, kStapleTop}, {66, kStapleSide}, {67, kStapleSide},
};
constexpr FinStapleCell kTolvaStaples[] = {
    {49, kStapleTrue}, {50, kStapleTrue}, {65, kStapleTop}, {66, kStapleSide}, {67, kStapleSide},
};
// Every cell refuses B5 on its P arm. Codes 49 and 50 therefore take B5 only through L, and code
// 68, which has no L arm, does not take it at all.
constexpr FinStapleCell kFin2DomStaples[] = {
    {33, kStapleTop, false, kNotB5},  {34, kStapleSide, false, kNotB5}, {49, kStapleLOrP, false, kNotB5},
    {50, kStapleLOrP, false, kNotB5}, {65, kStapleTop, false, kNotB5},  {66, kStapleSide, false, kNotB5},
    {67, kStapleSide, false, kNotB5}, {68, kStapleP, false, kNotB5},
};
// Both the Fin100 and Fin50Alt rows use these cells. Code 68 also needs the FinBF option item,
// which the otherwise equal cells of kFinMFStaples do not ask for.
constexpr FinStapleCell kFin100Staples[] = {
    {33, kStapleTop},  {34, kStapleSide}, {49, kStapleTrue}, {50, kStapleTrue},
    {65, kStapleTop},  {66, kStapleSide}, {67, kStapleSide}, {68, kStapleP, true, kNotB5Legal},
};
constexpr FinStapleCell kFinMFStaples[] = {
    {33, kStapleTop},  {34, kStapleSide}, {49, kStapleTrue}, {50, kStapleTrue},
    {65, kStapleTop},  {66, kStapleSide}, {67, kStapleSide}, {68, kStapleP, false, kNotB5Legal},
};
constexpr FinStapleCell kFin3DomStaples[] = {
    {33, kStapleTrue}, {34, kStapleTrue}, {65, kStapleTop}, {66, kStapleSide}, {67, kStapleSide},
};
constexpr FinStapleCell kFin4DomStaples[] = {
    {49, kStapleTrue}, {50, kStapleTrue}, {65, kStapleTop},
    {66, kStapleSide}, {67, kStapleSide}, {68, kStapleP, false, kFin4DomMiddle},
};

// Takes the length from the array type, so the counts in kFinUnits follow when a cell or variant
// is added. A pointer does not compile here, which is why rows without an array write nullptr and
// 0 by hand.
template <class T, int N>
constexpr int Count(const T (&)[N]) {
  return N;
}

}  // namespace

const uint16_t kFinPortraitOnlySizes[] = {kPaperA3,    kPaperB4,    kPaperLegal, kPaperTabloid, kPaperF,
                                          kPaperFoolscap, kPaperFolio, kPaper517, kPaperA3Wide,  0};

// Rows must stay in FinUnit order. The compiler does not check this: swapped rows still build, and
// a dropped row shifts the later ones and leaves the last zero-filled. An item may belong to
// several rows, as kCondFIN4EU does to FinOspry, Fin2Dom and Fin4Dom, so one item can mark several
// units as installed. Slots after X are zero-filled by the language, so the X itself must be
// written.
const FinUnitRow kFinUnits[kFinUnitCount] = {
    // Fin2250
    {{kCondFin2000, kCondFin2000NA, kCondFin2000EU, kCondFin2000NE, kCondFin2000NoPunch, kCondFin3000,
      kCondFin3000NA2, kCondFin3000EU2, kCondFin3000NA3, kCondFin3000NoPunch, X},
     {kCondFin2000NoPunch, kCondFin3000NoPunch},
     kSizesStandard, true, kStatementItems,
     {kCondFin2000, kCondFin2000NA, kCondFin2000EU, kCondFin2000NE, kCondFin2000NoPunch, X},
     kExclusion1, nullptr, kPunchFin2250, kFin2250Variants, Count(kFin2250Variants), kFin2250Staples,
     Count(kFin2250Staples)},
    // FinOspry
    {{kCondFin1Dom, kCondFIN4NA2, kCondFIN4EU, kCondFIN4NE, kCondFIN4NoPunch, X},
     {kCondFIN4NoPunch, X},
     kSizesWide, true, kStatementAlways, {X},
     kExclusion1, nullptr, kPunchStandard, kOspryVariants, Count(kOspryVariants), kOspryStaples,
     Count(kOspryStaples)},
    // Type14
    {{kCondType14, X}, {X, X}, kSizesType14, false, kStatementNever, {X},
     nullptr, kType14PortRefused, kPunchNone, nullptr, 0, kType14Staples, Count(kType14Staples)},
    // Fin50
    {{kCondFin50, kCondFIN2NA, kCondFIN2EU, kCondFIN2NE, kCondFIN2NoPunch, X},
     {kCondFIN2NoPunch, X},
     kSizesWide, true, kStatementInstalled, {X},
     kExclusion1, nullptr, kPunchStandard, kFin50Variants, Count(kFin50Variants), kFin50Staples,
     Count(kFin50Staples)},
    // FinTolva
    {{kCondType15, X}, {X, X}, kSizesWide, false, kStatementNever, {X},
     nullptr, nullptr, kPunchNone, nullptr, 0, kTolvaStaples, Count(kTolvaStaples)},
    // Fin2Dom
    {{kCondFin1Dom, kCondFIN4NA2, kCondFIN4EU, kCondFIN4NE, kCondFIN4NoPunch, kCondFin2Dom, X},
     {kCondFIN4NoPunch, X},
     kSizesFin2Dom, false, kStatementInstalled, {X},
     kExclusion2, nullptr, kPunchFin2Dom, kFin2DomVariants, Count(kFin2DomVariants), kFin2DomStaples,
     Count(kFin2DomStaples)},
    // FinBF11: its staple positions follow its own set items (finisher.cpp)
    {{kCondFinBF, X}, {X, X}, kSizesFinBF11, false, kStatementNever, {X},
     nullptr, nullptr, kPunchNone, nullptr, 0, nullptr, 0},
    // Fin100
    {{kCondFin100, kCondFIN3NA, kCondFIN3EU, kCondFIN3NE, kCondFIN3NoPunch, X},
     {kCondFIN3NoPunch, X},
     kSizesStandard, true, kStatementInstalled, {X},
     kExclusion1, nullptr, kPunchStandard, kFin100Variants, Count(kFin100Variants), kFin100Staples,
     Count(kFin100Staples)},
    // FinMF
    {{kCondFinMF, kCondFIN1NA, kCondFIN1EU, kCondFIN1NE, kCondFIN1NoPunch, X},
     {kCondFIN1NoPunch, X},
     kSizesStandard, true, kStatementInstalled, {X},
     kExclusion1, nullptr, kPunchStandard, kFinMFVariants, Count(kFinMFVariants), kFinMFStaples,
     Count(kFinMFStaples)},
    // Fin50Alt: no no-punch item of its own
    {{kCondFIN2NA, kCondFIN2EU, kCondFIN2NE, kCondFIN2NoPunch, X},
     {X, X},
     kSizesStandard, true, kStatementInstalled, {X},
     kExclusion1, nullptr, kPunchStandard, kFin50AltVariants, Count(kFin50AltVariants), kFin100Staples,
     Count(kFin100Staples)},
    // Fin3Dom
    {{kCondFin3Dom, X}, {X, X}, kSizesFin3Dom, false, kStatementNever, {X},
     nullptr, nullptr, kPunchNone, nullptr, 0, kFin3DomStaples, Count(kFin3DomStaples)},
    // Fin4Dom
    {{kCondFin4Dom, kCondFIN4NA2, kCondFIN4EU, kCondFIN4NE, kCondFIN4NoPunch, X},
     {kCondFIN4NoPunch, X},
     kSizesStandard, true, kStatementAlways, {X},
     kExclusion1, nullptr, kPunchFin4Dom, kFin4DomVariants, Count(kFin4DomVariants), kFin4DomStaples,
     Count(kFin4DomStaples)},
};

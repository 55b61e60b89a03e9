// Value lists addressed by row number rather than by item id.
#include <iterator>

#include "data/model_tables.h"

namespace {
// 0: {1, 17, 20}
const int32_t kList0[] = {
    1, 17, 20
};
// 1: {2, 3, 18, 19, 21, 22}
const int32_t kList1[] = {
    2, 3, 18, 19, 21, 22
};
// 2: the font tables
const int32_t kList2[] = {
    10004, 10005, 10006, 10007, 10008, 10009
};
// 3: {1-5}
const int32_t kList3[] = {
    1, 2, 3, 4, 5
};
// 4: {1-5}
const int32_t kList4[] = {
    1, 2, 3, 4, 5
};
// 5: log code, fonts, memory
const int32_t kList5[] = {
    10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10354, 10355
};
// 6: input option types
const int32_t kList6[] = {
    10014, 10015, 10016, 10017, 10018, 10019, 10020, 10021, 10022, 10023, 10024, 10025, 10026,
    10027, 10028, 10029, 10030, 10031, 10032, 10033, 10034, 10035, 10036, 10037, 10038, 10039,
    10040, 10041, 10042, 10043, 10044, 10045
};
// 7: output option types
const int32_t kList7[] = {
    10046, 10047, 10048, 10049, 10050, 10051, 10052, 10053, 10054, 10055, 10056, 10057, 10058,
    10059, 10060, 10061, 10062, 10063, 10064, 10065, 10066, 10067, 10068, 10069, 10070, 10071,
    10072, 10073, 10074, 10075, 10076, 10077, 10078, 10079, 10080, 10081, 10082, 10083, 10084,
    10085, 10086, 10087, 10088, 10089, 10090, 10091, 10092, 10093, 10094, 10095, 10096, 10097,
    10098, 10099, 10100, 10101, 10102, 10103, 10104, 10105, 10106, 10107, 10108, 10109, 10290,
    10291, 10292, 10293, 10294, 10295, 10296, 10297, 10298, 10299, 10300, 10301, 10302, 10303,
    10304, 10305, 10306, 10307, 10308, 10309, 10310, 10311, 10312, 10313, 10314, 10315, 10316,
    10317, 10318, 10319, 10320, 10321, 10322, 10323, 10324, 10325, 10326, 10327, 10328, 10329,
    10330, 10331, 10332, 10333, 10334, 10335, 10336, 10337, 10338, 10339, 10340, 10341, 10342,
    10343, 10344, 10345, 10346, 10347, 10348, 10349, 10350, 10351, 10352, 10353
};
// 8: tray presence and orientation bits
const int32_t kList8[] = {
    10111, 10112, 10113, 10114, 10115, 10116, 10117, 10118, 10119, 10120, 10121, 10122, 10123,
    10124, 10125, 10126, 10127, 10128, 10129, 10130, 10131, 10132, 10133, 10134, 10135, 10136,
    10137, 10138, 10139, 10140, 10141, 10142, 10143, 10144, 10145, 10146, 10147, 10148, 10149,
    10150, 10151, 10152, 10153, 10154, 10155, 10156, 10157, 10158, 10159, 10160, 10161, 10162,
    10163, 10164, 10165, 10166, 10167, 10168, 10169, 10170, 10171, 10172, 10173, 10174
};
// 9: {18, 19}
const int32_t kList9[] = {
    18, 19
};
// 10: {21, 22}
const int32_t kList10[] = {
    21, 22
};
// 11: {17}
const int32_t kList11[] = {
    17
};
// 12: {20}
const int32_t kList12[] = {
    20
};

// A list's position in this array is its address, matching the number in the comment above each
// list. Inserting or removing a row in the middle would renumber the ones after it. Lists 3 and 4
// have equal contents but keep separate rows, so one can change without the other. The counts come
// from the arrays themselves, and the last row, all zero with a null pointer, closes the table.
const ValidValueRow kRows[] = {
    {0xFFFF, 0, uint32_t(std::size(kList0)), kList0},
    {0xFFFF, 0, uint32_t(std::size(kList1)), kList1},
    {0xFFFF, 0, uint32_t(std::size(kList2)), kList2},
    {0xFFFF, 0, uint32_t(std::size(kList3)), kList3},
    {0xFFFF, 0, uint32_t(std::size(kList4)), kList4},
    {0xFFFF, 0, uint32_t(std::size(kList5)), kList5},
    {0xFFFF, 0, uint32_t(std::size(kList6)), kList6},
    {0xFFFF, 0, uint32_t(std::size(kList7)), kList7},
    {0xFFFF, 0, uint32_t(std::size(kList8)), kList8},
    {0xFFFF, 0, uint32_t(std::size(kList9)), kList9},
    {0xFFFF, 0, uint32_t(std::size(kList10)), kList10},
    {0xFFFF, 0, uint32_t(std::size(kList11)), kList11},
    {0xFFFF, 0, uint32_t(std::size(kList12)), kList12},
    {0, 0, 0, nullptr},
};
// Ties the array to the constant shared through the header. The total is 14: thirteen lists and
// the closing row. Adding a list means raising the constant as well, or the build stops here.
static_assert(std::size(kRows) == kIndexedValueListCount);
}  // namespace

// Returns the whole table, which is static and must not be freed. The caller picks a row by index;
// index 9, for example, gives the two values 18 and 19.
const ValidValueRow *CfgGetIndexedValueLists(int16_t *count) {
  // A caller that needs only the rows may pass null. The count includes the closing row, so it is
  // 14 while the last index with values is 12; a loop up to the count must expect a null list at
  // the end.
  if (count) *count = int16_t(std::size(kRows));
  return kRows;
}

/*
 * Defines two constant lookup tables: finisher option ids with their character codes, and layout
 * kinds with pages per sheet. The first closes with a 0xFFFF row; the second has no end row, so
 * readers must stop at kNupRows. Finisher ids ascend with gaps, so a row's position does not give
 * its id.
 */
#include "data/ui_tables.h"

namespace {
constexpr uint16_t N = kFinisherCodeNone;
}  // namespace

// The finisher device options qdmOutputOptionTypeFin1000 (10049) to
// qdmOutputOption2TypeFin2Dom (10103) that carry character codes.
const FinisherCodeRow kFinisherCodeTable[kFinisherCodeRows + 1] = {
    {10049, N, 5},   {10050, N, 7},   {10058, 31, 32}, {10059, 33, 34}, {10060, N, 36},  {10061, 37, 38},
    {10074, 31, 32}, {10075, 31, 32}, {10076, 31, 32}, {10077, 31, 32},
    {10078, 6, 7},   {10079, 6, 7},   {10080, 6, 7},   {10081, 6, 7},
    {10082, 39, 40}, {10083, 42, 43}, {10084, 44, 45},
    {10086, 39, 40}, {10087, 39, 40}, {10088, 39, 40}, {10089, 39, 40},
    {10090, 42, 43}, {10091, 42, 43}, {10092, 42, 43}, {10093, 42, 43},
    {10094, 44, 45}, {10095, 44, 45}, {10096, 44, 45}, {10097, 44, 45},
    {10098, N, 33},  {10099, N, 33},  {10100, N, 33},  {10101, N, 33},  {10102, N, 33},  {10103, N, 33},
    {0xFFFF, N, N},
};

// Pages per sheet follow no formula, for example kind 3 gives 9.
const NupRow kNupTable[kNupRows] = {{0, 1}, {1, 2}, {2, 4}, {3, 9}, {4, 16}};

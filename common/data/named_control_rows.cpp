// Symbol names of items, controls and pages, by symbol number.
// The first rows name the state items 724-742 (symbols 10-28).
#include <iterator>

#include "data/model_tables.h"

namespace {
const NamedControlRow kRows[] = {
    {724, 10, 0, "QMD_qdmJobBinder"},
    {725, 11, 0, "QMD_qdmHMInstalled"},
    {726, 12, 0, "QMD_qdmCallSrc"},
    {727, 13, 0, "QMD_qdmOSKind"},
    {728, 14, 0, "QMD_qdmBatchInst"},
    {729, 15, 0, "QMD_qdmPrintLog"},
    {730, 16, 0, "QMD_qdmBiDirect"},
    {731, 17, 0, "QMD_qdmNoPermission"},
    {732, 18, 0, "QMD_qdmPresentUIMode"},
    {733, 19, 0, "QMD_qdmBidiSupport"},
    {734, 20, 0, "QMD_qdmServerClientMode"},
    {735, 21, 0, "QMD_qdmUserCodeFIX"},
    {736, 22, 0, "QMD_qdmUserCodeGet"},
    {737, 23, 0, "QMD_qdmJBInstalled"},
    {738, 24, 0, "QMD_qdmPropertyType"},
    {739, 25, 0, "QMD_qdmUserCodeDLL"},
    {740, 26, 0, "QMD_qdmTSE"},
    {741, 27, 0, "QMD_qdmAdmin"},
    {742, 28, 0, "QMD_qdmBidiFunc"},
};
}  // namespace

const NamedControlTable kNamedControlTable = {int16_t(std::size(kRows)), kRows};

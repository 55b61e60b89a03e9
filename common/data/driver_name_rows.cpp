// Printer names under which this driver is installed.
#include <iterator>

#include "data/model_tables.h"

namespace {
// Every variant is written out as a full UTF-16 string, so names with and without the B suffix are
// separate rows. Case and spacing are part of the data and differ between families, as in 6340b
// and 7340B.
const DriverNameRow kRows[] = {
    {u"TAVEN Zorvik QL 7340 VORN", 0, 0},
    {u"TAVEN Zorvik QL 7340B VORN", 0, 0},
    {u"TAVEN Zorvik QL 7350 VORN", 0, 0},
    {u"TAVEN Zorvik QL 7350B VORN", 0, 0},
    {u"KESSO 6340 VORN", 0, 0},
    {u"KESSO 6340b VORN", 0, 0},
    {u"KESSO 6350 VORN", 0, 0},
    {u"KESSO 6350b VORN", 0, 0},
    {u"Halvard QL 7340 VORN", 0, 0},
    {u"Halvard QL 7340B VORN", 0, 0},
    {u"Halvard QL 7350 VORN", 0, 0},
    {u"Halvard QL 7350B VORN", 0, 0},
    {u"MORTEN QL 7340/WT340 VORN", 0, 0},
    {u"MORTEN QL 7340B/WT340B VORN", 0, 0},
    {u"MORTEN QL 7350/WT350 VORN", 0, 0},
    {u"MORTEN QL 7350B/WT350B VORN", 0, 0},
    {u"QVE QL 7340 VORN", 0, 0},
    {u"QVE QL 7340B VORN", 0, 0},
    {u"QVE QL 7350 VORN", 0, 0},
    {u"QVE QL 7350B VORN", 0, 0},
    {u"pellis QL 7340 VORN", 0, 0},
    {u"pellis QL 7340B VORN", 0, 0},
    {u"pellis QL 7350 VORN", 0, 0},
    {u"pellis QL 7350B VORN", 0, 0},
};
}  // namespace

// The count follows the array, so a new name needs only a new row; int16_t limits it to 32767.
const DriverNameTable kDriverNameTable = {int16_t(std::size(kRows)), kRows};

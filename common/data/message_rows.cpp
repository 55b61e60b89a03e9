// Alert messages of the model, named by the Alert rules of the driver data
// file. The second field is the string id of the message text in the
// language resource library.
#include <iterator>

#include "data/model_tables.h"

namespace {
// {message symbol, string id, 0, name, 0}
const MessageRow kRows[] = {
    {1, 10001, 0, "QMD_ScaleIllegalMessage", 0},
    {2, 10002, 0, "QMD_ProofUserIDNullMessage", 0},
    {3, 10003, 0, "QMD_StoredUserIDNullMessage", 0},
    {4, 10004, 0, "QMD_HoldUserIDNullMessage", 0},
    {5, 10005, 0, "QMD_SecurityPasswordMessage", 0},
    {6, 10006, 0, "QMD_StapleTypeIllegalMessage", 0},
    {7, 10007, 0, "QMD_PunchTypeIllegalMessage", 0},
    {8, 10008, 0, "QMD_CoverPaperMessage", 0},
    {9, 10009, 0, "QMD_SlipSheetPaperMessage", 0},
    {10, 10010, 0, "QMD_BackCoverPaperMessage", 0},
    {11, 10011, 0, "QMD_ChapterPaperMessage", 0},
    {12, 10012, 0, "QMD_ResolutionOverMessage", 0},
    {13, 10013, 0, "QMD_DuplexFilmMessage", 0},
    {14, 10014, 0, "QMD_NupScaleMessage", 0},
    {15, 10075, 0, "QMD_PrnMethodLockMessage", 0},
    {16, 10205, 0, "QMD_PaperSizeLockMessage", 0},
    {17, 12015, 0, "QMD_AuthUserNameNullMessage", 0},
    {18, 12016, 0, "QMD_AuthPasswordNullMessage", 0},
    {19, 12025, 0, "QMD_MergeUserIDNullMessage", 0},
    {20, 12026, 0, "QMD_SaveUserIDNullMessage", 0},
    {21, 12031, 0, "QMD_PrintAndSaveUserIDNullMessage", 0},
};
}  // namespace

const MessageTable kMessageTable = {int16_t(std::size(kRows)), kRows};

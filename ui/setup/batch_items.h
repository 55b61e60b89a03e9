// Items and job-control kinds the batch-install steps set.
#pragma once

#include "plat/base.h"

namespace batch {

constexpr WORD kItemUserID = 202;        // qdmUserID
constexpr WORD kItemUserCode = 203;      // qdmUserCode
constexpr WORD kItemOwnerName = 204;     // qdmOwnerName
constexpr WORD kItemUserCodeFix = 735;   // qdmUserCodeFIX
constexpr WORD kItemUserName = 1141;     // wdmAuthenticationUserName
constexpr WORD kItemNetworkKey = 1143;   // wdmAuthenticationNetworkKey
constexpr WORD kItemLogCodeUse = 10002;  // qdmLogCodeUse
constexpr WORD kItemLogCode = 10003;     // qdmLogCode
constexpr WORD kItemAuthMode = 10354;    // qdmPrnFuncAuthenticationMode
constexpr WORD kItemSecureMode = 10355;  // qdmPrnFuncAuthenticationSecureMode

constexpr DWORD kKindUserCode = 0x1;
constexpr DWORD kKindOwner = 0x2;
constexpr DWORD kKindUserID = 0x8;
constexpr DWORD kKindUserName = 0x800;
constexpr DWORD kKindNetworkKey = 0x2000;

}  // namespace batch

// Items whose INI reads use an asterisk default.
#include "data/item_descriptor.h"

bool ItemHasSentinelDefault(uint16_t id) {
  // qdmCopyProtectChar and wdmAuthenticationUserName: an empty value is a
  // real setting, so only an absent key may leave them unchanged.
  return id == 524 || id == 1141;
}

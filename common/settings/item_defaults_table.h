// The model's default of each item row, worked out once per model image and
// kept beside the listed image: a context that takes the model's defaults
// writes the kept values instead of looking up each item's keyword and
// mapping its option again. The image is read-only and lives as long as the
// table, so a kept value is never stale; a data file changed on disk gives
// a new image, and with it a new table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/item_descriptor.h"
#include "plat/base.h"

struct DriverContext;

struct ItemDefaultsTable {
  enum Kind : uint8_t {
    kSkip,   // never written from the model's defaults
    kValue,  // written with `value`, whatever the context
    kAsked,  // the context decides: the caller's own path
  };
  // What the value was worked out from: the row's id, type and value map.
  struct Row {
    const ValueMapEntry *map;
    uint32_t value;  // an option's stored value or the option id: 32 bits
    WORD id;
    uint8_t type;
    Kind kind;
  };
  std::vector<Row> rows;
};

// The table of the context's model image for its item rows: the one kept
// beside the listed image, or one worked out now and kept when the image
// was asked for it before (item defaults taken the plain way cost a first
// creation less than a table built for it). `kindOf` tells of an id whether
// it is never written (kSkip), written unless the context says otherwise,
// as a lock does (kAsked), or written whatever the context (kValue). Null
// when none is kept or worth building, or without memory.
std::shared_ptr<const ItemDefaultsTable> ItemDefaultsTableOf(DriverContext *context,
                                                             ItemDefaultsTable::Kind (*kindOf)(WORD id));

// DmSetItemDefaults, with the kept table or, without `keptTable`, every
// item the plain way (what the table must always write alike).
void DmSetItemDefaultsWith(DriverContext *context, bool keptTable);

// The kept row when it was worked out for this descriptor, else null.
inline const ItemDefaultsTable::Row *ItemDefaultsRowFor(const ItemDefaultsTable &table, int row,
                                                        const ItemRuntimeDescriptor &d) {
  if (row < 0 || size_t(row) >= table.rows.size()) return nullptr;
  const ItemDefaultsTable::Row &r = table.rows[size_t(row)];
  const ValueMapEntry *map = d.extension ? d.extension->valueMap : nullptr;
  return r.id == ItemId(d) && r.type == ItemType(d) && r.map == map ? &r : nullptr;
}

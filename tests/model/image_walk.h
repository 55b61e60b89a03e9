// Walks every record of a relocated model image and sums what it reads, so
// that a test under the address sanitizer touches every reachable byte.
#pragma once

#include <cstring>
#include <string>

#include "model/md_compile.h"
#include "model/model_image.h"

namespace mdtest {

// Starts at Image, which follows the list heads held in a model image and passes the references it
// finds to the helper for that record kind. Helpers turn a reference into a pointer with MdPtr and
// follow the next links until a null pointer ends the list. The references must already be
// relocated, since they are dereferenced as they stand. The sum and the counters are shared by the
// helpers and never reset, so counts for a single image need a fresh ImageWalk.
struct ImageWalk {
  uint64_t sum = 0;
  int keywords = 0, options = 0, entries = 0, blocks = 0;

  void Text(uint64_t ref) {
    if (ref) sum += std::strlen(MdPtr<const char>(ref));
  }
  // An expression has no stored length: it is a run of 16-bit pairs that ends at the pair 3, 10.
  // That pair adds nothing to the sum, and without it the loop would read on past the expression.
  void Expr(uint64_t ref) {
    if (!ref) return;
    auto *cell = MdPtr<const uint16_t>(ref);
    while (!(cell[0] == 3 && cell[1] == 10)) {
      sum += cell[1];
      cell += 2;
    }
  }
  void Actions(uint64_t ref) {
    for (auto *e = MdPtr<MdImActionEntry>(ref); e; e = MdPtr<MdImActionEntry>(e->next)) sum += e->value, ++entries;
  }
  void Transacts(uint64_t ref) {
    for (auto *e = MdPtr<MdImTransactEntry>(ref); e; e = MdPtr<MdImTransactEntry>(e->next)) {
      Expr(e->judge);
      Actions(e->actions);
      ++entries;
    }
  }
  // Nested blocks are walked by recursion and counted like outer ones, so the nesting must not
  // lead back to a block already entered.
  void Block(uint64_t ref) {
    auto *b = MdPtr<MdImCommandBlock>(ref);
    if (!b) return;
    ++blocks;
    Expr(b->condition);
    // The casts give both references one type, which the braced list needs for its element type to
    // be deduced.
    for (uint64_t list : {uint64_t(b->thenList), uint64_t(b->elseList)}) {
      for (auto *e = MdPtr<MdImCommandEntry>(list); e; e = MdPtr<MdImCommandEntry>(e->next)) {
        sum += e->kind;
        if (e->kind == 2 && e->string.text) {
          const char *text = MdPtr<const char>(e->string.text);
          // The stored length sets the end here, not a terminator, so a zero byte inside the text
          // does not stop the read.
          for (uint64_t i = 0; i < e->string.length; ++i) sum += uint8_t(text[i]);
        }
        if (e->kind == 3) Block(e->nested);
      }
    }
  }
  // The type form decides what k->options refers to: one record for boolean, numeric and string
  // keywords, a linked list of options for the others. Reading it under the wrong form would
  // misinterpret the bytes.
  void Options(const MdImKeyword *k) {
    uint16_t form = MdTypeForm(k->type);
    if (!k->options) return;
    if (form == MD_TYPE_BOOLEAN) {
      auto *b = MdPtr<MdImBoolean>(k->options);
      Text(b->trueCommand);
      Text(b->falseCommand);
      return;
    }
    if (form == MD_TYPE_NUMERIC) {
      sum += uint32_t(MdPtr<MdImNumeric>(k->options)->maximum);
      return;
    }
    if (form == MD_TYPE_STRING) {
      sum += MdPtr<MdImString>(k->options)->length;
      return;
    }
    for (auto *o = MdPtr<MdImOption>(k->options); o; o = MdPtr<MdImOption>(o->next)) {
      ++options;
      Text(o->command);
      if (form == MD_TYPE_PICKPAGE) {
        // The cast relies on the page, slot and font options starting with the same fields as
        // MdImOption; the loop still advances through o->next.
        auto *p = reinterpret_cast<MdImPageOption *>(o);
        for (auto *pv = MdPtr<MdImPageValue>(p->pageValues); pv; pv = MdPtr<MdImPageValue>(pv->next))
          sum += uint32_t(pv->numbers[5]);
      } else if (form == MD_TYPE_PICKSLOT) {
        auto *s = reinterpret_cast<MdImSlotOption *>(o);
        for (int32_t i = 0; i < s->count; ++i) sum += MdPtr<const uint16_t>(s->papers)[i];
      } else if (form == MD_TYPE_FONTTBL) {
        auto *f = reinterpret_cast<MdImFontOption *>(o);
        for (int32_t i = 0; i < f->count; ++i) {
          uint64_t a, b;
          // The names are arrays of 8-byte references, and memcpy reads one at any alignment. A
          // zero name is skipped by Text.
          std::memcpy(&a, MdPtr<const uint8_t>(f->firstNames) + 8 * i, 8);
          std::memcpy(&b, MdPtr<const uint8_t>(f->secondNames) + 8 * i, 8);
          Text(a);
          Text(b);
        }
      }
    }
  }
  void Image(const ModelImage *image) {
    for (auto *k = MdPtr<MdImKeyword>(image->keywords); k; k = MdPtr<MdImKeyword>(k->next)) {
      ++keywords;
      sum += k->symbol + k->itemId + k->defaultValue;
      if (k->pair) {
        Text(MdPtr<MdImPair>(k->pair)->first);
        Text(MdPtr<MdImPair>(k->pair)->second);
      }
      Options(k);
      if (k->exclusive) sum += MdPtr<MdImExclusive>(k->exclusive)->symbol;
    }
    // Empty slots hold zero and are skipped. Slot keywords add only their symbol and do not raise
    // the keyword count.
    for (uint64_t slot : image->slots)
      if (slot) sum += MdPtr<MdImKeyword>(slot)->symbol;
    for (auto *x = MdPtr<MdImExclusive>(image->exclusives); x; x = MdPtr<MdImExclusive>(x->next)) {
      Expr(x->judge1);
      Expr(x->judge2);
      Expr(x->judge3);
      for (auto *e = MdPtr<MdImItemEntry>(x->items); e; e = MdPtr<MdImItemEntry>(e->next)) {
        ++entries;
        for (uint64_t j : e->judges) Expr(j);
      }
      for (auto *e = MdPtr<MdImAlertEntry>(x->alerts); e; e = MdPtr<MdImAlertEntry>(e->next)) {
        ++entries;
        Expr(e->judge);
        for (auto *a = MdPtr<MdImAlertActionEntry>(e->alertActions); a; a = MdPtr<MdImAlertActionEntry>(a->next))
          Transacts(a->transacts);
      }
      Transacts(x->transact1);
      Transacts(x->transact2);
    }
    for (int g = 0; g < 5; ++g) Block(image->groups[g]);
    const uint64_t lists[2] = {image->deviceFonts, image->fontCartridges};
    const uint32_t counts[2] = {image->deviceFontCount, image->fontCartridgeCount};
    for (int l = 0; l < 2; ++l) {
      for (uint32_t i = 0; i < counts[l]; ++i) {
        // Both font lists are arrays of 8-byte references to entries, bounded by the count at the
        // same index.
        uint64_t entry;
        std::memcpy(&entry, MdPtr<const uint8_t>(lists[l]) + 8 * i, 8);
        Text(MdPtr<MdImFontEntry>(entry)->name);
      }
    }
    if (image->uiResDllName) sum += MdPtr<const char16_t>(image->uiResDllName)[0];
  }
};

}  // namespace mdtest

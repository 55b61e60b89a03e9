// What a piece of work did to the items' change marks, told apart from the
// marks it found, so that the same work on another context can be answered
// with its effect. Only the user interface reads the marks; the settings
// library only writes a row's mark (1), clears them all (0) or puts back a
// copy of the rows. Work of the library therefore does the same whatever
// the marks were, and its effect on them is: the rows it left a mark on
// keep that mark, the others keep theirs. Hiding the marks under a value no
// writer gives (2) before the work shows which rows those are.
#pragma once

#include <cstdint>
#include <vector>

struct DriverContext;

struct ItemMarksFound {
  std::vector<uint8_t> marks;  // each row's mark
  uint8_t marksClean = 0, marksAll = 0;
};

struct ItemMarksLeft {
  struct Row {
    int row;
    uint8_t mark;
  };
  std::vector<Row> rows;  // the rows whose mark the work set or cleared
  int marksClean = -1, marksAll = -1;  // the summary it left; -1: as it was
};

// Keeps the context's marks in `found` and hides them.
void ItemMarksHide(DriverContext *context, ItemMarksFound &found);
// Puts the found marks back where the work left none and fills `left`
// with what it left.
void ItemMarksShow(DriverContext *context, const ItemMarksFound &found, ItemMarksLeft &left);
// Gives a context (with as many rows) the marks the work left.
void ItemMarksReplay(DriverContext *context, const ItemMarksLeft &left);

// Ids that the property pages use with a meaning fixed outside this model
// (hot-spot options, print-method exceptions, the option-text map, the
// load-share radio buttons, the list pictures), each bound once to this
// model's option of the same meaning.
#pragma once

#include <cstdint>

enum : uint16_t {
  kBindPaperSourceSpot = 1,  // option id of a paper-source hot spot -> a dmDefaultSource option
  kBindOutputTraySpot = 2,   // option id of an output-tray hot spot -> a qdmOutputTrayID option
  kBindPrintMethod = 3,      // print method of an alert exception -> a qdmPrnMethod option
  kBindOptionText = 4,       // option of the option-text map -> the string that replaces its text
  kBindLoadShare = 5,        // load-share radio button -> its qdmLoadShare option (same id)
  kBindListPicture = 6,      // entry string of a pictured combo entry -> the option it shows (same id)
  kBindAlertText = 7,        // message text of a print-method alert exception -> this model's message
  kBindPageText = 8,         // string id a page sets as a control's text -> this model's string
};

struct VocabularyBindingRow {
  uint16_t kind;
  uint16_t id;          // the id as the pages use it
  const char *option;   // this model's option (name of the option-value table);
                        // kBindAlertText: the message (name of the message table)
  uint16_t stringId;    // kBindOptionText: the string that shows the option;
                        // kBindAlertText: the message's text;
                        // kBindPageText: the string set in its place; else 0
};

extern const VocabularyBindingRow kVocabularyBinding[];
extern const int kVocabularyBindingCount;

// This model's option number for an id of the given kind, 0 when unbound.
uint16_t VocabularyBoundOption(uint16_t kind, uint16_t id);
// The string bound to an id of the given kind (kBindOptionText, kBindAlertText,
// kBindPageText),
// 0 when unbound.
uint16_t VocabularyBoundString(uint16_t kind, uint16_t id);

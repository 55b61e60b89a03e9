// The colour machine of the model: the shipped data file describes a
// monochrome machine; the tests' colour printer and the benchmarks' colour
// runs take its text with colour keywords derived from its own.
#pragma once

#include <string>

// The data file's name in the driver directory for the colour text (a name
// of its own: the process keeps each model image under its data file's
// path, so colour and monochrome images never mix).
inline constexpr char16_t kModelColourDataFile[] = u"COLOUR.VRD";

// Adds the colour keywords derived from the text's own (the machine type
// from the driver-type keyword, saturation and red balance from the
// brightness and contrast keywords, the cyan plane and colour matching from
// the two colour-quality switches), never a hand copy, and the options only
// a colour machine offers (colour printing, QDMCOLOR_COLOR, after the
// monochrome choice). False (text untouched) when a keyword or option it
// builds on is missing.
bool ModelDeriveColour(std::string &text);

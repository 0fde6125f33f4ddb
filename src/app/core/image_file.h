// Pictures written for people to look at, in the format a file name asks for.
#pragma once

#include <string>

#include "pixel/tzr_bitmap.h"

namespace tbt {

// True when the name ends in ".png", in any case.
bool IsPngName(const std::string& FileName);

// Writes the image as an opaque RGB PNG file (the alpha bytes are dropped).
void SavePng(const TBT& Image, const std::string& FileName);

}  // namespace tbt

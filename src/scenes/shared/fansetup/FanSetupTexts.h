// The flow's texts from the language file: paragraphs with their line breaks, and texts with
// values put in for their %s and %d marks.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

// The text of `key` with its "\n" marks as line breaks.
UnicodeString ParagraphText(const char* key);
// The text of `key` with each %s or %d replaced by the next of `values`, in order, and %% by %.
// A mark without a value is left out.
UnicodeString FormattedText(const char* key, const std::vector<std::string>& values);
// The same on a text already at hand.
std::string FillMarks(const std::string& text, const std::vector<std::string>& values);

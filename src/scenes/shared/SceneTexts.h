#pragma once
// A text of the chosen language by its key, as the scenes' widgets show it (wide text).

#include "platform/Types.h"

UnicodeString TranslatedText(const char* key);

#pragma once

#include <string>

namespace skin {

// The model store text for every board of the catalog: hot-spot positions (top-left corners
// of the 30 x 30 temperature spots and the 90 x 176 fan spots), fan group counts and the
// mini-map spots (top-left corners of the 18 x 18 marker). data/ModelStore.xml is this text.
std::string modelStoreXml();

}  // namespace skin

// skingen draw RESOURCE_DIR          draws every skin picture into RESOURCE_DIR
// skingen sheet RESOURCE_DIR OUT.png [FILTER [ZOOM]]
//                                    lays the pictures of RESOURCE_DIR (those whose name
//                                    contains FILTER) out on one sheet
// skingen preview RESOURCE_DIR OUT MODEL
//                                    writes OUT-sensor.png and OUT-fancontrol.png: the
//                                    pictures laid out as the program places them
// skingen modelstore                 prints the model store for the boards it draws
// skingen icons DIR                  draws the application icon into DIR/hicolor/
#include "AppIcon.h"
#include "ContactSheet.h"
#include "ModelStoreWriter.h"
#include "ScenePreview.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

int draw(const char* resourceDir) {
  skin::SkinOutput out(resourceDir);
  for (auto drawScreen :
       {skin::drawChromePictures, skin::drawSensorScenePictures, skin::drawReadoutPictures,
        skin::drawLedDigitPictures, skin::drawHintPictures, skin::drawDialogPictures,
        skin::drawFanControlPictures, skin::drawChartPictures, skin::drawWeightPictures,
        skin::drawSliderPictures, skin::drawMiniMapPictures, skin::drawBoardPictures,
        skin::drawFanSetupPictures})
    drawScreen(out);
  for (const auto& failure : out.failures()) std::fprintf(stderr, "skingen: %s\n", failure.c_str());
  std::printf("skingen: %zu pictures in %s\n", out.writtenCount(), resourceDir);
  return out.failures().empty() ? 0 : 1;
}

int usage() {
  std::fprintf(
      stderr,
      "usage: skingen draw RESOURCE_DIR | skingen sheet RESOURCE_DIR OUT.png [FILTER "
      "[ZOOM]] | skingen preview RESOURCE_DIR OUT MODEL | skingen modelstore | skingen icons "
      "DIR\n");
  return 2;
}

int run(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "draw") return draw(argv[2]);
  if (argc >= 4 && argc <= 6 && std::string_view(argv[1]) == "sheet") {
    const int zoom = argc == 6 ? std::atoi(argv[5]) : 1;
    const auto error = skin::writeContactSheet(argv[2], argv[3], argc >= 5 ? argv[4] : "", zoom);
    if (!error.empty()) {
      std::fprintf(stderr, "skingen: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (argc == 5 && std::string_view(argv[1]) == "preview") {
    const auto error = skin::writeScenePreviews(argv[2], argv[3], argv[4]);
    if (!error.empty()) {
      std::fprintf(stderr, "skingen: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (argc == 3 && std::string_view(argv[1]) == "icons") {
    const auto error = skin::writeAppIcons(argv[2]);
    if (!error.empty()) {
      std::fprintf(stderr, "skingen: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "modelstore") {
    std::fputs(skin::modelStoreXml().c_str(), stdout);
    return 0;
  }
  return usage();
}
}  // namespace

int main(int argc, char** argv) {
  const int status = run(argc, argv);
  // Drop cairo's and fontconfig's caches so leak checkers see a clean exit.
  cairo_debug_reset_static_data();
  FcFini();
  return status;
}

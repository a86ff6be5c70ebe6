#pragma once

// One drawing function per screen of the program; each writes every picture that screen
// loads, under the exact names the program asks for.
namespace skin {

class SkinOutput;

void drawChromePictures(SkinOutput& out);
void drawSensorScenePictures(SkinOutput& out);
void drawReadoutPictures(SkinOutput& out);
void drawLedDigitPictures(SkinOutput& out);
void drawHintPictures(SkinOutput& out);
void drawDialogPictures(SkinOutput& out);
void drawFanControlPictures(SkinOutput& out);
void drawChartPictures(SkinOutput& out);
void drawWeightPictures(SkinOutput& out);
void drawSliderPictures(SkinOutput& out);
void drawMiniMapPictures(SkinOutput& out);
void drawBoardPictures(SkinOutput& out);
void drawFanSetupPictures(SkinOutput& out);

}  // namespace skin

// The glow kernel, the weighted dilation and the glow of a layer, with exact values.
#include <gtest/gtest.h>

#include "PixelSupport.h"
#include "gui/Painter/NeighborWeightedFilter.h"
#include "gui/Painter/OuterGlowFilterFactory.h"
#include "gui/Painter/RadiateTextPainter.h"

namespace gs {
namespace {

// Each case reads one cell of the kernel. The weight starts at 256 times strength at the core and
// falls off with distance from the core. For example, strength 0.5 at distance 1 gives 112, about
// half of the 225 seen at strength 1.
TEST(GlowKernel, FallsOffFromTheCoreAndScalesWithStrength) {
  struct Case {
    int radius;
    float spread, strength;
    int row, col, expected;
  };
  const Case cases[] = {
      {3, 0.0f, 1.0f, 3, 3, 256},  // centre
      {3, 0.0f, 1.0f, 3, 4, 225},  // distance 1: 256 * exp(-1/8)
      {3, 0.0f, 1.0f, 0, 0, 26},   // corner, distance sqrt(18): 256 * exp(-18/8)
      {3, 0.0f, 0.5f, 3, 4, 112}, {3, 1.0f, 1.0f, 3, 0, 256},  // inside a full-spread core
      {3, 1.0f, 1.0f, 0, 0, 118},  // core 3, width 1: 256 * exp(-(sqrt(18) - 3)^2 / 2)
      {0, 0.0f, 0.5f, 0, 0, 128},  // radius 0: strength only
  };
  for (const Case& c : cases) {
    const IntMatrix kernel = OuterGlowFilterFactory::BuildKernel(c.radius, c.spread, c.strength);
    // The kernel is square with side 2 * radius + 1. Radius 3 gives 7 rows with the centre at (3,
    // 3), and radius 0 gives a single cell.
    ASSERT_EQ(kernel.Rows(), 2 * c.radius + 1);
    EXPECT_EQ(kernel(c.row, c.col), c.expected)
        << "radius " << c.radius << " spread " << c.spread << " strength " << c.strength << " cell "
        << c.row << "," << c.col;
  }
}

// The cache is checked by address. The same parameters return the very same Filter, and a real
// change of strength drops the cached filter, so Cached() is nullptr until the next CreateFilter
// builds one again.
TEST(GlowKernel, FactoryKeepsTheFilterUntilAParameterChanges) {
  OuterGlowFilterFactory factory;
  const Filter* first = &factory.CreateFilter(3, 3);
  EXPECT_EQ(&factory.CreateFilter(3, 3), first);
  factory.SetStrength(1.0f);  // unchanged
  // The cache survives this call, which shows that the factory's starting strength is 1.0 and that
  // setting an equal value keeps the built filter.
  EXPECT_EQ(factory.Cached(), first);
  factory.SetStrength(0.5f);
  EXPECT_EQ(factory.Cached(), nullptr);
  factory.CreateFilter(3, 3);
  // The rebuilt centre is 256 * 0.5, so the new strength reached the kernel.
  EXPECT_EQ(factory.Cached()->Kernel()(3, 3), 128);
  factory.CreateFilter(1, 1);
  EXPECT_EQ(factory.Cached()->Kernel().Rows(), 3) << "a new radius builds a new kernel";
}

TEST(GlowKernelDeathTest, OnlySquareNeighbourhoods) {
  OuterGlowFilterFactory factory;
  // Rows 2 and columns 3 break the square rule. The death message must match both the assertion
  // text and the factory's source path.
  EXPECT_DEATH(factory.CreateFilter(2, 3), "r == c.*src/gui/Painter/OuterGlowFilterFactory");
}

// The centre weight 256 stands for a factor of one. Edge neighbours count half and diagonal
// neighbours a quarter, and the filter divides by 256 after weighting.
IntMatrix Kernel3x3() {
  IntMatrix kernel(3, 3);
  const int weights[3][3] = {{64, 128, 64}, {128, 256, 128}, {64, 128, 64}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) kernel(i, j) = weights[i][j];
  return kernel;
}

// Every cell is written explicitly, so the tests never rely on what a new IntMatrix holds.
IntMatrix Zero(int rows, int cols) {
  IntMatrix m(rows, cols);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) m(i, j) = 0;
  return m;
}

TEST(NeighborWeightedFilter, TakesTheLargestWeightedNeighbourNotTheSum) {
  // Apply takes the source, a window given as top, left, rows and columns, and the target cell
  // counted inside that window.
  const NeighborWeightedFilter filter(Kernel3x3(), 1, 1);
  IntMatrix single = Zero(5, 5);
  single(2, 2) = 255;
  EXPECT_EQ(filter.Apply(single, 0, 0, 5, 5, 2, 2), 255);
  // The integer division truncates: 255 * 128 = 32640, and 32640 / 256 = 127.5, so the result is
  // 127.
  EXPECT_EQ(filter.Apply(single, 0, 0, 5, 5, 1, 2), 127);  // 255 * 128 / 256
  EXPECT_EQ(filter.Apply(single, 0, 0, 5, 5, 1, 1), 63);   // 255 * 64 / 256
  EXPECT_EQ(filter.Apply(single, 0, 0, 5, 5, 0, 0), 0);

  IntMatrix pair = Zero(5, 5);
  pair(2, 1) = 100;
  pair(2, 3) = 200;
  // A sum of the two weighted neighbours would give 50 + 100 = 150. The filter keeps only the
  // larger one.
  EXPECT_EQ(filter.Apply(pair, 0, 0, 5, 5, 2, 2), 100) << "max(100, 200) * 128 / 256";
}

TEST(NeighborWeightedFilter, LooksOnlyInsideTheGivenWindow) {
  const NeighborWeightedFilter filter(Kernel3x3(), 1, 1);
  IntMatrix source = Zero(4, 4);
  source(0, 0) = 255;  // outside the 3 x 3 window that starts at (1, 1)
  source(3, 3) = 200;  // the window's bottom-right cell
  // Window cell (0, 0) is source cell (1, 1). The 255 at source (0, 0) is its diagonal neighbour
  // but lies outside the window, so it is not seen.
  EXPECT_EQ(filter.Apply(source, 1, 1, 3, 3, 0, 0), 0);
  EXPECT_EQ(filter.Apply(source, 1, 1, 3, 3, 1, 1), 50);  // 200 diagonally: 200 * 64 / 256
  // Window cell (2, 2) is source (3, 3) itself. Its weight is 256, so the 200 comes back whole.
  EXPECT_EQ(filter.Apply(source, 1, 1, 3, 3, 2, 2), 200);
}

TEST(NeighborWeightedFilter, WholeMatrixAtOnceGivesTheCellByCellValues) {
  IntMatrix kernel = OuterGlowFilterFactory::BuildKernel(2, 0.3f, 0.8f);
  // The radius-2 kernel is 5 x 5. Raising only its top-right corner breaks the symmetry, so any
  // mirroring between ApplyToAll and Apply shows up as a mismatch.
  kernel(0, 4) = 300;  // an asymmetric kernel shows a mirrored spread
  const NeighborWeightedFilter filter(kernel, 2, 2);
  // The second pass uses negative values, so ApplyToAll must also match Apply when the source goes
  // below zero.
  for (int sign : {1, -1}) {
    IntMatrix source(9, 13);
    // The fixed seed gives the same sparse source on every run. Only cells where (seed >> 16) % 4
    // is 0 get a value from 0 to 255, with the sign applied.
    unsigned seed = 7;
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 13; ++j) {
        seed = seed * 1103515245u + 12345u;
        source(i, j) = (seed >> 16) % 4 == 0 ? sign * static_cast<int>((seed >> 8) % 256) : 0;
      }
    IntMatrix all;
    // all starts empty and is then read at every one of the 9 x 13 cells, so ApplyToAll must size
    // it to match the source.
    filter.ApplyToAll(source, all);
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 13; ++j)
        ASSERT_EQ(all(i, j), filter.Apply(source, 0, 0, 9, 13, i, j))
            << "cell " << i << "," << j << " sign " << sign;
  }
}

// An 11 x 11 black pf32bit layer with one white pixel in the middle.
struct OneWhitePixel : TBitmap {
  OneWhitePixel() : TBitmap(11, 11, pf32bit) {
    test::Fill(*this, {0, 0, 0, 255});
    test::SetPixel(*this, 5, 5, {255, 255, 255, 255});
  }
};

TEST(RadiateTextPainter, GlowOfAFullyCoveredPixelFallsOffWithDistance) {
  TRadiateTextPainter painter;
  painter.Radius = 3;
  const OneWhitePixel layer;
  // The glow is 255 times the radius-3 kernel weight over 256. For example, (8, 8) sits at the
  // kernel corner with weight 26, and 255 * 26 / 256 = 25.9 truncates to 25.
  const IntMatrix& glow = painter.ComputeGlow(layer, Rect(0, 0, 11, 11));
  EXPECT_EQ(glow(5, 5), 255);
  EXPECT_EQ(glow(5, 6), 224);  // 255 * 225 / 256
  EXPECT_EQ(glow(8, 8), 25);   // 255 * 26 / 256
  // (5, 9) is four columns from the white pixel, outside the 7 x 7 kernel, so nothing reaches it.
  EXPECT_EQ(glow(5, 9), 0);    // beyond the radius
  int largest = 0;
  for (int i = 0; i < 11; ++i)
    for (int j = 0; j < 11; ++j) largest = std::max(largest, glow(i, j));
  EXPECT_EQ(largest, 255);

  painter.Opacity = 128;  // strength 128/255 rebuilds the kernel: centre 128
  // 255 * 128 / 256 = 127.5, which truncates to 127.
  EXPECT_EQ(painter.ComputeGlow(layer, Rect(0, 0, 11, 11))(5, 5), 127);
}

// Pixels read as blue, green, red and alpha, so the glow colour shows as 191 first. At x 6, y 5
// the glow is 224. Premultiplied, blue becomes 191 scaled by 224/255, about 168, and the 255
// channels become 224.
TEST(RadiateTextPainter, RadiateLayerTurnsTheGlowIntoAlpha) {
  TRadiateTextPainter painter;
  painter.Radius = 3;
  const TColor glowColor = 12582911;  // red 255, green 255, blue 191
  OneWhitePixel premultiplied;
  painter.RadiateLayer(premultiplied, Rect(0, 0, 11, 11), true, glowColor);
  EXPECT_EQ(test::PixelAt(premultiplied, 5, 5), (test::Pixel{191, 255, 255, 255}));
  EXPECT_EQ(test::PixelAt(premultiplied, 6, 5), (test::Pixel{168, 224, 224, 224}));
  // The corner is beyond the radius, so its glow is 0. The opaque black background is replaced by
  // a fully transparent pixel.
  EXPECT_EQ(test::PixelAt(premultiplied, 0, 0), (test::Pixel{0, 0, 0, 0}));

  OneWhitePixel straight;
  painter.RadiateLayer(straight, Rect(0, 0, 11, 11), false, glowColor);
  // Straight mode keeps the glow colour at full strength and puts the glow of 224 only into alpha.
  EXPECT_EQ(test::PixelAt(straight, 6, 5), (test::Pixel{191, 255, 255, 224}));
}

TEST(RadiateTextPainterDeathTest, RadiateLayerNeedsA32BitLayer) {
  TRadiateTextPainter painter;
  // A 24-bit layer breaks RadiateLayer's pixel-format assertion, and the death message must name
  // that check and its source file.
  TBitmap layer(4, 4, pf24bit);
  EXPECT_DEATH(painter.RadiateLayer(layer, Rect(0, 0, 4, 4), true, clWhite),
               "bitmap.PixelFormat\\(\\) == pf32bit.*src/gui/Painter/RadiateTextPainter");
}

}  // namespace
}  // namespace gs

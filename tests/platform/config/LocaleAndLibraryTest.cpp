/*
 * Checks that locale names map to language identifiers and that the system default follows the
 * first locale variable that is set. It then checks DynamicLibrary's loading, symbol lookup, error
 * text and move behaviour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/DynamicLibrary.h"
#include "platform/Locale.h"

namespace {

TEST(Locale, LocaleNamesMapToLanguageIdentifiers) {
  const std::pair<const char*, platform::LANGID> cases[] = {
      {"de_DE.UTF-8", 0x0407}, {"fr_FR", 0x040C},       {"es_ES.utf8", 0x0C0A},
      {"en_US", 0x0409},       {"en_GB.UTF-8", 0x0809}, {"de_AT@euro", 0x0C07},
      {"pt_BR", 0x0416},       {"zh_TW.UTF-8", 0x0404}, {"it_XX", 0x0410},
      {"C", 0x0409},           {"POSIX", 0x0409},       {"", 0x0409},
      {"xx_YY", 0x0409},
  };
  // A known language with an unknown region, as in it_XX, still gets that language's id. C, POSIX,
  // an empty name and unknown names all give the same id as en_US.
  for (const auto& [name, id] : cases) EXPECT_EQ(platform::LangIdFromLocaleName(name), id) << name;
}

TEST(Locale, TheFirstVariableSetDecides) {
  // An empty LC_ALL counts as unset, so LC_MESSAGES decides ahead of LANG.
  setenv("LC_ALL", "", 1);
  setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(platform::GetSystemDefaultLangID(), 0x040C);
  setenv("LC_ALL", "es_ES.UTF-8", 1);
  EXPECT_EQ(platform::GetSystemDefaultLangID(), 0x0C0A);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
  // With all three variables unset, the default is the id that en_US maps to.
  EXPECT_EQ(platform::GetSystemDefaultLangID(), 0x0409);
}

TEST(DynamicLibrary, LoadsLooksUpAndReportsWhatIsMissing) {
  platform::DynamicLibrary missing("/nonexistent/libnothing.so");
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_FALSE(missing.Error().empty());
  EXPECT_EQ(missing.Symbol("cos"), nullptr);

  platform::DynamicLibrary math("libm.so.6");
  ASSERT_TRUE(math.IsLoaded()) << math.Error();
  auto cosine = math.Function<double (*)(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(math.Symbol("no_such_symbol_here"), nullptr);
  // A failed lookup on a loaded library still fills Error.
  EXPECT_FALSE(math.Error().empty());

  platform::DynamicLibrary moved = std::move(math);
  EXPECT_TRUE(moved.IsLoaded());
  // Moving hands the handle over and leaves the source unloaded.
  EXPECT_FALSE(math.IsLoaded());
}

}  // namespace

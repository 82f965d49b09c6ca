/*
 * Checks session_languages and language_tag against tables of inputs and expected tags. The first
 * test keeps each case's environment in a map and passes a lookup over it, so the real process
 * environment plays no part. The second goes through locale names that give a tag, then through
 * texts that must give none.
 */
#include "session_languages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kivaro::gtk {
namespace {

TEST(SessionLanguages, FollowLanguageThenTheLocaleOfMessages) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::vector<std::string> languages;
  };
  // In the case of malformed entries, "sw_KE;rm" fails because its territory "KE;rm" has five
  // characters, and "../../sw" because the cut at the first dot leaves an empty name; the one tag
  // comes from LANG.
  const Case cases[] = {
      {{}, {}},
      {{{"LANG", "sw_KE.UTF-8"}}, {"sw-KE"}},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "sw_KE:sw:en"}}, {"sw-KE", "sw", "en", "en-US"}},
      {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "sw_TZ.UTF-8"}}, {"sw-TZ"}},
      {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "sw_TZ"}, {"LC_ALL", "fr_FR@euro"}}, {"fr-FR"}},
      {{{"LANG", "en_KE.UTF-8"}, {"LANGUAGE", "en_KE:en"}}, {"en-KE", "en"}},
      // LANGUAGE counts only beside a locale that names a language.
      {{{"LANG", "C"}, {"LANGUAGE", "sw"}}, {}},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "sw"}}, {}},
      {{{"LC_ALL", "POSIX"}, {"LANG", "sw_KE.UTF-8"}, {"LANGUAGE", "sw"}}, {}},
      {{{"LANGUAGE", "sw"}}, {}},
      // What is no locale name is left out.
      {{{"LANG", "sw_KE.UTF-8"}, {"LANGUAGE", ":: :x:english:sw_K3NYA:<script>:sw_KE;rm:../../sw"}},
       {"sw-KE"}},
      {{{"LANG", ""}, {"LC_MESSAGES", ""}, {"LC_ALL", ""}}, {}},
  };
  for (const Case& item : cases) {
    // A missing name is unset, while a name mapped to an empty text is set but empty, which the
    // last case relies on.
    const auto lookup = [&item](const char* name) -> std::optional<std::string> {
      const auto found = item.environment.find(name);
      if (found == item.environment.end()) {
        return std::nullopt;
      }
      return found->second;
    };
    EXPECT_EQ(session_languages(lookup), item.languages)
        << ::testing::PrintToString(item.environment);
  }
}

TEST(LanguageTag, IsTheLanguageAndTerritoryOfALocaleName) {
  const std::pair<const char*, const char*> cases[] = {
      {"sw", "sw"}, {"SW", "sw"}, {"sw_KE", "sw-KE"}, {"sw_ke.utf8", "sw-KE"},
      {"sw_KE.UTF-8@latin", "sw-KE"}, {"es_419", "es-419"}, {"fil_PH", "fil-PH"},
      {"sw@euro", "sw"},
  };
  for (const auto& [locale, tag] : cases) {
    EXPECT_EQ(language_tag(locale), tag) << locale;
  }
  // "sw-KE" is refused because without an underscore all five characters count as the language;
  // "sw_" has an empty territory.
  for (const char* locale : {"", "C", "POSIX", "s", "swah", "sw_", "sw_K", "sw_KENY", "sw-KE",
                             "sw_K-", "1w", "sw KE", ".UTF-8", "@euro"}) {
    EXPECT_EQ(language_tag(locale), std::nullopt) << locale;
  }
}

} // namespace
} // namespace kivaro::gtk

// Letter case folded the ASCII way: up as Windows folds file names, down as the conduit orders
// names, and the orders that tell the two apart.
#include "platform/fold_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FoldCase, ChangesTheAsciiLettersOnly) {
  const std::string bytes = "Az@[`{\x7F\xC0\xE0\xFF";
  EXPECT_EQ(FoldedCase(bytes), "AZ@[`{\x7F\xC0\xE0\xFF");
  EXPECT_EQ(LowerCased(bytes), "az@[`{\x7F\xC0\xE0\xFF");
  EXPECT_EQ(FoldCase(u'q'), u'Q');
  EXPECT_EQ(FoldCase(u'\u00E9'), u'\u00E9');
}

// Between the upper and the lower letters stand [\]^_ and `: folded up they sort after the
// letters, folded down before them. Each order is kept where it is read.
TEST(FoldCase, UpAndDownOrderTheSignsBetweenTheLettersApart) {
  for (const char *sign : {"[", "\\", "]", "^", "_", "`"}) {
    SCOPED_TRACE(sign);
    std::string name = std::string("a") + sign;
    EXPECT_GT(FoldedCase(name), FoldedCase("ab"));
    EXPECT_LT(LowerCased(name), LowerCased("ab"));
    EXPECT_LT(CompareIgnoringAsciiCase(name.c_str(), "AB"), 0);
  }
  EXPECT_EQ(CompareIgnoringAsciiCase("News", "nEWS"), 0);
  EXPECT_LT(CompareIgnoringAsciiCase("new", "News"), 0);
  EXPECT_GT(CompareIgnoringAsciiCase("\xE9", "z"), 0) << "other bytes by unsigned value";
  EXPECT_EQ(CompareIgnoringAsciiCase(nullptr, ""), 0);
}

TEST(EndsWithIgnoringCase, MatchesTheEndingInAnyCase) {
  EXPECT_TRUE(EndsWithIgnoringCase("Web Tray.DLL", ".dll"));
  EXPECT_TRUE(EndsWithIgnoringCase(".url", ".URL"));
  EXPECT_FALSE(EndsWithIgnoringCase("url", ".url"));
  EXPECT_FALSE(EndsWithIgnoringCase("a.ur1", ".url"));
  EXPECT_FALSE(EndsWithIgnoringCase("a.\xD5RL", ".url")) << "only ASCII letters fold";
}

} // namespace

// The texts of statements told lately, shared between the events that tell
// the same text and never with another.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "data/trace/RecentTexts.h"

namespace {

using data::trace::RecentText;
using data::trace::SharedText;

TEST(RecentText, IsSharedOnlyByTheSameTextAndReadsAsTold) {
  // Texts of one size, texts one the start of another, and one too long to keep.
  const std::vector<std::string> texts = {
      "BEGIN IMMEDIATE", "COMMIT", "COMMIT ", "ROLLBACK", "UPDATE t SET a = ?1", "UPDATE t SET b = ?1",
      "SAVEPOINT tralmona_row", "Šćepan Đurđa", std::string(5000, 'q'),
  };
  std::vector<SharedText> first;
  for (const std::string& text : texts) first.push_back(RecentText(text));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i].substr(0, 30));
    const SharedText again = RecentText(texts[i]);
    EXPECT_EQ(again.str(), texts[i]);
    EXPECT_EQ(first[i].str(), texts[i]);
    if (texts[i].size() < 1000) EXPECT_EQ(again.Identity(), first[i].Identity()) << "made again";
    for (std::size_t j = 0; j < texts.size(); ++j)
      if (j != i) EXPECT_NE(again.Identity(), first[j].Identity()) << texts[j].substr(0, 30);
  }
  // A text told again between many others stays shared; every text reads as told.
  const SharedText everySend = RecentText("COMMIT");
  for (int n = 0; n < 100; ++n) {
    const std::string text = "SELECT " + std::to_string(n);
    EXPECT_EQ(RecentText(text).str(), text);
    if (n % 8 == 0) EXPECT_EQ(RecentText("COMMIT").Identity(), everySend.Identity()) << n;
  }
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(RecentText(texts[i]).str(), texts[i]);
}

// On a thread of its own, whose texts start empty: a text told again from
// among the oldest leaves every other one shared, the oldest too, before
// the row is full and after.
TEST(RecentText, AllAreFoundAgainWhicheverIsToldAgain) {
  std::thread([] {
    for (int told : {10, 16, 40}) {
      SCOPED_TRACE(told);
      std::vector<std::string> texts;
      std::vector<SharedText> first;
      for (int n = 0; n < told; ++n) {
        texts.push_back("UPDATE t" + std::to_string(told) + " SET c" + std::to_string(n) + " = ?1");
        first.push_back(RecentText(texts.back()));
      }
      const std::size_t last = texts.size() - 1, kept = std::min<std::size_t>(texts.size(), 16);
      const std::size_t secondOldest = last + 2 - kept;
      EXPECT_EQ(RecentText(texts[secondOldest]).Identity(), first[secondOldest].Identity());
      for (std::size_t i = last + 1 - kept; i <= last; ++i) {
        EXPECT_EQ(RecentText(texts[i]).Identity(), first[i].Identity()) << texts[i];
        EXPECT_EQ(first[i].str(), texts[i]);
      }
    }
  }).join();
}

}  // namespace

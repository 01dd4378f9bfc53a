/*
 * Checks the request reader, the page-number parser and the download name on fixed inputs; each
 * test stands alone and shares no state.
 */
#include "dashboard/dashboard.h"

#include <gtest/gtest.h>

namespace dashboard {
namespace {

TEST(Dashboard, FieldsAreFoundByTheirWholeName) {
  // With "step=9" first, a plain search for "p=" would land inside it and read 9; the expected "3"
  // shows that only a whole field name counts.
  Request r = ReadRequest("step=9&view=visits&visitor=a%26b&p=3&from=2026-12-01&format=csv&page=caf%E9");
  EXPECT_EQ(r.p, "3");
  EXPECT_EQ(r.view, "visits");
  EXPECT_EQ(r.visitor, "a&b");
  EXPECT_EQ(r.from, "2026-12-01");
  EXPECT_EQ(r.to, "");
  EXPECT_EQ(r.format, "csv");
  EXPECT_EQ(r.page, "caf\xe9");
  // "to=" inside another field's name or value is not the field.
  r = ReadRequest("photo=1&page=x&visitor=into%3D");
  EXPECT_EQ(r.to, "");
  EXPECT_EQ(r.p, "");
  EXPECT_EQ(r.visitor, "into=");
}

TEST(Dashboard, PageNumberIsAWholeNumberFromOne) {
  const struct {
    const char* text;
    int64_t number;
  } cases[] = {{"", 1}, {"1", 1}, {"7", 7}, {"0", 1}, {"-2", 1}, {"3x", 1}, {" 3", 1},
               {"1000000000", 1000000000}, {"1000000001", 1}, {"9223372036854775807", 1},
               {"99999999999999999999999", 1}};
  // Signed, padded, trailing-letter and out-of-range texts all fall back to 1.
  for (const auto& c : cases) EXPECT_EQ(PageNumber(c.text), c.number) << c.text;
}

TEST(Dashboard, DownloadNameCarriesWhatAndThePeriod) {
  EXPECT_EQ(DownloadName("overview", "2026-11-12", "2026-12-11", "csv"),
            "dashboard-overview-2026-11-12-to-2026-12-11.csv");
}

}  // namespace
}  // namespace dashboard

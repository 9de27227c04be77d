// "Ulož zoznam" is offered only when the comparison found something to keep.
#include <gtest/gtest.h>

#include <QPushButton>

#include "fiscal/image_compare_list.h"
#include "support/fake_page_host.h"

namespace {

TEST(CompareSaveEnabling, OnlyAListWithDifferencesCanBeSaved) {
  EnsureTestApp();
  ImageCompareList list;
  EXPECT_FALSE(list.saveButton()->isEnabled()) << "nothing compared yet";

  FieldDifference pay;
  pay.name = "Edit_e_pay2";
  pay.caption = "2. Platidlo";
  pay.address = 0x0500;
  pay.width = 16;
  pay.moduleValue = "Karta";
  pay.fileValue = "Stravenky";
  // The third step, empty again after a difference, checks that a later comparison with nothing to
  // keep disables the button again rather than leaving it on from the earlier list.
  const struct {
    std::vector<FieldDifference> differences;
    bool offered;
  } steps[] = {{{}, false}, {{pay}, true}, {{}, false}};
  for (const auto& step : steps) {
    list.ShowDifferences(step.differences, QStringLiteral("a.bin"));
    // The failure message names the step by its count of differences, 0 or 1, because the steps
    // carry no names.
    EXPECT_EQ(list.saveButton()->isEnabled(), step.offered) << step.differences.size();
  }
}

}  // namespace

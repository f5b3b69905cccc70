// Names the cases of a value-parameterised test after what PrintTo says of
// their parameter, so gtest's names, ctest's names and failure messages all
// read the same: a case printed as "a wall stops the run" is named
// a_wall_stops_the_run. Every character other than a letter or digit becomes
// '_', as gtest allows no other in a name.
//   INSTANTIATE_TEST_SUITE_P(Collision, MoveTest, testing::ValuesIn(CASES), ReadableName());
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct ReadableName {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    std::string name = testing::PrintToString(info.param);
    for (char& ch : name) {
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
  }
};

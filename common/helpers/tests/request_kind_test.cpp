/*
 * Walks a table of field ids paired with the kind GetRequestKind must return, many of them
 * neighbours across a range edge, such as 9999 (kind 2) and 10000 (kind 0).
 */
#include "common/helpers/request_kind.h"

#include <gtest/gtest.h>

#include <utility>

TEST(GetRequestKind, ClassifiesEveryRangeAndItsEdges) {
    const std::pair<int, int> cases[] = {
        {-1, 4},   {-5, 2},    {0, 2},      {49, 2},      {50, 1},     {136, 3},   {137, 3},    {219, 6},
        {220, 6},  {999, 1},   {1000, 4},   {1029, 1},    {1030, 1},   {4999, 4},  {5000, 2},   {9999, 2},
        {10000, 0}, {79999, 0}, {80000, 7}, {99999, 7},   {100000, 0}, {399999, 0}, {400000, 8}, {400020, 8},
    };
    for (auto [id, kind] : cases) EXPECT_EQ(GetRequestKind(id), kind) << "field id " << id;
}

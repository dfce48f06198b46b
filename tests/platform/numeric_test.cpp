/*
 * Pins how doubles become int32_t and how integer division signs its results: ties round to even,
 * truncation drops the fraction, and a value that does not fit is either thrown or clamped.
 */
#include "platform/numeric.h"

#include <gtest/gtest.h>
#include <limits>

TEST(Numeric, RoundsHalfToEven)
{
    struct Case { double in; int32_t out; };
    // Only exact ties go to the even neighbour: 2.5 gives 2, where adding a half and flooring
    // would give 3, while 0.50000001 is past the tie and gives 1.
    const Case cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {0.49999999, 0}, {0.50000001, 1}, {-7.2, -7}, {1e9, 1000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(num::rnd(c.in), c.out) << c.in;
}

TEST(Numeric, TruncatesTowardZero)
{
    EXPECT_EQ(num::Trunc(2.9), 2);
    EXPECT_EQ(num::Trunc(-2.9), -2);
    EXPECT_EQ(num::Trunc(-0.1), 0);
}

TEST(Numeric, IntegerDivisionKeepsDividendSign)
{
    EXPECT_EQ(num::div(-7, 2), -3);
    // Quotient and remainder belong together: -3 * 2 + -1 gives back -7.
    EXPECT_EQ(num::mod(-7, 2), -1);
    EXPECT_EQ(num::mod(7, -2), 1);
    EXPECT_THROW(num::div(1, 0), std::domain_error);
}

TEST(Numeric, RefusesValuesOutsideInt32)
{
    EXPECT_EQ(num::rnd(2147483647.0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(num::rnd(-2147483648.0), std::numeric_limits<int32_t>::min());
    EXPECT_THROW(num::rnd(2147483647.5), num::RangeError);  // rounds to 2^31
    EXPECT_THROW(num::rnd(-2147483649.0), num::RangeError);
    EXPECT_THROW(num::rnd(std::numeric_limits<double>::quiet_NaN()), num::RangeError);
    EXPECT_THROW(num::Trunc(std::numeric_limits<double>::infinity()), num::RangeError);
    EXPECT_EQ(num::rndClamp(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(num::rndClamp(-1e300), std::numeric_limits<int32_t>::min());
}

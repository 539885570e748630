#pragma once

#include "base/NumberFormat.h"

#include <gtest/gtest.h>

// Reports and messages use the operator's decimal separator; the expected texts here are
// written with a point, whatever the machine's locale.
class DotSeparatorTest : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator(QLatin1Char('.')); }
    void TearDown() override { SetDecimalSeparator(QChar()); }
};

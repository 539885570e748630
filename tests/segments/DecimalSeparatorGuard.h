#pragma once

#include "base/NumberFormat.h"

// Sets the system decimal separator for one test and restores the system's own afterwards.
class TDecimalSeparatorGuard {
public:
    explicit TDecimalSeparatorGuard(QChar separator) { SetDecimalSeparator(separator); }
    ~TDecimalSeparatorGuard() { SetDecimalSeparator(QChar()); }
    TDecimalSeparatorGuard(const TDecimalSeparatorGuard&) = delete;
    TDecimalSeparatorGuard& operator=(const TDecimalSeparatorGuard&) = delete;
};

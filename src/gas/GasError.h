#pragma once

#include <QString>
#include <stdexcept>

// Raised by the gas lookups and derived values that cannot answer (an unknown gas number,
// a mixture whose fractions do not add up, a molar mass of zero). The message is meant for
// the operator; callers catch it where the operation that needed the value ends.
class EGasError : public std::runtime_error {
public:
    explicit EGasError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

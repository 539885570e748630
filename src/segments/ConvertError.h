#pragma once

#include <QString>
#include <stdexcept>

// Raised by the number readers (StrToFloatDot, FlexStrToFloat) and by MergeSegmentLine when a
// text does not read as the number it must be. what() holds a message for the operator, e.g.
// "'1,5' is not a valid floating point value".
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

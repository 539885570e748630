#pragma once

// The window tests are one program: linking a program per test class took longer than running
// them. This header is included ahead of every window test source (by the build), where it turns
// QTEST_MAIN into registering the class; tests/common/UiTestMain.cpp runs the class named on
// the command line, in a process of its own as ctest starts it, or every class in turn.

#include <QObject>
#include <QTest>
#include <functional>
#include <memory>

namespace uitest {
using TFactory = std::function<std::unique_ptr<QObject>()>;
bool Register(const char* Name, TFactory Factory);
} // namespace uitest

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject)                                                                               \
    static const bool TestObject##Registered =                                                               \
        uitest::Register(#TestObject, [] { return std::unique_ptr<QObject>(new TestObject); });

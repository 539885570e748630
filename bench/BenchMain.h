#pragma once

#include <QLoggingCategory>
#include <benchmark/benchmark.h>

// The benchmark run of a program whose Qt application already exists: diagnostics off, so that
// logging is not what is measured.
inline int RunBenchmarks(int& argc, char** argv) {
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

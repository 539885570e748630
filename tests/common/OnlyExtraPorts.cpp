#include <QByteArray>
#include <QtGlobal>

// Linked into every test executable: before any test runs, the port list is limited to the
// ports a test creates (PELORIX_EXTRA_PORTS), so that no test ever opens one of the machine's
// own serial ports, where a real instrument may be connected.
namespace {
const bool OnlyExtraPortsSet = qputenv("PELORIX_ONLY_EXTRA_PORTS", "1");
} // namespace

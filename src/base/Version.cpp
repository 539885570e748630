/*
 * Returns the build-defined PELORIX_VERSION string as a QString.
 */
#include "base/Version.h"

QString PelorixVersion() {
    return QStringLiteral(PELORIX_VERSION);
}

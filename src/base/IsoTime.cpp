/*
 * Formats a TDateTime as local ISO 8601 text, adding the sign and the hours:minutes of its UTC
 * offset.
 */
#include "base/IsoTime.h"

#include <cstdlib>

QString IsoLocalTime(TDateTime Time, bool Milliseconds) {
    const QDateTime local = QDateTimeFromDateTime(Time);
    const int offset_s = local.offsetFromUtc();
    // The offset's magnitude is split into hours and minutes, and the sign is written separately.
    // An offset of -12600 s gives 210 min, which prints as "-03:30".
    const int offset_min = std::abs(offset_s) / 60;
    return local.toString(Milliseconds ? QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")
                                       : QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           (offset_s < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(offset_min / 60, 2, 10, QLatin1Char('0'))
               .arg(offset_min % 60, 2, 10, QLatin1Char('0'));
}

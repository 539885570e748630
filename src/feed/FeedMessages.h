#pragma once

#include "core/FeedObserver.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The messages of the live feed: JSON (UTF-8) payloads and their topics under the prefix.
//   <prefix>/online          retained: {"state":"online"|"offline", "time"}; the broker
//                             sends {"state":"offline"} itself when the program vanishes
//   <prefix>/rows            every data row
//   <prefix>/events          every log-pane line
//   <prefix>/status/<device> retained: one device's status whenever it changes
struct TFeedMessage {
    QByteArray Topic;
    QByteArray Payload;
    bool Retain = false;
};

// "2024-07-31T14:05:03.250+02:00": local time with its offset from UTC.
QString FeedTime(TDateTime Time);
// The topic level naming a device: its short port name with every character other than
// letters, digits, '-', '_' and '.' replaced by '_' ("FTDI_FT232R_USB_UART_A10K", "ttyUSB0").
QString FeedDeviceKey(const QString& Port);
// Keys for a whole table: a key taken by an earlier device gets "-2", "-3", ... appended.
QStringList FeedDeviceKeys(const QList<TFeedDevice>& Devices);

TFeedMessage OnlineMessage(const QString& Prefix, bool Online, TDateTime Time);
// The last will: offline, without a time (the broker sends it when it has lost the program).
TFeedMessage WillMessage(const QString& Prefix);
TFeedMessage RowMessage(const QString& Prefix, const TFeedRow& Row);
TFeedMessage EventMessage(const QString& Prefix, const TFeedEvent& Event);
TFeedMessage StatusMessage(const QString& Prefix, const QString& Key, const TFeedDevice& Device,
                           TDateTime Time);
// An empty retained message: the broker forgets the status of a device that is gone.
TFeedMessage StatusClearMessage(const QString& Prefix, const QString& Key);

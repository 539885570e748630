#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

// The test launcher and its clients talk over a local socket in lines, one JSON object a line.
// Client: {"start": {"program", "args", "dir", "stderrFile", "env"}}, then any of
// {"write": base64}, {"closeWrite": true}, {"stop": true}.
// Launcher: {"started": true} or {"error": text}, then {"out": base64}, {"err": base64} as the
// child writes, and last {"finished": exit code, "normal": bool}; then it closes the connection.
// A client that goes away has its child stopped.
namespace launcher {

// The environment variable that names the launcher's socket in the commands it runs.
inline constexpr char SocketVariable[] = "PELORIX_LAUNCHER";

inline QByteArray Encode(const QJsonObject& message) {
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

// The next whole message in buffer, removed from it; false while no whole line is there. A
// line that is not a JSON object comes back as an empty object.
inline bool TakeMessage(QByteArray& buffer, QJsonObject& message) {
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0)
        return false;
    message = QJsonDocument::fromJson(buffer.left(end)).object();
    buffer.remove(0, end + 1);
    return true;
}

} // namespace launcher

/*
 * Saves the selected device's segment program to a text file and loads one back into it. Saving
 * splits the trimmed program into lines, ends each with "\r\n", adds ".txt" when the chosen name
 * has no suffix and writes the result as Latin-1 through WriteFileAtomically. Loading reads at
 * most MaxSegmentFileBytes, drops a leading UTF-8 byte order mark and trims the text. It then
 * refuses a file with a NUL byte or too many stray characters, and requires ValidateSegmentProgram
 * to pass. Only then does the text go into the device record and the details view. A failed step
 * returns before UpdateDevice, so the stored record keeps its old program.
 */
#include "base/OperatorMessage.h"
#include "core/Core.h"
#include "core/TextFiles.h"
#include "segments/TextUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Segment programs are a few lines; anything this large is not one.
constexpr qint64 MaxSegmentFileBytes = 1024 * 1024;
// More stray characters than this and the file is not a program: one message instead of one
// per character.
constexpr int MaxStrayCharacters = 20;

// Every line gets its own "\r\n", the last one included.
QString ProgramFileText(const QString& program) {
    QString text;
    for (const QStringView line : SegmentLines(TrimBlanks(program)))
        text += line.toString() + QStringLiteral("\r\n");
    return text;
}

// Counts the characters IsProgramTextCharacter refuses: with the limit of 20, a file holding 21 is
// refused outright, while one holding 20 still goes on to ValidateSegmentProgram.
int StrayCharacterCount(const QString& text) {
    int count = 0;
    for (const QChar c : text) {
        if (!IsProgramTextCharacter(c))
            ++count;
    }
    return count;
}
} // namespace

void TCore::SaveSegmentProgramAs1Click() {
    TDeviceInfo device;
    if (!GetSelectedDevice(device))
        return;
    QString path = fView.ChooseSaveFile(
        QStringLiteral("Save Segment Program As"), fFolders.SegmentPrograms(), SegmentFileFilter(),
        SegmentProgramFileName(Now(), device.COMPort, TypeName(device.DevType)));
    if (path.isEmpty())
        return;
    // "run" becomes "run.txt", while "run.prog" keeps its suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    QString error;
    if (!WriteFileAtomically(path, ProgramFileText(device.SegmentProgram).toLatin1(), error))
        fView.MM(QStringLiteral("Saving segment program failed: ") + QDir::toNativeSeparators(path) +
                 QStringLiteral(": ") + error);
}

void TCore::LoadSegmentProgram2Click() {
    TDeviceInfo device;
    if (!GetSelectedDevice(device))
        return;
    const QString path = fView.ChooseOpenFile(QStringLiteral("Load Segment Program"),
                                              fFolders.SegmentPrograms(), SegmentFileFilter());
    if (path.isEmpty())
        return;

    QByteArray data;
    QString error;
    if (!ReadWholeFile(path, data, error, MaxSegmentFileBytes)) {
        ShowMessage(QStringLiteral("Cannot read the segment program file ") + QDir::toNativeSeparators(path) +
                    QStringLiteral(": ") + error);
        fView.MM(QStringLiteral("Invalid segment program"));
        return;
    }
    // Removed before decoding, so the mark's bytes are neither counted as stray characters nor
    // kept in the program.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const QString text = TrimBlanks(QString::fromLatin1(data)).toString();
    if (data.contains('\0') || StrayCharacterCount(text) > MaxStrayCharacters) {
        ShowMessage(QStringLiteral("Not a segment program file: ") + QDir::toNativeSeparators(path));
        fView.MM(QStringLiteral("Invalid segment program"));
        return;
    }
    if (!ValidateSegmentProgram(text)) {
        fView.MM(QStringLiteral("Invalid segment program"));
        return;
    }
    // The trimmed text is stored, not the file's raw bytes.
    device.SegmentProgram = text;
    if (!fDevicesLocal.UpdateDevice(device)) {
        fView.MM(QStringLiteral("Saving device configuration failed"));
        return;
    }
    fView.DeviceDetailsUI(device);
}

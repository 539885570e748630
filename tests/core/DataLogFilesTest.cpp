// Data log files over a long run: periodic files superseding each other, restarts beside an
// earlier run's files, and writes that fail on a full disk.

#include "core/DataLogFiles.h"

#include "core/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

ino_t Inode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

void AddRows(TDataTable& table, int count) {
    for (int i = 0; i < count; ++i)
        table.Append(QStringLiteral(" 2024-07-31 14:05:%1 |             0.5 | ")
                         .arg(table.LineCount() % 60, 2, 10, QLatin1Char('0')));
}

// Files this process writes may not grow past Bytes while the object lives: writes beyond
// fail as on a full disk (with "File too large" instead of "No space left on device").
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &fOld);
        fOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = fOld;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &fOld);
        std::signal(SIGXFSZ, fOldHandler);
    }

private:
    rlimit fOld{};
    void (*fOldHandler)(int) = nullptr;
};

class DataLogFiles : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return QDir(Dir.path()).filePath(name); }
    bool Save(const QString& name, bool periodic) {
        return Files.Save(Table, name, periodic, Written, Error);
    }

    QTemporaryDir Dir;
    TDataLogFiles Files{Dir.path()};
    TDataTable Table;
    QString Written;
    QString Error;
};

TEST_F(DataLogFiles, APeriodicFileGrowsByTheNewLinesAndTakesTheNewMinutesName) {
    AddRows(Table, 10);
    ASSERT_TRUE(Save(QStringLiteral("14_05 log auto.txt"), true)) << qPrintable(Error);
    const ino_t first = Inode(Path(QStringLiteral("14_05 log auto.txt")));
    ASSERT_NE(first, 0u);
    // A forced file in between is a file of its own and does not break the chain.
    ASSERT_TRUE(Save(QStringLiteral("14_05 log StartSegmentsClick.txt"), false));
    AddRows(Table, 5);
    ASSERT_TRUE(Save(QStringLiteral("14_06 log auto.txt"), true)) << qPrintable(Error);

    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files),
              (QStringList{"14_05 log StartSegmentsClick.txt", "14_06 log auto.txt"}));
    EXPECT_EQ(Written, Path(QStringLiteral("14_06 log auto.txt")));
    EXPECT_EQ(Read(Written), Table.FileText());
    EXPECT_EQ(Inode(Written), first); // the same file, renamed: only the five lines were written

    // After the table was cleared the old file is a record of its own; a new chain starts.
    Table.Clear();
    AddRows(Table, 3);
    ASSERT_TRUE(Save(QStringLiteral("14_07 log auto.txt"), true));
    EXPECT_EQ(Read(Path(QStringLiteral("14_06 log auto.txt"))).count("\r\n"), 15);
    EXPECT_EQ(Read(Path(QStringLiteral("14_07 log auto.txt"))), Table.FileText());

    // A file changed behind the run's back is not continued but left as it is.
    Write(Path(QStringLiteral("14_07 log auto.txt")), "edited\r\n");
    AddRows(Table, 1);
    ASSERT_TRUE(Save(QStringLiteral("14_08 log auto.txt"), true));
    EXPECT_EQ(Read(Path(QStringLiteral("14_07 log auto.txt"))), QByteArray("edited\r\n"));
    EXPECT_EQ(Read(Path(QStringLiteral("14_08 log auto.txt"))), Table.FileText());
}

TEST_F(DataLogFiles, ARestartNeverReplacesAnEarlierRunsFile) {
    // The crashed run's newest files, of the minute in which the new run saves.
    Write(Path(QStringLiteral("14_05 log auto.txt")), "earlier run\r\n");
    Write(Path(QStringLiteral("14_05 log OnClose.txt")), "earlier run\r\n");
    Write(Path(QStringLiteral("14_05 log OnClose (2).txt")), "earlier run\r\n");
    AddRows(Table, 2);

    ASSERT_TRUE(Save(QStringLiteral("14_05 log auto.txt"), true));
    EXPECT_EQ(Written, Path(QStringLiteral("14_05 log auto (2).txt")));
    ASSERT_TRUE(Save(QStringLiteral("14_05 log OnClose.txt"), false));
    EXPECT_EQ(Written, Path(QStringLiteral("14_05 log OnClose (3).txt")));
    // The run's own file of the same minute is replaced, as always.
    AddRows(Table, 1);
    ASSERT_TRUE(Save(QStringLiteral("14_05 log OnClose.txt"), false));
    EXPECT_EQ(Written, Path(QStringLiteral("14_05 log OnClose (3).txt")));
    EXPECT_EQ(Read(Written), Table.FileText());
    // The periodic chain moves on from its own numbered file.
    ASSERT_TRUE(Save(QStringLiteral("14_06 log auto.txt"), true));
    EXPECT_EQ(Read(Path(QStringLiteral("14_06 log auto.txt"))), Table.FileText());

    for (const QString name : {"14_05 log auto.txt", "14_05 log OnClose.txt", "14_05 log OnClose (2).txt"})
        EXPECT_EQ(Read(Path(name)), QByteArray("earlier run\r\n")) << qPrintable(name);
}

TEST_F(DataLogFiles, AWriteThatFailsOnAFullDiskKeepsTheGoodFileAndSaysWhy) {
    // Small enough that nothing reaches the disk before the final flush.
    const QString program = Path(QStringLiteral("program.txt"));
    Write(program, "1 50 Step\r\n");
    {
        TFileSizeLimit full(64);
        QString error;
        EXPECT_FALSE(WriteFileAtomically(program, QByteArray(4000, 'x'), error));
        EXPECT_EQ(error, QString::fromLocal8Bit(strerror(EFBIG)));
    }
    EXPECT_EQ(Read(program), QByteArray("1 50 Step\r\n"));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"program.txt"}); // no leftovers

    // A periodic file that cannot grow keeps its last good size; the chain goes on later.
    AddRows(Table, 3);
    ASSERT_TRUE(Save(QStringLiteral("14_05 log auto.txt"), true));
    const QByteArray good = Read(Written);
    AddRows(Table, 100);
    {
        TFileSizeLimit full(good.size() + 50);
        EXPECT_FALSE(Save(QStringLiteral("14_06 log auto.txt"), true));
        EXPECT_EQ(Error, QString::fromLocal8Bit(strerror(EFBIG)));
        // A forced save fails whole, too.
        EXPECT_FALSE(Save(QStringLiteral("14_06 log OnClose.txt"), false));
        EXPECT_EQ(Error, QString::fromLocal8Bit(strerror(EFBIG)));
    }
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), (QStringList{"14_05 log auto.txt", "program.txt"}));
    EXPECT_EQ(Read(Path(QStringLiteral("14_05 log auto.txt"))), good);
    ASSERT_TRUE(Save(QStringLiteral("14_07 log auto.txt"), true)) << qPrintable(Error);
    EXPECT_EQ(Read(Path(QStringLiteral("14_07 log auto.txt"))), Table.FileText());
}

} // namespace

// Bad input: photo files of awkward sizes and malformed picture headers under
// the sanitizers.

#include "Faults.h"
#include "Gui.h"

#include "store/RecordStore.h"
#include "students/FieldFileTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
// A file of size bytes that takes no room on disk.
bool SparseFile(const QString& path, qint64 size)
{
    // Opening truncates any earlier file to zero, so resize always grows the file from empty. The
    // result is false if either the open or the resize fails, and the caller then records that
    // size as a problem and moves on to the next one.
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.resize(size);
}

// Peak memory that a refused photo may add: far below the files tried.
constexpr qint64 kPhotoMemoryKiB = 64 * 1024;
} // namespace

CaseResult CasePhotoSizes(const Options&)
{
    CaseResult r;
    ProgramFolder pf;
    // Five seeded records give the store real content, so the digest taken before each refused
    // photo has something to guard.
    SeedRecords(pf.store(), QStringLiteral("F"), 5, 1000);
    QTemporaryDir side;
    const QList<QPair<QString, qint64>> sizes = {
        {QStringLiteral("0 bytes"), 0},
        {QStringLiteral("1 byte beyond the largest photo"), kMaxPictureFileBytes + 1},
        {QStringLiteral("1 GB"), qint64(1) << 30},
    };
    for (const auto& [what, size] : sizes) {
        // The size goes into the name so that each case gets a file of its own, for example
        // photo0.jpg or photo1073741824.jpg.
        const QString path = side.filePath(QStringLiteral("photo%1.jpg").arg(size));
        if (!SparseFile(path, size)) {
            r.add(QStringLiteral("%1: could not make the file").arg(what));
            continue;
        }
        // The digest is taken before the worker starts, so any write the worker makes to the store
        // shows as a changed digest in the last check below.
        const QByteArray before = FileDigest(pf.store());
        WorkerProcess w({QStringLiteral("photo"), pf.path(), path});
        w.finish(120000);
        const QStringList lines = w.lines();
        // Lines are matched by prefix, and only the first match of each kind counts. mid(8) drops
        // "upload: ", mid(5) drops "add: " and mid(7) drops "memory ". A missing line gives an
        // empty string, and for memory that empty string makes toLongLong return 0.
        const QString upload = lines.filter(QRegularExpression(QStringLiteral("^upload: "))).value(0).mid(8);
        const QString add = lines.filter(QRegularExpression(QStringLiteral("^add: "))).value(0).mid(5);
        // The worker's memory figure is read in KiB, the same unit as kPhotoMemoryKiB (65536 KiB,
        // or 64 MiB). The message divides by 1024, so a reading of 70000 shows as 68 MiB.
        const qint64 memory =
            lines.filter(QRegularExpression(QStringLiteral("^memory "))).value(0).mid(7).toLongLong();
        // The checks run in order and only the first failing one is reported. Survival comes
        // first, so a crash is not mistaken for a missing message. An upload text holding '[' or "
        // | " is taken as more than one message joined together, so it fails the single-refusal
        // check.
        QString problem;
        if (!lines.contains(QStringLiteral("finished")))
            problem = QStringLiteral("the program did not keep running (exit %1): %2")
                          .arg(w.exitCode())
                          .arg(lines.join(QLatin1String(" / ")).right(300));
        else if (upload.isEmpty() || upload.contains(QLatin1Char('[')) ||
                 upload.contains(QLatin1String(" | ")))
            problem = QStringLiteral("Upload Photo gave no single refusal: %1").arg(upload);
        else if (!add.startsWith(QLatin1String("refused")))
            problem = QStringLiteral("saving with the photo was not refused: %1").arg(add);
        else if (memory > kPhotoMemoryKiB)
            problem = QStringLiteral("memory grew by %1 MiB").arg(memory / 1024);
        else if (FileDigest(pf.store()) != before)
            problem = QStringLiteral("the records changed");
        else
            r.note(QStringLiteral("%1: \"%2\"").arg(what, upload));
        // An empty string passed to add counts as a passed try, so every size adds exactly one
        // try. A failing try is prefixed with the case name, while a passing one was already noted
        // with its refusal text.
        r.add(problem.isEmpty() ? QString() : what + QStringLiteral(": ") + problem);
    }
    // The largest photo itself is taken, byte for byte.
    const QString largest = side.filePath(QStringLiteral("largest.jpg"));
    // This file is written at exactly the limit, one byte below the first refused case above.
    WriteAll(largest, PhotoBytes(9, int(kMaxPictureFileBytes)));
    QString problem;
    try {
        // This check runs in this process, not in a worker. Any std::exception from reading or
        // adding counts as a refusal, and a card that loads with photo bytes different from the
        // file fails as well.
        const qint32 id = AddStudent(CardFor(QStringLiteral("Largest"), 1), ReadPhotoFile(largest));
        const std::optional<StudentCard> card = LoadStudent(id);
        if (!card || card->photo != ReadAll(largest))
            problem = QStringLiteral("the largest photo was not stored byte for byte");
    } catch (const std::exception& e) {
        problem = QStringLiteral("the largest photo was refused: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    // The largest-photo check adds one try of its own, empty when it passed.
    r.add(problem);
    return r;
}

namespace {
// Encodes v as four little-endian bytes, low byte first. Le32(100) gives 64 00 00 00, and
// Le32(-100) goes through quint32, so it gives 9c ff ff ff.
QByteArray Le32(qint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xff);
    return b;
}

// Headers cut short or lying about their lengths.
QList<QPair<QString, QByteArray>> HandMadeHeaders()
{
    // Each case pairs a name, which later becomes its file name in the corpus, with its bytes.
    QList<QPair<QString, QByteArray>> cases;
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000012c000000c80802000000");
    // Truncations of the same bytes with four 0x11 bytes appended, cut at every length from 8 to
    // 32. That makes 25 cases, each one byte longer than the one before.
    for (int n = 8; n <= 32; ++n)
        cases.append({QStringLiteral("png-cut-%1").arg(n), (png + QByteArray(4, '\x11')).left(n)});
    for (int len : {0, 1}) {
        // Each seg is six bytes: four fixed bytes, then a zero byte and len. Every len gives three
        // placements: alone, followed by 64 0xff bytes, and ending a buffer of exactly 65536 bytes
        // (65530 zeros plus the six).
        QByteArray seg = QByteArray::fromHex("ffd8ffe0") + char(0) + char(len);
        cases.append({QStringLiteral("jpeg-segment-%1").arg(len), seg});
        cases.append({QStringLiteral("jpeg-segment-%1-padded").arg(len), seg + QByteArray(64, '\xff')});
        // The same at the far end of the 64 KiB that are read.
        cases.append({QStringLiteral("jpeg-segment-%1-at-end").arg(len), QByteArray(65536 - 6, '\0') + seg});
    }
    // This case is 70006 bytes in all, more than the 65536 bytes that are read.
    cases.append({QStringLiteral("jpeg-long-segment"),
                  QByteArray::fromHex("ffd8ffe1ffff") + QByteArray(70000, '\xff')});
    // 65520 zeros plus four bytes make 65524, so the last four bytes sit just inside the 65536
    // bytes that are read.
    cases.append(
        {QStringLiteral("jpeg-sof-at-end"), QByteArray(65520, '\0') + QByteArray::fromHex("ffd8ffc0")});
    // The result is 54 bytes: 2 + 16 + 4 + 4 + 2 + 2 + 24. The value 100 sits at offset 18 and
    // -100 at offset 22, followed by two-byte values at offsets 26 and 28.
    QByteArray bmp = "BM" + QByteArray(16, '\0') + Le32(100) + Le32(-100) + QByteArray::fromHex("0100") +
                     QByteArray::fromHex("1800") + QByteArray(24, '\0');
    cases.append({QStringLiteral("bmp-negative-height"), bmp});
    cases.append({QStringLiteral("bm-only"), "BM"});
    cases.append({QStringLiteral("all-ff"), QByteArray(65536, '\xff')});
    return cases;
}
} // namespace

// Runs the header fuzz target, a separate executable, first on each hand-made file and then as one
// seeded fuzzing run over the whole corpus. For any run, a nonzero exit or the marker text in its
// output counts as a failure.
CaseResult CaseImageHeaders(const Options& o)
{
    CaseResult r;
    // A path given in the options wins. Otherwise the target is looked for in a fuzz folder beside
    // the application's own folder.
    QString fuzzer = o.fuzzer;
    if (fuzzer.isEmpty())
        fuzzer = QCoreApplication::applicationDirPath() + QStringLiteral("/../fuzz/ReadImageDetailsFuzz");
    // Without the executable, the case is skipped with a reason rather than failing.
    if (!QFileInfo(fuzzer).isExecutable()) {
        r.skipped =
            QStringLiteral("the fuzz target is not built (it needs clang; scripts/faults.sh builds it)");
        return r;
    }
    QTemporaryDir corpus;
    QStringList files;
    for (const auto& [name, bytes] : HandMadeHeaders()) {
        files << corpus.filePath(name);
        WriteAll(files.last(), bytes);
    }
    // A run counts as reported on a nonzero exit code or when its output holds either "ERROR:" or
    // "runtime error".
    auto reported = [](int rc, const QString& out) {
        return rc != 0 || out.contains(QLatin1String("ERROR:")) ||
               out.contains(QLatin1String("runtime error"));
    };
    // The reader's own sample headers, where the sources hold them.
    const QDir samples(QStringLiteral(AMBRIX_SOURCE_DIR "/tests/data/imageheader"));
    // The samples go only into the corpus folder. They seed the fuzzing run but not the one-by-one
    // runs, which cover only the hand-made files. A missing folder lists no files, so nothing is
    // copied.
    for (const QString& name : samples.entryList(QDir::Files))
        QFile::copy(samples.filePath(name), corpus.filePath(QStringLiteral("sample-") + name));
    // Each hand-made file once.
    for (const QString& f : std::as_const(files)) {
        QString out;
        // Each file adds one try. A failure keeps the file name and the last 400 characters of the
        // output.
        const int rc = RunProgram(fuzzer, {f}, &out);
        r.add(reported(rc, out)
                  ? QStringLiteral("%1: %2").arg(QFileInfo(f).fileName(), out.trimmed().right(400))
                  : QString());
    }
    // Then the fuzzer's own runs, starting from those files.
    const int runs = Tries(o, 10000, 2000);
    QString out;
    // -seed=1 fixes the random sequence from run to run. -max_len=70000 caps generated inputs
    // above the 65536 bytes that are read.
    const int rc = RunProgram(fuzzer,
                              {QStringLiteral("-runs=%1").arg(runs), QStringLiteral("-seed=1"),
                               QStringLiteral("-max_len=70000"), corpus.path()},
                              &out);
    // Each input the fuzzer ran is one try; a run that failed counts the
    // failing input as lost.
    const int ran = FuzzerRuns(out);
    // The whole fuzzing run adds at most one failure, then one passed try for each input that
    // FuzzerRuns counted.
    if (reported(rc, out))
        r.add(QStringLiteral("fuzzing after %1 inputs: %2").arg(ran).arg(out.trimmed().right(600)));
    for (int i = 0; i < ran; ++i)
        r.add(QString());
    return r;
}

// Tests the photo decoder twice: first through a worker that mutates the seed photos itself, then
// through the libFuzzer target when it is built. Each decoded input counts as one try.
CaseResult CasePhotoDecoder(const Options& o)
{
    CaseResult r;
    const QString seeds = QStringLiteral(AMBRIX_SOURCE_DIR "/fuzz/photo-corpus");
    // The suite's own mutations, in a worker of its own: a crash or a failed
    // check ends the worker before it reports.
    const int mutants = Tries(o, 20000, 1500);
    // The worker receives the temp folder, the seed folder, the mutant count and a fixed value,
    // all as strings in this order.
    WorkerProcess w({QStringLiteral("decode"), QDir::tempPath(), seeds, QString::number(mutants),
                     QStringLiteral("2026")});
    const bool ended = w.finish(600000);
    // This is the last output line; value() gives an empty string when the worker printed nothing.
    const QString last = w.lines().value(w.lines().size() - 1);
    // Success needs the wait to end, exit code 0, and a last line starting with "decoded ".
    // Otherwise that last line is shown in the failure.
    if (!ended || w.exitCode() != 0 || !last.startsWith(QLatin1String("decoded ")))
        r.add(QStringLiteral("mutated photos: the decoder did not come through (exit %1): %2")
                  .arg(w.exitCode())
                  .arg(last));
    // mid(8) drops "decoded ", and the number after it becomes that many passed tries, so "decoded
    // 1500" adds 1500. When the rest is not a number, toInt gives 0 and nothing is added.
    for (int i = last.mid(8).toInt(); i > 0; --i)
        r.add(QString());

    // libFuzzer's own search, where clang built the target.
    const QString fuzzer =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../fuzz/PhotoDecodeFuzz");
    // Unlike the header case, a missing libFuzzer target is only noted, since the mutations above
    // have already counted as tries.
    if (!QFileInfo(fuzzer).isExecutable()) {
        r.note(QStringLiteral(
            "the libFuzzer target is not built (it needs clang); the suite's own mutations ran"));
        return r;
    }
    QTemporaryDir corpus;
    const QDir from(seeds);
    // The seeds are copied into a temporary corpus, so that inputs libFuzzer adds to its corpus
    // folder land there and not in the source tree.
    for (const QString& name : from.entryList(QDir::Files))
        QFile::copy(from.filePath(name), corpus.filePath(name));
    const int runs = Tries(o, 30000, 2000);
    QString out;
    // -timeout=20 makes any single input that runs longer than 20 seconds a failure, which shows
    // as a nonzero exit in the check below.
    const int rc =
        RunProgram(fuzzer,
                   {QStringLiteral("-runs=%1").arg(runs), QStringLiteral("-seed=1"),
                    QStringLiteral("-max_len=20000"), QStringLiteral("-timeout=20"), corpus.path()},
                   &out);
    const int ran = FuzzerRuns(out);
    // This is the same test as the reported lambda in the header case.
    if (rc != 0 || out.contains(QLatin1String("ERROR:")) || out.contains(QLatin1String("runtime error")))
        r.add(QStringLiteral("fuzzing after %1 inputs: %2").arg(ran).arg(out.trimmed().right(600)));
    for (int i = 0; i < ran; ++i)
        r.add(QString());
    return r;
}

// Whole text files of 32 MB, as the program reads and writes game XML: ReadTextFile and
// WriteTextFile on a file that declares UTF-8 and holds letters beyond ASCII (Arg 0), and on one
// without a declaration in the ANSI code page (Arg 1), under the C locale. The file is in the
// page cache: what is measured is the reading, the UTF-8 check and the conversion.
//
//   bench_text_file [--benchmark_filter=...]
//
// Counters: bytes_per_second (of the file).
#include "common/FileProcs.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr qsizetype Size = 32 * 1024 * 1024;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray fileBytes(int arg)
{
    QByteArray bytes = arg == 0 ? QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n") : QByteArray();
    const QByteArray line = arg == 0 ? QByteArray("\t\t<Name d:type=\"cDeltaString\">K\xC3\xB6ln route 42</Name>\r\n")
                                     : QByteArray("\t\t<Name d:type=\"cDeltaString\">Caf\xE9 route 42</Name>\r\n");
    bytes.reserve(Size + line.size());
    while (bytes.size() < Size)
        bytes += line;
    return bytes;
}

QString gameFile(int arg)
{
    ::setenv("LC_ALL", "C", 1);
    platform::resetAnsiCodePage();
    const QString path = folder().filePath(QStringLiteral("game%1.xml").arg(arg));
    if (!QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(fileBytes(arg));
    }
    return path;
}

void Read(benchmark::State& state)
{
    const QString path = gameFile(int(state.range(0)));
    for (auto _ : state) {
        QString text;
        ReadTextFile(path, text);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void Write(benchmark::State& state)
{
    const QString path = gameFile(int(state.range(0)));
    QString text;
    ReadTextFile(path, text);
    const QString out = folder().filePath(QStringLiteral("out%1.xml").arg(state.range(0)));
    for (auto _ : state) {
        if (!WriteTextFile(out, text))
            state.SkipWithError("not written");
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

} // namespace

BENCHMARK(Read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

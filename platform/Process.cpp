/*
 * Turns a Windows-style command line into a process on this machine and watches or ends processes.
 * planLaunch finds the program as Windows would, splits the rest of the line by the
 * CommandLineToArgvW rules and picks one of three ways to run it: a .bat or .cmd file goes to
 * veltrane-cmd, a file starting "MZ" goes to Wine with native paths turned into Windows form, and
 * anything else runs directly with Windows paths turned native. Process runs a QProcess built from
 * that plan and gathers its standard error into ErrorLines, bounded in line count and length.
 * startDetached launches without keeping hold, and listProcesses and endProcesses work through
 * /proc and signals.
 */
#include "platform/Process.h"

#include "platform/Links.h"

#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

bool isBlank(QChar c)
{
    // Only space and tab separate arguments, as on Windows; any other whitespace stays inside an
    // argument.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

qsizetype skipBlanks(const QString& s, qsizetype pos)
{
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
    return pos;
}

// The arguments part of CommandLineToArgvW, from pos to the end.
QStringList splitFrom(const QString& s, qsizetype pos)
{
    QStringList out;
    pos = skipBlanks(s, pos);
    // A line of blanks alone yields no arguments at all.
    if (pos >= s.size())
        return out;
    QString current;
    // Counts the run of backslashes just appended to current, so that a quote after them can take
    // some back out.
    int backslashes = 0;
    int quotes = 0; // 0 outside a quoted part, 1 inside
    while (pos < s.size()) {
        const QChar c = s[pos];
        // A blank outside quotes ends the argument even when it is empty, so `"" b` yields "" and
        // "b"; trailing blanks add no empty argument because of the return below.
        if (isBlank(c) && quotes == 0) {
            out.append(current);
            current.clear();
            backslashes = 0;
            pos = skipBlanks(s, pos);
            if (pos >= s.size())
                return out;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            current.append(c);
            ++backslashes;
            ++pos;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // Even run: half the backslashes stay and the quote toggles quoting, so `a\\"` keeps
            // `a\`. Odd run: half stay and the quote is literal, so for `a\\\"` three backslashes
            // chop 3/2+1=2, leaving `a\"`.
            if (backslashes % 2 == 0) {
                current.chop(backslashes / 2);
                ++quotes;
            } else {
                current.chop(backslashes / 2 + 1);
                current.append(QLatin1Char('"'));
            }
            ++pos;
            backslashes = 0;
            // A run of quotes: every third one is a literal quote.
            while (pos < s.size() && s[pos] == QLatin1Char('"')) {
                // Example `x"""y`: the first quote sets quotes to 1, the second to 2, the third
                // reaches 3, appends one literal quote and resets to 0, so the argument is `x"y`
                // and y is unquoted.
                if (++quotes == 3) {
                    current.append(QLatin1Char('"'));
                    quotes = 0;
                }
                ++pos;
            }
            // Two quotes means an opening quote was closed, so the text is unquoted again.
            if (quotes == 2)
                quotes = 0;
            continue;
        }
        current.append(c);
        backslashes = 0;
        ++pos;
    }
    // The text after the last separating blank is always one argument, even an empty one such as
    // after a lone opening quote.
    out.append(current);
    return out;
}

// The first item of a command line: up to the next quote when it starts with one, else up to
// the first blank. *end receives the position after it.
QString firstItem(const QString& s, qsizetype start, qsizetype* end)
{
    qsizetype pos = start;
    QString item;
    // A quoted first item ends at the next quote with no backslash escapes, and an unclosed quote
    // takes the rest of the line; *end then points just past the closing quote, which need not be
    // a blank.
    if (pos < s.size() && s[pos] == QLatin1Char('"')) {
        const qsizetype close = s.indexOf(QLatin1Char('"'), pos + 1);
        if (close < 0) {
            item = s.mid(pos + 1);
            pos = s.size();
        } else {
            item = s.mid(pos + 1, close - pos - 1);
            pos = close + 1;
        }
    } else {
        while (pos < s.size() && !isBlank(s[pos]))
            ++pos;
        item = s.mid(start, pos - start);
    }
    *end = pos;
    return item;
}

bool namesFolder(const QString& name)
{
    // A name with a separator or a drive colon is taken as a path and is not looked up in any
    // folder.
    return name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/'))
           || (name.size() >= 2 && name[1] == QLatin1Char(':'));
}

QString existingFile(const QString& nativeFile)
{
    const QFileInfo info(nativeFile);
    if (info.isFile())
        return info.absoluteFilePath();
    return QString();
}

// The native path of the program a command line names, or "" when there is none.
QString resolveProgram(const QString& name)
{
    // Looks first in the current folder, then in the system folder; no suffix such as ".exe" is
    // ever added, so the name must match a file as given (up to case, through nativePath).
    if (name.trimmed().isEmpty())
        return QString();
    if (namesFolder(name))
        return existingFile(nativePath(name));
    QString found = existingFile(nativePath(QDir::current().absoluteFilePath(name)));
    if (found.isEmpty()) {
        const QString system = systemFolder();
        if (!system.isEmpty())
            found = existingFile(nativePath(system + QLatin1Char('/') + name));
    }
    return found;
}

// A file that cannot be opened or is shorter than two bytes counts as not a Windows program.
bool startsWithMz(const QString& nativeFile)
{
    QFile f(nativeFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(2) == "MZ";
}

QString cmdProgram()
{
    const QString env = qEnvironmentVariable("VELTRANE_CMD");
    if (!env.isEmpty())
        return env;
    // Without an application object the executable's folder comes from /proc/self/exe;
    // section(..., 0, -2) drops the last component, so "/opt/v/bin/app" gives "/opt/v/bin".
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                     : QFileInfo(QStringLiteral("/proc/self/exe"))
                                                           .canonicalFilePath()
                                                           .section(QLatin1Char('/'), 0, -2);
    return dir + QStringLiteral("/veltrane-cmd");
}

QString wineProgram()
{
    const QString env = qEnvironmentVariable("VELTRANE_WINE");
    return env.isEmpty() ? QStringLiteral("wine") : env;
}

// A switch that carries a path, as in xml:"C:\x.xml", bin:..., /bin:...: the switch text and
// the path after it. A drive letter alone ("C:") is not a switch.
bool splitSwitch(const QString& argument, QString& prefix, QString& rest)
{
    // Either a slash, letters and a colon ("/bin:") or a letter followed by at least one letter or
    // digit and a colon ("xml:"), so a one-letter drive "C:" never matches. For "xml:C:\x.xml" the
    // class excludes ':', so the prefix is "xml:" and the rest "C:\x.xml"; the rest must not be
    // empty.
    static const QRegularExpression re(
        QStringLiteral("^(/[A-Za-z]+:|[A-Za-z][A-Za-z0-9]+:)(.+)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(argument);
    if (!m.hasMatch())
        return false;
    prefix = m.captured(1);
    rest = m.captured(2);
    return true;
}

bool looksWindowsPath(const QString& s)
{
    return hasDriveLetter(s) || s.contains(QLatin1Char('\\'));
}

// A native absolute path, told apart from a Windows switch such as "/s" or "/bin:": it names
// something that exists, or its first folder exists at the root and it goes deeper.
bool looksNativeAbsolute(const QString& s)
{
    // A leading "//" is a network path and is never treated as native.
    if (!s.startsWith(QLatin1Char('/')) || s.startsWith(QLatin1String("//")))
        return false;
    if (QFileInfo::exists(s))
        return true;
    const qsizetype second = s.indexOf(QLatin1Char('/'), 1);
    // "/s" has no second slash and so stays a switch; "/home/me/new.txt" counts when /home is a
    // folder even though the file does not exist yet.
    return second > 1 && QFileInfo(s.left(second)).isDir();
}

void configure(QProcess& process, const LaunchPlan& plan)
{
    process.setProgram(plan.program);
    process.setArguments(plan.arguments);
    // The child reads from the null device, so it never waits on this program's input.
    process.setStandardInputFile(QProcess::nullDevice());
}

// The state letter of /proc/<pid>/stat, 0 when the process is gone.
char processState(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The command name in stat sits in parentheses and may itself hold ')' or blanks, so the last
    // ')' is used; the state letter follows it after one blank.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return 0;
    return stat.at(close + 2);
}

bool processAlive(qint64 pid)
{
    const char state = processState(pid);
    // A zombie ('Z') or dead ('X') process counts as ended.
    return state != 0 && state != 'Z' && state != 'X';
}

QString lastPathPart(const QString& path)
{
    // With no separator both searches give -1, so the whole path is returned.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace

QStringList splitArguments(const QString& arguments)
{
    return splitFrom(arguments, 0);
}

QString argumentForWindows(const QString& argument)
{
    QString prefix, rest;
    // Example "/bin:/home/me/a.bin" with /home present becomes "/bin:" followed by the Windows
    // form of the path.
    if (splitSwitch(argument, prefix, rest) && looksNativeAbsolute(rest))
        return prefix + windowsPath(rest);
    if (looksNativeAbsolute(argument))
        return windowsPath(argument);
    return argument;
}

QString argumentForNative(const QString& argument)
{
    QString prefix, rest;
    // Any argument holding a backslash or starting with a drive letter is converted, whether or
    // not it was meant as a path.
    if (splitSwitch(argument, prefix, rest) && looksWindowsPath(rest))
        return prefix + nativePath(rest);
    if (looksWindowsPath(argument))
        return nativePath(argument);
    return argument;
}

bool planLaunch(const QString& commandLine, LaunchPlan& plan, QString* error)
{
    const qsizetype start = skipBlanks(commandLine, 0);
    if (start >= commandLine.size()) {
        if (error)
            *error = QStringLiteral("empty command line");
        return false;
    }

    QString target;
    QString rest;
    if (commandLine[start] == QLatin1Char('"')) {
        qsizetype end = 0;
        const QString name = firstItem(commandLine, start, &end);
        target = resolveProgram(name);
        rest = commandLine.mid(end);
    } else {
        // An unquoted program path may hold blanks: as Windows does, try the text up to each
        // blank in turn, shortest first.
        qsizetype pos = start;
        // Example "C:\Program Files\App\run.exe -x": tries "C:\Program" first, then "C:\Program
        // Files\App\run.exe", which exists, leaving " -x" as the arguments.
        for (;;) {
            while (pos < commandLine.size() && !isBlank(commandLine[pos]))
                ++pos;
            target = resolveProgram(commandLine.mid(start, pos - start));
            if (!target.isEmpty() || pos >= commandLine.size()) {
                rest = commandLine.mid(pos);
                break;
            }
            pos = skipBlanks(commandLine, pos);
            // Only blanks remain, so no longer text is left to try and target stays empty.
            if (pos >= commandLine.size())
                break;
        }
    }
    if (target.isEmpty()) {
        if (error) {
            qsizetype end = 0;
            *error = QStringLiteral("program not found: ") + firstItem(commandLine, start, &end);
        }
        return false;
    }

    const QStringList args = splitArguments(rest);
    // Resets the caller's plan so that no field from an earlier use carries over.
    plan = LaunchPlan{};
    plan.target = target;
    const QString suffix = QFileInfo(target).suffix();
    // The suffix is checked before the MZ test, and batch arguments pass through unconverted with
    // the batch file as the first argument.
    if (suffix.compare(QLatin1String("bat"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("cmd"), Qt::CaseInsensitive) == 0) {
        plan.kind = LaunchPlan::Batch;
        plan.program = cmdProgram();
        plan.arguments = QStringList{target} + args;
    } else if (startsWithMz(target)) {
        plan.kind = LaunchPlan::Windows;
        plan.program = wineProgram();
        // Wine gets the target's native path, followed by each argument converted to Windows form.
        plan.arguments.append(target);
        for (const QString& a : args)
            plan.arguments.append(argumentForWindows(a));
    } else {
        plan.kind = LaunchPlan::Native;
        plan.program = target;
        for (const QString& a : args)
            plan.arguments.append(argumentForNative(a));
    }
    return true;
}

void ErrorLines::add(const QByteArray& bytes)
{
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype stop = end < 0 ? bytes.size() : end;
        // What a line holds beyond what a message can show is not kept.
        const qsizetype room = kLongestLine * 4 - partial_.size();
        if (stop - from > room)
            overlong_ = true;
        partial_.append(bytes.constData() + from, std::min(stop - from, std::max<qsizetype>(room, 0)));
        // Without a newline the text stays in partial_, so a line split across reads is joined on
        // the next call.
        if (end < 0)
            return;
        endLine();
        from = end + 1;
    }
}

void ErrorLines::finish()
{
    if (!partial_.isEmpty())
        endLine();
}

void ErrorLines::endLine()
{
    QString line = QString::fromLocal8Bit(partial_).trimmed();
    // A line is shortened when bytes were dropped or when its decoded text is longer than
    // kLongestLine, and is then shown with "...".
    const bool cut = overlong_ || line.size() > kLongestLine;
    partial_.clear();
    overlong_ = false;
    // Blank lines are neither kept nor counted.
    if (line.isEmpty())
        return;
    // Once lines_ holds kept_ lines, later lines are only counted in more_.
    if (lines_.size() >= kept_) {
        ++more_;
        return;
    }
    if (cut)
        line = line.left(kLongestLine) + QStringLiteral("...");
    lines_.append(line);
}

Process::Process() = default;

Process::~Process()
{
    // A running child is killed and waited for up to five seconds before the QProcess goes away.
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
    }
}

bool Process::start(const QString& commandLine, int windowStyle)
{
    if (!startWithoutWaiting(commandLine, windowStyle))
        return false;
    // On failure the QProcess is dropped, so isRunning and exitStatus then report no process, and
    // error holds the reason; only this path sets processId.
    if (!process->waitForStarted(30000)) {
        error = process->errorString();
        process.reset();
        return false;
    }
    processId = process->processId();
    return true;
}

bool Process::startWithoutWaiting(const QString& commandLine, int windowStyle)
{
    Q_UNUSED(windowStyle);
    process.reset();
    processId = 0;
    error.clear();
    LaunchPlan plan;
    if (!planLaunch(commandLine, plan, &error))
        return false;
    process = std::make_unique<QProcess>();
    configure(*process, plan);
    errors_ = ErrorLines(std::max<qsizetype>(keptErrorLines_, 0));
    // A negative keptErrorLines_ forwards both output channels and gathers nothing; otherwise only
    // standard output is forwarded and standard error is read into errors_.
    process->setProcessChannelMode(keptErrorLines_ < 0 ? QProcess::ForwardedChannels
                                                       : QProcess::ForwardedOutputChannel);
    process->start();
    return true;
}

void Process::readErrors()
{
    if (!process || keptErrorLines_ < 0)
        return;
    const QByteArray bytes = process->readAllStandardError();
    if (bytes.isEmpty())
        return;
    errors_.add(bytes);
}

const ErrorLines& Process::errorLines()
{
    readErrors();
    // finish runs only after the child has ended, so a last line without a newline is counted then
    // and not while more may still come.
    if (process && process->state() == QProcess::NotRunning)
        errors_.finish();
    return errors_;
}

bool Process::failedToStart() const
{
    return process && process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart;
}

bool Process::waitForEnd(int msecs)
{
    // With no process there is nothing to wait for, so it counts as ended.
    if (!process || process->state() == QProcess::NotRunning)
        return true;
    process->waitForFinished(msecs);
    // Read as it comes, so a child that writes much never waits for room in the pipe, and
    // what is kept stays within bounds.
    readErrors();
    return process->state() == QProcess::NotRunning;
}

bool Process::isRunning() const
{
    return process && process->state() != QProcess::NotRunning;
}

int Process::exitStatus() const
{
    // -1 while the child runs, when none was started, or when it crashed.
    if (!process || process->state() != QProcess::NotRunning
        || process->exitStatus() != QProcess::NormalExit)
        return -1;
    return process->exitCode();
}

qint64 startDetached(const QString& commandLine, QString* error)
{
    LaunchPlan plan;
    if (!planLaunch(commandLine, plan, error))
        return 0;
    QProcess process;
    configure(process, plan);
    qint64 pid = 0;
    // The returned pid is that of plan.program, which for a Windows program is Wine and for a
    // batch file veltrane-cmd.
    if (!process.startDetached(&pid)) {
        if (error)
            *error = process.errorString();
        return 0;
    }
    return pid;
}

QList<ProcessInfo> listProcesses()
{
    QList<ProcessInfo> out;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        // Only the numeric entries of /proc are processes.
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        ProcessInfo info;
        info.pid = pid;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly)) {
            QByteArray bytes = cmdline.readAll();
            // The arguments in cmdline are separated by NUL bytes, and the first one is the
            // program as it was started.
            const qsizetype nul = bytes.indexOf('\0');
            if (nul >= 0)
                bytes.truncate(nul);
            info.exeName = lastPathPart(QFile::decodeName(bytes));
        }
        QString image = leadsTo(QStringLiteral("/proc/%1/exe").arg(pid));
        // The link target carries " (deleted)", ten characters, when the executable file has been
        // removed.
        if (image.endsWith(QLatin1String(" (deleted)")))
            image.chop(10);
        info.imageName = lastPathPart(image);
        if (info.exeName.isEmpty() && info.imageName.isEmpty())
            continue; // a kernel thread, or a process that ended while we looked
        out.append(info);
    }
    return out;
}

void endProcesses(const QList<qint64>& pids, int graceMs)
{
    const qint64 self = ::getpid();
    QList<qint64> signalled;
    for (qint64 pid : pids) {
        // Non-positive ids are skipped because kill with them signals whole process groups, and
        // this program never signals itself.
        if (pid <= 0 || pid == self)
            continue;
        if (::kill(pid_t(pid), SIGTERM) == 0)
            signalled.append(pid);
    }
    QElapsedTimer timer;
    timer.start();
    while (!signalled.isEmpty()) {
        // Polls every 20 ms until every signalled process is gone or graceMs has passed; with
        // graceMs 0 there is just one check before SIGKILL.
        signalled.removeIf([](qint64 pid) { return !processAlive(pid); });
        if (signalled.isEmpty() || timer.elapsed() >= graceMs)
            break;
        QThread::msleep(20);
    }
    for (qint64 pid : signalled)
        ::kill(pid_t(pid), SIGKILL);
}

} // namespace platform

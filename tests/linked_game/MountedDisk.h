#pragma once
// Another disk mounted at a folder for one test, as people mount a disk at a route's Scenery: a
// small tmpfs of its own, or a folder of the same disk bound there. Mounting needs the superuser;
// when it fails, reason() says why and the test skips with it. Unmounted at destruction; the
// mounts are made in the test program's own mount namespace where it can have one, so that a
// test program ended half-way (a time-out) leaves none behind.
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>

class MountedDisk {
public:
    enum Kind { Tmpfs, Bound };

    // Mounts at folder (which must exist): a new tmpfs, or the folder source bound there.
    MountedDisk(Kind kind, const QString& folder, const QString& source = QString())
        : at_(QFile::encodeName(folder))
    {
        static const bool ownNamespace
            = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        (void)ownNamespace;
        const int done
            = kind == Tmpfs
                  ? ::mount("veltrane-test", at_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m,mode=0755")
                  : ::mount(QFile::encodeName(source).constData(), at_.constData(), nullptr, MS_BIND, nullptr);
        if (done != 0) {
            reason_ = QStringLiteral("no disk can be mounted here (") + QString::fromLocal8Bit(std::strerror(errno))
                      + QStringLiteral("): mounting needs the superuser");
            at_.clear();
        }
    }
    ~MountedDisk()
    {
        if (!at_.isEmpty())
            ::umount2(at_.constData(), MNT_DETACH);
    }
    MountedDisk(const MountedDisk&) = delete;
    MountedDisk& operator=(const MountedDisk&) = delete;

    bool mounted() const { return !at_.isEmpty(); }
    QString reason() const { return reason_; }

    static const char* name(Kind kind) { return kind == Tmpfs ? "a disk of its own" : "a folder bound there"; }

private:
    QByteArray at_;
    QString reason_;
};

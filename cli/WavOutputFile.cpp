#include "WavOutputFile.h"

#include "WavRenderer.h"

#include <QFileInfo>

#include <unistd.h>

bool WavOutputFile::open(const std::string& path, std::string& error)
{
    path_ = path;
    if (path == "-") {
        if (isatty(STDOUT_FILENO)) {
            error = "--output - writes a WAV file to standard output, which is a terminal; pipe or redirect it";
            return false;
        }
        direct_ = std::make_unique<QFile>();
        if (!direct_->open(STDOUT_FILENO, QIODevice::WriteOnly)) {
            error = "standard output: " + direct_->errorString().toStdString();
            return false;
        }
        path_ = "standard output";
        return true;
    }
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        // A device or a pipe such as /dev/null: replacing it would be wrong.
        direct_ = std::make_unique<QFile>(name);
        if (!direct_->open(QIODevice::WriteOnly)) {
            error = path + ": " + direct_->errorString().toStdString();
            return false;
        }
        return true;
    }
    saved_ = std::make_unique<QSaveFile>(name);
    if (info.isDir() || !saved_->open(QIODevice::WriteOnly)) {
        error = path + ": " + (info.isDir() ? std::string("is a folder") : saved_->errorString().toStdString());
        saved_.reset();
        return false;
    }
    return true;
}

bool WavOutputFile::write(const WavRenderer& renderer, std::string& error)
{
    QIODevice* device = saved_ ? static_cast<QIODevice*>(saved_.get()) : direct_.get();
    if (!device) {
        error = path_ + ": not open";
        return false;
    }
    const bool written = renderer.writeImage([device](const uint8_t* bytes, size_t count) {
        return device->write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(count))
            == static_cast<qint64>(count);
    });
    bool done = written;
    if (saved_) {
        if (!written)
            saved_->cancelWriting();
        done = saved_->commit() && written;
    } else {
        done = direct_->flush() && written;
    }
    if (!done)
        error = path_ + ": " + device->errorString().toStdString();
    return done;
}

/*
 * Carries rendered frames to the output chosen in open, then completes or discards them. A regular
 * or missing path gets a QSaveFile with a zeroed header reserved up front; finish rewrites that
 * header with the real length and commits. Standard output, pipes and devices get a direct QFile
 * plus a temporary spool; finish writes the header to the direct file and then copies the spool
 * after it. The calls go in order: open, then spoolFrames through spool(), then finish or abandon.
 */
#include "WavOutputFile.h"

#include "WavImage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace {

// One mebibyte per read, so the spool is never held in memory whole.
constexpr qint64 kCopyChunk = 1 << 20;

} // namespace

bool WavOutputFile::open(const std::string& path, std::string& error)
{
    path_ = path;
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    // A path that does not exist yet falls through to the QSaveFile branch below.
    if (path == "-" || (info.exists() && !info.isFile() && !info.isDir())) {
        // Standard output, or a device or a pipe such as /dev/null: replacing it would be wrong.
        if (path == "-" && isatty(STDOUT_FILENO)) {
            error = "--output - writes a WAV file to standard output, which is a terminal; pipe or redirect it";
            return false;
        }
        // For "-" the QFile gets no name, because it is opened on the descriptor instead.
        direct_ = std::make_unique<QFile>(path == "-" ? QString() : name);
        const bool opened = path == "-" ? direct_->open(STDOUT_FILENO, QIODevice::WriteOnly) : direct_->open(QIODevice::WriteOnly);
        path_ = path == "-" ? "standard output" : path;
        if (!opened) {
            error = path_ + ": " + direct_->errorString().toStdString();
            return false;
        }
        spooled_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/sonaro-XXXXXX.raw"));
        if (!spooled_->open()) {
            error = "cannot make a temporary file in " + QDir::tempPath().toStdString() + ": " + spooled_->errorString().toStdString();
            return false;
        }
        return true;
    }
    if (info.isDir()) {
        error = path + ": is a folder";
        return false;
    }
    saved_ = std::make_unique<QSaveFile>(name);
    const uint8_t header[WavImage::kHeaderBytes] = {}; // completed once the length is known
    if (!saved_->open(QIODevice::WriteOnly) || saved_->write(reinterpret_cast<const char*>(header), sizeof header) != sizeof header) {
        // The new file is made beside the old one and renamed over it.
        error = path + ": cannot make a file in " + info.absolutePath().toStdString() + " to write it into ("
            + saved_->errorString().toStdString() + ")";
        // Dropped so that a later finish finds no open file and reports "not open".
        saved_.reset();
        return false;
    }
    return true;
}

WavRenderer::Spool WavOutputFile::spool()
{
    return [this](const int16_t* frames, size_t count) { return spoolFrames(frames, count); };
}

bool WavOutputFile::spoolFrames(const int16_t* frames, size_t count)
{
    // With neither file open, target is null and the first piece fails with "not open".
    QFileDevice* target = saved_ ? static_cast<QFileDevice*>(saved_.get()) : spooled_.get();
    uint8_t bytes[2048];
    for (size_t done = 0; done < count;) {
        // The buffer holds 1024 words, so a block of 3000 frames goes out as pieces of 1024, 1024
        // and 952.
        const size_t piece = std::min(count - done, sizeof bytes / 2);
        WavImage::writeWords(bytes, frames + done, piece);
        if (!target || target->write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(2 * piece)) != static_cast<qint64>(2 * piece)) {
            failure_ = target ? target->errorString().toStdString() : "not open";
            return false;
        }
        done += piece;
    }
    // Only blocks written whole are counted, and the header length is taken from this count.
    frames_ += static_cast<int64_t>(count);
    return true;
}

bool WavOutputFile::copyOut()
{
    uint8_t header[WavImage::kHeaderBytes];
    // Two bytes per frame: 1000 frames give a data length of 2000.
    WavImage::writeHeader(header, static_cast<uint32_t>(frames_ * 2));
    if (direct_->write(reinterpret_cast<const char*>(header), sizeof header) != sizeof header)
        return false;
    if (!spooled_->flush() || !spooled_->seek(0))
        return false;
    while (!spooled_->atEnd()) {
        const QByteArray piece = spooled_->read(kCopyChunk);
        // An empty read before the end counts as a failure, which ends the loop.
        if (piece.isEmpty() || direct_->write(piece) != piece.size())
            return false;
    }
    return direct_->flush();
}

bool WavOutputFile::finish(std::string& error)
{
    // An earlier write failure, or no open output, skips the completion and goes straight to the
    // error.
    bool done = failure_.empty() && (saved_ || direct_);
    if (done && saved_) {
        uint8_t header[WavImage::kHeaderBytes];
        WavImage::writeHeader(header, static_cast<uint32_t>(frames_ * 2));
        done = saved_->seek(0) && saved_->write(reinterpret_cast<const char*>(header), sizeof header) == sizeof header;
        // Cancelling makes the commit fail, so the old file is left as it was; commit still runs
        // to close the save.
        if (!done)
            saved_->cancelWriting();
        done = saved_->commit() && done;
    } else if (done) {
        done = copyOut();
    }
    if (!done) {
        const QFileDevice* device = saved_ ? static_cast<QFileDevice*>(saved_.get()) : direct_.get();
        // A failure recorded while spooling is reported ahead of the device's own error string.
        error = path_ + ": " + (!failure_.empty() ? failure_ : device ? device->errorString().toStdString() : "not open");
    }
    abandon(); // what is left: the temporary spool, or a file that could not be completed
    return done;
}

void WavOutputFile::abandon()
{
    if (saved_ && saved_->isOpen())
        saved_->cancelWriting();
    saved_.reset();
    spooled_.reset();
}

#pragma once

#include "WavRenderer.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <memory>
#include <string>

// Where a rendering goes: a file replaced whole, or standard output for "-". Opened before anything
// plays, so that a path that cannot be written fails at once instead of after the whole sequence.
// The frames are written as they are rendered, so a recording of hours takes no more memory than
// one of a second: into the new file itself, whose header is completed at the end, or, where
// nothing can be rewritten (standard output, a pipe, a device), into a temporary file that is
// copied out behind its header once the length is known.
class WavOutputFile {
public:
    bool open(const std::string& path, std::string& error);
    // Hands each rendered block to the file; give it to the renderer.
    WavRenderer::Spool spool();
    // Completes the recording. A file keeps its old content unless all of it was written.
    bool finish(std::string& error);
    // Drops what was written: a file keeps its old content.
    void abandon();

private:
    bool spoolFrames(const int16_t* frames, size_t count);
    bool copyOut();

    std::string path_;
    std::unique_ptr<QSaveFile> saved_;       // a regular file, or one not there yet
    std::unique_ptr<QFile> direct_;          // standard output, devices and pipes: nothing to rename over
    std::unique_ptr<QTemporaryFile> spooled_; // the frames on their way to direct_
    int64_t frames_ = 0;
    std::string failure_; // why a write failed, said when it did
};

#pragma once

#include <QFile>
#include <QSaveFile>

#include <memory>
#include <string>

class WavRenderer;

// Where a rendering goes: a file replaced whole, or standard output for "-". Opened before anything
// plays, so that a path that cannot be written fails at once instead of after the whole sequence.
class WavOutputFile {
public:
    bool open(const std::string& path, std::string& error);
    // Writes every frame rendered so far; a file keeps its old content unless all of it was written.
    bool write(const WavRenderer& renderer, std::string& error);

private:
    std::string path_;
    std::unique_ptr<QSaveFile> saved_; // a regular file, or one not there yet
    std::unique_ptr<QFile> direct_;    // standard output, devices and pipes: nothing to rename over
};

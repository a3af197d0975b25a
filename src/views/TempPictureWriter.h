#pragma once
// Writes the temporary pictures of converted frames ("temp_fits.png", "temp_serframe.png") for
// other tools to read, without making the user wait: the encoding runs on one worker thread,
// and a request for a file that is still queued replaces the queued one (stepping quickly
// through a video writes the frame the user stopped on). Each file is written under a
// temporary name in the same folder and renamed, so a reader never sees half a picture.
//
// Paths are UTF-8. PNG at the fastest settings: compression level 0, no filtering, always as colour
// (the grey format of the toolkit changes grey levels).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TempPictureWriter {
public:
    TempPictureWriter() = default;
    // Finishes the queued writes.
    ~TempPictureWriter();
    TempPictureWriter(const TempPictureWriter&) = delete;
    TempPictureWriter& operator=(const TempPictureWriter&) = delete;

    // Queues `rgb` (width * height * 3 bytes) to be written as PNG to `path`.
    void Write(const std::string& path, int width, int height, std::vector<std::uint8_t> rgb);
    // Blocks until every queued picture is written (or has failed).
    void WaitUntilIdle();

    // The folder for temporary pictures: `preferred` (the application folder) when it can be
    // written to, otherwise the user's temporary folder.
    static std::string ChooseFolder(const std::string& preferred);
    // Encodes and writes one picture now; false when it could not be written.
    static bool WritePng(const std::string& path, int width, int height, std::uint8_t* rgb);

private:
    struct Job {
        std::string path;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgb;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

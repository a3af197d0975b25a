#pragma once
// Writes the temporary pictures of converted frames ("temp_fits.png", "temp_serframe.png") for
// other tools to read, without making the user wait: a picture of a drop or a frame step is
// only noted (Defer) and written once it has stayed on show for a moment (kSettle), or at once
// when something needs the files (WaitUntilIdle), so the drop itself costs nothing here. The
// encoding runs on one worker thread, and a request for a file that is still noted or queued
// replaces that one (stepping quickly through a video writes the frame the user stopped on). Each
// file is written under an exclusive, unpredictable temporary name in the same folder, synced and
// renamed, so a reader never sees half a picture; the folder is one only the user may write.
//
// No copy of the pixels is made: the writer keeps a reference to the picture, and the worker
// only reads its pixel buffer. Pictures are never changed in place (a rotation makes a new
// one), so the shared read is safe. The toolkit's reference counts are not thread-safe, so the
// references are taken and dropped on the calling (GUI) thread only: every public operation
// must be called from that thread.
//
// Paths are UTF-8. PNG at the fastest settings: stored (uncompressed) data, no filtering,
// always as colour (see StoredPng.h).
#include <wx/image.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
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

    // Queues the picture (RGB, alpha ignored) to be written as PNG to `path`.
    void Write(const std::string& path, const wxImage& picture);
    // Queues the picture to be written kSettle from now, or sooner when the files are needed;
    // pictures noted and not yet written when the writer ends are dropped.
    void Defer(const std::string& path, const wxImage& picture);
    // Blocks until every queued or noted picture is written (or has failed): what a reader of
    // the files calls first.
    void WaitUntilIdle();
    // Drops the references of finished and replaced jobs (GUI thread): after it, a picture
    // that is not queued or being written is held by its owners alone.
    void ReleaseFinished();

    // How long a noted picture waits for a successor before it is written.
    static constexpr std::chrono::milliseconds kSettle{750};

    // The folder for temporary pictures: `preferred` (the user's folder for them, UserFiles)
    // when it is the user's own and no one else may write to it, otherwise the user's private
    // folder (UserPrivateFolder); empty when there is none.
    static std::string ChooseFolder(const std::string& preferred);
    // Encodes and writes one picture now; false when it could not be written or its folder is
    // not private (IsPrivateFolder).
    static bool WritePng(const std::string& path, int width, int height, std::uint8_t* rgb);

private:
    struct Job {
        unsigned long id = 0;
        std::string path;
        int width = 0;
        int height = 0;
        std::uint8_t* rgb = nullptr; // pixels of kept_[id]
        std::chrono::steady_clock::time_point due;
    };
    void Queue(const std::string& path, const wxImage& picture,
               std::chrono::steady_clock::time_point due);
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;                 // guarded by mutex_
    std::vector<unsigned long> finished_;   // guarded by mutex_
    bool busy_ = false;                     // guarded by mutex_
    bool stopping_ = false;                 // guarded by mutex_
    bool flushing_ = false;                 // guarded by mutex_: everything is due now
    std::map<unsigned long, wxImage> kept_; // GUI thread only
    unsigned long nextId_ = 1;              // GUI thread only
    std::thread worker_;
};

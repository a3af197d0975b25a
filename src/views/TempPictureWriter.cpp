#include "views/TempPictureWriter.h"
#include "views/StoredPng.h"

#include "sources/PrivateFiles.h"

#include <algorithm>
#include <cstdio>

#include <wx/log.h>

#if defined(__linux__)
#include <sys/resource.h>
#endif

TempPictureWriter::~TempPictureWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
    kept_.clear();
}

void TempPictureWriter::Write(const std::string& path, const wxImage& picture) {
    Queue(path, picture, std::chrono::steady_clock::now());
}

void TempPictureWriter::Defer(const std::string& path, const wxImage& picture) {
    Queue(path, picture, std::chrono::steady_clock::now() + kSettle);
}

void TempPictureWriter::Queue(const std::string& path, const wxImage& picture,
                              std::chrono::steady_clock::time_point due) {
    if (!picture.IsOk())
        return;
    ReleaseFinished();
    const unsigned long id = nextId_++;
    kept_[id] = picture;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = queue_.begin(); it != queue_.end();) {
            if (it->path == path) {
                finished_.push_back(it->id);
                it = queue_.erase(it);
            } else {
                ++it;
            }
        }
        queue_.push_back(
            Job{id, path, picture.GetWidth(), picture.GetHeight(), picture.GetData(), due});
        if (!worker_.joinable())
            worker_ = std::thread(&TempPictureWriter::Run, this);
    }
    changed_.notify_all();
}

void TempPictureWriter::WaitUntilIdle() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        flushing_ = true; // every noted picture is due now
        changed_.notify_all();
        changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
        flushing_ = false;
    }
    ReleaseFinished();
}

void TempPictureWriter::ReleaseFinished() {
    std::vector<unsigned long> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done.swap(finished_);
    }
    for (const unsigned long id : done)
        kept_.erase(id);
}

void TempPictureWriter::Run() {
#if defined(__linux__)
    // This thread only: the picture on screen and the user's next step come first. (On Linux
    // the nice value belongs to the calling thread.)
    setpriority(PRIO_PROCESS, 0, 15);
#endif
    wxLogNull quiet; // a failed temporary picture is nobody's business but the next reader's
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return; // stopping, nothing left
        const auto next = std::min_element(
            queue_.begin(), queue_.end(), [](const Job& a, const Job& b) { return a.due < b.due; });
        if (!flushing_ && next->due > std::chrono::steady_clock::now()) {
            if (stopping_) {
                // Only noted, never needed: the run ends without them.
                for (const Job& job : queue_)
                    finished_.push_back(job.id);
                queue_.clear();
                return;
            }
            changed_.wait_until(lock, next->due);
            continue; // replaced, flushed or due meanwhile: look again
        }
        const Job job = *next;
        queue_.erase(next);
        busy_ = true;
        lock.unlock();
        WritePng(job.path, job.width, job.height, job.rgb);
        lock.lock();
        finished_.push_back(job.id);
        busy_ = false;
        changed_.notify_all();
    }
}

std::string TempPictureWriter::ChooseFolder(const std::string& preferred) {
    // Only a folder no one else may write: in a shared one another user could plant a link
    // under the fixed names, or collide with them.
    if (IsPrivateFolder(preferred))
        return preferred;
    return UserPrivateFolder();
}

bool TempPictureWriter::WritePng(const std::string& path, int width, int height,
                                 std::uint8_t* rgb) {
    if (width <= 0 || height <= 0 || rgb == nullptr)
        return false;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size())
        return false;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    if (!IsPrivateFolder(folder))
        return false;
    return WriteThroughPrivateTemporary(folder, path.substr(slash + 1), [&](std::FILE* out) {
        return WriteStoredPng(out, width, height, rgb);
    });
}

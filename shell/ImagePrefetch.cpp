#include "shell/ImagePrefetch.h"

#include <sys/mman.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FilePort.h"
#include "platform/shell/MechanismSwitch.h"
#include "platform/shell/Threads.h"
#include "shell/Image.h"
#include "shell/ImageDecoders.h"

namespace ImagePrefetch {

namespace {
// Gives the memory back: on the thread while it runs (an unmapping stops every thread of the
// process for a moment, the main one included, and costs most on the one that asks), else at once.
// Memory is never freed off the thread while its lock is held.
void Unmap(void* data, std::size_t bytes);
}  // namespace

// ---- pixels

// The memory is mapped apart from the heap: it goes back to the system as soon as it is freed.
bool Pixels::Allocate(int width, int height) {
    Free();
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (bytes == 0) return false;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    _data = static_cast<unsigned char*>(memory);
    _bytes = bytes;
    _width = width;
    _height = height;
    return true;
}

void Pixels::Free() {
    if (_data != nullptr) Unmap(_data, _bytes);
    _data = nullptr;
    _bytes = 0;
    _width = 0;
    _height = 0;
}

Pixels::~Pixels() { Free(); }

Pixels::Pixels(Pixels&& other) noexcept { *this = std::move(other); }

Pixels& Pixels::operator=(Pixels&& other) noexcept {
    if (this != &other) {
        Free();
        std::swap(_data, other._data);
        std::swap(_bytes, other._bytes);
        std::swap(_width, other._width);
        std::swap(_height, other._height);
    }
    return *this;
}

namespace {

// ---- decoding

enum Kind { KIND_NONE, KIND_PNG, KIND_JPEG };

Kind KindOf(const std::string& path) {
    if (path.size() <= 4 || path[path.size() - 4] != '.') return KIND_NONE;
    const std::string ext = path.substr(path.size() - 3);
    if (ext == "png" || ext == "PNG") return KIND_PNG;
    if (ext == "jpg" || ext == "JPG") return KIND_JPEG;
    return KIND_NONE;
}

// Decodes the file as its load in place would; false on anything that load would report.
bool Decode(const std::string& path, Kind kind, Pixels& pixels) {
    std::FILE* file = FilePort::Open(path, "rb");
    if (file == nullptr) return false;
    ImageDecoders::Picture header;
    const ImageDecoders::Result read =
        kind == KIND_PNG ? ImageDecoders::ReadPngHeader(file, &header) : ImageDecoders::ReadJpegHeader(file, &header);
    bool ok = read == ImageDecoders::DECODE_OK && ImageDecoders::CheckSize(header.width, header.height) == ImageDecoders::DECODE_OK &&
              std::fseek(file, 0, SEEK_SET) == 0 && pixels.Allocate(header.width, header.height);
    if (ok) {
        std::vector<unsigned char*> rows(MAX_ROWS);
        ImageDecoders::Picture picture;
        if (kind == KIND_PNG) {
            ok = ImageDecoders::ReadPng(file, pixels.Data(), rows.data(), &picture) == ImageDecoders::DECODE_OK;
        } else {
            ok = ImageDecoders::ReadJpeg(file, pixels.Data(), rows.data(), &picture) == ImageDecoders::DECODE_OK &&
                 picture.components == 3;
            if (ok) {
                ImageDecoders::RgbToBgra(pixels.Data(), pixels.Data(),
                                         static_cast<std::size_t>(picture.width) * picture.height, true);
            }
        }
        ok = ok && picture.width == header.width && picture.height == header.height;
    }
    ok = std::fclose(file) == 0 && ok;
    if (!ok) pixels.Free();
    return ok;
}

// ---- the thread

// Pixels decoded and not yet taken, at most (the thread waits above it): about one step of a
// group's pictures.
constexpr std::size_t AHEAD_BYTES = 2u << 20;

struct Job {
    std::string path;
    Kind kind = KIND_NONE;
    bool begun = false;
    bool urgent = false;  // taken while queued: begun before any other, past the limit
    bool done = false;
    bool ok = false;
    Pixels pixels;
};

class Worker;
std::atomic<Worker*> liveWorker{nullptr};
thread_local bool onWorker = false;

class Worker {
public:
    Worker() { liveWorker = this; }
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        if (_thread.joinable()) _thread.join();
        liveWorker = nullptr;
        _jobs.clear();
        for (const auto& unmap : _unmaps) munmap(unmap.first, unmap.second);
    }

    // False on the thread itself or when it does not run: the caller unmaps.
    bool UnmapLater(void* data, std::size_t bytes) {
        if (onWorker) return false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_thread.joinable() || _stopping) return false;
            _unmaps.emplace_back(data, bytes);
        }
        _changed.notify_all();
        return true;
    }

    void Ask(const std::string& path, Kind kind) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            for (const auto& job : _jobs) {
                if (job->path == path) return;
            }
            // Without the thread nothing is queued: the load decodes in place. A refused thread is
            // not asked for again: a frame asks for many pictures.
            if (_refused) return;
            if (!_thread.joinable() &&
                !StartThread(_thread, "marivel-decode", "decoding pictures ahead", [this] { Run(); })) {
                _refused = true;
                return;
            }
            auto job = std::make_shared<Job>();
            job->path = path;
            job->kind = kind;
            _jobs.push_back(std::move(job));
        }
        _changed.notify_all();
    }

    bool Take(const std::string& path, Pixels& pixels) {
        Pixels taken;
        std::unique_lock<std::mutex> lock(_mutex);
        for (auto it = _jobs.begin(); it != _jobs.end(); ++it) {
            if ((*it)->path != path) continue;
            const std::shared_ptr<Job> job = *it;
            if (!job->begun) {
                // Next for the thread, whatever is ahead: what the thread decodes is the main
                // thread's time saved, also while it waits.
                job->urgent = true;
                _changed.notify_all();
            }
            _changed.wait(lock, [&job] { return job->done; });
            // The list may have changed while waiting.
            for (auto at = _jobs.begin(); at != _jobs.end(); ++at) {
                if (*at == job) {
                    _jobs.erase(at);
                    break;
                }
            }
            if (job->done) _ahead -= BytesOf(*job);
            const bool ok = job->done && job->ok;
            if (ok) taken = std::move(job->pixels);
            lock.unlock();
            _changed.notify_all();
            if (ok) pixels = std::move(taken);
            return ok;
        }
        return false;
    }

    void DropAll() {
        std::vector<std::shared_ptr<Job>> dropped;  // freed after the lock
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_jobs.empty()) return;
            // The one in hand finishes and is dropped by the thread.
            for (auto it = _jobs.begin(); it != _jobs.end();) {
                if ((*it)->begun && !(*it)->done) {
                    (*it)->path.clear();
                    ++it;
                } else {
                    if ((*it)->done) _ahead -= BytesOf(**it);
                    dropped.push_back(std::move(*it));
                    it = _jobs.erase(it);
                }
            }
        }
        _changed.notify_all();
    }

    void Settle() {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [this] {
            for (const auto& job : _jobs) {
                if (job->begun && !job->done) return false;
            }
            return Next() == nullptr;
        });
    }

private:
    static std::size_t BytesOf(const Job& job) {
        return static_cast<std::size_t>(job.pixels.Width()) * static_cast<std::size_t>(job.pixels.Height()) * 4;
    }

    // The first job not begun, once the pixels ahead leave room.
    std::shared_ptr<Job> Next() {
        for (const auto& job : _jobs) {
            if (!job->begun && job->urgent) return job;
        }
        if (_ahead >= AHEAD_BYTES) return nullptr;
        for (const auto& job : _jobs) {
            if (!job->begun) return job;
        }
        return nullptr;
    }

    // Called with the lock held; unmaps without it.
    void UnmapAll(std::unique_lock<std::mutex>& lock) {
        std::vector<std::pair<void*, std::size_t>> unmaps;
        unmaps.swap(_unmaps);
        lock.unlock();
        for (const auto& unmap : unmaps) munmap(unmap.first, unmap.second);
        lock.lock();
    }

    void Run() {
        onWorker = true;
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _changed.wait(lock, [this] { return _stopping || !_unmaps.empty() || Next() != nullptr; });
            if (!_unmaps.empty()) UnmapAll(lock);
            if (_stopping) return;
            const std::shared_ptr<Job> job = Next();
            if (job == nullptr) continue;
            job->begun = true;
            const std::string path = job->path;
            lock.unlock();
            Pixels pixels;
            const bool ok = Decode(path, job->kind, pixels);
            lock.lock();
            job->ok = ok;
            job->done = true;
            job->pixels = std::move(pixels);
            if (job->path.empty()) {
                // Dropped while in hand.
                for (auto it = _jobs.begin(); it != _jobs.end(); ++it) {
                    if (*it == job) {
                        _jobs.erase(it);
                        break;
                    }
                }
            } else {
                _ahead += BytesOf(*job);
            }
            _changed.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::shared_ptr<Job>> _jobs;
    std::size_t _ahead = 0;
    bool _stopping = false;
    bool _refused = false;  // the system gave no thread: every picture loads in place
    std::thread _thread;
    std::vector<std::pair<void*, std::size_t>> _unmaps;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

void Unmap(void* data, std::size_t bytes) {
    Worker* worker = liveWorker;
    if (worker == nullptr || !worker->UnmapLater(data, bytes)) munmap(data, bytes);
}

}  // namespace

void Ask(const std::string& path) {
    const Kind kind = KindOf(path);
    if (kind != KIND_NONE && !MechanismOff(Mechanism::DECODE_AHEAD)) TheWorker().Ask(path, kind);
}

bool Take(const std::string& path, Pixels& pixels) { return TheWorker().Take(path, pixels); }

void DropAll() { TheWorker().DropAll(); }

void Settle() { TheWorker().Settle(); }

}  // namespace ImagePrefetch

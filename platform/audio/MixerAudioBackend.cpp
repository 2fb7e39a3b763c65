#include "platform/audio/MixerAudioBackend.h"

#include "platform/FilePort.h"
#include "platform/shell/Threads.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int INITIAL_CHANNELS = 32;
constexpr int CHANNEL_GROWTH = 16;
constexpr int CHUNK_FRAMES = 1024;
// The mixer works in float stereo: the sum of its channels is not clipped, and the limiter takes it
// whole. SDL converts it to a device's own format.
constexpr int FRAME_BYTES = 2 * static_cast<int>(sizeof(float));
// A stopped playback fades out over this long: a cut in mid-wave clicks.
constexpr int STOP_FADE_MS = 10;
// The mix's ceiling, 4 dB below full scale: the peaks between its samples stay below -3 dBTP.
constexpr double MIX_CEILING = 0.63;

// The device the mixer opened, when it is a recording (SDL's disk driver): the one open device,
// found by its number.
SDL_AudioDeviceID RecordingDevice() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "disk") != 0) return 0;
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    }
    return 0;
}

// The sound servers' and drivers' libraries write their own lines to the standard error stream
// while a device is looked for or opened (ALSA a handful when there is no card): the caller tells
// the outcome once, so their lines go nowhere meanwhile.
class QuietErrorStream {
public:
    QuietErrorStream() {
        std::fflush(stderr);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere < 0) return;
        _saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (_saved >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
            close(_saved);
            _saved = -1;
        }
        close(nowhere);
    }
    ~QuietErrorStream() {
        if (_saved < 0) return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
    }
    QuietErrorStream(const QuietErrorStream&) = delete;
    QuietErrorStream& operator=(const QuietErrorStream&) = delete;

private:
    int _saved = -1;
};

std::uint64_t LittleEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// The frames and rate of an Ogg Vorbis file from its container alone: the rate from the
// identification header on the first page, the frames from the granule position of the last page.
// Much cheaper than opening a decoder, which sets up the codebooks and reads to the end. False for
// anything else.
bool OggVorbisLength(const std::string& path, std::uint64_t* frames, std::uint64_t* rate) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    // A page: "OggS", version, type, granule (8), serial, sequence, checksum, segment count and
    // table; the first page's packet is 1 "vorbis", version (4), channels (1), rate (4).
    unsigned char head[27 + 255 + 16] = {};
    const size_t read = std::fread(head, 1, sizeof head, file);
    bool ok = read >= 27 && std::memcmp(head, "OggS", 4) == 0;
    const size_t packet = ok ? 27u + head[26] : 0u;
    ok = ok && read >= packet + 16 && std::memcmp(head + packet, "\x01vorbis", 7) == 0;
    if (ok) *rate = LittleEndian(head + packet + 12, 4);
    // The last page begins within the last 65,307 bytes (a page's largest size).
    std::vector<unsigned char> tail(65307 + 27);
    ok = ok && std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    const long from = std::max(0L, size - static_cast<long>(tail.size()));
    ok = ok && size > 0 && std::fseek(file, from, SEEK_SET) == 0;
    const size_t got = ok ? std::fread(tail.data(), 1, static_cast<size_t>(size - from), file) : 0;
    std::fclose(file);
    if (!ok || *rate == 0) return false;
    for (size_t at = got >= 27 ? got - 26 : 0; at-- > 0;) {
        if (std::memcmp(&tail[at], "OggS", 4) == 0 && tail[at + 4] == 0) {
            *frames = LittleEndian(&tail[at + 6], 8);
            return *frames > 0 && *frames < (1ull << 40);
        }
    }
    return false;
}

}  // namespace

std::string ResolveAudioPath(const std::string& path) { return FilePort::NormalizePath(path); }

MixerAudioBackend& MixerAudioBackend::Instance() {
    static MixerAudioBackend backend;
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    if (_open) Free();
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

BOOL MixerAudioBackend::Fail(int code) {
    _error = code;
    return FALSE;
}

bool MixerAudioBackend::EnsureSubsystem() {
    if (_subsystem) return true;
    QuietErrorStream quiet;
    _subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return _subsystem;
}

const char* MixerAudioBackend::GetDeviceDescription(int device) {
    if (device < 1) return nullptr;
    if (device == 1 || _devices.empty()) {
        _devices.clear();
        if (!EnsureSubsystem()) return nullptr;
        const char* driver = SDL_GetCurrentAudioDriver();
        _devices.push_back(std::string("Default output (") + (driver ? driver : "unknown") + ")");
        const int count = SDL_GetNumAudioDevices(0);
        for (int i = 0; i < count; ++i) {
            const char* name = SDL_GetAudioDeviceName(i, 0);
            if (name != nullptr) _devices.push_back(name);
        }
    }
    if (device > static_cast<int>(_devices.size())) return nullptr;
    return _devices[device - 1].c_str();
}

BOOL MixerAudioBackend::Init(int device, DWORD freq, DWORD, void*, const void*) {
    if (_open) return Fail(BASS_ERROR_ALREADY);
    if (_devices.empty() && GetDeviceDescription(1) == nullptr) return Fail(BASS_ERROR_DRIVER);
    if (device < 1 || device > static_cast<int>(_devices.size())) return Fail(BASS_ERROR_DEVICE);
    const char* name = device == 1 ? nullptr : _devices[device - 1].c_str();
    // The device plays from its opening on: the hooks are set before, so that the output is counted
    // and limited from its first buffer (the mixer keeps them; the device's format is the one asked).
    {
        std::lock_guard<std::mutex> lock(_streamLock);
        _streamsPaused = false;
    }
    _outputFrames = 0;
    _limiter = std::make_unique<PeakLimiter>(static_cast<int>(freq), MIX_CEILING);
    Mix_HookMusic(&MixerAudioBackend::MixStreams, this);
    Mix_SetPostMix(&MixerAudioBackend::LimitPeaks, this);
    bool opened = false;
    {
        QuietErrorStream quiet;
        opened = Mix_OpenAudioDevice(static_cast<int>(freq), AUDIO_F32SYS, 2, CHUNK_FRAMES, name, 0) == 0;
    }
    if (!opened) {
        Mix_HookMusic(nullptr, nullptr);
        Mix_SetPostMix(nullptr, nullptr);
        return Fail(BASS_ERROR_DRIVER);
    }
    if (_afterDeviceStart) _afterDeviceStart();
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(INITIAL_CHANNELS);
    _slots.clear();
    _slots.resize(INITIAL_CHANNELS);
    _recording = RecordingDevice();
    _held = false;
    _open = true;
    _paused = false;
    _error = BASS_OK;
    return TRUE;
}

int MixerAudioBackend::ErrorGetCode() { return _error; }

BOOL MixerAudioBackend::Free() {
    if (!_open) return Fail(BASS_ERROR_INIT);
    // The device closes only with its audio thread, which a hold would keep waiting.
    HoldOutput(FALSE);
    // Once the hooks are off, the audio thread no longer reaches the streams and the limiter.
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    _samples.clear();
    for (auto& entry : _sounds) {
        if (entry.second.chunk != nullptr) Mix_FreeChunk(entry.second.chunk);
    }
    _sounds.clear();
    {
        std::lock_guard<std::mutex> lock(_streamLock);
        _stopStarting = true;
    }
    _startWanted.notify_all();
    if (_starter.joinable()) _starter.join();
    {
        std::lock_guard<std::mutex> lock(_streamLock);
        _streams.clear();
        _stopStarting = false;
    }
    _slots.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _subsystem = false;
    _devices.clear();
    _open = false;
    _paused = false;
    _error = BASS_OK;
    return TRUE;
}

BOOL MixerAudioBackend::Pause() {
    if (!_open) return Fail(BASS_ERROR_INIT);
    Mix_Pause(-1);
    {
        std::lock_guard<std::mutex> lock(_streamLock);
        _streamsPaused = true;
    }
    _paused = true;
    _error = BASS_OK;
    return TRUE;
}

BOOL MixerAudioBackend::Start() {
    if (!_open) return Fail(BASS_ERROR_INIT);
    Mix_Resume(-1);
    {
        std::lock_guard<std::mutex> lock(_streamLock);
        _streamsPaused = false;
    }
    _paused = false;
    _error = BASS_OK;
    return TRUE;
}

MixerAudioBackend::LoadedSound* MixerAudioBackend::LoadSound(const void* file) {
    if (file == nullptr) {
        Fail(BASS_ERROR_FILEOPEN);
        return nullptr;
    }
    const std::string path = ResolveAudioPath(static_cast<const char*>(file));
    if (!FilePort::Exists(path)) {
        Fail(BASS_ERROR_FILEOPEN);
        return nullptr;
    }
    // Samples of one file share its converted sound.
    const auto known = _sounds.find(path);
    if (known != _sounds.end()) return &known->second;
    LoadedSound sound;
    sound.path = path;
    // A converted sound takes ten times its file or more: one whose length its container or
    // header tells converts when first needed; others (formats only the mixer reads) at once.
    std::uint64_t frames = 0;
    std::uint64_t fileRate = 0;
    if (!OggVorbisLength(path, &frames, &fileRate)) {
        SF_INFO info{};
        SNDFILE* header = sf_open(path.c_str(), SFM_READ, &info);
        if (header != nullptr) {
            sf_close(header);
            frames = info.frames > 0 ? static_cast<std::uint64_t>(info.frames) : 0u;
            fileRate = info.samplerate > 0 ? static_cast<std::uint64_t>(info.samplerate) : 0u;
        }
    }
    if (frames > 0 && fileRate > 0) {
        int rate = 0;
        Mix_QuerySpec(&rate, nullptr, nullptr);
        sound.bytes = frames * static_cast<QWORD>(rate) / fileRate * FRAME_BYTES;
    } else if (Converted(sound) == nullptr) {
        return nullptr;  // Converted told BASS_ERROR_FILEFORM
    }
    return &_sounds.emplace(path, sound).first->second;
}

Mix_Chunk* MixerAudioBackend::Converted(LoadedSound& sound) {
    if (sound.chunk == nullptr && !sound.failed) {
        sound.chunk = Mix_LoadWAV(sound.path.c_str());
        sound.failed = sound.chunk == nullptr;
        if (sound.chunk != nullptr) sound.bytes = sound.chunk->alen;
    }
    if (sound.chunk == nullptr) Fail(BASS_ERROR_FILEFORM);
    return sound.chunk;
}

bool MixerAudioBackend::SlotPlaying(int slot) const { return Mix_Playing(slot) != 0; }

bool MixerAudioBackend::Sounding(int slot) const { return !_slots[slot].fade && SlotPlaying(slot); }

void MixerAudioBackend::FadeToSilence(int, void* stream, int bytes, void* data) {
    auto* fade = static_cast<StopFade*>(data);
    auto* out = static_cast<float*>(stream);
    for (int i = 0; i < bytes / FRAME_BYTES; ++i) {
        const float gain = static_cast<float>(fade->left) / static_cast<float>(fade->length);
        if (fade->left > 0) --fade->left;
        out[2 * i] *= gain;
        out[2 * i + 1] *= gain;
    }
    if (fade->left == 0) fade->done = true;
}

void MixerAudioBackend::EndFades() {
    for (int i = 0; i < static_cast<int>(_slots.size()); ++i) {
        if (!_slots[i].fade) continue;
        if (_slots[i].fade->done && SlotPlaying(i)) Mix_HaltChannel(i);
        // A channel that has ended runs its effects no more.
        if (!SlotPlaying(i)) _slots[i].fade.reset();
    }
}

int MixerAudioBackend::FreeSlot() {
    for (int i = 0; i < static_cast<int>(_slots.size()); ++i) {
        if (!SlotPlaying(i)) return i;
    }
    const int count = static_cast<int>(_slots.size());
    if (Mix_AllocateChannels(count + CHANNEL_GROWTH) != count + CHANNEL_GROWTH) return -1;
    _slots.resize(count + CHANNEL_GROWTH);
    return count;
}

int MixerAudioBackend::SlotOfChannel(HCHANNEL channel) const {
    if (channel == 0) return -1;
    for (int i = 0; i < static_cast<int>(_slots.size()); ++i) {
        if (_slots[i].channel == channel) return i;
    }
    return -1;
}

void MixerAudioBackend::ApplyVolume(int slot, int volume) {
    volume = std::clamp(volume, 0, 100);
    Mix_Volume(slot, (volume * MIX_MAX_VOLUME + 50) / 100);
}

void MixerAudioBackend::ApplyPan(int slot, int pan) {
    pan = std::clamp(pan, -100, 100);
    const int left = pan <= 0 ? 255 : 255 * (100 - pan) / 100;
    const int right = pan >= 0 ? 255 : 255 * (100 + pan) / 100;
    Mix_SetPanning(slot, static_cast<Uint8>(left), static_cast<Uint8>(right));
}

bool MixerAudioBackend::Play(int slot, Mix_Chunk* chunk, bool loop, int volume, int pan) {
    ApplyPan(slot, pan);
    const int level =
        volume < 0 ? Mix_Volume(slot, -1) : (std::clamp(volume, 0, 100) * MIX_MAX_VOLUME + 50) / 100;
    bool started = false;
    if (_paused) {
        // Nothing may sound before the output is started again.
        Mix_Volume(slot, 0);
        started = Mix_PlayChannel(slot, chunk, loop ? -1 : 0) >= 0;
        if (started) Mix_Pause(slot);
    } else {
        Mix_Volume(slot, level);
        started = Mix_PlayChannel(slot, chunk, loop ? -1 : 0) >= 0;
    }
    Mix_Volume(slot, level);
    return started;
}

StreamedMusic* MixerAudioBackend::FindStream(HSTREAM handle) {
    auto it = _streams.find(handle);
    return it == _streams.end() ? nullptr : it->second.get();
}

void MixerAudioBackend::MixStreams(void* backend, std::uint8_t* output, int bytes) {
    auto* self = static_cast<MixerAudioBackend*>(backend);
    // The mixer calls its music hook for every buffer it makes, music or not.
    self->_outputFrames += static_cast<QWORD>(bytes / FRAME_BYTES);
    std::lock_guard<std::mutex> lock(self->_streamLock);
    if (!self->_streamsPaused) {
        for (auto& entry : self->_streams) {
            entry.second->MixInto(reinterpret_cast<float*>(output), bytes / FRAME_BYTES);
        }
    }
}

void MixerAudioBackend::LimitPeaks(void* backend, std::uint8_t* output, int bytes) {
    static_cast<MixerAudioBackend*>(backend)->_limiter->Process(reinterpret_cast<float*>(output), bytes / FRAME_BYTES);
}

HSTREAM MixerAudioBackend::StreamCreateFile(BOOL mem, const void* file, QWORD, QWORD, DWORD) {
    if (!_open) return Fail(BASS_ERROR_INIT);
    if (mem) return Fail(BASS_ERROR_ILLPARAM);
    if (file == nullptr) return Fail(BASS_ERROR_FILEOPEN);
    const std::string path = ResolveAudioPath(static_cast<const char*>(file));
    if (!FilePort::Exists(path)) return Fail(BASS_ERROR_FILEOPEN);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    int error = BASS_OK;
    std::unique_ptr<StreamedMusic> music = StreamedMusic::Open(path, frequency, error);
    if (!music) return Fail(error);
    const HSTREAM handle = _nextStream++;
    {
        std::lock_guard<std::mutex> lock(_streamLock);
        _streams[handle] = std::move(music);
    }
    _error = BASS_OK;
    return handle;
}

BOOL MixerAudioBackend::StreamPlay(HSTREAM handle, BOOL, DWORD flags) {
    if (!_open) return Fail(BASS_ERROR_INIT);
    StreamedMusic* music = FindStream(handle);
    if (music == nullptr) return Fail(BASS_ERROR_HANDLE);
    const bool starter = _starter.joinable() ||
                         StartThread(_starter, "marivel-tracks", "starting music tracks", [this] { StartPlays(); });
    // The decoder it had goes after the lock.
    std::unique_ptr<StreamedMusic::Decoder> replaced;
    {
        std::lock_guard<std::mutex> lock(_streamLock);
        replaced = music->Play((flags & BASS_SAMPLE_LOOP) != 0);
    }
    if (starter) {
        _startWanted.notify_one();
    } else {
        StartHere(*music);
    }
    _error = BASS_OK;
    return TRUE;
}

void MixerAudioBackend::StartHere(StreamedMusic& music) {
    std::unique_ptr<StreamedMusic::Decoder> decoder;
    {
        std::lock_guard<std::mutex> lock(_streamLock);
        decoder = music.TakeToStart();
    }
    if (decoder == nullptr) return;
    const bool started = music.Start(*decoder);
    std::lock_guard<std::mutex> lock(_streamLock);
    decoder = music.GiveBack(std::move(decoder), started);
}

void MixerAudioBackend::StartPlays() {
    struct Starting {
        StreamedMusic* music = nullptr;
        std::unique_ptr<StreamedMusic::Decoder> decoder;
        bool started = false;
    };
    std::unique_lock<std::mutex> lock(_streamLock);
    while (!_stopStarting) {
        std::vector<Starting> starting;
        for (auto& entry : _streams) {
            std::unique_ptr<StreamedMusic::Decoder> decoder = entry.second->TakeToStart();
            if (decoder != nullptr) starting.push_back({entry.second.get(), std::move(decoder)});
        }
        if (starting.empty()) {
            _startsDone.notify_all();
            _startWanted.wait(lock);
            continue;
        }
        // The streams stay meanwhile: only Free removes them, after this thread.
        _startingNow = true;
        lock.unlock();
        for (Starting& start : starting) start.started = start.music->Start(*start.decoder);
        lock.lock();
        for (Starting& start : starting) start.decoder = start.music->GiveBack(std::move(start.decoder), start.started);
        _startingNow = false;
        // Decoders a play or stop replaced meanwhile go after the lock.
        lock.unlock();
        starting.clear();
        lock.lock();
    }
}

void MixerAudioBackend::WaitForStarts() {
    std::unique_lock<std::mutex> lock(_streamLock);
    _startsDone.wait(lock, [this] {
        return !_startingNow && std::none_of(_streams.begin(), _streams.end(),
                                             [](const auto& entry) { return entry.second->IsStarting(); });
    });
}

BOOL MixerAudioBackend::ChannelSetAttributes(DWORD handle, int, int volume, int pan) {
    if (!_open) return Fail(BASS_ERROR_INIT);
    {
        std::lock_guard<std::mutex> lock(_streamLock);
        if (StreamedMusic* music = FindStream(handle)) {
            if (volume != -1) music->SetVolume(volume);
            if (pan != -101) music->SetPan(pan);
            _error = BASS_OK;
            return TRUE;
        }
    }
    const int slot = SlotOfChannel(handle);
    if (slot < 0 || !Sounding(slot)) return Fail(BASS_ERROR_HANDLE);
    if (volume != -1) ApplyVolume(slot, volume);
    if (pan != -101) ApplyPan(slot, pan);
    _error = BASS_OK;
    return TRUE;
}

BOOL MixerAudioBackend::ChannelStop(DWORD handle) {
    if (!_open) return Fail(BASS_ERROR_INIT);
    if (StreamedMusic* music = FindStream(handle)) {
        std::unique_ptr<StreamedMusic::Decoder> decoder;
        {
            std::lock_guard<std::mutex> lock(_streamLock);
            decoder = music->Stop();
        }
        _error = BASS_OK;
        return TRUE;
    }
    const int slot = SlotOfChannel(handle);
    if (slot < 0) return Fail(BASS_ERROR_HANDLE);
    Mix_HaltChannel(slot);
    _error = BASS_OK;
    return TRUE;
}

DWORD MixerAudioBackend::ChannelIsActive(DWORD handle) {
    if (!_open) return Fail(BASS_ERROR_INIT);
    {
        std::lock_guard<std::mutex> lock(_streamLock);
        if (StreamedMusic* music = FindStream(handle)) {
            _error = BASS_OK;
            if (!music->IsPlaying()) return BASS_ACTIVE_STOPPED;
            return _streamsPaused ? BASS_ACTIVE_PAUSED : BASS_ACTIVE_PLAYING;
        }
    }
    const int slot = SlotOfChannel(handle);
    if (slot < 0) {
        Fail(BASS_ERROR_HANDLE);
        return BASS_ACTIVE_STOPPED;
    }
    _error = BASS_OK;
    if (!Sounding(slot)) return BASS_ACTIVE_STOPPED;
    return Mix_Paused(slot) ? BASS_ACTIVE_PAUSED : BASS_ACTIVE_PLAYING;
}

HSAMPLE MixerAudioBackend::SampleLoad(BOOL mem, const void* file, QWORD, DWORD, DWORD max, DWORD) {
    if (!_open) return Fail(BASS_ERROR_INIT);
    if (mem || max < 1) return Fail(BASS_ERROR_ILLPARAM);
    LoadedSound* sound = LoadSound(file);
    if (sound == nullptr) return 0;
    const HSAMPLE handle = _nextSample++;
    _samples[handle] = SampleRecord{sound, max};
    _error = BASS_OK;
    return handle;
}

BOOL MixerAudioBackend::SampleGetInfo(HSAMPLE handle, BASS_SAMPLE* info) {
    if (!_open) return Fail(BASS_ERROR_INIT);
    auto it = _samples.find(handle);
    if (it == _samples.end()) return Fail(BASS_ERROR_HANDLE);
    if (info == nullptr) return Fail(BASS_ERROR_ILLPARAM);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    *info = BASS_SAMPLE();
    info->freq = static_cast<DWORD>(frequency);
    info->chans = static_cast<DWORD>(channels);
    info->length = static_cast<DWORD>(it->second.sound->bytes);
    info->max = it->second.max;
    _error = BASS_OK;
    return TRUE;
}

HCHANNEL MixerAudioBackend::SamplePlayEx(HSAMPLE handle, DWORD, int, int volume, int pan, BOOL loop) {
    if (!_open) return Fail(BASS_ERROR_INIT);
    auto it = _samples.find(handle);
    if (it == _samples.end()) return Fail(BASS_ERROR_HANDLE);
    EndFades();
    DWORD playing = 0;
    for (int i = 0; i < static_cast<int>(_slots.size()); ++i) {
        if (_slots[i].sample == handle && SlotPlaying(i)) ++playing;
    }
    if (playing >= it->second.max) return Fail(BASS_ERROR_NOCHAN);
    Mix_Chunk* chunk = Converted(*it->second.sound);
    if (chunk == nullptr) return 0;
    const int slot = FreeSlot();
    if (slot < 0) return Fail(BASS_ERROR_NOCHAN);
    const HCHANNEL channel = _nextChannel++;
    _slots[slot] = Slot();
    _slots[slot].channel = channel;
    _slots[slot].sample = handle;
    const int level = volume == -1 ? 100 : volume;
    if (!Play(slot, chunk, loop != FALSE, level, pan == -101 ? 0 : pan)) {
        _slots[slot] = Slot();
        return Fail(BASS_ERROR_START);
    }
    _error = BASS_OK;
    return channel;
}

BOOL MixerAudioBackend::SampleStop(HSAMPLE handle) {
    if (!_open) return Fail(BASS_ERROR_INIT);
    if (_samples.find(handle) == _samples.end()) return Fail(BASS_ERROR_HANDLE);
    EndFades();
    int rate = 0;
    Mix_QuerySpec(&rate, nullptr, nullptr);
    for (int i = 0; i < static_cast<int>(_slots.size()); ++i) {
        if (_slots[i].sample != handle) continue;
        _slots[i].sample = 0;
        if (!SlotPlaying(i)) continue;
        auto fade = std::make_unique<StopFade>();
        fade->length = fade->left = std::max(1, rate * STOP_FADE_MS / 1000);
        if (Mix_RegisterEffect(i, &MixerAudioBackend::FadeToSilence, nullptr, fade.get()) != 0) {
            _slots[i].fade = std::move(fade);
        } else {
            Mix_HaltChannel(i);
        }
    }
    _error = BASS_OK;
    return TRUE;
}

QWORD MixerAudioBackend::GetOutputPosition() { return _open ? _outputFrames.load() : 0; }

// The audio thread takes the device's lock for every buffer it mixes: the hold keeps that lock, and
// the mixer's calls from this thread take it again as they go.
BOOL MixerAudioBackend::HoldOutput(BOOL hold) {
    if (!_open) return Fail(BASS_ERROR_INIT);
    const bool wanted = hold != FALSE;
    if (_recording != 0 && wanted != _held) {
        // The plays of the held time sound where they were made.
        if (!wanted) WaitForStarts();
        if (wanted) {
            SDL_LockAudioDevice(_recording);
        } else {
            SDL_UnlockAudioDevice(_recording);
        }
        _held = wanted;
    }
    _error = BASS_OK;
    return TRUE;
}

#pragma once
// The audio library over SDL2_mixer. Samples are decoded whole into mixer chunks and their
// playbacks take the free mixer channels, growing their number when all are busy. Music streams
// are decoded while they play (StreamedMusic) and mixed in by the mixer's music hook, so any
// number of tracks sound at once (fades cross). A new stream is silent (volume 0) until its volume
// is set. The mixer works in float, so the sum of everything playing is not clipped: the whole of
// it goes through a peak limiter last.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/PeakLimiter.h"
#include "platform/audio/StreamedMusic.h"

struct Mix_Chunk;

class MixerAudioBackend : public AudioBackend {
public:
    static MixerAudioBackend& Instance();

    MixerAudioBackend() = default;
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* GetDeviceDescription(int device) override;
    BOOL Init(int device, DWORD freq, DWORD flags, void* window, const void* guid) override;
    int ErrorGetCode() override;
    BOOL Free() override;
    BOOL Pause() override;
    BOOL Start() override;
    HSTREAM StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags) override;
    BOOL StreamPlay(HSTREAM handle, BOOL flush, DWORD flags) override;
    BOOL ChannelSetAttributes(DWORD handle, int freq, int volume, int pan) override;
    BOOL ChannelStop(DWORD handle) override;
    DWORD ChannelIsActive(DWORD handle) override;
    HSAMPLE SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max,
                       DWORD flags) override;
    BOOL SampleGetInfo(HSAMPLE handle, BASS_SAMPLE* info) override;
    HCHANNEL SamplePlayEx(HSAMPLE handle, DWORD start, int freq, int volume, int pan, BOOL loop) override;
    BOOL SampleStop(HSAMPLE handle) override;
    QWORD GetOutputPosition() override;
    BOOL HoldOutput(BOOL hold) override;

    // For tests: runs in Init on the caller's thread once the device plays, before Init goes on.
    void SetAfterDeviceStart(std::function<void()> seam) { _afterDeviceStart = std::move(seam); }
    // Mixer channels for sample playbacks, for tests.
    int ChannelCount() const { return static_cast<int>(_slots.size()); }
    // Returns once every play made so far has started or failed to.
    void WaitForStarts();

private:
    // A sound file, converted to the output's format when first needed.
    struct LoadedSound {
        std::string path;
        Mix_Chunk* chunk = nullptr;
        bool failed = false;  // the conversion failed: not tried again
        QWORD bytes = 0;      // converted, or as the file's header tells
    };
    struct SampleRecord {
        LoadedSound* sound = nullptr;
        DWORD max = 1;
    };
    // A stopped playback's fade to silence, run by the audio thread; the channel is halted once
    // done is set.
    struct StopFade {
        int left = 0;
        int length = 1;
        std::atomic<bool> done{false};
    };
    // One mixer channel: the latest sample playback on it, and its fade when it was stopped.
    struct Slot {
        HCHANNEL channel = 0;
        HSAMPLE sample = 0;
        std::unique_ptr<StopFade> fade;
    };

    BOOL Fail(int code);
    bool EnsureSubsystem();
    LoadedSound* LoadSound(const void* file);
    // The converted sound; null with BASS_ERROR_FILEFORM when it does not convert.
    Mix_Chunk* Converted(LoadedSound& sound);
    int FreeSlot();
    bool SlotPlaying(int slot) const;
    // Playing and not stopped: a stopped playback fades out before its channel is free.
    bool Sounding(int slot) const;
    int SlotOfChannel(HCHANNEL channel) const;
    // Starts chunk on slot; a volume of -1 keeps the slot's volume.
    bool Play(int slot, Mix_Chunk* chunk, bool loop, int volume, int pan);
    static void ApplyVolume(int slot, int volume);
    static void ApplyPan(int slot, int pan);
    // The music hook: adds every playing stream to the output (the audio thread).
    static void MixStreams(void* backend, std::uint8_t* output, int bytes);
    // The effect of a stopped playback: a ramp to silence, then silence (the audio thread).
    static void FadeToSilence(int slot, void* stream, int bytes, void* fade);
    // The mixer's last step: the mix through the limiter (the audio thread).
    static void LimitPeaks(void* backend, std::uint8_t* output, int bytes);
    // Halts the channels whose fade is over and forgets the fades of channels that have ended.
    void EndFades();
    StreamedMusic* FindStream(HSTREAM handle);
    // The starter's loop: starts the plays as they are made, until Free.
    void StartPlays();
    // Starts the play on the program's thread, when the system gives no thread for the starter.
    void StartHere(StreamedMusic& music);

    bool _subsystem = false;
    bool _open = false;
    bool _paused = false;
    // The device of a recording (SDL's disk driver), which HoldOutput holds; 0 for another device.
    std::uint32_t _recording = 0;
    bool _held = false;
    int _error = BASS_OK;
    std::vector<std::string> _devices;
    std::map<HSAMPLE, SampleRecord> _samples;
    // The loaded sounds by resolved path; samples of one file share one.
    std::map<std::string, LoadedSound> _sounds;
    // Shared with the audio thread and the starter under _streamLock, as are the starter's flags;
    // only the program's thread adds or removes a stream, so it finds one without the lock. No mixer
    // call is made while the lock is held.
    std::mutex _streamLock;
    std::map<HSTREAM, std::unique_ptr<StreamedMusic>> _streams;
    bool _streamsPaused = false;
    // The starter: reads a played track's file and sets up its codec, off the program's thread (the
    // frame that starts a track) and out of the audio callback. Made at the first play; without it
    // the program's thread starts its plays.
    std::thread _starter;
    std::condition_variable _startWanted;
    std::condition_variable _startsDone;
    bool _startingNow = false;
    bool _stopStarting = false;
    // Frames mixed since Init, counted by the audio thread.
    std::atomic<QWORD> _outputFrames{0};
    // Made at Init for the output's rate; used by the audio thread only.
    std::unique_ptr<PeakLimiter> _limiter;
    std::function<void()> _afterDeviceStart;
    std::vector<Slot> _slots;
    DWORD _nextSample = 0x10000001;
    DWORD _nextStream = 0x20000001;
    DWORD _nextChannel = 0x40000001;
};

// A content path ("sound\Click.wav") as a file of this system: separators turned into '/', and each
// part matched regardless of letter case when the exact name does not exist.
std::string ResolveAudioPath(const std::string& path);

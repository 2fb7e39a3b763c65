#include "platform/audio/FakeAudioBackend.h"

namespace {

std::string Flag(BOOL value) { return value ? "TRUE" : "FALSE"; }

// A file name is shown in quotes and a null pointer as a bare null, so a test can tell null from a
// file named "null".
std::string Text(const void* file) {
    return file == nullptr ? "null" : "\"" + std::string(static_cast<const char*>(file)) + "\"";
}

std::string Number(long long value) { return std::to_string(value); }

}  // namespace

std::vector<std::string> FakeAudioBackend::CallsOf(const std::string& function) const {
    std::vector<std::string> result;
    for (const std::string& call : _calls) {
        // Compares against the name followed by "(", so asking for "BASS_Sample" does not pick up
        // "BASS_SampleLoad(...)": its twelfth character is "L", not "(".
        if (call.compare(0, function.size() + 1, function + "(") == 0) result.push_back(call);
    }
    return result;
}

void FakeAudioBackend::Record(const std::string& call) { _calls.push_back(call); }

// Each call tests this only after its state and handle checks, so a set failure shows only where
// the call would otherwise succeed.
bool FakeAudioBackend::Failing(const char* function) { return failingCalls.count(function) != 0; }

// FALSE is also the null handle, so the handle-returning calls fail through this too. Among the
// calls, only Init's success puts the code back to BASS_OK.
BOOL FakeAudioBackend::Fail(int code) {
    _error = code;
    return FALSE;
}

FakeAudioBackend::Playback* FakeAudioBackend::Find(DWORD handle) {
    auto stream = _streams.find(handle);
    // Streams are searched before channels, so attribute, stop and state calls accept either kind
    // of handle.
    if (stream != _streams.end()) return &stream->second;
    auto channel = _channels.find(handle);
    return channel != _channels.end() ? &channel->second : nullptr;
}

const FakeAudioBackend::Playback* FakeAudioBackend::Find(DWORD handle) const {
    return const_cast<FakeAudioBackend*>(this)->Find(handle);
}

int FakeAudioBackend::Volume(DWORD handle) const {
    const Playback* playback = Find(handle);
    // -1 for an unknown handle, the same value a call passes to keep a volume; Pan likewise
    // answers -101.
    return playback ? playback->volume : -1;
}

int FakeAudioBackend::Pan(DWORD handle) const {
    const Playback* playback = Find(handle);
    return playback ? playback->pan : -101;
}

bool FakeAudioBackend::IsPlaying(DWORD handle) const {
    const Playback* playback = Find(handle);
    return playback && playback->playing;
}

bool FakeAudioBackend::IsLooping(DWORD handle) const {
    const Playback* playback = Find(handle);
    return playback && playback->loop;
}

void FakeAudioBackend::FinishChannel(HCHANNEL channel) {
    auto it = _channels.find(channel);
    // Only channels are searched, so a stream handle is ignored here. A finished channel
    // afterwards rejects ChannelSetAttributes and reports stopped.
    if (it != _channels.end()) it->second.playing = false;
}

const char* FakeAudioBackend::GetDeviceDescription(int device) {
    Record("BASS_GetDeviceDescription(" + Number(device) + ")");
    // Devices count from 1: with the default list, device 1 gives "Fake output", while 0 and 2
    // give null.
    if (device < 1 || device > static_cast<int>(devices.size())) return nullptr;
    return devices[device - 1].c_str();
}

BOOL FakeAudioBackend::Init(int device, DWORD freq, DWORD flags, void* window, const void* guid) {
    Record("BASS_Init(" + Number(device) + ", " + Number(freq) + ", " + Number(flags) + ", " +
           (window ? "window" : "null") + ", " + (guid ? "guid" : "null") + ")");
    // Already-open is checked before the device number, so a second Init with a bad device reports
    // BASS_ERROR_ALREADY. initErrors applies only to devices within the list.
    if (_open) return Fail(BASS_ERROR_ALREADY);
    if (device < 1 || device > static_cast<int>(devices.size())) return Fail(BASS_ERROR_DEVICE);
    auto error = initErrors.find(device);
    if (error != initErrors.end()) return Fail(error->second);
    _open = true;
    _error = BASS_OK;
    return TRUE;
}

int FakeAudioBackend::ErrorGetCode() {
    Record("BASS_ErrorGetCode()");
    return _error;
}

BOOL FakeAudioBackend::Free() {
    Record("BASS_Free()");
    // A failing Free leaves everything open.
    if (!_open) return Fail(BASS_ERROR_INIT);
    if (Failing("BASS_Free")) return Fail(BASS_ERROR_UNKNOWN);
    _open = false;
    _paused = false;
    _samples.clear();
    _streams.clear();
    _channels.clear();
    return TRUE;
}

BOOL FakeAudioBackend::Pause() {
    Record("BASS_Pause()");
    if (!_open) return Fail(BASS_ERROR_INIT);
    if (Failing("BASS_Pause")) return Fail(BASS_ERROR_UNKNOWN);
    // Pausing leaves each playing flag as it is; ChannelIsActive turns that flag into
    // BASS_ACTIVE_PAUSED while paused.
    _paused = true;
    return TRUE;
}

BOOL FakeAudioBackend::Start() {
    Record("BASS_Start()");
    if (!_open) return Fail(BASS_ERROR_INIT);
    if (Failing("BASS_Start")) return Fail(BASS_ERROR_UNKNOWN);
    _paused = false;
    return TRUE;
}

HSTREAM FakeAudioBackend::StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length,
                                           DWORD flags) {
    Record("BASS_StreamCreateFile(" + Flag(mem) + ", " + Text(file) + ", " + Number(offset) + ", " +
           Number(length) + ", " + Number(flags) + ")");
    if (!_open) return Fail(BASS_ERROR_INIT);
    // Files are compared exactly as passed, with no path normalisation.
    if (file == nullptr || missingFiles.count(static_cast<const char*>(file))) {
        return Fail(BASS_ERROR_FILEOPEN);
    }
    if (Failing("BASS_StreamCreateFile")) return Fail(BASS_ERROR_UNKNOWN);
    const HSTREAM handle = _nextStream++;
    // A new stream stays stopped until StreamPlay, at volume 100 and pan 0.
    _streams[handle] = Playback();
    return handle;
}

BOOL FakeAudioBackend::StreamPlay(HSTREAM handle, BOOL flush, DWORD flags) {
    Record("BASS_StreamPlay(" + Number(handle) + ", " + Flag(flush) + ", " + Number(flags) + ")");
    auto it = _streams.find(handle);
    if (it == _streams.end()) return Fail(BASS_ERROR_HANDLE);
    if (Failing("BASS_StreamPlay")) return Fail(BASS_ERROR_UNKNOWN);
    it->second.playing = true;
    // Each play sets the loop state again from its flags; flush is only logged.
    it->second.loop = (flags & BASS_SAMPLE_LOOP) != 0;
    return TRUE;
}

BOOL FakeAudioBackend::ChannelSetAttributes(DWORD handle, int freq, int volume, int pan) {
    Record("BASS_ChannelSetAttributes(" + Number(handle) + ", " + Number(freq) + ", " + Number(volume) +
           ", " + Number(pan) + ")");
    Playback* playback = Find(handle);
    const bool isChannel = _channels.count(handle) != 0;
    // A stopped or finished sample channel rejects attributes, but a stream accepts them even
    // while stopped.
    if (playback == nullptr || (isChannel && !playback->playing)) return Fail(BASS_ERROR_HANDLE);
    if (Failing("BASS_ChannelSetAttributes")) return Fail(BASS_ERROR_UNKNOWN);
    // -1 keeps the volume and -101 the pan; freq is only logged.
    if (volume != -1) playback->volume = volume;
    if (pan != -101) playback->pan = pan;
    return TRUE;
}

BOOL FakeAudioBackend::ChannelStop(DWORD handle) {
    Record("BASS_ChannelStop(" + Number(handle) + ")");
    Playback* playback = Find(handle);
    if (playback == nullptr) return Fail(BASS_ERROR_HANDLE);
    if (Failing("BASS_ChannelStop")) return Fail(BASS_ERROR_UNKNOWN);
    // The record stays, so the handle remains known and reports stopped from then on.
    playback->playing = false;
    return TRUE;
}

DWORD FakeAudioBackend::ChannelIsActive(DWORD handle) {
    Record("BASS_ChannelIsActive(" + Number(handle) + ")");
    const Playback* playback = Find(handle);
    if (playback == nullptr) {
        // An unknown handle also answers BASS_ACTIVE_STOPPED (0); only the error code tells it
        // apart from a stopped playback.
        Fail(BASS_ERROR_HANDLE);
        return BASS_ACTIVE_STOPPED;
    }
    if (!playback->playing) return BASS_ACTIVE_STOPPED;
    return _paused ? BASS_ACTIVE_PAUSED : BASS_ACTIVE_PLAYING;
}

HSAMPLE FakeAudioBackend::SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max,
                                     DWORD flags) {
    Record("BASS_SampleLoad(" + Flag(mem) + ", " + Text(file) + ", " + Number(offset) + ", " +
           Number(length) + ", " + Number(max) + ", " + Number(flags) + ")");
    if (!_open) return Fail(BASS_ERROR_INIT);
    if (file == nullptr || missingFiles.count(static_cast<const char*>(file))) {
        return Fail(BASS_ERROR_FILEOPEN);
    }
    // max 0 is refused; the value is kept only for SampleGetInfo.
    if (max < 1) return Fail(BASS_ERROR_ILLPARAM);
    if (Failing("BASS_SampleLoad")) return Fail(BASS_ERROR_UNKNOWN);
    const HSAMPLE handle = _nextSample++;
    _samples[handle] = max;
    return handle;
}

BOOL FakeAudioBackend::SampleGetInfo(HSAMPLE handle, BASS_SAMPLE* info) {
    Record("BASS_SampleGetInfo(" + Number(handle) + ")");
    auto it = _samples.find(handle);
    if (it == _samples.end()) return Fail(BASS_ERROR_HANDLE);
    if (info == nullptr) return Fail(BASS_ERROR_ILLPARAM);
    if (Failing("BASS_SampleGetInfo")) return Fail(BASS_ERROR_UNKNOWN);
    *info = BASS_SAMPLE();
    info->freq = 44100;
    info->chans = 2;
    info->max = it->second;
    return TRUE;
}

HCHANNEL FakeAudioBackend::SamplePlayEx(HSAMPLE handle, DWORD start, int freq, int volume, int pan,
                                        BOOL loop) {
    Record("BASS_SamplePlayEx(" + Number(handle) + ", " + Number(start) + ", " + Number(freq) + ", " +
           Number(volume) + ", " + Number(pan) + ", " + Flag(loop) + ")");
    if (_samples.count(handle) == 0) return Fail(BASS_ERROR_HANDLE);
    // No failingCalls check here: noFreeChannel is how a test makes a play fail.
    if (noFreeChannel) return Fail(BASS_ERROR_NOCHAN);
    const HCHANNEL channel = _nextChannel++;
    Playback& playback = _channels[channel];
    playback.sample = handle;
    playback.playing = true;
    playback.loop = loop != FALSE;
    // SamplePlayEx(101, 0, -1, -1, -101, FALSE) thus makes channel 301 playing at volume 100 and
    // pan 0, not looping.
    playback.volume = volume == -1 ? 100 : volume;
    playback.pan = pan == -101 ? 0 : pan;
    return channel;
}

BOOL FakeAudioBackend::SampleStop(HSAMPLE handle) {
    Record("BASS_SampleStop(" + Number(handle) + ")");
    if (_samples.count(handle) == 0) return Fail(BASS_ERROR_HANDLE);
    if (Failing("BASS_SampleStop")) return Fail(BASS_ERROR_UNKNOWN);
    for (auto& entry : _channels) {
        // Channels are marked stopped but kept, so their handles still answer ChannelIsActive.
        if (entry.second.sample == handle) entry.second.playing = false;
    }
    return TRUE;
}

// Not recorded: a paced run asks for it every millisecond.
QWORD FakeAudioBackend::GetOutputPosition() { return _open ? outputPosition : 0; }

BOOL FakeAudioBackend::HoldOutput(BOOL hold) {
    // Logged but holds nothing: any call succeeds while open.
    Record(std::string("BASS_HoldOutput(") + (hold ? "TRUE" : "FALSE") + ")");
    if (!_open) return Fail(BASS_ERROR_INIT);
    return TRUE;
}

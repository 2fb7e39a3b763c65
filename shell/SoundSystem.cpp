/*
 * Drives playback through the BASS audio library. Init opens the first output device that works;
 * the Add* functions register streamed music tracks and loaded samples by name, and the Play*,
 * Fade* and Stop* functions act on them by that name. Each track has a small state machine
 * (waiting, fading in, playing, fading out, stopped) that Update advances with every time step,
 * along with a temporary lowering of playing track channels. The _failed flag is shared by all of
 * it. It is set when no device opens or when a guarded check fails, and from then on each member
 * that tests it returns without calling the library.
 */
#include "shell/SoundSystem.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "core/Math.h"
#include "platform/audio/AudioLibrary.h"

namespace Sound {

// The one sound system object of the program.
SoundSystemImpl soundSystem;

namespace {

// Prefixed to every registered path, so a path "music.ogg" is opened as sound\music.ogg.
const char* const SOUND_FOLDER = "sound\\";
// A sample name that plays and stops nothing, and that AddSample and AddSampleEx refuse to
// register.
const char* const NO_SOUND = "null";
// The output rate passed to BASS_Init and the divisor in OutputSeconds: a position of 88200 reads
// as 2.0 seconds.
constexpr DWORD OUTPUT_RATE = 44100;

// Runs body under an assert-throw scope; any failed check in it switches the sound off for good.
template <typename Body>
void Guarded(bool& failed, Body body) {
    try {
        // The guard makes a failed Assert in body throw AssertionFailedException, which is caught
        // below; no member here sets failed back to false.
        AssertThrowGuard guard;
        body();
    } catch (const AssertionFailedException&) {
        failed = true;
    }
}

// Names the error codes expected at device setup; any other code shows its number, e.g. 41 gives
// "BASS_ERROR_41".
std::string ErrorName(int code) {
    switch (code) {
    case BASS_ERROR_MEM: return "BASS_ERROR_MEM";
    case BASS_ERROR_DRIVER: return "BASS_ERROR_DRIVER";
    case BASS_ERROR_FORMAT: return "BASS_ERROR_FORMAT";
    case BASS_ERROR_ALREADY: return "BASS_ERROR_ALREADY";
    case BASS_ERROR_NO3D: return "BASS_ERROR_NO3D";
    case BASS_ERROR_DEVICE: return "BASS_ERROR_DEVICE";
    case BASS_ERROR_UNKNOWN: return "BASS_ERROR_UNKNOWN";
    default: return "BASS_ERROR_" + std::to_string(code);
    }
}

}  // namespace

// Lets std::find look up samples and tracks by name.
bool operator==(const Sample& sample, const std::string& name) { return sample.name == name; }

bool operator==(const Track& track, const std::string& name) { return track.name == name; }

// A track whose file could not be loaded keeps its states but makes no library calls; the load
// failure was reported when it was registered.
void Track::Start() {
    Assert(!isPlaying);
    isPlaying = true;
    if (handle == 0) return;
    // The loop flag is chosen on each play, so the same stream can start looping or play once; the
    // volume is applied after play starts.
    if (loop) {
        Assert(BASS_StreamPlay(handle, TRUE, BASS_SAMPLE_LOOP), "bass-stream-play-handle-bass-sample-loop");
    } else {
        Assert(BASS_StreamPlay(handle, TRUE, 0), "bass-stream-play-handle-0");
    }
    Assert(BASS_ChannelSetAttributes(handle, -1, volume, -101), "bass-volume");
}

void Track::Stop() {
    Assert(isPlaying);
    if (handle != 0) {
        // The channel is silenced before it is stopped; isPlaying is cleared even for a track
        // without a handle.
        Assert(BASS_ChannelSetAttributes(handle, -1, 0, -101));
        Assert(BASS_ChannelStop(handle), "bass-channel-stop-handle");
    }
    isPlaying = false;
}

void SoundSystemImpl::Init(void* window) {
    if (_failed) return;
    std::string errors;
    std::string summary;
    // Tries devices from 1 upward until BASS_GetDeviceDescription returns null. The first device
    // BASS_Init accepts ends Init and leaves _failed false.
    for (int device = 1;; ++device) {
        const char* description = BASS_GetDeviceDescription(device);
        if (description == nullptr) break;
        if (BASS_Init(device, OUTPUT_RATE, 0, window, nullptr)) return;
        const std::string reason = std::string(description) + ": " + ErrorName(BASS_ErrorGetCode());
        errors += reason + "\n";
        summary += (summary.empty() ? "" : "; ") + reason;
    }
    // Reached only when no device opened; errors is empty when no device was listed. With two
    // failing devices the stored text reads "no sound device could be opened (A:
    // BASS_ERROR_DRIVER; B: BASS_ERROR_DEVICE)".
    _failed = true;
    HtmlLog::WriteLineColor(errors.empty() ? std::string("Sound devices not found")
                                           : "Sound device initialization error:\n" + errors,
                            "DarkOrange");
    _deviceFailure = errors.empty() ? std::string("no sound device was found")
                                    : "no sound device could be opened (" + summary + ")";
}

double SoundSystemImpl::OutputSeconds() const {
    // -1.0 stands for no output to measure.
    if (_failed) return -1.0;
    return static_cast<double>(BASS_GetOutputPosition()) / OUTPUT_RATE;
}

void SoundSystemImpl::HoldOutput(bool hold) {
    if (_failed) return;
    BASS_HoldOutput(hold ? TRUE : FALSE);
}

void SoundSystemImpl::Shutdown() {
    if (_failed) return;
    Guarded(_failed, [&] { Assert(BASS_Free(), "bass-free"); });
}

void SoundSystemImpl::PauseOutput() {
    if (_failed) return;
    Guarded(_failed, [&] { Assert(BASS_Pause(), "bass-pause"); });
}

void SoundSystemImpl::ResumeOutput() {
    if (_failed) return;
    Guarded(_failed, [&] { Assert(BASS_Start(), "bass-start"); });
}

void SoundSystemImpl::Update(float dt) {
    // A step that is not positive (a clock that did not advance) changes nothing.
    if (_failed || !(dt > 0)) return;
    Guarded(_failed, [&] {
        for (Track& track : _tracks) UpdateTrack(track, dt);
    });
    // The low-volume counter runs down after the tracks have used it for this step. It keeps
    // falling below zero, which turns the envelope off in UpdateTrack.
    _lowVolumeTimeCounter -= dt;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtype-limits"

void SoundSystemImpl::UpdateTrack(Track& track, float dt) {
    // Tracks that are not playing are skipped, except WAITING ones, which only start once their
    // delay ends.
    if (!track.isPlaying && track.state != WAITING) return;
    track.time += dt;
    // Fade progress, used only by the fading states: fading in from 0 to a music volume of 80 over
    // 2 seconds, a time of 0.5 gives f 0.25 and volume 20.
    const float f = track.time / track.fadeTime;
    switch (track.state) {
    case FADING_IN:
        if (track.time < track.fadeTime) {
            track.volume = math::lerp(track.fadeFrom, static_cast<unsigned int>(_musicVolume), f);
            Assert(0 <= track.volume && track.volume <= 100);
            if (track.handle != 0) Assert(BASS_ChannelSetAttributes(track.handle, -1, track.volume, -101),
                                          "bass-track-volume");
        } else {
            // At or past the fade time the track settles at the current music volume, which may
            // have changed during the fade.
            track.state = PLAYING;
            track.volume = _musicVolume;
            if (track.handle != 0) Assert(BASS_ChannelSetAttributes(track.handle, -1, _musicVolume, -101),
                                          "bass-music-volume");
        }
        break;
    case FADING_OUT:
        if (track.time < track.fadeTime) {
            track.volume = math::lerp(track.fadeFrom, 0u, f);
            Assert(0 <= track.volume && track.volume <= 100);
            if (track.handle != 0) Assert(BASS_ChannelSetAttributes(track.handle, -1, track.volume, -101),
                                          "bass-track-volume");
        } else {
            // A finished fade-out stops the channel and leaves the track STOPPED at volume 0, so a
            // later FadeInTrack starts from silence.
            track.state = STOPPED;
            track.Stop();
            track.volume = 0;
        }
        break;
    case PLAYING:
    case STOPPED:
        break;
    case WAITING:
        // Once the delay has passed, time restarts for the fade. The fade runs from the track's
        // current volume over the fadeTime set by DelayPlayTrack.
        if (track.time > track.delay) {
            track.time = 0;
            track.fadeFrom = track.volume;
            track.state = FADING_IN;
            if (!track.isPlaying) track.Start();
        }
        break;
    default:
        Assert(false);
        break;
    }

    // The low-volume envelope lowers the channel, not the track's own volume.
    if (track.isPlaying && track.handle != 0 && 0 < _lowVolumeTimeCounter &&
        _lowVolumeTimeCounter < _lowVolumeTime) {
        // The counter runs down from _lowVolumeTime. During its first TIME_OUT seconds the factor
        // moves from 1 to _lowLevelVolume, during its last TIME_IN seconds it moves back from
        // _lowLevelVolume to 1, and in between it holds _lowLevelVolume. With a volume of 80 and a
        // level of 0.5, the held channel volume is 40.
        if (_lowVolumeTimeCounter > _lowVolumeTime - TIME_OUT) {
            Assert(BASS_ChannelSetAttributes(track.handle, -1, Math::round(track.volume * math::lerp(1.f, _lowLevelVolume, (_lowVolumeTime - _lowVolumeTimeCounter) / TIME_OUT)), -101),
                   "bass-track-volume-raised");
        } else if (_lowVolumeTimeCounter < TIME_IN) {
            Assert(BASS_ChannelSetAttributes(track.handle, -1, Math::round(track.volume * math::lerp(1.f, _lowLevelVolume, _lowVolumeTimeCounter / TIME_IN)), -101),
                   "bass-track-volume-lowered");
        } else {
            Assert(BASS_ChannelSetAttributes(track.handle, -1, Math::round(track.volume * _lowLevelVolume), -101),
                   "bass-track-low-volume");
        }
    }
}

#pragma GCC diagnostic pop

void SoundSystemImpl::SetLowVolumeTime(float time, float level) {
    // Restarts the envelope from its beginning; unlike the volume setters, it does not check
    // _failed.
    _lowVolumeTime = time;
    _lowVolumeTimeCounter = time;
    _lowLevelVolume = level;
}

void SoundSystemImpl::SetSoundVolume(int volume) {
    if (_failed) return;
    Assert(0 <= volume && volume <= 100, "0-upto-volume-and-volume-upto-100");
    _soundVolume = volume;
    Guarded(_failed, [&] {
        // Only the last channel recorded for each sample name is updated.
        for (auto it = _channels.begin(); it != _channels.end();) {
            // A playback that has ended has no channel left to set.
            if (BASS_ChannelIsActive(it->second) == BASS_ACTIVE_STOPPED) {
                it = _channels.erase(it);
                continue;
            }
            Assert(BASS_ChannelSetAttributes(it->second, -1, volume, -101), "bass-sample-volume");
            ++it;
        }
    });
}

void SoundSystemImpl::SetMusicVolume(int volume) {
    if (_failed) return;
    Assert(0 <= volume && volume <= 100, "0-upto-volume-and-volume-upto-100");
    // Only playing tracks take the new volume at once. A track that is fading in reaches it when
    // its fade ends, because the fade target is read on each step.
    _musicVolume = volume;
    Guarded(_failed, [&] {
        for (Track& track : _tracks) {
            if (!track.isPlaying) continue;
            track.volume = volume;
            if (track.handle != 0) Assert(BASS_ChannelSetAttributes(track.handle, -1, volume, -101),
                                          "bass-track-volume-set");
        }
    });
}

void SoundSystemImpl::PlaySample(const std::string& name) {
    // Plays plain samples only, since FindSample does not see samples registered with AddSampleEx.
    // A handle of 0, from a file that failed to load, plays nothing.
    if (_failed || name == NO_SOUND) return;
    const Sample* sample = FindSample(name);
    if (sample == nullptr || sample->handle == 0) return;
    const HCHANNEL channel = BASS_SamplePlayEx(sample->handle, 0, -1, _soundVolume, -101, FALSE);
    // Each play replaces the channel recorded for the name, so SetSoundVolume reaches only the
    // latest one; Tell records whether a channel was obtained.
    if (channel != 0) _channels[name] = channel;
    Tell(channel != 0 ? "sample" : "unheard", name);
}

void SoundSystemImpl::PlaySampleEx(const std::string& name, int pan, bool loop) {
    if (_failed || name == NO_SOUND) return;
    SampleEx sample;
    if (!FindAnySample(name, sample) || sample.handle == 0) return;
    // The call's pan wins, then the sample's own; each is scaled by panFactor, so a pan of 100
    // with a factor of 0.5 plays at 50. When both are default, DEFAULT_PAN is passed unscaled.
    int playPan = DEFAULT_PAN;
    if (pan != DEFAULT_PAN) {
        playPan = static_cast<int>(pan * sample.panFactor);
    } else if (sample.pan != DEFAULT_PAN) {
        playPan = static_cast<int>(sample.pan * sample.panFactor);
    }
    int volume = _soundVolume;
    if (sample.volume != DEFAULT_VOLUME) {
        // Wider than single precision, as the volume has always been computed: 75 at 100 gives 74.
        volume = static_cast<int>(static_cast<double>(_soundVolume) * sample.volume * static_cast<double>(0.01f));
    }
    const HCHANNEL channel = BASS_SamplePlayEx(sample.handle, 0, -1, volume, playPan, loop ? TRUE : FALSE);
    if (channel != 0) _channels[name] = channel;
    Tell(channel != 0 ? "sample" : "unheard", name);
}

void SoundSystemImpl::StopSample(const std::string& name) {
    if (_failed || name == NO_SOUND) return;
    SampleEx sample;
    // BASS_SampleStop is given the sample handle, not the one channel recorded for the name. The
    // record is dropped either way.
    if (!FindAnySample(name, sample)) return;
    Tell("stop", name);
    Guarded(_failed, [&] {
        if (sample.handle != 0) Assert(BASS_SampleStop(sample.handle), "bass-sample-stop-sample-handle");
    });
    _channels.erase(name);
}

void SoundSystemImpl::PlayTrack(const std::string& name, bool loop) {
    if (_failed) return;
    Track* track = FindTrack(name);
    if (track == nullptr) return;
    Tell("track", name);
    Guarded(_failed, [&] {
        // A track that is already playing is left as it is, including its loop flag and any fade
        // in progress.
        if (track->isPlaying) return;
        // Played at once at the music volume, not silently at a volume no fade has set.
        track->loop = loop;
        track->volume = _musicVolume;
        track->state = PLAYING;
        track->Start();
    });
}

void SoundSystemImpl::FadeInTrack(const std::string& name, float time, bool loop) {
    if (_failed) return;
    Assert(time > 0, "time-above-0");
    Track* track = FindTrack(name);
    if (track == nullptr) return;
    Tell("fade-in", name);
    Guarded(_failed, [&] {
        // The fade starts from the track's current volume, so fading in a track that is fading out
        // continues from where it is.
        track->time = 0;
        track->fadeFrom = track->volume;
        track->fadeTime = time;
        track->state = FADING_IN;
        track->loop = loop;
        if (!track->isPlaying) track->Start();
    });
}

void SoundSystemImpl::StartFadeOut(Track& track, float time) {
    track.fadeFrom = track.volume;
    track.time = 0;
    track.fadeTime = time;
    track.state = FADING_OUT;
}

void SoundSystemImpl::FadeOutTrack(const std::string& name, float time) {
    if (_failed) return;
    Assert(time > 0, "time-above-0");
    Track* track = FindTrack(name);
    if (track == nullptr) return;
    Tell("fade-out", name);
    // A track that is still waiting is cancelled before it ever starts; a track that is neither
    // waiting nor playing is left alone.
    if (track->state == WAITING) {
        track->state = STOPPED;
        track->isPlaying = false;
    } else if (track->isPlaying) {
        StartFadeOut(*track, time);
    }
}

void SoundSystemImpl::FadeOutAllTracks(float time) {
    if (_failed) return;
    Assert(time > 0, "time-above-0");
    Tell("fade-out-all", std::string());
    for (Track& track : _tracks) {
        // Playing tracks start fading from their own volumes; waiting tracks are cancelled, as in
        // FadeOutTrack.
        if (track.isPlaying) StartFadeOut(track, time);
        if (track.state == WAITING) {
            track.state = STOPPED;
            track.isPlaying = false;
        }
    }
}

void SoundSystemImpl::DelayPlayTrack(const std::string& name, float delayTime, float fadeTime, bool loop) {
    if (_failed) return;
    Assert(delayTime > 0, "delay-time-above-0");
    Assert(fadeTime > 0, "fade-time-above-0");
    Track* track = FindTrack(name);
    if (track == nullptr) return;
    Tell("delay", name);
    Guarded(_failed, [&] {
        // Stop leaves the track's volume as it was, so the fade after the delay starts from that
        // volume, not from silence.
        if (track->isPlaying) track->Stop();
        track->fadeTime = fadeTime;
        track->time = 0;
        track->delay = delayTime;
        track->state = WAITING;
        track->loop = loop;
    });
}

void SoundSystemImpl::AddTrack(const std::string& trackName, const std::string& tag, const std::string& path) {
    if (_failed) return;
    const std::string file = SOUND_FOLDER + path;
    Track track;
    track.name = trackName;
    track.tag = tag;
    // The stream is created with BASS_SAMPLE_LOOP, but Start still chooses looping on each play. A
    // track whose file failed to load is still registered with handle 0, so later calls find it
    // and change only its state.
    track.handle = BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, BASS_SAMPLE_LOOP);
    if (track.handle == 0) ReportError("Cannot load " + file);
    Assert(std::find(_tracks.begin(), _tracks.end(), trackName) == _tracks.end(),
           "find-tracks-begin-tracks-end-track-name");
    _tracks.push_back(track);
}

void SoundSystemImpl::AddSample(const std::string& sampleName, const std::string& path, int mix) {
    if (_failed) return;
    // Names must be unique across both sample lists, since FindAnySample searches the extended
    // list first and would hide a plain sample of the same name.
    Assert(sampleName != "null", "sample-name-not-null");
    Assert(mix > 0, "mix-above-0");
    const std::string file = SOUND_FOLDER + path;
    const HSAMPLE sampleHandle = BASS_SampleLoad(FALSE, file.c_str(), 0, 0, mix, 0);
    // A sample that fails to load is still registered with handle 0 and plays nothing.
    if (sampleHandle == 0) {
        ReportError("Cannot load " + file);
    } else {
        BASS_SAMPLE sampleInfo;
        // Only the success of BASS_SampleGetInfo is checked; the info itself is not used.
        Assert(BASS_SampleGetInfo(sampleHandle, &sampleInfo));
    }
    Assert(std::find(_samplesEx.begin(), _samplesEx.end(), sampleName) == _samplesEx.end(),
           "find-samples-ex-begin-samples-ex-end");
    Assert(std::find(_samples.begin(), _samples.end(), sampleName) == _samples.end(),
           "find-samples-begin-samples-end-sample");
    Sample sample;
    sample.name = sampleName;
    sample.handle = sampleHandle;
    _samples.push_back(sample);
}

void SoundSystemImpl::AddSampleEx(const std::string& sampleName, const std::string& path, int mix, int volume,
                                  int pan, float panFactor) {
    if (_failed) return;
    Assert(sampleName != "null", "sample-name-not-null");
    Assert(mix > 0, "mix-above-0");
    // Volume and pan must each be within range or exactly the default, which PlaySampleEx reads as
    // not set.
    Assert((MIN_VOLUME <= volume && volume <= MAX_VOLUME) || volume == DEFAULT_VOLUME,
           "min-volume-upto-volume-and-volume-upto");
    Assert((MIN_PAN <= pan && pan <= MAX_PAN) || pan == DEFAULT_PAN, "min-pan-upto-pan-and-pan-upto-max-pan");
    Assert(0.f <= panFactor && panFactor <= 1.f, "0-f-upto-pan-factor-and-pan-factor-upto");
    const std::string file = SOUND_FOLDER + path;
    const HSAMPLE sampleHandle = BASS_SampleLoad(FALSE, file.c_str(), 0, 0, mix, 0);
    if (sampleHandle == 0) {
        ReportError("Cannot load " + file);
    } else {
        BASS_SAMPLE sampleInfo;
        Assert(BASS_SampleGetInfo(sampleHandle, &sampleInfo));
    }
    Assert(std::find(_samples.begin(), _samples.end(), sampleName) == _samples.end(),
           "find-samples-begin-samples-end-sample");
    Assert(std::find(_samplesEx.begin(), _samplesEx.end(), sampleName) == _samplesEx.end(),
           "find-samples-ex-begin-samples-ex-end");
    SampleEx sample;
    sample.name = sampleName;
    sample.handle = sampleHandle;
    sample.volume = volume;
    sample.pan = pan;
    sample.panFactor = panFactor;
    _samplesEx.push_back(sample);
}

void SoundSystemImpl::AddSampleAlias(const std::string& sampleName, const std::string& aliasOf) {
    if (_failed) return;
    Assert(std::find(_samplesEx.begin(), _samplesEx.end(), sampleName) == _samplesEx.end(),
           "find-samples-ex-begin-samples-ex-end");
    Assert(std::find(_samples.begin(), _samples.end(), sampleName) == _samples.end(),
           "find-samples-begin-samples-end-sample");
    // The alias copies the entry, handle included, into the same list as aliasOf; an unknown
    // aliasOf adds nothing.
    const auto i = std::find(_samples.begin(), _samples.end(), aliasOf);
    const auto iEx = std::find(_samplesEx.begin(), _samplesEx.end(), aliasOf);
    if (i != _samples.end()) {
        Assert(iEx == _samplesEx.end());
        Sample alias = *i;
        alias.name = sampleName;
        _samples.push_back(alias);
    } else if (iEx != _samplesEx.end()) {
        Assert(i == _samples.end());
        SampleEx alias = *iEx;
        alias.name = sampleName;
        _samplesEx.push_back(alias);
    } else {
        Assert(false);
    }
}

Sample* SoundSystemImpl::FindSample(const std::string& name) {
    const auto i = std::find(_samples.begin(), _samples.end(), name);
    // A missing name fails the check; when that does not end the call, the caller gets null.
    Assert(i != _samples.end(), "i-not-samples-end");
    return i != _samples.end() ? &*i : nullptr;
}

Track* SoundSystemImpl::FindTrack(const std::string& name) {
    const auto i = std::find(_tracks.begin(), _tracks.end(), name);
    Assert(i != _tracks.end(), "i-not-tracks-end");
    return i != _tracks.end() ? &*i : nullptr;
}

bool SoundSystemImpl::FindAnySample(const std::string& name, SampleEx& sample) {
    // The extended list is searched first. A plain sample is converted through SampleEx's
    // constructor from Sample, and a name in neither list fails FindSample's check.
    const auto iEx = std::find(_samplesEx.begin(), _samplesEx.end(), name);
    if (iEx != _samplesEx.end()) {
        sample = *iEx;
        return true;
    }
    const Sample* plain = FindSample(name);
    if (plain == nullptr) return false;
    sample = SampleEx(*plain);
    return true;
}

}  // namespace Sound

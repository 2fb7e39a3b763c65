#pragma once
// A music track decoded while it sounds: decoded (libsndfile) a little ahead of the output and
// converted to the output's rate and channels (SDL_AudioStream), so that a track costs little
// however long it is. Each play reads the file whole into memory (under a megabyte for the game's
// tracks, into bytes the caller may give for reuse) on the program's thread; the audio thread,
// which mixes the track into the output, sets up the codec over those bytes at the play's first
// mix (a Vorbis track's setup, about a millisecond, stays out of the frame that starts it) and
// decodes from them, reading no file. A stopped track keeps no decoder.
// Every call but MixInto and the codec's setup comes from the program's thread, and the owner keeps
// the two apart with one lock, held by neither the setup nor the file's read.

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _SDL_AudioStream;

class StreamedMusic {
public:
    // One play's decoding: the file's bytes, the codec over them and the converter.
    struct Decoder {
        Decoder() = default;
        ~Decoder();
        Decoder(const Decoder&) = delete;
        Decoder& operator=(const Decoder&) = delete;

        std::vector<char> bytes;
        sf_count_t at = 0;  // the codec's place in the bytes
        SNDFILE* file = nullptr;
        int channels = 0;
        sf_count_t frames = 0;
        _SDL_AudioStream* converter = nullptr;
        std::vector<float> decoded;
        bool ended = false;
    };

    // A track of a sound file for float stereo output at the rate. Null when it cannot be opened
    // (error BASS_ERROR_FILEOPEN) or is no sound file this can decode (BASS_ERROR_FILEFORM).
    static std::unique_ptr<StreamedMusic> Open(const std::string& path, int outputRate, int& error);
    StreamedMusic(const StreamedMusic&) = delete;
    StreamedMusic& operator=(const StreamedMusic&) = delete;

    // A decoder of the track from its start, its file read now into the bytes given (their memory
    // reused); null when the file no longer reads. A file that no longer decodes ends the play at
    // its first mix.
    std::unique_ptr<Decoder> MakeDecoder(std::vector<char> bytes = {}) const;
    // Plays the decoder (MakeDecoder's) from its start, looping or once; a null decoder leaves the
    // track stopped. Stop and Play give back the decoder the track had, to be freed after the lock.
    std::unique_ptr<Decoder> Play(std::unique_ptr<Decoder> decoder, bool loop);
    std::unique_ptr<Decoder> Stop();
    // True from Play until Stop, the end of a track played once, or a first mix that finds the
    // bytes no sound file.
    bool IsPlaying() const { return _playing; }
    // Volume 0..100, pan -100 (left) .. 100 (right): the scale of a mixer channel.
    void SetVolume(int volume);
    void SetPan(int pan);

    // Adds the next frames of the track to float stereo output (the audio thread), setting up the
    // play's codec first if it is not yet.
    void MixInto(float* output, int frames);

    // The audio thread sets up a play's codec without the owner's lock: TakeToStart takes out the
    // playing decoder whose codec is not set up (null when there is none; the track mixes nothing
    // meanwhile), Start sets it up (touching nothing of the track's; false when the bytes do not
    // decode), and GiveBack puts it back under the lock. A decoder that did not start ends the
    // play. After a Play or Stop in between, GiveBack returns it instead, to be freed after the lock.
    std::unique_ptr<Decoder> TakeToStart();
    bool Start(Decoder& d) const;
    std::unique_ptr<Decoder> GiveBack(std::unique_ptr<Decoder> decoder, bool started);

private:
    StreamedMusic() = default;
    void UpdateGains();
    // Decodes the next block into the converter; at the end it starts over or flushes it.
    void DecodeBlock();

    std::string _path;
    int _outputRate = 0;
    std::unique_ptr<Decoder> _decoder;
    std::vector<float> _converted;
    bool _playing = false;
    bool _loop = false;
    int _volume = 0;
    int _pan = 0;
    float _leftGain = 0.0f;
    float _rightGain = 0.0f;
};

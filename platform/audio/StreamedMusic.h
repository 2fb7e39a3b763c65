#pragma once
// A music track decoded while it sounds: decoded (libsndfile) a little ahead of the output and
// converted to the output's rate and channels (SDL_AudioStream), so that a track costs little
// however long it is. A play is started by the owner's own thread (by the program's when the system
// gives none): it reads the file whole into memory (under a megabyte for the game's tracks) and sets
// up the codec over those bytes (a Vorbis track's, about a millisecond), neither in the frame that
// starts the track nor in the audio thread, which mixes the track into the output from the bytes,
// reading no file. A stopped track keeps no decoder.
// Every call but MixInto and the start comes from the program's thread, and the owner keeps the
// three apart with one lock, held by neither the file's read nor the codec's setup.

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

    // Plays the track from its start, looping or once, with a new decoder to be started (below).
    // Stop and Play give back the decoder the track had, to be freed after the lock.
    std::unique_ptr<Decoder> Play(bool loop);
    std::unique_ptr<Decoder> Stop();
    // True from Play until Stop, the end of a track played once, or a start that finds the file
    // unreadable or no sound file.
    bool IsPlaying() const { return _playing; }
    // Played, and not yet taken out to start.
    bool IsStarting() const { return _playing && _decoder != nullptr && _decoder->converter == nullptr; }
    // Volume 0..100, pan -100 (left) .. 100 (right): the scale of a mixer channel.
    void SetVolume(int volume);
    void SetPan(int pan);

    // Adds the next frames of the track to float stereo output (the audio thread); nothing until
    // the play has started.
    void MixInto(float* output, int frames);

    // A play starts without the owner's lock: TakeToStart takes out the playing decoder that has not
    // started (null when there is none; the track mixes nothing meanwhile), Start reads the file into
    // it and sets up its codec (touching nothing of the track's; false when the file does not read or
    // decode), and GiveBack puts it back under the lock. A decoder that did not start ends the play.
    // After a Play or Stop in between, GiveBack returns it instead, to be freed after the lock.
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

/*
 * Plays a music file by decoding it on demand with libsndfile from an in-memory copy, converting
 * it through an SDL audio stream to stereo float at the output rate, and adding it, scaled for
 * volume and pan, into a float mix. Open only checks that the file opens and its header decodes.
 * Play installs a fresh, empty Decoder and returns the one it replaces; TakeToStart hands that
 * decoder out, Start fills it, and GiveBack reinstalls it. MixInto decodes until enough is
 * buffered and ends the playback once the decoder runs dry; Stop takes the decoder away.
 */
#include "platform/audio/StreamedMusic.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/audio/AudioLibrary.h"

namespace {

// Frames read per DecodeBlock; decoded holds this many frames of every channel of the file.
constexpr int DECODE_FRAMES = 2048;

bool Decodable(const SF_INFO& info) { return info.channels >= 1 && info.channels <= 8 && info.samplerate >= 1; }

// libsndfile's reads of a decoder's bytes.
using Decoder = StreamedMusic::Decoder;

sf_count_t Length(void* decoder) { return static_cast<sf_count_t>(static_cast<Decoder*>(decoder)->bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* decoder) {
    auto* d = static_cast<Decoder*>(decoder);
    // Any whence other than SEEK_CUR or SEEK_END counts from 0, and the result is clamped to
    // 0..size: at size 100, SEEK_END +10 lands on 100.
    const sf_count_t from = whence == SEEK_CUR ? d->at : whence == SEEK_END ? Length(d) : 0;
    d->at = std::clamp<sf_count_t>(from + offset, 0, Length(d));
    return d->at;
}

sf_count_t Read(void* to, sf_count_t count, void* decoder) {
    auto* d = static_cast<Decoder*>(decoder);
    // Copies no more than remains: at 95 of 100, a request for 10 copies 5; at the end it returns
    // 0.
    const sf_count_t n = std::clamp<sf_count_t>(Length(d) - d->at, 0, count);
    std::memcpy(to, d->bytes.data() + d->at, static_cast<std::size_t>(n));
    d->at += n;
    return n;
}

sf_count_t Tell(void* decoder) { return static_cast<Decoder*>(decoder)->at; }

}  // namespace

// Each part is freed only if Start got that far, so a decoder that failed partway is destroyed as
// is.
StreamedMusic::Decoder::~Decoder() {
    if (converter != nullptr) SDL_FreeAudioStream(converter);
    if (file != nullptr) sf_close(file);
}

std::unique_ptr<StreamedMusic> StreamedMusic::Open(const std::string& path, int outputRate, int& error) {
    // A missing file gives FILEOPEN; a file that opens but does not decode gives FILEFORM.
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
        error = BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    std::fclose(probe);
    // The file's head tells whether it decodes; its decoder waits for a play.
    SF_INFO info{};
    SNDFILE* head = sf_open(path.c_str(), SFM_READ, &info);
    if (head != nullptr) sf_close(head);
    if (head == nullptr || !Decodable(info)) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    std::unique_ptr<StreamedMusic> music(new StreamedMusic());
    music->_path = path;
    music->_outputRate = outputRate;
    // Sets the gains from the initial volume and pan before any SetVolume or SetPan.
    music->UpdateGains();
    error = BASS_OK;
    return music;
}

bool StreamedMusic::Start(Decoder& d) const {
    std::FILE* source = std::fopen(_path.c_str(), "rb");
    if (source == nullptr) return false;
    // A size of -1 when seeking or telling fails keeps read false.
    const long size = std::fseek(source, 0, SEEK_END) == 0 ? std::ftell(source) : -1L;
    bool read = size >= 0 && std::fseek(source, 0, SEEK_SET) == 0;
    if (read) {
        d.bytes.resize(static_cast<std::size_t>(size));
        read = std::fread(d.bytes.data(), 1, d.bytes.size(), source) == d.bytes.size();
    }
    std::fclose(source);
    if (!read) return false;
    // Reads come from d.bytes, so decoding touches no file after this; there is no write callback.
    SF_VIRTUAL_IO io{&Length, &Seek, &Read, nullptr, &Tell};
    SF_INFO info{};
    d.file = sf_open_virtual(&io, SFM_READ, &info, &d);
    if (d.file == nullptr || !Decodable(info)) return false;
    // Read as floats in -1..1 whatever the file holds (16-bit, float, Vorbis...).
    d.converter = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(info.channels), info.samplerate, AUDIO_F32SYS,
                                     2, _outputRate);
    if (d.converter == nullptr) return false;
    d.channels = info.channels;
    d.frames = info.frames;
    d.decoded.resize(static_cast<size_t>(DECODE_FRAMES) * static_cast<size_t>(info.channels));
    return true;
}

std::unique_ptr<StreamedMusic::Decoder> StreamedMusic::TakeToStart() {
    if (!IsStarting()) return nullptr;
    return std::move(_decoder);
}

// After a Stop (_playing false) or a Play (a new _decoder), the caller gets the decoder back;
// otherwise it is reinstalled and the track plays only if its start succeeded.
std::unique_ptr<StreamedMusic::Decoder> StreamedMusic::GiveBack(std::unique_ptr<Decoder> decoder, bool started) {
    // A Play or Stop meanwhile: the track is no longer this decoder's.
    if (!_playing || _decoder != nullptr) return decoder;
    _decoder = std::move(decoder);
    _playing = started;
    return nullptr;
}

std::unique_ptr<StreamedMusic::Decoder> StreamedMusic::Play(bool loop) {
    std::unique_ptr<Decoder> decoder = std::make_unique<Decoder>();
    std::swap(decoder, _decoder);
    _loop = loop;
    _playing = true;
    return decoder;
}

std::unique_ptr<StreamedMusic::Decoder> StreamedMusic::Stop() {
    _playing = false;
    return std::move(_decoder);
}

void StreamedMusic::SetVolume(int volume) {
    _volume = std::clamp(volume, 0, 100);
    UpdateGains();
}

void StreamedMusic::SetPan(int pan) {
    _pan = std::clamp(pan, -100, 100);
    UpdateGains();
}

// The scale of a mixer channel: its volume in 128 steps, each side of the pan in 255.
void StreamedMusic::UpdateGains() {
    // Volume 50 gives (6400+50)/100 = 64 steps, a level of 0.5; pan 40 keeps right at 255 and cuts
    // left to 255*60/100 = 153.
    const float level = static_cast<float>((_volume * 128 + 50) / 100) / 128.0f;
    const int left = _pan <= 0 ? 255 : 255 * (100 - _pan) / 100;
    const int right = _pan >= 0 ? 255 : 255 * (100 + _pan) / 100;
    _leftGain = level * static_cast<float>(left) / 255.0f;
    _rightGain = level * static_cast<float>(right) / 255.0f;
}

void StreamedMusic::DecodeBlock() {
    Decoder& d = *_decoder;
    const sf_count_t frames = sf_readf_float(d.file, d.decoded.data(), DECODE_FRAMES);
    if (frames > 0) {
        SDL_AudioStreamPut(d.converter, d.decoded.data(),
                           static_cast<int>(frames) * d.channels * static_cast<int>(sizeof(float)));
        return;
    }
    // At the end: a looping track starts over unless it has nothing to play at all.
    if (_loop && d.frames > 0 && sf_seek(d.file, 0, SEEK_SET) == 0) return;
    // The flush releases the samples the converter still holds, so the track's tail is heard.
    SDL_AudioStreamFlush(d.converter);
    d.ended = true;
}

void StreamedMusic::MixInto(float* output, int frames) {
    // A null converter means the decoder has not been started yet.
    if (!_playing || _decoder == nullptr || _decoder->converter == nullptr || frames <= 0) return;
    // In bytes: 512 frames want 512*2*4 = 4096.
    const int wanted = frames * 2 * static_cast<int>(sizeof(float));
    while (!_decoder->ended && SDL_AudioStreamAvailable(_decoder->converter) < wanted) DecodeBlock();
    if (_converted.size() < static_cast<size_t>(frames) * 2) _converted.resize(static_cast<size_t>(frames) * 2);
    const int got = SDL_AudioStreamGet(_decoder->converter, _converted.data(), wanted);
    if (got <= 0) {
        if (_decoder->ended) _playing = false;
        return;
    }
    const int samples = got / static_cast<int>(sizeof(float));
    for (int i = 0; i < samples; ++i) {
        // The output is interleaved stereo: even samples are left, odd ones right.
        const float gain = (i & 1) == 0 ? _leftGain : _rightGain;
        output[i] += _converted[static_cast<size_t>(i)] * gain;
    }
    // A short last read that drained the converter ends the playback here, not on the next call.
    if (_decoder->ended && got < wanted && SDL_AudioStreamAvailable(_decoder->converter) == 0) _playing = false;
}
